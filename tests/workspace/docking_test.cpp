/*
 * Drives docking through real Qt windows: the fixture shows a main window with a harbor, puts bars
 * of flat buttons into edge slips or floating frames, and sends synthetic mouse and key events.
 * What happened is read back from geometry, parent widgets and slip locations, mostly in screen
 * coordinates so that bars can be compared while they change parents. The frame must be exposed
 * before events are sent or positions mapped. The later tests without the fixture check sizing
 * arithmetic, hint text, settings access and command numbers without showing a window.
 */
#include "workspace/TDecoratedFrame.h"
#include "workspace/TDockableControlBarEx.h"
#include "workspace/TEdgeSlipEx.h"
#include "workspace/TFlatButtonGadget.h"
#include "workspace/TFlatSeparatorGadget.h"
#include "workspace/TFloatingSlipEx.h"
#include "workspace/THarborEx.h"
#include "workspace/THarborManagement.h"

#include "services/TCommandTarget.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// A main window with a plain client that records the commands sent to it.
class TestFrame : public TDecoratedFrame, public TCommandWindow {
public:
    // The fixed 800 by 600 size leaves a client area large enough to be a drop target while bars
    // sit on the edges.
    TestFrame() {
        auto* client = new QWidget;
        client->setAutoFillBackground(true);
        client->setBackgroundRole(QPalette::Dark);
        SetClientWindow(client);
        setGeometry(100, 100, 800, 600);
    }
    bool RouteCommand(int id) override {
        Commands.push_back(id);
        return true;
    }
    void RouteEnabler(TCommandEnabler&) override {}
    void ShowHint(int) override {}
    std::vector<int> Commands;
};

class Docking : public ::testing::Test {
protected:
    // Builds the harbor on the frame before the frame is shown. A failed wait is fatal, and
    // GoogleTest then skips the test body, so no test runs on an unexposed window.
    void SetUp() override {
        Frame = std::make_unique<TestFrame>();
        Harbor = new THarborEx(*Frame);
        Frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
    }

    // A bar of flat buttons named by `names`; "|" makes a separator.
    TDockableControlBarEx* MakeBar(int id, const std::vector<const char*>& names, bool isDefault = true) {
        auto* bar = new TDockableControlBarEx(id, "Bar", Harbor, isDefault, QFont());
        // Separators use up no command number: "New", "Open", "|", "Save" gives the commands 300,
        // 301 and 302.
        int command = 300;
        for (const char* name : names) {
            // The conversion to a string makes this compare characters; two char pointers would
            // compare addresses.
            if (std::string(name) == "|") {
                bar->Insert(new TFlatSeparatorGadget);
                continue;
            }
            auto* button = new TFlatButtonGadget(0, command++, TFlatButtonGadget::Command, true);
            button->setToolTip(name);
            bar->Insert(button);
        }
        return bar;
    }
    TDockableControlBarEx* MakeBar(int id) { return MakeBar(id, {"New", "Open", "|", "Save", "Print"}); }

    // A bar in no slip gives -1, which stays distinct from a floating bar, whose location is 0.
    int LocationOf(const TDockableControlBarEx& bar) const {
        TDockingSlip* slip = bar.GetSlip();
        return slip ? slip->GetLocation() : -1;
    }
    QPoint ClientCentre() const {
        QWidget* client = Frame->GetDecoratedClient();
        return client->mapToGlobal(client->rect().center());
    }

    // Drags with the left button from `from` (in `widget`) to the screen point `to`.
    static void Drag(QWidget& widget, const QPoint& from, const QPoint& to) {
        // The press point is local to the widget, while the target is a screen point, because the
        // widget may move or change parent during the drag.
        QTest::mousePress(&widget, Qt::LeftButton, {}, from);
        // Fixed before the first move. The steps are then cut from a constant screen path: for a
        // distance of (100, 40) they lie at (25, 10), (50, 20), (75, 30) and (100, 40), each
        // mapped back through the widget's position at that moment.
        const QPoint start = widget.mapToGlobal(from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&widget, widget.mapFromGlobal(start + (to - start) * step / 4));
        // Mapped anew, since the last move may have shifted the widget under the pointer.
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, widget.mapFromGlobal(to));
        // Handles posted events, such as layout requests, before the caller reads any geometry.
        QApplication::processEvents();
    }

    std::unique_ptr<TestFrame> Frame;
    // A plain pointer that the fixture never deletes; Frame is the one object it destroys itself.
    THarborEx* Harbor = nullptr;
};

