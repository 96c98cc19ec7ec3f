// The main frame's bars and window as the settings and the registry leave them: placed
// at start, written back at the end, and the toolbar list on the docking bands.
#include "app/TVordFrame.h"
#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/startflags.h"
#include "app/vordApp.h"
#include "platform/message_service.h"
#include "platform/printers.h"
#include "platform/registry.h"
#include "workspace/TDockableControlBarEx.h"
#include "workspace/TEdgeSlipEx.h"
#include "workspace/TFloatingSlipEx.h"
#include "workspace/THarborEx.h"
#include "workspace/TButtonGadget.h"
#include "workspace/TVControlBar.h"
#include "workspace/TVordStatusBar.h"
#include "workspace/vordToolBox.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kDesktop = "Software\\Brimvale\\QK\\3.0\\DESKTOP";
const std::string kPlacement = "Software\\Brimvale\\VORDLabel\\3.0\\MainWindow";

class DockingShell : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSystemPrintersEnabled(false);
        platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        Arguments = {folder_.file("quorra3")};
        ProgramPath = Arguments.front();
        DeskTop().Silent = DeskTop().HiddenStart = false;
    }
    void TearDown() override {
        App.reset();
        DeskTop().Silent = false;
        NoDisplay = false;
        platform::SetMessageAnswerer(nullptr);
        platform::SetSystemPrintersEnabled(true);
    }

    void Start() {
        App = std::make_unique<vordApp>();
        App->InitInstance();
        ASSERT_NE(App->GetMainWindow(), nullptr);
        Frame = App->GetMainWindow();
        QApplication::processEvents();
    }
    // Closes the main window as a person would, then ends the run (the settings are saved).
    // Closing the last window asks the application's loop to end, as it ends the program;
    // with no loop running, every loop started later (a menu's, a dialog's) would end at
    // once. The loop runs here to that end, as the program's own does.
    void Quit() {
        Frame->close();
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        App.reset();
        Frame = nullptr;
    }
    // The bar's slip location and its place as the settings keep it.
    struct Place {
        int location, x, y;
        bool operator==(const Place&) const = default;
    };
    Place PlaceOf(const TDockableControlBarEx* bar) const {
        if (auto* floating = dynamic_cast<TFloatingSlipEx*>(bar->parentWidget()))
            return {0, floating->frameGeometry().x(), floating->frameGeometry().y()};
        if (auto* slip = dynamic_cast<TEdgeSlipEx*>(bar->parentWidget())) {
            const QPoint client = slip->ScreenToClient(bar->GetRect().topLeft());
            return {slip->GetLocation(), client.x(), client.y()};
        }
        return {-1, 0, 0};
    }
    bool Enabled(int id) {
        TCommandEnabler enabler(id);
        Frame->RouteEnabler(enabler);
        return enabler.IsEnabled();
    }
    static void PutBar(int slot, int enabled, int location, int x, int y) {
        const std::string n = std::to_string(slot);
        testing_support::WriteUserInt(kDesktop, ("ControlBar" + n + "Enabled").c_str(), enabled);
        testing_support::WriteUserInt(kDesktop, ("ControlBar" + n + "Loc").c_str(), location);
        testing_support::WriteUserInt(kDesktop, ("ControlBar" + n + "X").c_str(), x);
        testing_support::WriteUserInt(kDesktop, ("ControlBar" + n + "Y").c_str(), y);
    }

    testing_support::ScopedSettingsFolder settings_;
    testing_support::TempDir folder_;
    std::unique_ptr<vordApp> App;
    TVordFrame* Frame = nullptr;
};

}  // namespace

