// Windows placed by their frames on a screen with a window manager (Xvfb with openbox), as
// on a person's desktop, where a frame's title bar and borders count: the main window over
// several starts, the test run's step dialog over its steps, and a bar left floating over
// the main window. Without Xvfb or openbox the tests are skipped.
#include "DesignerUser.h"
#include "FramedScreen.h"
#include "LabelBuilder.h"
#include "ProgramRuns.h"

#include "documents/APXProdDialog.h"
#include "documents/TSimulateDialog.h"
#include "documents/TVordRecentFiles.h"
#include "services/TRegProfile.h"
#include "services/commands.h"
#include "workspace/TFloatingSlipEx.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>

#include <algorithm>

namespace {

using testing_support::FramedScreen;

const std::string kDesktop = "Software\\Brimvale\\QK\\3.0\\DESKTOP";
const std::string kPlacement = "Software\\Brimvale\\VORDLabel\\3.0\\MainWindow";

std::string Described(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class FramedWindows : public DesignerUser {
protected:
    void SetUp() override {
        DesignerUser::SetUp();
        if (!FramedScreen::Current()) GTEST_SKIP() << "no screen with a window manager: Xvfb and openbox are needed";
        // The dialogs go to the tests' drivers, shown on the screen as ever.
        platform::SetUnattended(true);
    }
    void TearDown() override {
        platform::SetUnattended(false);
        DesignerUser::TearDown();
    }

    // Waits until the window manager has framed `window`: its frame is larger than it.
    static bool Framed(QWidget& window) {
        return QTest::qWaitForWindowExposed(&window) &&
               QTest::qWaitFor([&window] { return window.frameGeometry().size() != window.size(); });
    }
    // Closes the main window as a person does; the placement is saved as the program ends.
    void Quit() {
        Frame().close();
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        App.reset();
    }
    static QRect StoredPlacement() {
        const int left = testing_support::ReadUserInt(kPlacement, "Left");
        const int top = testing_support::ReadUserInt(kPlacement, "Top");
        return QRect(QPoint(left, top), QPoint(testing_support::ReadUserInt(kPlacement, "Right") - 1,
                                               testing_support::ReadUserInt(kPlacement, "Bottom") - 1));
    }
    static void Store(const QRect& frame) {
        testing_support::WriteUserInt(kPlacement, "Left", frame.left());
        testing_support::WriteUserInt(kPlacement, "Top", frame.top());
        testing_support::WriteUserInt(kPlacement, "Right", frame.right() + 1);
        testing_support::WriteUserInt(kPlacement, "Bottom", frame.bottom() + 1);
        testing_support::WriteUserInt(kPlacement, "CmdShow", 5);
    }
};

// The main window's frame comes back where it was left, start after start: its title bar
// does not climb off the screen and its size does not grow by the frame.
TEST_F(FramedWindows, TheMainWindowComesBackWhereItWasLeft) {
    const QRect left(150, 90, 800, 610);
    Store(left);
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        if (start == 1) {
            StartPastTheOpenWizard();
        } else {
            ScopedDialogDriver cancel(
                [](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
            StartProgram();
        }
        ASSERT_TRUE(Framed(Frame()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Frame().frameGeometry() == left; }))
            << Described(Frame().frameGeometry());
        if (start == 1)
            SaveGrab(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "app", "framed_main_window");
        Quit();
        EXPECT_EQ(StoredPlacement(), left) << Described(StoredPlacement());
    }
}

// A place kept from another set of screens brings the main window back on today's screen,
// its title bar in reach; a place on the screen is kept as it was.
TEST_F(FramedWindows, AMainWindowLeftOffTheScreenComesBackOntoIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect left;
        bool kept;
    };
    const Case cases[] = {
        {"its title bar above the screen", QRect(150, -400, 800, 600), false},
        {"only a corner of 80 x 40 on the screen", QRect(screen.right() - 79, screen.bottom() - 39, 800, 600), false},
        {"on a monitor that is gone", QRect(screen.right() + 400, 100, 800, 600), false},
        {"larger than the screen", QRect(0, 0, screen.width() + 300, screen.height() + 200), false},
        {"on the screen", QRect(120, 80, 700, 500), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.left);
        ScopedDialogDriver cancel([](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
        StartProgram();
        ASSERT_TRUE(Framed(Frame()));
        if (c.kept) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return Frame().frameGeometry() == c.left; }))
                << Described(Frame().frameGeometry());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(Frame().frameGeometry()); }))
                << Described(Frame().frameGeometry()) << " on " << Described(screen);
        }
        SaveGrab(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "app",
                 std::string("main_window_back_on_screen_") + (c.kept ? "kept" : "moved"));
        Quit();
    }
}