// The gripper of a docked bar, the caption of a floating one.
constexpr QPoint kGripper(6, 6);
// Four pixels below the top border, so that a double click meets the caption and not the sizing
// border.
const QPoint kCaption(20, TFloatingSlipEx::BorderWidth + 4);

}  // namespace

// Checks placement in the slip's own coordinates, where a line starts at (-2, -2) because a bar
// overhangs the slip by two pixels.
TEST_F(Docking, BarsInOneSlipKeepTheirOrderAndTheSlipFollowsItsLines) {
    TDockableControlBarEx* a = MakeBar(11101);
    TDockableControlBarEx* b = MakeBar(11104);
    Harbor->Insert(*a, TDockingSlip::Top);
    TEdgeSlipEx* top = Harbor->GetEdgeSlip(TDockingSlip::Top);
    ASSERT_NE(top, nullptr);
    // Bar a ends at its width minus 2, so this point leaves a gap of 22 pixels. Insert takes the
    // place as a screen point, hence the mapping.
    const QPoint right = top->ClientToScreen(QPoint(a->width() + 20, -2));
    Harbor->Insert(*b, TDockingSlip::Top, &right);
    EXPECT_EQ(top->ScreenToClient(a->GetRect().topLeft()), QPoint(-2, -2));
    EXPECT_EQ(top->ScreenToClient(b->GetRect().topLeft()), QPoint(a->width() + 20, -2));
    // The left margin of 14 instead of 5 makes room for the gripper at the leading end of a
    // horizontal bar.
    EXPECT_EQ(a->GetMargins(), QMargins(14, 5, 5, 5));
    const int row = a->height();
    // A bar 30 high that starts at -2 ends at 28, and 28 is then the height of the slip.
    EXPECT_EQ(top->height(), row - 2);

    // Dropped on a's place, b goes first and pushes a on.
    const QPoint first = top->ClientToScreen(QPoint(-2, -2));
    top->DockableMove(*b, &first);
    EXPECT_EQ(top->ScreenToClient(b->GetRect().topLeft()), QPoint(-2, -2));
    // Neighbours overlap by two pixels: if b is 100 wide it covers -2 to 98, and a starts at 96.
    EXPECT_EQ(top->ScreenToClient(a->GetRect().topLeft()), QPoint(b->width() - 4, -2));

    // The last bar out leaves a slip of thickness 0, and the client grows back.
    const int clientHeight = Frame->GetDecoratedClient()->height();
    Harbor->Remove(*a);
    Harbor->Remove(*b);
    EXPECT_EQ(top->height(), 0);
    // No events are processed after the removals, so the harbor has to lay out the frame before
    // Remove returns.
    EXPECT_EQ(Frame->GetDecoratedClient()->height(), clientHeight + row - 2);
}

// The limit is the slip's length less 4. At a height of 3 that would be -1, and the result has to
// stop at 0.
TEST_F(Docking, AColumnSlipThreePixelsHighHasLimitZero) {
    TDockableControlBarEx* bar = MakeBar(11101);
    Harbor->Insert(*bar, TDockingSlip::Left);
    TEdgeSlipEx* left = Harbor->GetEdgeSlip(TDockingSlip::Left);
    // In a column the gripper room moves from the left margin to the top one.
    EXPECT_EQ(bar->GetMargins(), QMargins(5, 14, 5, 5));
    // Across a left slip the bar overhangs by four pixels in all, against two in the top slip.
    EXPECT_EQ(left->width(), bar->width() - 4);
    EXPECT_EQ(left->Limit(), left->height() - 4);
    left->resize(left->width(), 3);
    EXPECT_EQ(left->Limit(), 0);
}

TEST_F(Docking, ABarThatGrowsThickerThickensItsSlip) {
    TDockableControlBarEx* bar = MakeBar(11101);
    Harbor->Insert(*bar, TDockingSlip::Top);
    TEdgeSlipEx* top = Harbor->GetEdgeSlip(TDockingSlip::Top);
    const int before = top->height();
    // A bare QWidget has no valid size hint, so the hint is overridden to give the bar a known
    // height to lay out.
    struct Tall : QWidget {
        QSize sizeHint() const override { return {30, 48}; }
    };
    bar->Insert(new Tall);
    // Asks for the new layout explicitly after the insertion. The bar becomes 48 plus margins of 5
    // above and below, 58, and the slip follows to 56.
    bar->Layout(TDockingSlip::Top);
    EXPECT_EQ(bar->height(), 48 + 10);
    EXPECT_EQ(top->height(), bar->height() - 2);
    EXPECT_GT(top->height(), before);
}

