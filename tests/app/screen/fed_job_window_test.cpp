// A job that another program feeds through a FIFO, run at a screen with a window manager
// (Xvfb with openbox) where a person may sit: while the job waits for its next line, the
// designer's window is painted, and it closes as a person closes it (Alt+F4, which the
// window manager turns into a close), which ends the job there; one SIGTERM ends the wait
// as it does with nobody at the screen. Without Xvfb, openbox or xdotool it is skipped.
#include "FramedScreen.h"
#include "OutsideReaders.h"
#include "ProgramRuns.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::FramedScreen;

constexpr int kRunTimeoutMs = 120000;
// Long enough for a slow machine to map and paint a window, far shorter than the wait.
constexpr int kShownMs = 30000;

// The designer's main window that the process `pid` shows; 0 when it shows none in time.
unsigned long MainWindowOf(int pid) {
    unsigned long window = 0;
    (void)QTest::qWaitFor(
        [&] {
            std::string found;
            if (!testing_support::RunTool("xdotool",
                                          {"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name",
                                           "^VordLabel QK"},
                                          {}, found))
                return false;
            std::istringstream(found) >> window;
            return window != 0;
        },
        kShownMs);
    return window;
}

// The place of the window `window` on the screen, as the window manager put it.
QRect PlaceOf(unsigned long window) {
    std::string said;
    if (!testing_support::RunTool("xdotool", {"getwindowgeometry", "--shell", QString::number(window)}, {}, said))
        return {};
    QRect place;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const int value = std::atoi(line.c_str() + equals + 1);
        const std::string name = line.substr(0, equals);
        if (name == "X") place.moveLeft(value);
        if (name == "Y") place.moveTop(value);
        if (name == "WIDTH") place.setWidth(value);
        if (name == "HEIGHT") place.setHeight(value);
    }
    return place;
}

// The processor time the process `pid` has taken so far, in seconds.
double ProcessorSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // After the name in parentheses: state and eleven more fields, then user and system time.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skipped;
    for (int i = 0; i < 11; ++i) fields >> skipped;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return (user + system) / double(::sysconf(_SC_CLK_TCK));
}

QImage Grab(unsigned long window) { return QGuiApplication::primaryScreen()->grabWindow(window).toImage(); }

// What a person sees of a window: many shades (the menu's texts, the bars' pictures, the
// label), where a window that was never painted shows one colour or the pattern behind it.
bool Painted(const QImage& shown) {
    constexpr int kFewestShades = 32;
    QSet<QRgb> shades;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) shades.insert(shown.pixel(x, y));
    return shades.size() >= kFewestShades;
}

// Another window laid over the middle of `window` for a moment and taken away again, as a
// person's other programs come and go: the window paints what it showed before there again,
// where one whose program takes no events keeps the other window's red. The grab after.
QImage CoveredAndUncovered(unsigned long window, const QImage& before, bool& repainted) {
    const QRect place = PlaceOf(window);
    const QRect middle(place.width() / 4, place.height() / 4, place.width() / 2, place.height() / 2);
    QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cover.setStyleSheet("background: red");
    cover.setGeometry(middle.translated(place.topLeft()));
    cover.show();
    // The cover lies over the window before it goes.
    repainted = QTest::qWaitFor([&] { return Grab(window).pixel(middle.center()) == qRgb(255, 0, 0); }, kShownMs);
    cover.hide();
    QImage after;
    repainted = repainted && QTest::qWaitFor(
                                 [&] {
                                     after = Grab(window);
                                     return after.copy(middle) == before.copy(middle);
                                 },
                                 kShownMs);
    return after;
}

// A test that fails half-way leaves no program waiting behind it.
struct Reaped {
    const QProcess& shell;
    int program;
    ~Reaped() {
        if (shell.state() != QProcess::NotRunning) ::kill(program, SIGKILL);
    }
};

struct Ending {
    const char* name;
    const char* fed;  // the lines fed before the wait; none: the FIFO is not even opened to feed it
    bool signalled;   // SIGTERM, else Alt+F4 at the window
    int status;       // as the shell reports it
    std::string err;
    const char* grab;  // the name of the grabs saved
};

// Whether the process `pid` holds `path` open, as the job holds its FIFO while it reads it.
bool HoldsOpen(int pid, const std::string& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
    return false;
}

constexpr char kPrint[] = "LABEL demo.lbl\nPRINTJOBNAME first\nSET Serial=000007\nSET EAN13Code=999999999999\nPRINT 1\n";

