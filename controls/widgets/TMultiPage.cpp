/*
 * Runs a dialog whose pages are chosen with rows of tab buttons above a frame. The constructor
 * makes the frame and one button per category; SetupWindow measures the captions, places the rows
 * and shows the first page. After that a button command or a focused control selects a category,
 * which brings its row next to the frame, shows its page and moves the frame's gap.
 * CurrentCategory, CurrentRow and the one-shot Skip flag tie these steps together.
 */
#include "TMultiPage.h"

#include "TGroupShade.h"
#include "TPaperButton.h"

#include "platform/TModule.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/screen_font.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr int kSetupFailed = 10001;
constexpr size_t kMaxCaption = 49;
// Height of a button row, and how far each row above the current one moves right.
constexpr int kRowHeight = 20, kRowIndent = 2;

// A missing module or string gives an empty caption.
std::string caption(const TModule* module, int id) {
    const std::string* text = module ? module->GetString(id) : nullptr;
    return text ? text->substr(0, kMaxCaption) : std::string();
}

}  // namespace

// The category table is kept by pointer, so it must outlive the dialog.
TMultiPage::TMultiPage(TWindow* parent, tagCATEGORYDEF* categories, int count, int rows, TResId resId,
                       const TModule* module)
    : TPagedDialog(parent, std::move(resId), module), Categories(categories), CategoryCount(count), Rows(rows) {
    Shade = new TGroupShade(this, FrameId);
    Shade->DisableTransfer();
    for (int i = 0; i < CategoryCount; ++i) {
        // Position and size are provisional; PlaceRow sets the real ones.
        auto* button = new TPaperButton(this, FirstButtonId + i, caption(GetModule(), Categories[i].captionId), 30 * i,
                                        0, 30, 10);
        button->DisableTransfer();
        button->SetDisabled(Categories[i].optionB != 0);
        button->SetHidden(Categories[i].optionA != 0);
        Buttons.push_back(button);
    }
    TextWidths.assign(static_cast<size_t>(CategoryCount), 1);
    OnCommandRange(FirstButtonId, LastButtonId, [this] { ChangeProperty(); });
}

void TMultiPage::SetupWindow() {
    PageManager.SetupPages(this, FrameId, Categories, CategoryCount);
    THelpDialog::SetupWindow();
    // THelpDialog's setup has just cleared the flag, but buttons and page are still to come.
    SettingUp = true;
    if (CurrentCategory == -1) CurrentCategory = 0;
    CurrentRow = Categories[CurrentCategory].optionD;
    const QFontMetrics metrics(platform::ScreenFont("MS Sans Serif", 10, 400));
    // Must precede PosButtons, which shares out the row by these widths.
    for (int i = 0; i < CategoryCount; ++i) TextWidths[i] = metrics.horizontalAdvance(Buttons[i]->text());
    Buttons[CurrentCategory]->Select(true);
    PosButtons();
    if (!PageManager.ShowPage(Categories[CurrentCategory].pageId))
        throw TXOwl(kSetupFailed, PageManager.GetLastError());
    if (QWidget* first = PageManager.FirstTabStop()) FocusControl(first);
    OpenShadeUnder(CurrentCategory);
    if (CurrentCategory != 0) {
        // With Skip set, ChangeProperty only clears the flag and returns, so the start category
        // stays selected.
        Skip = true;
        ChangeProperty();
    }
    SettingUp = false;
}

// Shares the spare room equally among a row's visible buttons. With 300 available and texts of 60
// and 80, each gets 80 extra, or 20 if there is only one row. Texts too wide for the room make the
// extra negative and the buttons narrower. Results are packed by place in the row, hidden buttons
// included, not by category index.
void TMultiPage::CalcButtonWidths(int row, int available, int* widths) {
    int visible = 0, sum = 0;
    for (int i = 0; i < CategoryCount; ++i)
        if (Categories[i].optionD == row && Categories[i].optionA == 0) {
            ++visible;
            sum += TextWidths[i];
        }
    int extra = visible > 0 ? (available - sum) / visible : 0;
    if (Rows < 2) extra = std::min(extra, 20);
    int k = 0;
    for (int i = 0; i < CategoryCount; ++i)
        if (Categories[i].optionD == row) widths[k++] = Categories[i].optionA ? 10 : extra + TextWidths[i];
}