// Follows one bar through several moves. Each stage relies on the edge or floating place that the
// stage before left behind, so the steps can't be reordered.
TEST_F(Docking, DoubleClicksSwapABarBetweenItsEdgeAndItsFloatingPlace) {
    TDockableControlBarEx* bar = MakeBar(11101);
    Harbor->Insert(*bar, TDockingSlip::Top);
    // Lets pending layout finish, since this rectangle is the reference for the way back.
    QApplication::processEvents();
    const QRect docked = bar->GetRect();

    // Never floated: it floats at the default place, its docked rectangle remembered.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, kGripper);
    // The cast gives null if the bar still sits in an edge slip, and the assertion then ends the
    // test before the pointer is used.
    auto* floating = dynamic_cast<TFloatingSlipEx*>(bar->parentWidget());
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(bar->PrevLocation, TDockingSlip::Top);
    // A QRect's right() and bottom() are the last pixels inside, while a TRect ends one past them:
    // left 10 and width 100 give right() 109 and a stored right of 110.
    EXPECT_EQ(bar->PrevRect, TRect(docked.left(), docked.top(), docked.right() + 1, docked.bottom() + 1));
    // A floating bar is moved by its frame's caption, so its margins hold no gripper room.
    EXPECT_EQ(bar->GetMargins(), QMargins(4, 3, 4, 3));
    const QPoint floatedAt = floating->frameGeometry().topLeft();

    // Back to its edge at its old top-left corner.
    QTest::mouseDClick(floating, Qt::LeftButton, {}, kCaption);
    QApplication::processEvents();
    EXPECT_EQ(LocationOf(*bar), TDockingSlip::Top);
    EXPECT_EQ(bar->GetRect().topLeft(), docked.topLeft());

    // Dragged to the left edge, it keeps its floating place.
    TEdgeSlipEx* top = Harbor->GetEdgeSlip(TDockingSlip::Top);
    QWidget* client = Frame->GetDecoratedClient();
    // Aims four pixels inside the client's left border at half height, near enough to the edge to
    // dock there.
    Drag(*bar, kGripper, client->mapToGlobal(QPoint(4, client->height() / 2)));
    EXPECT_EQ(LocationOf(*bar), TDockingSlip::Left);
    EXPECT_EQ(top->height(), 0);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, kGripper);
    // Fetched again, because the bar may now sit in another frame than the first time.
    floating = dynamic_cast<TFloatingSlipEx*>(bar->parentWidget());
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->frameGeometry().topLeft(), floatedAt);
    QTest::mouseDClick(floating, Qt::LeftButton, {}, kCaption);
    QApplication::processEvents();
    // The way back leads to the edge the bar left last, not to the top where it began.
    EXPECT_EQ(LocationOf(*bar), TDockingSlip::Left);

    // Dragged out into the client it floats where it was dropped.
    const QPoint drop = ClientCentre();
    Drag(*bar, kGripper, drop);
    floating = dynamic_cast<TFloatingSlipEx*>(bar->parentWidget());
    ASSERT_NE(floating, nullptr);
    // The frame hangs from the pointer at the spot where the bar was held: a drop at (500, 400)
    // puts its corner at (494, 394).
    EXPECT_EQ(floating->frameGeometry().topLeft(), drop - kGripper);
}

// This bar has never been docked, so there is no earlier edge to return to and the top serves as
// the default.
TEST_F(Docking, ABarStartedFloatingDocksAtTheTop) {
    TDockableControlBarEx* bar = MakeBar(11101);
    const QPoint at = ClientCentre();
    auto* floating = dynamic_cast<TFloatingSlipEx*>(Harbor->Insert(*bar, TDockingSlip::Floating, &at));
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->frameGeometry().topLeft(), at);
    QTest::mouseDClick(floating, Qt::LeftButton, {}, kCaption);
    QApplication::processEvents();
    EXPECT_EQ(LocationOf(*bar), TDockingSlip::Top);
}