TEST_F(DockingShell, BarsComeBackWhereTheSettingsLeftThem) {
    PutBar(0, 1, 1, -2, -2);
    // The align bar just right of the text bar, whose combo boxes and buttons take 419 pixels.
    PutBar(3, 1, 1, 419, -2);
    PutBar(4, 1, 0, 420, 310);
    testing_support::WriteUserInt(kDesktop, "ToolBoxEnabled", 1);
    testing_support::WriteUserInt(kDesktop, "ToolBoxLocation", 3);
    testing_support::WriteUserInt(kDesktop, "ToolBoxX", -2);
    testing_support::WriteUserInt(kDesktop, "ToolBoxY", -2);
    const std::vector<Place> expected = {{1, -2, -2}, {1, 419, -2}, {0, 420, 310}, {3, -2, -2}};
    for (int run = 0; run < 2; ++run) {
        Start();
        const std::vector<Place> places = {PlaceOf(Frame->ControlBars[0]), PlaceOf(Frame->ControlBars[3]),
                                           PlaceOf(Frame->ControlBars[4]), PlaceOf(Frame->ToolBox)};
        EXPECT_EQ(places, expected) << "run " << run;
        EXPECT_EQ(Frame->ControlBars[0]->parentWidget(), Frame->ControlBars[3]->parentWidget()) << "one top slip";
        if (run == 0) {
            EXPECT_FALSE(testing_support::SaveGrab(*Frame, "app", "docking_from_settings").empty());
        }
        Quit();
        EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ControlBar3X"), 419);
        EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ControlBar3Loc"), 1);
        EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ControlBar4X"), 420);
        EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ControlBar4Y"), 310);
        EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ControlBar4Loc"), 0);
        EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ToolBoxLocation"), 3);
        EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ToolBoxY"), -2);
    }
}

TEST_F(DockingShell, AFloatingBarClosedByItsBoxIsNoLongerEnabled) {
    PutBar(4, 1, 0, 420, 310);
    Start();
    auto* floating = dynamic_cast<TFloatingSlipEx*>(Frame->ControlBars[4]->parentWidget());
    ASSERT_NE(floating, nullptr);
    QTest::mouseClick(floating, Qt::LeftButton, {}, floating->CloseBox().center());
    EXPECT_TRUE(DeskTop().ControlBarEnabled[4]);
    Frame->UpdateCommandEnablers();
    EXPECT_FALSE(DeskTop().ControlBarEnabled[4]);
}

// A silent start a person can see keeps its menus (its minimised window may be restored);
// with no display nobody opens them, so the frame builds no menu bar at all.
TEST_F(DockingShell, OnlyAStartWithNoDisplayBuildsNoMenuBar) {
    DeskTop().Silent = true;
    for (const bool noDisplay : {false, true}) {
        SCOPED_TRACE(noDisplay ? "no display" : "display");
        NoDisplay = noDisplay;
        Start();
        EXPECT_EQ(Frame->menuWidget() == nullptr, noDisplay);
        if (!noDisplay) {
            EXPECT_EQ(Frame->menuBar()->actions().size(), 7);
        }
        Quit();
    }
}

// A silent start shows its window minimised and builds no bar while nobody has seen it;
// restored, the window gets its speed bar, and its toolbox and bars hidden, ready to be
// shown by their commands. What is done with them stays out of the settings.
TEST_F(DockingShell, ASilentStartBuildsItsBarsHiddenWhenItsWindowIsShown) {
    PutBar(0, 1, 1, -2, -2);
    PutBar(4, 1, 0, 420, 310);
    testing_support::WriteUserInt(kDesktop, "ToolBoxEnabled", 1);
    testing_support::WriteUserInt(kDesktop, "ToolBoxLocation", 3);
    DeskTop().Silent = true;
    Start();
    EXPECT_TRUE(Frame->isMinimized());
    EXPECT_EQ(Frame->ToolBox, nullptr) << "nobody has seen the window yet";
    EXPECT_EQ(Frame->SpeedBar, nullptr);
    for (TDockableControlBarEx* bar : Frame->ControlBars) EXPECT_EQ(bar, nullptr);
    for (int id : {109, 150, 153, 154}) EXPECT_FALSE(Enabled(id)) << id;

    Frame->showNormal();
    Frame->resize(900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame));
    ASSERT_NE(Frame->SpeedBar, nullptr);
    EXPECT_TRUE(Frame->SpeedBar->isVisible());
    ASSERT_NE(Frame->ToolBox, nullptr);
    EXPECT_FALSE(Frame->ToolBox->isVisible());
    for (int slot : {0, 3, 4}) {
        ASSERT_NE(Frame->ControlBars[static_cast<size_t>(slot)], nullptr) << slot;
        EXPECT_FALSE(Frame->ControlBars[static_cast<size_t>(slot)]->isVisible()) << slot;
    }
    for (int id : {109, 150, 153, 154}) EXPECT_TRUE(Enabled(id)) << id;
    for (int id : {151, 152}) EXPECT_FALSE(Enabled(id)) << id << ": an empty slot";

    Frame->RouteCommand(TVordFrame::CmToolBoxId);
    Frame->RouteCommand(153);
    EXPECT_TRUE(Frame->ToolBox->isVisible());
    EXPECT_TRUE(Frame->ControlBars[3]->isVisible());
    Frame->UpdateCommandEnablers();
    EXPECT_TRUE(Frame->Action(153)->isChecked());
    EXPECT_FALSE(testing_support::SaveGrab(*Frame, "app", "silent_start_shown").empty());
    Quit();
    EXPECT_EQ(testing_support::ReadUserInt(kPlacement, "CmdShow"), -1) << "no placement kept for a silent run";
    EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ToolBoxEnabled"), 1) << "the settings as they were";
    EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ControlBar0Enabled"), 1);
    EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ControlBar4X"), 420);
    EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ControlBar4Loc"), 0);
    EXPECT_EQ(testing_support::ReadUserInt(kDesktop, "ControlBar3Enabled"), -1) << "shown, and still not stored";
}

