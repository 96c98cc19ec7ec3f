/*
 * Drives a tabbed dialog of module-built page templates through real mouse and key events,
 * checking which page shows, where the tab buttons lie and what the page manager holds. Most tests
 * build a Tabs dialog on an array of categories and pass a callback to Run, which executes the
 * dialog modally and lets the callback work on it while it is open. The last two tests call Create
 * instead and look at page managers directly, without a modal loop. Tabs are addressed by array
 * index but pages by the number in the category, so index 2 of the fixture is page 20. Expected
 * tab rectangles are computed from the frame's geometry and measured captions, not written down as
 * fixed pixels.
 */
#include "controls/widgets/TMultiPage.h"

#include "controls/widgets/TGroupShade.h"
#include "controls/widgets/TPaperButton.h"

#include "platform/TEdit.h"
#include "platform/TRangeValidator.h"
#include "platform/TXOwl.h"
#include "platform/message_service.h"
#include "platform/screen_font.h"
#include "platform/window_ids.h"
#include "platform/window_styles.h"

#include "DialogDriver.h"
#include "PagesTestModule.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;

namespace {

// A tabbed dialog whose page C holds a number from 1 to 10 in control 301.
class Tabs : public TMultiPage {
public:
    Tabs(tagCATEGORYDEF* categories, int count, int rows, const TModule* module, int preset = -1,
         TResId resId = "TABS")
        : TMultiPage(nullptr, categories, count, rows, resId, module) {
        // With -1 the dialog opens on category 0 in these tests. A preset of 1 opens it on
        // category 1 and on that category's row.
        CurrentCategory = preset;
        // Made before the dialog has any page. When page C is created this same object takes the
        // place of control 301, so a page with that control must be among the categories or the
        // dialog refuses to open.
        Number = new TEdit(this, 301, 4);
        auto* range = new platform::TRangeValidator(1, 10);
        // Lets the validator carry out the transfer, so the bound field is moved as a number and
        // not as text.
        range->SetOption(platform::TValidator::voTransfer);
        Number->SetValidator(range);
        // Value already holds 5 here, because its default initializer runs before the
        // constructor's body. The dialog writes through this address when it closes with OK.
        Bind(Number, &Value);
    }
    // The button of category i as the dialog laid it out.
    QRect ButtonRect(int i) const { return GetButton(i)->geometry(); }

    TEdit* Number;
    int32_t Value = 5;
};

// The dialogs work on categories_ itself: a test that alters an entry while the dialog runs sees
// the change after PosButtons. The array and the module therefore have to outlive the dialog,
// which they do as fixture members, since each dialog is a local of its test.
class MultiPageTest : public ::testing::Test {
protected:
    // Page D is an alternative of page A: hidden, in A's slot.
    std::array<tagCATEGORYDEF, 4> categories_{{{10, "PAGE_A", 11, 0, 0, 0, 0},
                                               {40, "PAGE_D", 14, 1, 0, 1, 0},
                                               {20, "PAGE_B", 12, 0, 0, 0, 0},
                                               {30, "PAGE_C", 13, 0, 0, 0, 0}}};
    std::unique_ptr<TModule> module_ = pages_test::MakeModule();

    // Runs the dialog with the driver; the dialog's result.
    int Run(Tabs& dialog, std::function<void(Tabs&)> work) {
        // The driver has to exist before Execute, which returns only after the dialog has ended.
        // The callback gets its turn from inside that call.
        ScopedDialogDriver driver([&](TDialog&) { work(dialog); });
        return dialog.Execute();
    }
};

// Clicks halfway across and 5 pixels below the top edge, a point that lies inside a tab whether it
// is 20 pixels high or, when selected, 22.
void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 5)); }

// A control that doesn't exist counts as not shown, so a false result alone doesn't prove that the
// page was created. Qt's isVisible also needs every parent to be visible.
bool Shows(const TDialog& dialog, int id) { return dialog.GetControl(id) && dialog.GetControl(id)->isVisible(); }