TEST_F(Docking, BarsOnEveryEdgeAndATwoRowFloatingFrame) {
    // The style is static and shared by the bars, so it is set before they are made and turned off
    // again on the last line, where it would otherwise carry over into later tests.
    TDockableControlBarEx::SetToolbarFlatStyle(true);
    // Relies on the edge locations being consecutive integers; the top bar gets the id 11101 and
    // the left one 11103.
    for (int location = TDockingSlip::Top; location <= TDockingSlip::Right; ++location)
        Harbor->Insert(*MakeBar(11100 + location), location);
    TDockableControlBarEx* second = MakeBar(11106, {"Cut", "Copy", "|", "Paste"});
    const QPoint right = Harbor->GetEdgeSlip(TDockingSlip::Top)->ClientToScreen(QPoint(300, -2));
    Harbor->Insert(*second, TDockingSlip::Top, &right);
    TDockableControlBarEx* wide = MakeBar(11107, {"New", "Open", "Save", "|", "Print", "Preview", "|", "Help"});
    const QPoint at = ClientCentre();
    auto* floating = dynamic_cast<TFloatingSlipEx*>(Harbor->Insert(*wide, TDockingSlip::Floating, &at));
    ASSERT_NE(floating, nullptr);
    // Taken before sizing, as the mouse points below are measured from the one-row frame.
    const QSize oneRow = floating->size();
    // Sizing by the right side to a little over half the width gives two rows.
    QTest::mousePress(floating, Qt::LeftButton, {}, QPoint(oneRow.width() - 1, oneRow.height() / 2));
    QTest::mouseMove(floating, QPoint(oneRow.width() / 2 + 20, oneRow.height() / 2));
    QTest::mouseRelease(floating, Qt::LeftButton, {}, QPoint(oneRow.width() / 2 + 20, oneRow.height() / 2));
    EXPECT_LT(floating->width(), oneRow.width());
    // Counts row ends before the last gadget, whose own end starts no further row. One break in
    // the middle gives 1 + 1 = 2.
    int rows = 1;
    for (size_t i = 0; i + 1 < wide->GetGadgets().size(); ++i) rows += wide->EndsRow(i) ? 1 : 0;
    EXPECT_EQ(rows, 2);
    // Asking for the size the frame already has must change nothing, so no slack is left around
    // the two rows.
    EXPECT_EQ(floating->size(), floating->ComputeSize(floating->size())) << "the frame fits its bar";
    QApplication::processEvents();
    EXPECT_FALSE(testing_support::SaveGrab(*Frame, "workspace", "docking_every_edge").empty());
    EXPECT_FALSE(testing_support::SaveGrab(*floating, "workspace", "docking_two_row_floating").empty());
    TDockableControlBarEx::SetToolbarFlatStyle(false);
}

// SizingRect takes the size calculation as a function, so a stand-alone lambda can play the bar
// and no window is needed.
TEST(FloatingSlip, SizingFollowsWhatTheBarCanTake) {
    // A bar of six 50 by 20 gadgets in rows: the width asked for gives the columns,
    // else the height gives the rows.
    auto compute = [](QSize s) {
        // A width of 260 gives 5 columns. With no width, a height of 81 gives 4 rows and, rounded
        // up, 2 columns. The clamps keep both counts within 1 to 6, which also rules out a
        // division by zero.
        const int columns = s.width() > 0 ? std::clamp(s.width() / 50, 1, 6) : (6 + std::clamp(s.height() / 20, 1, 6) - 1) / std::clamp(s.height() / 20, 1, 6);
        // Rounds up, so six gadgets in 5 columns take 2 rows; the two columns above need 3 rows
        // and come to 100 by 60.
        const int rows = (6 + columns - 1) / columns;
        return QSize(columns * 50, rows * 20);
    };
    using S = TFloatingSlipEx;
    // The side opposite the dragged one stays put, and the other direction is centred: 80 high
    // with a result of 40 moves the top from 100 to 120. A corner keeps the opposite corner and
    // goes by the width, so 120 by 30 becomes 100 by 60.
    struct Case {
        int side;
        TRect rect, expected;
    } cases[] = {
        {S::SideRight, TRect(100, 100, 360, 140), TRect(100, 100, 350, 140)},
        {S::SideRight, TRect(100, 100, 360, 180), TRect(100, 120, 350, 160)},  // centred on the old rectangle
        {S::SideLeft, TRect(40, 100, 300, 140), TRect(50, 100, 300, 140)},
        {S::SideBottom, TRect(100, 100, 300, 181), TRect(150, 100, 250, 160)},  // centred across
        {S::SideTop, TRect(100, 59, 300, 140), TRect(150, 80, 250, 140)},
        {S::SideTopLeft, TRect(0, 0, 300, 140), TRect(0, 120, 300, 140)},
        {S::SideBottomRight, TRect(0, 0, 120, 30), TRect(0, 0, 100, 60)},
    };
    for (const Case& c : cases) EXPECT_EQ(S::SizingRect(c.side, c.rect, compute), c.expected) << c.side;
}