// Floating places kept from a screen that is gone come back on the screen nearest to
// them, whole; a place on a screen is kept as it is.
TEST_F(DockingShell, AFloatingBarSavedOffEveryScreenComesBackOnTheNearestOne) {
    PutBar(0, 1, 0, 5000, 4000);
    PutBar(3, 1, 0, 120, 90);
    PutBar(4, 1, 0, -3000, 200);
    testing_support::WriteUserInt(kDesktop, "ToolBoxEnabled", 1);
    testing_support::WriteUserInt(kDesktop, "ToolBoxLocation", 0);
    testing_support::WriteUserInt(kDesktop, "ToolBoxX", 300);
    testing_support::WriteUserInt(kDesktop, "ToolBoxY", -900);
    Start();
    Frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (TDockableControlBarEx* bar : {static_cast<TDockableControlBarEx*>(Frame->ControlBars[0]),
                                       static_cast<TDockableControlBarEx*>(Frame->ControlBars[4]),
                                       static_cast<TDockableControlBarEx*>(Frame->ToolBox)}) {
        auto* floating = dynamic_cast<TFloatingSlipEx*>(bar->parentWidget());
        ASSERT_NE(floating, nullptr) << bar->windowTitle().toStdString();
        EXPECT_TRUE(screen.contains(floating->frameGeometry())) << bar->windowTitle().toStdString();
    }
    EXPECT_EQ(PlaceOf(Frame->ControlBars[0]),
              (Place{0, screen.right() + 1 - Frame->ControlBars[0]->parentWidget()->width(),
                     screen.bottom() + 1 - Frame->ControlBars[0]->parentWidget()->height()}))
        << "into the corner nearest to it";
    EXPECT_EQ(PlaceOf(Frame->ControlBars[4]).x, screen.left());
    EXPECT_EQ(PlaceOf(Frame->ControlBars[4]).y, 200);
    EXPECT_EQ(PlaceOf(Frame->ToolBox).x, 300);
    EXPECT_EQ(PlaceOf(Frame->ToolBox).y, screen.top());
    EXPECT_EQ(PlaceOf(Frame->ControlBars[3]), (Place{0, 120, 90})) << "a place on the screen stays";
    EXPECT_FALSE(testing_support::SaveGrab(*Frame, "app", "floating_bars_back_on_screen").empty());
}

TEST_F(DockingShell, TheMainWindowKeepsItsPlacement) {
    Start();
    EXPECT_EQ(Frame->frameGeometry(), QRect(0, 0, 800, 600)) << "no key: the default place";
    // The stored rectangle is the window's, with its frame.
    const QSize decoration = Frame->frameGeometry().size() - Frame->size();
    Frame->move(10, 20);
    Frame->resize(QSize(640, 400) - decoration);
    Quit();
    struct Value {
        const char* name;
        int value;
    } values[] = {{"Version", 4}, {"Left", 10}, {"Top", 20}, {"Right", 650}, {"Bottom", 420}, {"CmdShow", 5}};
    for (const Value& v : values) EXPECT_EQ(testing_support::ReadUserInt(kPlacement, v.name), v.value) << v.name;

    Start();
    EXPECT_EQ(Frame->frameGeometry(), QRect(10, 20, 640, 400));
    Frame->showMaximized();
    QApplication::processEvents();
    Quit();
    EXPECT_EQ(testing_support::ReadUserInt(kPlacement, "CmdShow"), 3);
    testing_support::WriteUserInt(kPlacement, "Left", 33);
    Start();
    EXPECT_TRUE(Frame->isMaximized());
    EXPECT_NE(Frame->frameGeometry().left(), 33) << "a maximised start does not apply the rectangle";
}