// Tries one widget type after the other. A missing control falls through all the casts, since
// qobject_cast of null gives null, and yields "?" like an unhandled type, which matches no text
// expected here.
QString Text(const TDialog& dialog, int id) {
    QWidget* control = dialog.GetControl(id);
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    return "?";
}

// The ampersand of a caption such as "&General" is measured as an ordinary character, so the tab
// widths expected below include it. The font has to be the one the tabs are laid out with, or all
// computed rectangles shift.
int CaptionWidth(const QString& caption) {
    return QFontMetrics(platform::ScreenFont("MS Sans Serif", 10, 400)).horizontalAdvance(caption);
}

TEST_F(MultiPageTest, ATabClickShowsOnlyItsPage) {
    Tabs dialog(categories_.data(), 4, 1, module_.get());
    const int result = Run(dialog, [](Tabs& d) {
        EXPECT_EQ(d.GetCurrentCategory(), 0);
        EXPECT_TRUE(Shows(d, 101) && Shows(d, 102) && Shows(d, 103));
        EXPECT_FALSE(Shows(d, 201) || Shows(d, 301) || Shows(d, 401));
        EXPECT_EQ(QApplication::focusWidget(), d.GetControl(102));  // the page's first tab stop
        // The gap in the shade's edge follows the selected tab. It is checked again after the
        // click, when it has to start at tab 2.
        EXPECT_EQ(d.GetShade()->GapLeft(), d.GetButton(0)->TabLeft());
        Click(d.GetButton(2));
        EXPECT_EQ(d.GetCurrentCategory(), 2);
        EXPECT_TRUE(d.GetButton(2)->IsSelected());
        EXPECT_FALSE(d.GetButton(0)->IsSelected());
        EXPECT_TRUE(Shows(d, 201) && Shows(d, 205));
        EXPECT_FALSE(Shows(d, 101) || Shows(d, 102) || Shows(d, 301));
        EXPECT_EQ(d.GetShade()->GapLeft(), d.GetButton(2)->TabLeft());
        SaveGrab(d, "controls", "tabs-one-row");
        // Clicking the selected tab changes nothing.
        qobject_cast<QComboBox*>(d.GetControl(205))->setEditText("typed");
        // A selected tab is larger than the others, so selecting it a second time could show up as
        // further growth. The rectangle is kept to prove that it stays as it was.
        const QRect before = d.ButtonRect(2);
        Click(d.GetButton(2));
        EXPECT_EQ(d.GetCurrentCategory(), 2);
        EXPECT_EQ(d.GetPageManager().GetCurrentPage(), 20);
        EXPECT_EQ(d.ButtonRect(2), before);
        EXPECT_EQ(Text(d, 201), "Plain static");
        EXPECT_EQ(Text(d, 205), "typed");
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
    });
    // The dialog object is a local that outlives its modal run, so its closing state and page
    // manager can still be asked after Execute has returned.
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_TRUE(dialog.IsClosing());
    EXPECT_EQ(dialog.GetPageManager().GetPageCount(), 0);  // released at the close
}

// Alt and a tab's underlined letter select that tab and show its page, as a click does.
TEST_F(MultiPageTest, ATabsAccessKeySelectsItsTab) {
    Tabs dialog(categories_.data(), 4, 1, module_.get());
    Run(dialog, [](Tabs& d) {
        // The keys below go to the application's focus widget, which exists only while a window of
        // the application is active.
        testing_support::Activate(d);
        // The letters are those marked in the captions &Layout, &Options and &General. The order
        // starts away from category 0, where the dialog opens, so each key causes a real page
        // change.
        const struct {
            Qt::Key key;
            int category, page, shownId;
        } cases[] = {{Qt::Key_L, 3, 30, 301}, {Qt::Key_O, 2, 20, 201}, {Qt::Key_G, 0, 10, 101}};
        for (const auto& c : cases) {
            // The focus widget is asked for again on each pass, because the page change hides the
            // page that held the focus before.
            QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
            // The button shows itself pressed for a moment before it clicks.
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.GetPageManager().GetCurrentPage() == c.page; })) << c.key;
            EXPECT_EQ(d.GetCurrentCategory(), c.category) << c.key;
            EXPECT_TRUE(d.GetButton(c.category)->IsSelected()) << c.key;
            EXPECT_EQ(d.GetPageManager().GetCurrentPage(), c.page) << c.key;
            EXPECT_TRUE(Shows(d, c.shownId)) << c.key;
            if (c.category == 3) SaveGrab(d, "controls", "tabs-access-key");
        }
        Click(d.GetButton(2));
        EXPECT_EQ(d.GetCurrentCategory(), 2);
    });
}

