// A job run at a screen where a person may sit (Xvfb with openbox): a line that fails shows
// its message in a box the person closes, and the run leaves the same lines on the standard
// error, each naming the job file and the line, and the same status as with nobody at the
// screen. Without Xvfb, openbox or xdotool it is skipped.
#include "FramedScreen.h"
#include "ProgramRuns.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

using testing_support::FramedScreen;

constexpr int kRunTimeoutMs = 120000;

// A window of the process `pid` that is not the designer's main window: the box its job
// shows; 0 when none shows in time.
unsigned long BoxOf(int pid) {
    unsigned long box = 0;
    (void)QTest::qWaitFor(
        [&] {
            std::string found;
            if (!testing_support::RunTool("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(pid)},
                                          {}, found))
                return false;
            std::istringstream windows(found);
            for (unsigned long window = 0; windows >> window;) {
                std::string name;
                if (testing_support::RunTool("xdotool", {"getwindowname", QString::number(window)}, {}, name) &&
                    !name.empty() && !name.starts_with("VordLabel QK")) {
                    box = window;
                    return true;
                }
            }
            return false;
        },
        kRunTimeoutMs);
    return box;
}

// The settings and data of a run of its own, under `home`.
testing_support::EnvironmentChanges OwnHome(const std::string& home) {
    return {{"WAYLAND_DISPLAY", std::nullopt},
            {"BRIMVALE_SETTINGS_DIR", home + "/settings"},
            {"XDG_DATA_HOME", home + "/data"},
            {"XDG_CACHE_HOME", home + "/cache"},
            {"HOME", home}};
}

TEST(JobMessageAtScreen, AFailedLineIsNamedInItsBoxAndOnTheStandardError) {
    if (!FramedScreen::Current()) GTEST_SKIP() << "no screen with a window manager: Xvfb and openbox are needed";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    testing_support::TempDir dir;
    std::filesystem::copy_file(std::string(VORD_EXAMPLES_DIR) + "/demo.lbl", dir.file("demo.lbl"));
    testing_support::WriteFile(dir.file("unknown.job"), "LABEL demo.lbl\nSET NoSuchVariable=1\n");

    // With nobody at the screen: what the run says, for the run at the screen to say as well.
    testing_support::EnvironmentChanges nobody = OwnHome(dir.file("home-nobody"));
    nobody.emplace_back("DISPLAY", std::nullopt);
    nobody.emplace_back("QT_QPA_PLATFORM", std::nullopt);
    const testing_support::ProgramResult alone = testing_support::RunProgram({"unknown.job", "-x"}, dir.path(), nobody);
    ASSERT_TRUE(alone.finished);
    EXPECT_EQ(alone.status, 1);
    EXPECT_TRUE(alone.err.starts_with("unknown.job:2: ")) << alone.err;

    testing_support::EnvironmentChanges atScreen = testing_support::AtAScreen();
    for (auto& change : OwnHome(dir.file("home-screen"))) atScreen.push_back(change);
    QProcess shell;
    testing_support::StartProgramInShell(shell, {"unknown.job", "-x"}, dir.path(), atScreen);
    const int program = testing_support::ProgramUnderShell(shell, kRunTimeoutMs);
    ASSERT_GT(program, 0);
    const unsigned long box = BoxOf(program);
    if (box == 0) ::kill(program, SIGKILL);
    ASSERT_NE(box, 0u) << "the failed line shows no box";
    const std::string grab = testing_support::SaveGrab(
        QGuiApplication::primaryScreen()->grabWindow(box).toImage(), "app", "job_message_at_screen");
    std::string said;
    EXPECT_TRUE(testing_support::RunTool(
        "xdotool", {"windowactivate", "--sync", QString::number(box), "key", "--clearmodifiers", "Return"}, {}, said))
        << said;
    const testing_support::ProgramResult result = testing_support::FinishProgram(shell, kRunTimeoutMs);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.out, "status 1\n");
    EXPECT_EQ(result.err, alone.err) << "the box: " << grab;
}

}  // namespace