TEST_F(Docking, EnterInAnEditOnABarArrivesAsReturn) {
    TDockableControlBarEx* bar = MakeBar(11101, {"A"});
    // Records the keys without passing them to QLineEdit, so nothing is edited.
    struct Edit : QLineEdit {
        std::vector<int> Keys;
        void keyPressEvent(QKeyEvent* event) override { Keys.push_back(event->key()); }
    };
    auto* edit = new Edit;
    bar->Insert(edit);
    Harbor->Insert(*bar, TDockingSlip::Top);
    testing_support::SaveGrab(*bar, "workspace", "docking_bar_with_edit");
    edit->setFocus();
    Frame->activateWindow();
    // Focus takes effect only in an active window, so the keys wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
    // Qt reports the keypad's Enter as Key_Enter, a different code from the main key's Key_Return.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_Escape);
    // Exactly two entries: delivering the original Enter as well as its translation would make
    // three. Escape passes unchanged.
    EXPECT_EQ(edit->Keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
}

TEST_F(Docking, TheBarListPutsShownAtStartBarsFirstEachGroupByWindowId) {
    // The higher id goes in first, so the sorted list can't simply be the order of insertion.
    Harbor->Insert(*MakeBar(11105), TDockingSlip::Top);
    Harbor->Insert(*MakeBar(11101), TDockingSlip::Left);
    const QPoint at = ClientCentre();
    Harbor->Insert(*MakeBar(11104, {"A"}, false), TDockingSlip::Floating, &at);
    // Never inserted into a slip, yet it must appear in the list, with a null slip.
    MakeBar(11100, {"B"}, false);
    Harbor->CollectBars();
    std::vector<int> ids, locations;
    for (const TDCBData& record : Harbor->GetBarList()) {
        ids.push_back(record.Bar->GetId());
        locations.push_back(record.Slip ? record.Slip->GetLocation() : -1);
        EXPECT_EQ(record.BarRect, record.Bar->GetRect());
    }
    EXPECT_EQ(ids, (std::vector<int>{11101, 11105, 11100, 11104}));
    EXPECT_EQ(locations, (std::vector<int>{3, 1, -1, 0}));
}

// At most one character changes. The second tab of "a\tb\tc" stays, and a bell or backspace is
// replaced when it is the first separator in the text.
TEST(Harbor, TooltipsTurnTheirFirstTabIntoABlank) {
    struct Case {
        const char* text;
        bool tooltip;
        const char* expected;
    } cases[] = {
        {"Save\tCtrl+S", true, "Save Ctrl+S"},
        {"a\tb\tc", true, "a b\tc"},
        {"Ring\aX", true, "Ring X"},
        {"A\bB", true, "A B"},
        {"Tab\tand\aring", true, "Tab and\aring"},
        {"Hint\tX", false, "Hint\tX"},  // a status-bar hint stays as it is
        {"", true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(THarborEx::GetHintText(c.text, c.tooltip), c.expected) << c.text;
}

// Reading the window's place writes nothing: no settings file where there was none, and
// one that holds other settings stays as it was, byte for byte.
TEST(HarborManagement, ReadingThePlaceLeavesTheSettingsAsTheyWere) {
    for (const char* file : {"", "; Brimvale registry store: HKEY_CURRENT_USER\n[Software\\Brimvale\\QK\\3.0\\GRID]\n"
                                 "\"Visible\"=dword:00000001\n"}) {
        SCOPED_TRACE(*file ? "a settings file" : "no settings file");
        // Declared before `places`, so it is destroyed after it and the folder object outlives the
        // code that reads from it.
        const testing_support::ScopedSettingsFolder settings;
        const std::string user = settings.path() + "/HKEY_CURRENT_USER.reg";
        if (*file) testing_support::WriteFile(user, file);
        // Listed before the THarborManagement exists, so a file made by its constructor would show
        // up as well as one made by the load.
        const auto entries = testing_support::FolderEntries(settings.path());
        // The prepared file has no such key, so the load meets a missing entry in both runs.
        THarborManagement places("Software\\Brimvale\\VORDLabel\\3.0");
        places.LoadWindowPlacement();
        EXPECT_EQ(testing_support::FolderEntries(settings.path()), entries);
        if (*file) {
            // An equal listing doesn't exclude a rewritten file, so the contents are compared too.
            EXPECT_EQ(testing_support::ReadFile(user), file);
        }
    }
}

TEST(HarborManagement, ToolbarListItemsStandForTheFramesCommands) {
    // No single offset fits: 20151 to 20156 lie 20001 above their commands, but 20150 gives 109,
    // and 20159 shares 155 with 20156.
    const int cases[][2] = {{20150, 109}, {20151, 150}, {20154, 153}, {20155, 154}, {20156, 155}, {20159, 155}};
    for (const auto& c : cases) EXPECT_EQ(THarborManagement::ToolbarMenuCommand(c[0]), c[1]) << c[0];
}