TEST_F(MultiPageTest, OneRowGivesEachButtonItsCaptionAndAtMostTwentyPixels) {
    Tabs dialog(categories_.data(), 4, 1, module_.get());
    Run(dialog, [](Tabs& d) {
        const QRect frame = d.GetShade()->geometry();
        int sum = 0;
        // Index 1 is left out because its button is hidden. That is also why the spare width is
        // divided by 3 and not by 4.
        for (int i : {0, 2, 3}) sum += CaptionWidth(d.GetButton(i)->text());
        const int extra = std::min(20, (frame.width() - 4 - sum) / 3);
        // Makes sure that the cap of 20 is what the test meets. In a narrower frame the spare
        // width would be shared out in smaller parts and the cap would go untested.
        ASSERT_EQ(extra, 20);
        const int a = CaptionWidth("&General") + extra, b = CaptionWidth("&Options") + extra;
        const int c = CaptionWidth("&Layout") + extra;
        // The selected button grows 2 pixels left (not past the frame), right and up.
        EXPECT_EQ(d.ButtonRect(0), QRect(frame.left(), frame.top() - 22, a + 4, 22));
        // The hidden alternative of A shares A's slot and takes no room.
        EXPECT_FALSE(d.GetButton(1)->isVisible());
        // Slots start 2 pixels inside the frame, and growing doesn't move the neighbours. With a =
        // 70 and b = 65, tab A covers 0 to 74 from the frame's left, B starts at 72 and C at 137,
        // so the selected tab overlaps B by 2 pixels.
        EXPECT_EQ(d.ButtonRect(2), QRect(frame.left() + a + 2, frame.top() - 20, b, 20));
        EXPECT_EQ(d.ButtonRect(3), QRect(frame.left() + a + b + 2, frame.top() - 20, c, 20));
        // TabLeft and TabRight count from the frame's left edge, not from the dialog's. The right
        // value is the left one plus the width, a + 4.
        EXPECT_EQ(d.GetButton(0)->TabLeft(), 0);
        EXPECT_EQ(d.GetButton(0)->TabRight(), a + 4);
        EXPECT_EQ(d.GetButton(2)->TabLeft(), a + 2);
    });
}

TEST_F(MultiPageTest, OptionsChangedAtRunTimeHideShowAndDisableTabs) {
    Tabs dialog(categories_.data(), 4, 1, module_.get());
    Run(dialog, [this](Tabs& d) {
        const QRect optionsBefore = d.ButtonRect(2);
        categories_[1].optionA = 0;  // the alternative shows in A's slot
        categories_[0].optionA = 1;
        categories_[3].optionB = 1;
        // The changed options take effect on the buttons through this call, which lays out the row
        // again from the array.
        d.PosButtons();
        EXPECT_TRUE(d.GetButton(1)->isVisible());
        EXPECT_FALSE(d.GetButton(0)->isVisible());
        EXPECT_FALSE(d.GetButton(3)->isEnabled());
        EXPECT_TRUE(d.GetButton(3)->IsDisabled());
        // Tab D isn't selected yet, so it starts at the plain slot, 2 pixels inside the frame,
        // without the growth to the left.
        EXPECT_EQ(d.ButtonRect(1).left(), d.GetShade()->geometry().left() + 2);
        EXPECT_NE(d.ButtonRect(2), optionsBefore);
        Click(d.GetButton(1));
        EXPECT_EQ(d.GetPageManager().GetCurrentPage(), 40);
        EXPECT_EQ(Text(d, 401), "#5");  // a title given as ordinal 5
        // The options are put back while page D is still the current one. The old rectangle of tab
        // 2 must return all the same, so the layout depends on the options and not on what was
        // clicked before.
        categories_[1].optionA = 1;
        categories_[0].optionA = 0;
        categories_[3].optionB = 0;
        d.PosButtons();
        EXPECT_FALSE(d.GetButton(1)->isVisible());
        EXPECT_TRUE(d.GetButton(0)->isVisible());
        EXPECT_TRUE(d.GetButton(3)->isEnabled());
        EXPECT_EQ(d.ButtonRect(2), optionsBefore);
    });
}