TEST_F(DockingShell, TheToolbarListNamesTheBarsAndItsItemsPostTheirCommands) {
    PutBar(0, 1, 1, -2, -2);
    // The align bar just right of the text bar, whose combo boxes and buttons take 419 pixels.
    PutBar(3, 1, 1, 419, -2);
    PutBar(4, 0, 1, 0, 30);
    Start();
    std::unique_ptr<QMenu> menu = App->GetHarbor()->BuildToolbarMenu(true);
    ASSERT_NE(menu, nullptr);
    QMenu* popup = THarborEx::FirstSubmenu(*menu);
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> items;
    for (QAction* action : popup->actions())
        items.push_back(action->text().toStdString() + (action->isChecked() ? " [x]" : ""));
    EXPECT_EQ(items, (std::vector<std::string>{"&1 Toolbox [x]", "&2 Text [x]", "&5 Align [x]", "&6 Database"}));

    // The Align item posts command 153, which hides the bar.
    popup->actions()[2]->trigger();
    EXPECT_TRUE(Frame->ControlBars[3]->isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(Frame->ControlBars[3]->isVisible());
    EXPECT_FALSE(DeskTop().ControlBarEnabled[3]);
}

TEST_F(DockingShell, ARightClickOnABarBandIsTheHarborsAndReachesNoWindow) {
    PutBar(0, 1, 1, -2, -2);
    // The align bar just right of the text bar, whose combo boxes and buttons take 419 pixels.
    PutBar(3, 1, 1, 419, -2);
    Start();
    TEdgeSlipEx* top = App->GetHarbor()->GetEdgeSlip(TDockingSlip::Top);
    ASSERT_NE(top, nullptr);
    struct Counter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            presses += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    };
    Counter onSlip, onClient;
    top->installEventFilter(&onSlip);
    Frame->GetDecoratedClient()->installEventFilter(&onClient);
    // With Control held the harbor takes the click and opens no list: between the two
    // bars, at the row's empty end; a click in the client is not the harbor's.
    const int row = top->height() / 2;
    for (QPoint point : {QPoint(150, row), QPoint(top->width() - 10, row)})
        QTest::mouseClick(top, Qt::RightButton, Qt::ControlModifier, point);
    QTest::mouseClick(Frame->GetDecoratedClient(), Qt::RightButton, Qt::ControlModifier, QPoint(200, 200));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(onSlip.presses, 0);
    EXPECT_EQ(onClient.presses, 1);
}

