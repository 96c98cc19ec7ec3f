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
#include "workspace/TFloatingSlipEx.h"

#include <QGuiApplication>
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