TEST_F(MultiPageTest, ThreeRowsStackAboveTheSelectedRow) {
    // The last number of each entry is its row: B and D share row 1, while A and C each have a row
    // to themselves.
    std::array<tagCATEGORYDEF, 4> rows{{{10, "PAGE_A", 11, 0, 0, 0, 0},
                                        {20, "PAGE_B", 12, 0, 0, 0, 1},
                                        {30, "PAGE_C", 13, 0, 0, 0, 2},
                                        {40, "PAGE_D", 15, 0, 0, 0, 1}}};
    Tabs dialog(rows.data(), 4, 3, module_.get(), 1);
    Run(dialog, [](Tabs& d) {
        EXPECT_EQ(d.GetCurrentCategory(), 1);
        EXPECT_EQ(d.GetCurrentRow(), 1);
        EXPECT_TRUE(Shows(d, 201));
        const QRect frame = d.GetShade()->geometry();
        // Row 1 sits on the frame; without a cap the row's buttons share the width.
        const int sum = CaptionWidth("&Options") + CaptionWidth("Fourth");
        // With several rows the 20-pixel cap doesn't apply. For a frame of 404 pixels and captions
        // of 100 together, each of the two tabs gets (404 - 4 - 100) / 2 = 150 extra.
        const int extra = (frame.width() - 4 - sum) / 2;
        const int b = CaptionWidth("&Options") + extra;
        EXPECT_EQ(d.ButtonRect(1), QRect(frame.left(), frame.top() - 22, b + 4, 22));
        EXPECT_EQ(d.ButtonRect(3).top(), frame.top() - 20);
        EXPECT_EQ(d.ButtonRect(3).left(), frame.left() + b + 2);
        // Rows 0 and 2 stand 20 and 40 pixels higher and 2 and 4 pixels right of the frame.
        EXPECT_EQ(d.ButtonRect(0), QRect(frame.left() + 2, frame.top() - 40, frame.width() - 4, 20));
        EXPECT_EQ(d.ButtonRect(2), QRect(frame.left() + 4, frame.top() - 60, frame.width() - 6, 20));
        SaveGrab(d, "controls", "tabs-three-rows");
        // Choosing a tab of row 2 brings that row onto the frame.
        Click(d.GetButton(2));
        EXPECT_EQ(d.GetCurrentRow(), 2);
        EXPECT_EQ(d.ButtonRect(2).top(), frame.top() - 22);
        // Row 1 goes to the top of the stack, not directly above the selected row. That leaves the
        // place 40 pixels above the frame to row 0.
        EXPECT_EQ(d.ButtonRect(1).top(), frame.top() - 60);
        EXPECT_TRUE(Shows(d, 301));
    });
}

TEST_F(MultiPageTest, LeavingAPageEmptiesItsCaptionsAndComingBackRestoresThem) {
    Tabs dialog(categories_.data(), 4, 1, module_.get());
    Run(dialog, [](Tabs& d) {
        Click(d.GetButton(2));
        qobject_cast<QComboBox*>(d.GetControl(205))->setEditText("typed");
        // A caption set at run time lasts only until the page is left, because coming back
        // restores the template's title. Code that changes such a caption has to set it again
        // after each return to the page.
        qobject_cast<QPushButton*>(d.GetControl(203))->setText("Changed");
        Click(d.GetButton(0));
        EXPECT_EQ(Text(d, 201), "");             // a plain static
        EXPECT_EQ(Text(d, 203), "");             // a button
        EXPECT_EQ(Text(d, 206), "");             // a group box
        EXPECT_EQ(Text(d, 202), "No & prefix");  // SS_NOPREFIX keeps its text
        EXPECT_EQ(Text(d, 205), "typed");        // so do edits and combo boxes
        Click(d.GetButton(2));
        EXPECT_EQ(Text(d, 201), "Plain static");
        EXPECT_EQ(Text(d, 203), "&Push");  // the template's title, not the one set meanwhile
        EXPECT_EQ(Text(d, 206), "Group");
    });
}