TEST(FedJobWindow, IsPaintedWhileItWaitsAndItsCloseEndsTheJob) {
    if (!FramedScreen::Current()) GTEST_SKIP() << "no screen with a window manager: Xvfb and openbox are needed";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    const std::string closed = "The job feed.job was stopped before it ended: the designer's window was closed.\n";
    const Ending endings[] = {
        {"closed with Alt+F4 after a print", kPrint, false, 1, closed, "fed_job_window_before_close"},
        {"stopped by SIGTERM after a print", kPrint, true, 143,
         "The job feed.job was stopped by SIGTERM before it ended.\n", "fed_job_window_before_sigterm"},
        // The feeding program has opened the FIFO and not written yet, or not come to it yet.
        {"closed with Alt+F4 before its first line", "", false, 1, closed, "fed_job_window_before_first_line"},
        {"closed with Alt+F4 before anybody feeds it", nullptr, false, 1, closed, "fed_job_window_before_feeding"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        const bool printed = ending.fed && *ending.fed;
        testing_support::TempDir dir;
        std::filesystem::copy_file(std::string(VORD_EXAMPLES_DIR) + "/demo.lbl", dir.file("demo.lbl"));
        const std::string feed = dir.file("feed.job");
        ASSERT_EQ(::mkfifo(feed.c_str(), 0600), 0);
        testing_support::EnvironmentChanges environment = testing_support::AtAScreen();
        environment.emplace_back("WAYLAND_DISPLAY", std::nullopt);
        environment.emplace_back("BRIMVALE_SETTINGS_DIR", dir.file("home/settings"));
        environment.emplace_back("XDG_DATA_HOME", dir.file("home/data"));
        environment.emplace_back("XDG_CACHE_HOME", dir.file("home/cache"));
        environment.emplace_back("HOME", dir.file("home"));
        QProcess shell;
        testing_support::StartProgramInShell(shell, {"feed.job"}, dir.path(), environment);
        const int program = testing_support::ProgramUnderShell(shell, kRunTimeoutMs);
        ASSERT_GT(program, 0);
        const Reaped reaped{shell, program};
        const int fd = ending.fed ? testing_support::OpenFifoToFeed(feed, kRunTimeoutMs) : -1;
        if (ending.fed) {
            ASSERT_GE(fd, 0);
        }
        // Whoever feeds it, the job has come to its FIFO.
        ASSERT_TRUE(QTest::qWaitFor([&] { return HoldsOpen(program, feed); }, kRunTimeoutMs));
        if (printed) {
            ASSERT_TRUE(testing_support::Feed(fd, ending.fed));
            ASSERT_TRUE(testing_support::AppearsInTime(dir.file("first.pdf"), kRunTimeoutMs)) << "the lines so far ran";
        }

        // The job now waits for its next line.
        const unsigned long window = MainWindowOf(program);
        ASSERT_NE(window, 0u) << "the designer shows no window";
        QImage shown;
        const bool painted = QTest::qWaitFor(
            [&] {
                shown = Grab(window);
                return Painted(shown);
            },
            kShownMs);
        const std::string name = ending.grab;
        const std::string grab = testing_support::SaveGrab(shown, "app", name);
        EXPECT_TRUE(painted) << "the window shows nothing while the job waits: " << grab;
        bool repainted = false;
        const std::string uncovered =
            testing_support::SaveGrab(CoveredAndUncovered(window, shown, repainted), "app", name + "_uncovered");
        EXPECT_TRUE(repainted) << "the window does not paint while the job waits: " << uncovered;
        // The wait sleeps between its looks at the FIFO and the stop.
        const double taken = ProcessorSeconds(program);
        QTest::qWait(2000);
        EXPECT_LT(ProcessorSeconds(program) - taken, 0.5) << "the wait keeps the processor busy";

        if (ending.signalled) {
            ASSERT_EQ(::kill(program, SIGTERM), 0);
        } else {
            std::string said;
            EXPECT_TRUE(testing_support::RunTool("xdotool",
                                                 {"windowactivate", "--sync", QString::number(window), "key",
                                                  "--clearmodifiers", "alt+F4"},
                                                 {}, said))
                << said;
        }
        const testing_support::ProgramResult result = testing_support::FinishProgram(shell, kRunTimeoutMs);
        if (fd >= 0) ::close(fd);
        ASSERT_TRUE(result.finished);
        const std::string written = "The print was written to the file " + dir.file("first.pdf") + ".\n";
        EXPECT_EQ(result.out, (printed ? written : "") + "status " + std::to_string(ending.status) + "\n");
        EXPECT_EQ(result.err, ending.err);
        // The print before the wait is whole, nothing else is left under a name, and the
        // FIFO is still one.
        std::vector<std::string> left = {"demo.lbl", "feed.job", "home"};
        if (printed) left.insert(left.begin() + 2, "first.pdf");
        EXPECT_EQ(testing_support::FolderEntries(dir.path()), left);
        struct stat fifo {};
        EXPECT_TRUE(::stat(feed.c_str(), &fifo) == 0 && S_ISFIFO(fifo.st_mode));
        if (!printed) continue;
        const std::string text = testing_support::PdfText(dir.file("first.pdf"));
        EXPECT_NE(text.find("000007"), std::string::npos) << text;
    }
}

}  // namespace