// Started maximised, the main window is restored to the normal place it was left in, and
// a close while maximised keeps that place for the next start.
TEST_F(FramedWindows, RestoredAfterAMaximisedStartTheMainWindowTakesItsNormalPlace) {
    const QRect normal(150, 90, 800, 610);
    Store(normal);
    testing_support::WriteUserInt(kPlacement, "CmdShow", 3);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ScopedDialogDriver cancel([](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
        StartProgram();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().isMaximized(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        // Closed as a person closes it: once the window manager has framed it maximised.
        ASSERT_TRUE(Framed(Frame()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().isMaximized(); }));
        if (start == 1) {
            Frame().showNormal();
            EXPECT_TRUE(QTest::qWaitFor([&] { return Frame().frameGeometry() == normal; }))
                << Described(Frame().frameGeometry());
            SaveGrab(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "app", "restored_after_maximised");
            Frame().showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().isMaximized(); }));
        }
        Quit();
        EXPECT_EQ(StoredPlacement(), normal) << Described(StoredPlacement());
        EXPECT_EQ(testing_support::ReadUserInt(kPlacement, "CmdShow"), 3);
    }
}

// Started in its normal place and maximised by a double click on its title bar, as a person
// does, the main window keeps its framed normal place when it is closed maximised, start
// after start: a place taken before the window manager framed it is the window's inner
// area, which a restore would bring back lower and shorter.
TEST_F(FramedWindows, MaximisedByItsTitleBarTheMainWindowKeepsItsFramedNormalPlace) {
    const QRect normal(150, 90, 800, 610);
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Store(normal);
        ScopedDialogDriver cancel([](TDialog& d) { testing_support::ClickButton(d.GetControl(platform::IDCANCEL)); });
        StartProgram();
        ASSERT_TRUE(Framed(Frame()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().frameGeometry() == normal; }))
            << Described(Frame().frameGeometry());
        const int titleBar = (normal.top() + Frame().geometry().top()) / 2;
        ASSERT_EQ(
            QProcess::execute("xdotool", {"mousemove", QString::number(normal.center().x()), QString::number(titleBar),
                                          "click", "--repeat", "2", "--delay", "120", "1"}),
            0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().isMaximized(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().frameGeometry() != normal; }));
        Quit();
        EXPECT_EQ(StoredPlacement(), normal) << Described(StoredPlacement());
        EXPECT_EQ(testing_support::ReadUserInt(kPlacement, "CmdShow"), 3);
    }
}

// A recent file of the File menu is reached and opened by the keys alone: the menu opened
// with Alt+F, the entry highlighted with the arrow keys, opened with Enter. The highlight
// stays on it while the menu's items are kept up to date.
TEST_F(FramedWindows, ARecentFileIsHighlightedAndOpenedByTheKeys) {
    LabelBuilder b(2);
    b.Show(b.Prompt("Code", "A1", 8));
    const std::string path = dir_.file("recent.lbl");
    ASSERT_TRUE(b.Save(path));
    TRegProfile("MRU", true, false).WriteString("MRU0", path.c_str());
    StartPastTheOpenWizard();
    ASSERT_TRUE(Framed(Frame()));
    testing_support::Activate(Frame());
    QTest::keyClick(&Frame(), Qt::Key_F, Qt::AltModifier);
    QMenu* file = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (file = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    const auto highlighted = [&file] { return file->activeAction() ? file->activeAction()->data().toInt() : 0; };
    // Up from the first item goes round to Exit, then to the recent files above it.
    for (int i = 0; i < 4 && highlighted() != TVordRecentFiles::FirstCommand; ++i) QTest::keyClick(file, Qt::Key_Up);
    ASSERT_EQ(highlighted(), TVordRecentFiles::FirstCommand);
    // Several turns of the frame's command enabling.
    QTest::qWait(700);
    EXPECT_EQ(highlighted(), TVordRecentFiles::FirstCommand) << "the highlight stays";
    SaveGrab(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "app", "recent_file_highlighted");
    QTest::keyClick(file, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View() != nullptr; })) << "the recent file opened";
    EXPECT_EQ(View()->GetDocumentPath(), path);
}