TEST_F(MultiPageTest, ACloseRefusedOnAHiddenPageBringsThatPageForward) {
    Tabs dialog(categories_.data(), 4, 1, module_.get());
    const int result = Run(dialog, [](Tabs& d) {
        // Page C hasn't been shown yet, but its edit is already filled: the transfer into the
        // controls doesn't wait for a page to come forward.
        EXPECT_EQ(d.Number->text(), "5");  // filled from its field
        Click(d.GetButton(3));
        d.Number->setFocus();
        // Puts the caret behind the 5, so that the next key makes 50, which is above the maximum
        // of 10.
        QTest::keyClick(d.Number, Qt::Key_End);
        QTest::keyClick(d.Number, Qt::Key_0);  // 50
        // Leaving the page with a bad number is allowed. The range is checked when OK is pressed,
        // on hidden pages too.
        Click(d.GetButton(0));
        EXPECT_FALSE(Shows(d, 301));
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.IsClosing());
        EXPECT_EQ(d.GetCurrentCategory(), 3);
        EXPECT_TRUE(d.GetButton(3)->IsSelected());
        EXPECT_TRUE(Shows(d, 301));
        EXPECT_EQ(QApplication::focusWidget(), d.Number);
        // Removes the 0 and leaves 5. This needs the caret at the end with nothing selected, since
        // Backspace on a selection would delete the whole number.
        QTest::keyClick(d.Number, Qt::Key_Backspace);
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(dialog.Value, 5);
}

TEST_F(MultiPageTest, SomethingMissingKeepsTheDialogShut) {
    struct Case {
        const char* dialogTemplate;
        const char* pageTemplate;
        int strayControl;
        std::string detail;
    };
    const Case cases[] = {
        {"NOFRAME", "PAGE_A", 0, "template NOFRAME has no frame control 3000"},
        {"TABS", "PAGE_NONE", 0, "no template PAGE_NONE in PAGES.dll"},
        {"TABS", "PAGE_ODD", 0, "control 501 of page PAGE_ODD: no window of class Gadget"},
        {"TABS", "PAGE_BAD", 0, "PAGES.dlg line 33: the count says 2 controls, the template has 1"},
        {"TABS", "PAGE_A", 999, "control 999 is in no template of TABS"},
    };
    for (const Case& c : cases) {
        // PAGE_C comes first because Tabs always makes an edit for control 301, which is on that
        // page. Without it each case would also have a control without a template, and the detail
        // might name that instead of the fault under test.
        tagCATEGORYDEF pages[] = {{10, "PAGE_C", 11, 0, 0, 0, 0}, {20, c.pageTemplate, 12, 0, 0, 0, 0}};
        Tabs dialog(pages, 2, 1, module_.get(), -1, c.dialogTemplate);
        if (c.strayControl) new TEdit(&dialog, c.strayControl, 10);
        // Stays false only if the driver never got an open dialog, so it shows that the failure
        // came before the dialog appeared.
        bool opened = false;
        ScopedDialogDriver driver([&](TDialog&) { opened = true; });
        try {
            dialog.Execute();
            ADD_FAILURE() << c.detail;
        } catch (const TXOwl& failure) {
            // All the cases share one text id, so the detail is what tells them apart.
            EXPECT_EQ(failure.TextId(), 10001);
            EXPECT_EQ(failure.Detail(), c.detail);
        }
        EXPECT_FALSE(opened) << c.detail;
    }
}

TEST_F(MultiPageTest, ThePageManagerMakesPagesInsideTheHost) {
    Tabs dialog(categories_.data(), 4, 1, module_.get());
    dialog.Create();
    const TPageManager& pages = dialog.GetPageManager();
    EXPECT_EQ(pages.GetPageCount(), 4);
    // Opening the dialog creates the controls of all four pages at once, not only those of the
    // page shown.
    EXPECT_EQ(pages.GetCreatedCount(), 4);
    EXPECT_EQ(pages.GetNotifyId(), 0x1234);
    // Placed from the frame's corner in the dialog's own units.
    const QRect frame = dialog.GetShade()->geometry();
    const QSize base = dialog.BaseUnits();
    // Template units become pixels with rounding to the nearest, by adding half the divisor first.
    // With a base width of 7, (50 * 7 + 2) / 4 is 88, where plain division would give 87.
    EXPECT_EQ(dialog.GetControl(102)->geometry().topLeft(),
              frame.topLeft() + QPoint((50 * base.width() + 2) / 4, (8 * base.height() + 4) / 8));
    // Ordinal edits and list boxes get the sunken edge; others keep theirs.
    EXPECT_TRUE(platform::GetWindowExStyle(dialog.GetControl(102)) & platform::WS_EX_CLIENTEDGE);
    EXPECT_TRUE(platform::GetWindowExStyle(dialog.GetControl(204)) & platform::WS_EX_CLIENTEDGE);
    EXPECT_FALSE(platform::GetWindowExStyle(dialog.GetControl(203)) & platform::WS_EX_CLIENTEDGE);
    EXPECT_EQ(pages.FindPageOf(dialog.GetControl(204)), 20);
    // The host itself belongs to no page, which is reported as -1.
    EXPECT_EQ(pages.FindPageOf(&dialog), -1);
    EXPECT_EQ(pages.FirstTabStop(), dialog.GetControl(102));
    // The object made for 301 took its place on page C.
    EXPECT_EQ(dialog.GetControl(301), dialog.Number);
    EXPECT_EQ(pages.FindPageOf(dialog.Number), 30);
}

TEST_F(MultiPageTest, ThePageManagerRefusesWhatItCannotShow) {
    Tabs dialog(categories_.data(), 4, 1, module_.get());
    dialog.Create();
    TPageManager pages;
    EXPECT_FALSE(pages.Init(0x1234, nullptr, 3000));
    EXPECT_FALSE(pages.Init(0x1234, &dialog, 3999));
    ASSERT_TRUE(pages.Init(0x1234, &dialog, 3000));
    EXPECT_EQ(pages.AddPage(module_.get(), "", 1, 1), 0);
    EXPECT_EQ(pages.AddPage(module_.get(), nullptr, 1, 1), 0);
    // With CreateAtOnce the controls are made during the call, so a control of an unknown class is
    // refused here and the page isn't kept.
    EXPECT_EQ(pages.AddPage(module_.get(), "PAGE_ODD", 5, TPageManager::CreateAtOnce), 0);
    EXPECT_EQ(pages.GetLastError(), "control 501 of page PAGE_ODD: no window of class Gadget");
    // The result is 1, so the three refused calls before it left no entry behind.
    EXPECT_EQ(pages.AddPage(module_.get(), "PAGE_D", 7, 1), 1);
    // The same template is accepted without CreateAtOnce, because its controls are made only when
    // the page is shown. The failure then comes from ShowPage(8) below.
    EXPECT_EQ(pages.AddPage(module_.get(), "PAGE_ODD", 8, 1), 2);
    EXPECT_FALSE(pages.ShowPage(99));
    EXPECT_TRUE(pages.ShowPage(7));
    EXPECT_EQ(pages.FirstTabStop(), nullptr);  // its only tab stop is disabled
    EXPECT_FALSE(pages.ShowPage(8));
    // After the failed switch no page is current. The manager doesn't fall back to page 7, which
    // was showing before.
    EXPECT_EQ(pages.GetCurrentPage(), -1);
    EXPECT_EQ(pages.GetCreatedCount(), 1);
    pages.ReleaseAll();
    EXPECT_EQ(pages.GetPageCount(), 0);
}

}  // namespace
