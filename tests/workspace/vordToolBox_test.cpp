/*
 * Tests the toolbox inside a real main window whose frame also plays the command target: it
 * answers enablers, supplies the variable menus and records routed commands. The fixture builds
 * frame, harbor and toolbox in that order but leaves the toolbox undocked, so tests that depend on
 * its place insert it themselves. Mouse and key events then go to the buttons, the floating frame
 * or the open pop-up, and the results show in button states, geometry and the recorded commands.
 * Two tests at the end check static functions without a window.
 */
#include "workspace/TDecoratedFrame.h"
#include "workspace/TFlatButtonGadget.h"
#include "workspace/TFloatingSlipEx.h"
#include "workspace/THarborEx.h"
#include "workspace/TVarsGadgetEx.h"
#include "workspace/vordToolBox.h"

#include "services/TCommandEnabler.h"
#include "services/TCommandTarget.h"
#include "services/TDeskTop.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A main window with an MDI client; it records the commands routed to it and makes
// the toolbox's lists of variables as the language module would.
class TestFrame : public TDecoratedFrame, public TCommandWindow {
public:
    TestFrame() {
        Client = new QMdiArea;
        SetClientWindow(Client);
        setGeometry(100, 100, 800, 600);
    }
    bool RouteCommand(int id) override {
        Commands.push_back(id);
        return true;
    }
    void RouteEnabler(TCommandEnabler& enabler) override {
        // Returns without touching the enabler, so that one button can be tested with no answer at
        // all.
        if (enabler.GetId() == 202) return;
        // 204 is refused and yet checked below, which shows that being enabled and being down are
        // independent.
        enabler.Enable(enabler.GetId() != 204);
        if (enabler.GetId() == 204) enabler.SetCheck(TCommandEnabler::Checked);
    }
    void ShowHint(int) override {}
    std::unique_ptr<QMenu> LoadMenu(int menuId) override {
        // Other menu ids get a null pointer, so a wrong id leaves the gadget without a menu.
        if (menuId != vordToolBox::TextMenuId && menuId != vordToolBox::BarcodeMenuId) return nullptr;
        auto menu = std::make_unique<QMenu>();
        QMenu* popup = menu->addMenu("Variables");
        // The item data counts up from here: "&Date", at index 2, is 34792 in the text menu and
        // 34992 in the barcode menu.
        const int first = menuId == vordToolBox::TextMenuId ? 34790 : 34990;
        const char* names[] = {"&Prompted", "&Counter", "&Date", "&Time", "Data&base Field", "&Linked"};
        for (int i = 0; i < 6; ++i) popup->addAction(names[i])->setData(first + i);
        return menu;
    }
    QMdiArea* Client;
    std::vector<int> Commands;
};

class ToolBox : public ::testing::Test {
protected:
    void SetUp() override {
        Frame = std::make_unique<TestFrame>();
        Harbor = new THarborEx(*Frame);
        Box = new vordToolBox(Frame.get(), Harbor, true, QFont());
        Frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
    }

    // Gives null if no button has this id; the tests dereference the result, so they must ask for
    // ids the toolbox has.
    TButtonGadget* Button(int id) const {
        for (QWidget* gadget : Box->GetGadgets())
            if (auto* button = dynamic_cast<TButtonGadget*>(gadget); button && button->GetId() == id) return button;
        return nullptr;
    }
    // Returns ids in gadget order. With exclusive buttons a correct toolbox gives one entry.
    std::vector<int> DownButtons() const {
        std::vector<int> ids;
        for (QWidget* gadget : Box->GetGadgets())
            if (auto* button = dynamic_cast<TButtonGadget*>(gadget); button->GetButtonState() == TButtonGadget::Down)
                ids.push_back(button->GetId());
        return ids;
    }
    // Runs `inside` on the pop-up once it is open, after a press on the arrow of `id`.
    void WithPopupOf(int id, const std::function<void(QMenu&)>& inside) {
        // An open pop-up holds up the mouse press until it closes, so `inside` is queued first and
        // runs from the pop-up's event loop. It has to close the pop-up, or the press doesn't
        // return.
        auto* gadget = dynamic_cast<TVarsGadgetEx*>(Button(id));
        ASSERT_NE(gadget, nullptr);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failure here leaves just the lambda; `ran` then stays false, and the check after
            // the press reports it too.
            ASSERT_NE(popup, nullptr);
            ran = true;
            inside(*popup);
        });
        // Three pixels from the right border lies on the arrow, which opens the list without
        // picking the tool.
        QTest::mousePress(gadget, Qt::LeftButton, {}, QPoint(gadget->width() - 3, gadget->height() / 2));
        EXPECT_TRUE(ran);
    }

    std::unique_ptr<TestFrame> Frame;
    THarborEx* Harbor = nullptr;
    vordToolBox* Box = nullptr;
};