// Every menu of the menu bar walked by the keys alone, with a label open: the arrow keys
// highlight each item a click could choose, one after the other, and the highlight stays.
TEST_F(FramedWindows, EveryMenuItemIsReachedByTheArrowKeys) {
    LabelBuilder b(2);
    b.Show(b.Prompt("Code", "A1", 8));
    const std::string path = dir_.file("walk.lbl");
    ASSERT_TRUE(b.Save(path));
    TRegProfile("MRU", true, false).WriteString("MRU0", path.c_str());
    StartPastTheOpenWizard();
    ASSERT_TRUE(Framed(Frame()));
    OpenThroughDialog(path);
    ASSERT_NE(View(), nullptr);
    testing_support::Activate(Frame());
    QTest::keyClick(&Frame(), Qt::Key_F, Qt::AltModifier);
    const QList<QAction*> titles = Frame().menuBar()->actions();
    for (int m = 0; m < titles.size(); ++m) {
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
            << "menu " << m;
        SCOPED_TRACE(menu->title().toStdString());
        std::vector<QAction*> choosable, reached;
        for (QAction* item : menu->actions())
            if (!item->isSeparator() && item->isVisible() && item->isEnabled()) choosable.push_back(item);
        // Once round the menu, disabled items too where the style lets the keys rest on them.
        for (qsizetype i = 0; i <= menu->actions().size() && reached.size() < choosable.size(); ++i) {
            if (QAction* at = menu->activeAction();
                at && std::find(reached.begin(), reached.end(), at) == reached.end())
                reached.push_back(at);
            QTest::keyClick(menu, Qt::Key_Down);
            // A turn of the frame's command enabling between two keys.
            QTest::qWait(250);
        }
        std::string missed;
        for (QAction* item : choosable)
            if (std::find(reached.begin(), reached.end(), item) == reached.end())
                missed += " \"" + item->text().toStdString() + "\"";
        EXPECT_EQ(missed, "") << "not reached by the keys";
        if (m == 0) SaveGrab(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "app", "file_menu_by_keys");
        // The next title: the menu closed, the bar still led by the keys.
        QTest::keyClick(menu, Qt::Key_Escape);
        if (m + 1 < titles.size()) {
            QTest::keyClick(Frame().menuBar(), Qt::Key_Right);
            QTest::keyClick(Frame().menuBar(), Qt::Key_Down);
        }
    }
    if (QWidget* open = QApplication::activePopupWidget()) QTest::keyClick(open, Qt::Key_Escape);
}

// The step dialog of a test run keeps its place from step to step, its frame's corner
// where the first one put it, at the label window's corner.
TEST_F(FramedWindows, TheTestRunsStepDialogStaysWhereItWasLeft) {
    Store(QRect(20, 20, 1000, 800));
    LabelBuilder b(4);
    b.Show(b.Prompt("Code", "A1", 8));
    ASSERT_TRUE(b.Save(dir_.file("steps.lbl")));
    StartPastTheOpenWizard();
    ASSERT_TRUE(Framed(Frame()));
    OpenThroughDialog(dir_.file("steps.lbl"));
    ASSERT_NE(View(), nullptr);
    std::vector<QRect> frames;
    int printDialogs = 0;
    ScopedDialogDriver driver([&](TDialog& d) {
        // The print dialog comes back after the test run, and is cancelled then.
        if (auto* print = dynamic_cast<APXProdDialog*>(&d)) {
            if (++printDialogs > 1) return testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
            TypeInto(print->GetControl(APXProdDialog::QuantityEditId), "24");
            testing_support::ClickButton(d.GetControl(platform::IDOK));
            return;
        }
        ASSERT_NE(dynamic_cast<TSimulateDialog*>(&d), nullptr);
        ASSERT_TRUE(Framed(d));
        frames.push_back(d.frameGeometry());
        testing_support::ClickButton(d.GetControl(frames.size() < 6 ? TSimulateDialog::NextId : platform::IDCANCEL));
    });
    Choose(vordClient::CmFilePrintPreviewId);
    ASSERT_EQ(frames.size(), 6u);
    const QRect view(View()->mapToGlobal(QPoint(0, 0)), View()->size());
    EXPECT_EQ(frames.front().bottomRight(), view.bottomRight()) << Described(frames.front());
    for (const QRect& frame : frames) EXPECT_EQ(frame, frames.front()) << Described(frame);
}