// Places one row, where k counts rows upward from the frame. With the frame's top at 100, row k =
// 0 spans 80 to 100 and k = 1 spans 60 to 80.
void TMultiPage::PlaceRow(int row, int k) {
    const QRect frame = Shade->geometry();
    const int frameRight = frame.left() + frame.width();
    std::vector<int> widths(static_cast<size_t>(CategoryCount), 0);
    const int indent = k == 0 ? kRowIndent : kRowIndent * k;
    // The room shrinks with the indent: a frame 400 wide offers 396 for k = 0 and 1, and 394 for k
    // = 2.
    CalcButtonWidths(row, frame.width() - 4 - kRowIndent * std::max(0, k - 1), widths.data());
    int x = 0, previousX = 0, previousWidth = 0, slot = 0;
    for (int i = 0; i < CategoryCount; ++i) {
        const tagCATEGORYDEF& category = Categories[i];
        if (category.optionD != row) continue;
        // With optionC set the button starts at the previous one's left edge, and x goes on from
        // there.
        if (category.optionC) x = previousX;
        // A hidden button counts with the previous button's width.
        const int w = category.optionA ? previousWidth : widths[static_cast<size_t>(slot)];
        // Hidden buttons take a slot too, matching the order CalcButtonWidths fills.
        ++slot;
        int left = frame.left() + x + indent, right = left + w;
        int top = frame.top() - kRowHeight - kRowHeight * k, bottom = frame.top() - kRowHeight * k;
        TPaperButton* button = Buttons[i];
        if (k == 0 && i == CurrentCategory) {
            // The selected button grows by 2 on both sides and at the top, and snaps to the
            // frame's right edge when it comes near.
            left = std::max(left - 2, frame.left());
            right += 2;
            if (right > frameRight - 3) right = frameRight;
            top -= 2;
            button->lower();
            // Relative to the frame: the indent of 2 and the growth of 2 cancel on the left and
            // add up to 4 on the right, so x 50 and width 80 give 50 to 134. Must be set before
            // the gap is read from it.
            button->SetTab(x, x + w + 4);
            OpenShadeUnder(i);
        } else {
            button->raise();
            button->SetTab(x + indent, x + w + indent);
        }
        button->setGeometry(left, top, right - left, bottom - top);
        button->SetDisabled(category.optionB != 0);
        button->SetHidden(category.optionA != 0);
        previousX = x;
        previousWidth = w;
        x += w;
    }
}

// The current row goes next to the frame and the others stack above in order: of three rows with
// row 1 current, row 0 gets k = 1 and row 2 gets k = 2.
void TMultiPage::PosButtons() {
    PlaceRow(CurrentRow, 0);
    int k = 0;
    for (int row = 0; row < Rows; ++row)
        if (row != CurrentRow) PlaceRow(row, ++k);
}

void TMultiPage::OpenShadeUnder(int category) {
    if (category < 0) return;
    Shade->SetGap(Buttons[category]->TabLeft(), Buttons[category]->TabRight());
}

void TMultiPage::ChangeProperty() {
    if (Skip) {
        Skip = false;
        return;
    }
    if (CurrentCategory >= 0) Buttons[CurrentCategory]->Select(false);
    // The button is found by keyboard focus. If no button has it, no category is current and the
    // page shown stays.
    CurrentCategory = -1;
    QWidget* focus = GetFocusControl();
    for (int i = 0; i < CategoryCount; ++i)
        if (Buttons[i] == focus) {
            CurrentCategory = i;
            Buttons[i]->Select(true);
            CurrentRow = Categories[i].optionD;
            PosButtons();
            break;
        }
    if (CurrentCategory < 0) return;
    PageManager.ShowPage(Categories[CurrentCategory].pageId);
    OpenShadeUnder(CurrentCategory);
}

// Selects the category that owns the focused control, so the page follows the focus.
void TMultiPage::SelectCatWithFocus() {
    QWidget* focus = GetFocusControl();
    const int category = FindCategoryOf(focus, Categories, CategoryCount);
    if (category < 0) return;
    if (CurrentCategory >= 0) Buttons[CurrentCategory]->Select(false);
    CurrentCategory = category;
    PageManager.ShowPage(Categories[category].pageId);
    Buttons[category]->Select(true);
    CurrentRow = Categories[category].optionD;
    PosButtons();
    OpenShadeUnder(category);
    // Puts the focus back on the control it was taken from, after the page change.
    FocusControl(focus);
    // Used up at once by the call below. Without it, focus on a page's control rather than a
    // button would clear the category just selected.
    Skip = true;
    ChangeProperty();
}
