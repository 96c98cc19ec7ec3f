/*
 * Steps through a table of pages, with CurrentPage as the index into the pages, sections and
 * pictures. Next and Back set it and keep the history's last entry equal to it; ShowCurrentPage
 * then shows the page, and ChangeProperty renews the header and the buttons' states. SetupWindow
 * must run before any step, since it creates the pages and puts the first entries into the
 * history. The virtual queries let a subclass alter the order and the buttons without touching the
 * click handlers.
 */
#include "TWizzard.h"

#include "TWizTopButton.h"

#include "platform/TButton.h"
#include "platform/TXOwl.h"
#include "platform/message_service.h"

#include <algorithm>

namespace {

constexpr int kSetupFailed = 10001;

}  // namespace

TWizzard::TWizzard(TWindow* parent, tagCATEGORYDEF* pages, tagV3WIZSECTION* sections, int count, int* bitmapIds,
                   const TModule* bitmapModule, TResId resId, const TModule* module)
    : TPagedDialog(parent, std::move(resId), module), Pages(pages), Sections(sections), PageCount(count), BitmapIds(bitmapIds) {
    Frame = new TButton(this, FrameId);
    Frame->DisableTransfer();
    Next = new TButton(this, NextId);
    Back = new TButton(this, BackId);
    Cancel = new TButton(this, platform::IDCANCEL);
    Finish = new TButton(this, FinishId);
    Header = new TWizTopButton(this, HeaderId, GetModule(), bitmapModule);
    OnCommand(NextId, [this] { NextClicked(); });
    OnCommand(BackId, [this] { PrevClicked(); });
    OnCommand(CancelCommandId, [this] { CancelClicked(); });
    OnCommand(FinishId, [this] { FinishClicked(); });
    OnCommand(DefaultCommandId, [this] { DefaultClicked(); });
}

// The header is not searched, so its id gives null just as an unknown one does.
TButton* TWizzard::GetButton(int id) const {
    for (TButton* button : {Next, Back, Cancel, Finish, Frame})
        if (button->GetId() == id) return button;
    return nullptr;
}

// Help id 12 on page 3 gives 12003, so topics stay distinct for up to 1000 pages.
int TWizzard::GetHelpTopic() { return HelpId * 1000 + CurrentPage; }

tagWIZTOP_CONTROL TWizzard::GetV3Controls(int page) {
    // With both text ids zero the header draws no texts.
    if (page < 0 || page >= PageCount) return {0, 0, 0, false};
    return {Sections[page].titleId, Sections[page].subtitleId, GetBitmapID(page), Sections[page].flag != 0};
}

// The last page returns itself, which NextClicked takes as no move.
int TWizzard::GetNextPage(int page) { return page < PageCount - 1 ? page + 1 : page; }

// A page out of range gets page 0's picture, so the array needs at least one entry.
int TWizzard::GetBitmapID(int page) { return BitmapIds[page >= 0 && page < PageCount ? page : 0]; }

bool TWizzard::CanFinish() { return true; }

bool TWizzard::HasNextPage() { return CurrentPage != PageCount - 1; }

bool TWizzard::HasPrevPage() { return CurrentPage != 0; }

void TWizzard::ChangeProperty() {
    const tagWIZTOP_CONTROL header = GetV3Controls(CurrentPage);
    Header->SetControls(&header);
    // The focus is read before the buttons change, because Qt takes it away from a button being
    // disabled.
    QWidget* focus = GetFocusControl();
    bool focusLost = false;
    auto enable = [&](TButton* button, bool enabled) {
        if (!enabled && focus == button) focusLost = true;
        button->setEnabled(enabled);
    };
    enable(Next, HasNextPage());
    enable(Back, HasPrevPage());
    enable(Finish, CanFinish());
    if (!focusLost) return;
    if (QWidget* first = PageManager.FirstTabStop())
        FocusControl(first);
    else
        setFocus();
}

void TWizzard::ShowCurrentPage() {
    PageManager.ShowPage(Pages[CurrentPage].pageId);
    // The page is shown first, so that a focus lost in ChangeProperty goes to a control of the new
    // page.
    ChangeProperty();
    if (QWidget* first = PageManager.FirstTabStop()) FocusControl(first);
}

void TWizzard::PushHistory(int page) {
    if (HistoryCount == MaxHistory) {
        // At 30 entries those at 1 to 29 move down to 0 to 28, and the new page takes slot 29.
        std::copy(History + 1, History + MaxHistory, History);
        --HistoryCount;
    }
    History[HistoryCount++] = page;
}

void TWizzard::NextClicked() {
    if (!HasNextPage()) return;
    const int next = GetNextPage(CurrentPage);
    // GetNextPage may be overridden, so its answer is checked before it serves as an index.
    if (next == CurrentPage || next < 0 || next >= PageCount) return;
    CurrentPage = next;
    PushHistory(CurrentPage);
    ShowCurrentPage();
}

void TWizzard::PrevClicked() {
    if (!HasPrevPage()) return;
    if (HistoryCount < 2) {
        CurrentPage = 0;
    } else {
        // The last entry is the page on show: with 0, 2, 5 kept, Back drops 5 and shows 2.
        --HistoryCount;
        CurrentPage = History[HistoryCount - 1];
    }
    ShowCurrentPage();
}

void TWizzard::SelectCatWithFocus() {
    QWidget* focus = GetFocusControl();
    const int page = FindCategoryOf(focus, Pages, PageCount);
    if (page < 0) return;
    CurrentPage = page;
    PageManager.ShowPage(Pages[page].pageId);
    ChangeProperty();
    FocusControl(focus);
}

void TWizzard::CancelClicked() { Destroy(platform::IDCANCEL); }

void TWizzard::FinishClicked() { CloseWindow(platform::IDOK); }

void TWizzard::DefaultClicked() {
    // The choice rests on the buttons' present states, with Next before Finish when both are
    // enabled.
    if (Next->isEnabled())
        NextClicked();
    else if (Finish->isEnabled())
        FinishClicked();
}

void TWizzard::SetupWindow() {
    PageManager.SetupPages(this, FrameId, Pages, PageCount);
    THelpDialog::SetupWindow();
    Frame->hide();
    if (CurrentPage == -1) CurrentPage = 0;
    // A wizard without pages fails here as well, since 0 is not below a count of 0.
    if (CurrentPage < 0 || CurrentPage >= PageCount || !PageManager.ShowPage(Pages[CurrentPage].pageId))
        throw TXOwl(kSetupFailed, "no page " + std::to_string(CurrentPage) + " to start with");
    if (QWidget* first = PageManager.FirstTabStop()) FocusControl(first);
    if (CurrentPage == 0) Back->setEnabled(false);
    // Starting on page 3 gives the history 0, 3, so Back has page 0 to return to.
    if (CurrentPage != 0) PushHistory(0);
    PushHistory(CurrentPage);
}