// A bar left floating over the main window comes back there, above it, in sight.
TEST_F(FramedWindows, AFloatingBarComesBackAboveTheMainWindow) {
    Store(QRect(100, 100, 900, 700));
    testing_support::WriteUserInt(kDesktop, "ControlBar0Enabled", 1);
    testing_support::WriteUserInt(kDesktop, "ControlBar0Loc", 0);
    testing_support::WriteUserInt(kDesktop, "ControlBar0X", 400);
    testing_support::WriteUserInt(kDesktop, "ControlBar0Y", 300);
    testing_support::WriteUserInt(kDesktop, "ControlBar0W", 431);
    testing_support::WriteUserInt(kDesktop, "ControlBar0H", 54);
    StartPastTheOpenWizard();
    ASSERT_TRUE(Framed(Frame()));
    auto* slip = dynamic_cast<TFloatingSlipEx*>(Frame().ControlBars[0]->parentWidget());
    ASSERT_NE(slip, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(slip));
    EXPECT_TRUE(QTest::qWaitFor([&] { return slip->frameGeometry().topLeft() == QPoint(400, 300); }))
        << Described(slip->frameGeometry());
    std::vector<unsigned long> stacking;
    const unsigned long frame = Frame().winId(), bar = slip->winId();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        stacking = FramedScreen::Current()->StackingOrder();
        const auto at = [&](unsigned long window) { return std::find(stacking.begin(), stacking.end(), window); };
        return at(frame) != stacking.end() && at(bar) != stacking.end() && at(frame) < at(bar);
    })) << "the bar above the main window";
    SaveGrab(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "app", "floating_bar_over_main_window");
}

// An edit in place of a paragraph, begun, typed and ended, leaves a main window made as
// narrow as it goes as it was: no message the status bar shows meanwhile (the edit's hint, a
// refused key's reason) asks the frame for more room.
TEST_F(FramedWindows, AParagraphEditedInPlaceLeavesTheMainWindowsSize) {
    constexpr int kParagraphTool = 211;
    StartWithNewLabel();
    ASSERT_TRUE(Framed(Frame()));
    // As narrow as the window goes: any room the edit asks for more widens it.
    const QSize narrow(Frame().minimumSizeHint().width(), 700);
    Frame().resize(narrow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().size() == narrow; })) << Described(Frame().geometry());
    const QSize size = Frame().size();
    const auto unchanged = [&](const char* step) {
        QApplication::processEvents();
        EXPECT_EQ(Frame().size(), size) << step << ": " << Described(Frame().geometry());
        EXPECT_LE(Frame().minimumSizeHint().width(), size.width()) << step;
    };
    SendCommand(&Frame(), kParagraphTool);
    Mouse(QEvent::MouseButtonPress, At(5 * kMm, 5 * kMm));
    const QPoint pointer = View()->viewport()->mapFromGlobal(QCursor::pos());
    Drag(pointer, pointer + QPoint(Pixels(20 * kMm), Pixels(5 * kMm)), false);
    ASSERT_NE(Label().GetInPlaceEditor(), nullptr) << "a new paragraph is typed in place";
    unchanged("a new paragraph's edit begun");
    QTest::keyClicks(View()->viewport(), "ONE");
    unchanged("typed");
    Key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(Label().GetInPlaceEditor(), nullptr);
    unchanged("the edit ended");
    SaveGrab(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "app", "paragraph_edited_in_narrow_window");
}

// At Qt's offscreen platform with a live display named, Qt may answer for X11 with no
// connection: the program starts, finds nobody at a screen it shows nothing on, says so
// and ends as ever, without a crash.
TEST_F(FramedWindows, TheProgramAtTheOffscreenPlatformWithALiveDisplayStartsAndQuits) {
    const testing_support::ProgramResult run =
        testing_support::RunProgram({}, dir_.path(),
                                    {{"QT_QPA_PLATFORM", "offscreen"},
                                     {"DISPLAY", FramedScreen::Current()->Display().toStdString()},
                                     {"QUORRA3_QUIT_AFTER_MS", "300"},
                                     {"BRIMVALE_SETTINGS_DIR", dir_.file("settings")},
                                     {"XDG_DATA_HOME", dir_.file("data")}});
    EXPECT_TRUE(run.finished && run.normalExit && run.status == 3) << run.status << " " << run.err;
    EXPECT_NE(run.err.find("There is no display to show the designer on"), std::string::npos) << run.err;
}

}  // namespace

int main(int argc, char** argv) { return testing_support::RunTestProgram(argc, argv, true); }