// A bar dragged off its edge floats; a double click on the floating frame's caption
// docks it again on that edge, whatever edge the bar knew before.
TEST_F(DockingShell, ABarDraggedOffItsEdgeDocksBackThereOnADoubleClick) {
    testing_support::WriteUserInt(kDesktop, "ToolBoxEnabled", 1);
    testing_support::WriteUserInt(kDesktop, "ToolBoxLocation", 3);
    testing_support::WriteUserInt(kDesktop, "ToolBoxX", -2);
    testing_support::WriteUserInt(kDesktop, "ToolBoxY", -2);
    Start();
    Frame->resize(900, 700);
    QApplication::processEvents();
    TDockableControlBarEx* box = Frame->ToolBox;
    ASSERT_EQ(PlaceOf(box).location, TDockingSlip::Left);
    // The gripper along the bar's top, dragged into the middle of the client area.
    const QPoint grip(box->width() / 2, 6);
    ASSERT_TRUE(box->ShouldBeginDrag(grip));
    QWidget* client = Frame->GetDecoratedClient();
    const QPoint drop = box->mapFromGlobal(client->mapToGlobal(client->rect().center()));
    QTest::mousePress(box, Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(box, grip + (drop - grip) * step / 4);
    QTest::mouseRelease(box, Qt::LeftButton, {}, drop);
    QApplication::processEvents();
    auto* floating = dynamic_cast<TFloatingSlipEx*>(box->parentWidget());
    ASSERT_NE(floating, nullptr) << "dropped in the client area, the bar floats";
    testing_support::SaveGrab(*Frame, "app", "docking_toolbox_floating");
    QTest::mouseDClick(floating, Qt::LeftButton, {}, QPoint(20, TFloatingSlipEx::BorderWidth + 4));
    QApplication::processEvents();
    EXPECT_EQ(PlaceOf(box).location, TDockingSlip::Left) << "back on the left edge it came from";
    testing_support::SaveGrab(*Frame, "app", "docking_toolbox_docked_again");
}

// A bar shown again on an edge where no other bar gives its place takes its own relative
// position there: the align bar goes right of the toolbox in a row, below it in a column.
TEST_F(DockingShell, ABarShownAgainTakesItsOwnDockPosition) {
    struct Case {
        int edge;
        bool afterAcross;  // right of the toolbox, else below it
    };
    for (const Case c : {Case{TDockingSlip::Top, true}, Case{TDockingSlip::Left, false}}) {
        testing_support::WriteUserInt(kDesktop, "ToolBoxEnabled", 1);
        testing_support::WriteUserInt(kDesktop, "ToolBoxLocation", c.edge);
        testing_support::WriteUserInt(kDesktop, "ToolBoxX", -2);
        testing_support::WriteUserInt(kDesktop, "ToolBoxY", -2);
        for (int slot = 0; slot < 5; ++slot) PutBar(slot, 0, c.edge, -2, -2);
        Start();
        // Room for both bars in one row or column.
        Frame->resize(1000, 1000);
        QApplication::processEvents();
        TDockableControlBarEx* align = Frame->ControlBars[3];
        ASSERT_FALSE(align->isVisible());
        // The Align item of the toolbar list shows it.
        std::unique_ptr<QMenu> menu = App->GetHarbor()->BuildToolbarMenu(true);
        ASSERT_NE(menu, nullptr);
        QMenu* popup = THarborEx::FirstSubmenu(*menu);
        ASSERT_NE(popup, nullptr);
        QAction* item = nullptr;
        for (QAction* action : popup->actions())
            if (action->text().endsWith("Align")) item = action;
        ASSERT_NE(item, nullptr);
        item->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(align->isVisible());
        const QRect toolBox = Frame->ToolBox->GetRect(), shown = align->GetRect();
        EXPECT_EQ(PlaceOf(align).location, c.edge);
        if (c.afterAcross) {
            EXPECT_GE(shown.left(), toolBox.right() - 2) << "right of the toolbox";
            EXPECT_EQ(shown.top(), toolBox.top()) << "in its row";
        } else {
            EXPECT_GE(shown.top(), toolBox.bottom() - 2) << "below the toolbox";
            EXPECT_EQ(shown.left(), toolBox.left()) << "in its column";
        }
        Quit();
    }
}

// The floating frame around a bar answers on all of it, its sizing borders as much as its
// caption: the right button opens the bars' list, a double click docks the bar again.
TEST_F(DockingShell, AFloatingBarsWholeFrameAnswersTheRightButtonAndADoubleClick) {
    PutBar(4, 1, 0, 420, 310);
    Start();
    TDockableControlBarEx* bar = Frame->ControlBars[4];
    auto* floating = dynamic_cast<TFloatingSlipEx*>(bar->parentWidget());
    ASSERT_NE(floating, nullptr);
    const int border = TFloatingSlipEx::BorderWidth / 2;
    struct Spot {
        const char* name;
        QPoint (*at)(const QWidget& frame, int border);
    } spots[] = {
        {"caption",
         [](const QWidget& f, int b) { return QPoint(f.width() / 3, b + TFloatingSlipEx::CaptionHeight / 2 + 1); }},
        {"left border", [](const QWidget& f, int b) { return QPoint(b, f.height() / 2); }},
        {"right border", [](const QWidget& f, int b) { return QPoint(f.width() - 1 - b, f.height() / 2); }},
        {"bottom border", [](const QWidget& f, int b) { return QPoint(f.width() / 2, f.height() - 1 - b); }},
        {"top-left corner", [](const QWidget&, int b) { return QPoint(b, b); }},
        {"bottom-right corner", [](const QWidget& f, int b) { return QPoint(f.width() - 1 - b, f.height() - 1 - b); }},
    };
    for (const Spot& spot : spots) {
        floating = dynamic_cast<TFloatingSlipEx*>(bar->parentWidget());
        ASSERT_NE(floating, nullptr) << spot.name;
        const QPoint at = spot.at(*floating, border);
        ASSERT_EQ(floating->childAt(at), nullptr) << spot.name << ": on the frame, not on the bar";
        QStringList items;
        // The list runs its own loop; it is read and closed once it shows.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&items, &poll] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) items << action->text();
                menu->close();
                poll.stop();
            }
        });
        poll.start(10);
        QTest::mouseClick(floating, Qt::RightButton, {}, at);
        EXPECT_TRUE(items.contains("&6 Database")) << spot.name << ": " << items.join(", ").toStdString();

        QTest::mouseDClick(floating, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_NE(dynamic_cast<TEdgeSlipEx*>(bar->parentWidget()), nullptr) << spot.name << ": docked again";
        // Floated again from its gripper for the next spot.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(6, 6));
        QApplication::processEvents();
    }
}