TEST_F(ToolBox, TenExclusiveButtonsAndThePointerIsDownAtStart) {
    std::vector<int> ids;
    for (QWidget* gadget : Box->GetGadgets()) {
        auto* button = dynamic_cast<TButtonGadget*>(gadget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetButtonType(), TButtonGadget::Exclusive);
        EXPECT_TRUE(button->isEnabled());
        ids.push_back(button->GetId());
    }
    // The order is that of the buttons on screen, not of their numbers, so a reordered toolbox
    // fails here.
    EXPECT_EQ(ids, (std::vector<int>{201, 204, 202, 203, 207, 206, 205, 107, 120, 121}));
    EXPECT_EQ(DownButtons(), std::vector<int>{201});
    EXPECT_NE(dynamic_cast<TVarsGadgetEx*>(Button(204)), nullptr);
    EXPECT_EQ(dynamic_cast<TVarsGadgetEx*>(Button(202))->GetMenuId(), vordToolBox::BarcodeMenuId);
    EXPECT_TRUE(TDockableControlBarEx::GetToolbarFlatStyle());
}

TEST_F(ToolBox, ThePressesShowTheToolOfTheView) {
    struct Case {
        void (vordToolBox::*press)();
        std::vector<int> down;
    } cases[] = {
        {&vordToolBox::PushTool204, {204}},  // the text tool, and the paragraph tool 208
        {&vordToolBox::PushTool211, {204}},  // 211 and 212 have no button
        {&vordToolBox::PushTool202, {202}},  {&vordToolBox::PushTool203, {203}},
        {&vordToolBox::PushTool207, {207}},  {&vordToolBox::PushTool206, {206}},
        {&vordToolBox::PushTool205, {205}},  {&vordToolBox::PushTool120, {205}},
        {&vordToolBox::PushTool201, {201}},
    };
    // The cases share one toolbox, and each starts from the button left down by the one before.
    // PushTool211 follows 204 and PushTool120 follows 205, and both must end with that same button
    // down.
    for (const Case& c : cases) {
        (Box->*c.press)();
        EXPECT_EQ(DownButtons(), c.down) << &c - cases;
    }
}

TEST_F(ToolBox, ThePointerGivesTheFocusToTheActiveChild) {
    // The MDI area wraps the plain widget in a subwindow and returns the wrapper, which is what
    // gets activated.
    QMdiSubWindow* child = Frame->Client->addSubWindow(new QWidget);
    child->show();
    Frame->Client->setActiveSubWindow(child);
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
    Harbor->Insert(*Box, TDockingSlip::Left);
    // Moves the focus to the toolbox first, so that finding it in the child afterwards shows that
    // PushTool201 acted.
    Button(206)->setFocus();
    Box->PushTool201();
    // The focus may land on the subwindow itself or on a widget inside it; either counts.
    EXPECT_TRUE(child->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == child);
}

TEST_F(ToolBox, EachButtonTakesWhatItsEnablerAnswers) {
    // Each call has the button ask the frame's RouteEnabler, which treats these three ids in three
    // different ways.
    for (int id : {204, 202, 203}) Button(id)->CommandEnable();
    EXPECT_FALSE(Button(204)->isEnabled());
    // The pointer button 201, down at the start, must have come up, since the buttons exclude each
    // other.
    EXPECT_EQ(DownButtons(), std::vector<int>{204}) << "a check sets the drop-down button down";
    EXPECT_TRUE(Button(202)->isEnabled()) << "an enabler nobody answers leaves a drop-down button as it was";
    EXPECT_TRUE(Button(203)->isEnabled());
}

TEST_F(ToolBox, DockedOnTheLeftItTakesTheMarginsOfAColumn) {
    Harbor->Insert(*Box, TDockingSlip::Left);
    // Half a sizing frame goes on the long sides and a sizing plus a fixed frame at the ends.
    // Widths of 4 and 3, for instance, would give 2 and 7.
    const int half = vordToolBox::SizingFrame / 2, full = vordToolBox::SizingFrame + vordToolBox::FixedFrame;
    EXPECT_EQ(Box->GetMargins(), QMargins(half, full + vordToolBox::GripperRoom, half, full));
    EXPECT_EQ(Button(201)->geometry().top(), full + vordToolBox::GripperRoom);
    EXPECT_FALSE(testing_support::SaveGrab(*Frame, "workspace", "toolbox_docked_left").empty());
    // Goes straight from the left slip to the top one without a Remove; the same margins then
    // appear turned by a quarter, gripper room first.
    Harbor->Insert(*Box, TDockingSlip::Top);
    EXPECT_EQ(Box->GetMargins(), QMargins(full + vordToolBox::GripperRoom, half, full, half));
}

TEST_F(ToolBox, TheFloatingToolboxSizesBetweenItsLimitsAndClosesToHidden) {
    // Set beforehand, so that the false at the end can be put down to the close box.
    DeskTop().SetToolBoxEnabled(true);
    const QPoint place(200, 200);
    auto* floating = dynamic_cast<TFloatingSlipEx*>(Harbor->Insert(*Box, TDockingSlip::Floating, &place));
    ASSERT_NE(floating, nullptr);
    EXPECT_FALSE(testing_support::SaveGrab(*floating, "workspace", "toolbox_floating").empty());
    // Sizing by the right side: far out stops at 300 pixels, far in keeps at least 10.
    const QPoint side(floating->width() - 1, floating->height() / 2);
    QTest::mousePress(floating, Qt::LeftButton, {}, side);
    QTest::mouseMove(floating, side + QPoint(600, 0));
    EXPECT_LE(floating->width(), vordToolBox::MaxTrackSize);
    EXPECT_LE(floating->height(), vordToolBox::MaxTrackSize);
    // The button is still down, so this reverses the same sizing drag. The target lies left of the
    // frame and would ask for a negative width.
    QTest::mouseMove(floating, QPoint(-400, side.y()));
    EXPECT_GE(floating->width(), vordToolBox::MinTrackSize);
    QTest::mouseRelease(floating, Qt::LeftButton, {}, QPoint(-400, side.y()));

    QTest::mouseClick(floating, Qt::LeftButton, {}, floating->CloseBox().center());
    QApplication::processEvents();
    // Asks whether the box would show along with the frame, so it tests the box's own hidden
    // state.
    EXPECT_FALSE(Box->isVisibleTo(Frame.get()));
    EXPECT_EQ(Box->GetSlip(), nullptr);
    EXPECT_FALSE(DeskTop().ToolBoxEnabled);
}

TEST_F(ToolBox, TheTextArrowListsTheVariablesAndSendsTheViewsCommand) {
    Harbor->Insert(*Box, TDockingSlip::Left);
    auto* text = dynamic_cast<TVarsGadgetEx*>(Button(204));
    WithPopupOf(204, [&](QMenu& popup) {
        const QRect button(text->mapToGlobal(QPoint(0, 0)), text->size());
        // QRect's bottom() is the last row inside the button, so the pop-up starts one pixel below
        // it.
        EXPECT_EQ(popup.pos(), QPoint(button.left(), button.bottom() + 1));
        EXPECT_TRUE(text->IsDropped());
        EXPECT_FALSE(testing_support::SaveGrab(popup, "workspace", "toolbox_text_variables").empty());
        // The first Down selects "&Prompted" and the second "&Counter", whose item 34791 reaches
        // the view as command 413.
        QTest::keyClick(&popup, Qt::Key_Down);
        QTest::keyClick(&popup, Qt::Key_Down);
        QTest::keyClick(&popup, Qt::Key_Return);
    });
    EXPECT_EQ(Frame->Commands, std::vector<int>{413});
    EXPECT_FALSE(text->IsDropped());
    EXPECT_EQ(DownButtons(), std::vector<int>{201}) << "the arrow does not pick the tool";

    WithPopupOf(204, [&](QMenu& popup) { QTest::keyClick(&popup, Qt::Key_Escape); });
    // Still the one command from the first pop-up: Escape sends nothing.
    EXPECT_EQ(Frame->Commands, std::vector<int>{413});
    EXPECT_FALSE(text->IsDropped());
}

TEST(VarsGadgetEx, ThePopupOpensAboveWhenThereIsNoRoomBelow) {
    const QRect screen(0, 0, 1000, 800);
    const QSize menu(120, 150);
    // Below the button the menu would span 130 to 280, which fits. For the button at 700 it would
    // reach 730 + 150 = 880, past 800, so it goes above at 700 - 150 = 550.
    EXPECT_EQ(TVarsGadgetEx::PopupPosition(QRect(10, 100, 38, 30), menu, screen), QPoint(10, 130));
    EXPECT_EQ(TVarsGadgetEx::PopupPosition(QRect(10, 700, 38, 30), menu, screen), QPoint(10, 550));
}

TEST(ToolBoxItems, EachVariableKindReachesTheViewAsItsCommand) {
    // The numbers don't run in parallel: 34790 gives 414 but 34791 gives 413. The last item,
    // 34796, belongs to neither list and gives 0.
    const int items[] = {34790, 34791, 34792, 34793, 34794, 34795, 34990, 34991, 34992, 34993, 34994, 34995, 34796};
    const int commands[] = {414, 413, 415, 416, 421, 430, 418, 417, 419, 420, 422, 431, 0};
    for (size_t i = 0; i < std::size(items); ++i) EXPECT_EQ(vordToolBox::ViewCommandOf(items[i]), commands[i]) << items[i];
}

}  // namespace