// Every button of the toolbox and of the format bars shows its command's tooltip, and
// its hint in the status bar while the mouse is over it, as the speed bar's buttons do.
TEST_F(DockingShell, EveryBarButtonHasItsTooltipAndItsStatusBarHint) {
    PutBar(0, 1, 1, -2, -2);
    PutBar(3, 1, 1, 419, -2);
    PutBar(4, 1, 1, -2, 40);
    testing_support::WriteUserInt(kDesktop, "ToolBoxEnabled", 1);
    testing_support::WriteUserInt(kDesktop, "ToolBoxLocation", 3);
    Start();
    Frame->resize(900, 600);
    Frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame));
    struct BarCase {
        QWidget* bar;
        std::vector<int> ids;
    } bars[] = {{Frame->ToolBox, {201, 204, 202, 203, 207, 206, 205, 107, 120, 121}},
                {Frame->ControlBars[0], {301, 302, 305, 306, 307, 308}},
                {Frame->ControlBars[3], {170, 171, 172, 173, 174, 175, 176, 177}},
                {Frame->ControlBars[4], {506, 503}}};
    for (const BarCase& c : bars) {
        ASSERT_NE(c.bar, nullptr);
        std::vector<int> ids;
        for (TButtonGadget* button : c.bar->findChildren<TButtonGadget*>()) {
            const int id = button->GetId();
            ids.push_back(id);
            const std::string* text = Frame->GetLangModule()->GetString(id);
            ASSERT_NE(text, nullptr) << id;
            const size_t feed = text->find('\n');
            ASSERT_NE(feed, std::string::npos) << id;
            EXPECT_EQ(button->toolTip().toStdString(), text->substr(feed + 1)) << id;
            QEnterEvent enter(QPointF(2, 2), button->mapTo(Frame, QPointF(2, 2)), button->mapToGlobal(QPointF(2, 2)));
            QApplication::sendEvent(button, &enter);
            EXPECT_EQ(Frame->StatusBar->GetFieldText(0), text->substr(0, feed)) << id;
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
            EXPECT_EQ(Frame->StatusBar->GetFieldText(0), "") << id;
        }
        std::sort(ids.begin(), ids.end());
        std::vector<int> expected = c.ids;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);
    }

    // The text tool's tooltip as it shows beside the toolbox.
    TButtonGadget* text = nullptr;
    for (TButtonGadget* button : Frame->ToolBox->findChildren<TButtonGadget*>())
        if (button->GetId() == 204) text = button;
    ASSERT_NE(text, nullptr);
    const QPoint inside(text->width() / 2, text->height() / 2);
    QHelpEvent help(QEvent::ToolTip, inside, text->mapToGlobal(inside));
    QApplication::sendEvent(text, &help);
    QWidget* tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&tip] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("QTipLabel") && window->isVisible()) tip = window;
        return tip != nullptr;
    }));
    EXPECT_EQ(tip->property("text").toString(), "Text");
    // The frame with the tooltip window painted over it where it shows.
    QPixmap shot = Frame->grab();
    QPainter painter(&shot);
    painter.drawPixmap(Frame->mapFromGlobal(tip->mapToGlobal(QPoint(0, 0))), tip->grab());
    painter.end();
    QLabel picture;
    picture.setPixmap(shot);
    picture.resize(shot.size());
    EXPECT_FALSE(testing_support::SaveGrab(picture, "app", "toolbox_tooltip").empty());
}
