/*
 * Starts the whole program inside the test process with chosen arguments and checks what a start
 * leaves behind: window state, global flags, registry keys, saved settings, desktop files and the
 * trace log. The fixture's Run closes the main window once the message loop is running, so the
 * program takes its normal way out and the results can be read afterwards. The tests at the end
 * stand apart: they check the Qt message handler and the crash handler by themselves, and run the
 * built program as two processes.
 */
#include "services/TDeskTop.h"
#include "app/TVordFrame.h"
#include "app/program_entry.h"
#include "services/startflags.h"
#include "services/tracelog.h"
#include "app/globals.h"
#include "app/vordApp.h"
#include "checkdigit/TAlgo.h"
#include "printing/printer_table.h"
#include "platform/message_service.h"
#include "platform/printers.h"
#include "platform/registry.h"
#include "platform/suite_log.h"
#include "workspace/TDockableControlBarEx.h"
#include "workspace/TVControlBar.h"
#include "workspace/TVordStatusBar.h"

#include "DialogDriver.h"
#include "ProgramRuns.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// Reads a key's default value, which is what a null value name asks for. A key that cannot be
// opened gives "<missing>", a key without a default value an empty string. The buffer is zeroed
// and size is one byte short of it, so even a value of 511 bytes ends in a zero.
std::string readDefaultValue(const char* keyPath) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
    char value[512] = {};
    uint32_t size = sizeof value - 1, type = 0;
    RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<uint8_t*>(value), &size);
    RegCloseKey(key);
    return value;
}

// Runs the program entry in this process. Once the message loop runs, `whileRunning`
// sees the application, then the main window is closed as a person would close it.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Sends the desktop files a registration writes to this test's own folder instead of the
        // user's.
        setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
        platform::SetSystemPrintersEnabled(false);
    }
    void TearDown() override {
        // A trace can outlive the run that opened it. It is closed here, while programFolder_ and
        // the log in it still exist.
        StopTraceLog();
        unsetenv("XDG_DATA_HOME");
        platform::SetSystemPrintersEnabled(true);
    }

    // Builds argc and argv as main would get them. The program path comes first and lies in
    // programFolder_, where the tests then look for VORDRUN.LOG. It is inserted before argv is
    // filled, because argv points into the strings and they must not move afterwards. When Run
    // returns, ranLoop_ tells whether the message loop was reached; a registration run or a
    // cancelled start leaves it false.
    int Run(std::vector<std::string> arguments, std::function<void(vordApp&)> whileRunning = {}) {
        arguments.insert(arguments.begin(), programFolder_.file("quorra3"));
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        bool ran = false;
        // Polls until the message loop runs with a main window; destroyed with the run,
        // so a start that never reaches the loop leaves nothing queued.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            vordApp* app = vordApp::Instance();
            // The timer can also fire while the start-up itself processes events. Loop level 0
            // means the message loop is not running yet, and the next tick looks again.
            if (!app || !app->GetMainWindow() || QThread::currentThread()->loopLevel() == 0) return;
            // Stopped before any events are processed, or a tick during processEvents or
            // whileRunning would enter this lambda again and run the checks twice.
            timer.stop();
            ran = true;
            QApplication::processEvents();
            if (whileRunning) whileRunning(*app);
            // Ends the message loop, and so lets the OwlMain call below return.
            app->GetMainWindow()->close();
        });
        timer.start();
        const int result = OwlMain(static_cast<int>(arguments.size()), argv.data());
        ranLoop_ = ran;
        return result;
    }

    testing_support::ScopedSettingsFolder settings_;
    TempDir data_;
    TempDir programFolder_;
    bool ranLoop_ = false;
};

TEST_F(ProgramRun, WithoutArgumentsShowsTheFrameAndSavesTheSettingsAtExit) {
    // Filled while the frame exists and examined after the run, when it is gone.
    QImage picture;
    const int result = Run({}, [&](vordApp& app) {
        TVordFrame* frame = app.GetMainWindow();
        // A failed ASSERT leaves only this lambda; Run still closes the window, so the program
        // ends.
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->windowTitle(), "VordLabel QK");
        ASSERT_NE(frame->StatusBar, nullptr);
        ASSERT_NE(frame->SpeedBar, nullptr);
        EXPECT_EQ(frame->menuBar()->actions().size(), 7);
        EXPECT_GE(PrinterTableCount(), 1) << "the built-in PDF printer is always there";
        EXPECT_FALSE(DeskTop().Silent);
        frame->resize(900, 600);
        picture = frame->grab().toImage();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ranLoop_);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(900, 600));
    // With VORD_TEST_GRAB set to a folder, the picture is kept there for a person to look at.
    if (const char* folder = std::getenv("VORD_TEST_GRAB")) picture.save(QString(folder) + "/frame.png");
    EXPECT_EQ(testing_support::ReadUserInt("Software\\Brimvale\\QK\\3.0\\DESKTOP", "ToolBoxEnabled"), 1) << "saved at exit";
    EXPECT_EQ(vordApp::Instance(), nullptr);
    EXPECT_EQ(PrinterTableCount(), 0) << "the globals are freed";
}

// The designer's set has no module of its own: its manager comes from the language module.
TEST_F(ProgramRun, TheCheckDigitDialogsAreRegisteredWhileTheProgramRuns) {
    std::string caption;
    int result = 0;
    Run({}, [&](vordApp& app) {
        // Answers the dialog from within the Manipulate call below: the click on control 2 makes
        // that call return -1.
        testing_support::ScopedDialogDriver driver([&](TDialog& d) {
            caption = d.windowTitle().toStdString();
            QTest::mouseClick(d.GetControl(2), Qt::LeftButton);
        });
        result = GetAlgo()->Manipulate(app.GetMainWindow(), 0);
    });
    EXPECT_EQ(caption, "Check Digit Algorithms");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(TAlgo::GetDialogProvider(), nullptr);
}

TEST_F(ProgramRun, LogAsTheLastArgumentWritesTheStartUpTrace) {
    EXPECT_EQ(Run({"-log"}), 0);
    const std::string log = ReadFile(programFolder_.file("VORDRUN.LOG"));
    // Each search begins one character after the start of the last match, so the lines must come
    // in this order, with others allowed between. A search also matches inside a longer row of
    // dots, so the dots given are a least number. Entries without a line end leave the rest of
    // their line open.
    size_t at = 0;
    for (const char* line :
         {"LOG FILE BEGIN\r\n", ".MultipleUse Registered\r\n", ".Arguments added\r\n", ".CommandLine pre-processed\r\n",
          "..InitInstance BEGIN\r\n", "...InitMainWindow BEGIN\r\n", "....StartupInfo set\r\n", "Initializing ODBC",
          "....ConstructGlobals BEGIN\r\n", ".....Algo set\r\n", ".....BSModule Created\r\n",
          ".....BSModule Functions set\r\n", ".....BSModule Initialized\r\n", ".....BSModule Formats: ", ".....InitAppIDList DONE\r\n",
          "....LabelDir & StockDir Set\r\n", "....mdiClient Created\r\n", "....Frame Created\r\n",
          "....ResourceModule Got\r\n", "....HelpFileName Set\r\n", "....Goodies Initialized\r\n",
          "....NPrinter Initialized\r\n", "....Icons Set\r\n", "....Menu Set\r\n", "....SpeedBar Set\r\n",
          "....StatusBar Created\r\n", "....StatusBar Initialized\r\n", "....Docking Initialized\r\n",
          "....MainWindow Set\r\n", "....MenuDescr Set\r\n", ".....GetCXPrinterInfo BEGIN\r\n",
          ".....GetCXPrinterInfo END\r\n", "....Getting global formats\r\n", "....DDE Set\r\n",
          "...InitMainWindow END\r\n", "...MainWindow Created\r\n", "..InitInstance END\r\n", "Closing ODBC"}) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found + 1;
    }
    EXPECT_EQ(log.find("Splash Created"), std::string::npos) << "an argument was given";
}

TEST_F(ProgramRun, StartRegistersTheAutomationServersOfTheProgramFolder) {
    EXPECT_EQ(readDefaultValue("VORDLabel.BvDatabase\\CLSID"), "<missing>");
    EXPECT_EQ(Run({"-log"}), 0);
    EXPECT_EQ(readDefaultValue("VORDLabel.BvDatabase\\CLSID"), "{19067254-BC2C-11D3-B0A4-0050042F04BC}");
    EXPECT_NE(ReadFile(programFolder_.file("VORDRUN.LOG")).find(".....BVDS.so registered\r\n"), std::string::npos);
    // Removed so that the "registered" line of the first run cannot be taken for one of the
    // second.
    std::remove(programFolder_.file("VORDRUN.LOG").c_str());
    EXPECT_EQ(Run({"-log"}), 0);
    EXPECT_EQ(ReadFile(programFolder_.file("VORDRUN.LOG")).find("registered"), std::string::npos)
        << "a standing registration is left alone";
}

// The option is "/log" or "-log", as the README says; a bare "log" is no option.
TEST_F(ProgramRun, TheLogOptionTakesASlashOrAMinus) {
    for (const auto& [argument, traced] : {std::pair{"/log", true}, std::pair{"/LOG", true}, std::pair{"log", false}}) {
        std::remove(programFolder_.file("VORDRUN.LOG").c_str());
        // Ends the trace of the run before, so the bare "log" case does not find one still open.
        StopTraceLog();
        EXPECT_EQ(Run({argument}), 0) << argument;
        EXPECT_EQ(ReadFile(programFolder_.file("VORDRUN.LOG")).find("LOG FILE BEGIN\r\n") != std::string::npos, traced)
            << argument;
    }
}

TEST_F(ProgramRun, LogFollowedByAnotherArgumentStartsNoTrace) {
    EXPECT_EQ(Run({"-log", "x.lbl"}), 0);
    // ReadFile gives an empty text for a log that was never made.
    EXPECT_TRUE(ReadFile(programFolder_.file("VORDRUN.LOG")).empty());
}

TEST_F(ProgramRun, AutomationStartsHiddenAndLeavesTheSettingsUnsaved) {
    EXPECT_EQ(Run({"/Automation"}, [](vordApp& app) {
                  EXPECT_FALSE(app.GetMainWindow()->isVisible());
                  EXPECT_EQ(app.GetShowCommand(), vordApp::ShowHidden);
                  EXPECT_TRUE(DeskTop().HiddenStart && DeskTop().Silent && AutomationRun);
              }),
              0);
    // The ordinary run above leaves 1 here; -1 shows that no value was saved.
    EXPECT_EQ(testing_support::ReadUserInt("Software\\Brimvale\\QK\\3.0\\DESKTOP", "ToolBoxEnabled"), -1);
}

// A silent start leaves the tool box and control bar pointers null, so code that uses them must
// allow for that.
TEST_F(ProgramRun, SilentStartsMinimisedWithoutBars) {
    EXPECT_EQ(Run({"-sil"}, [](vordApp& app) {
                  EXPECT_EQ(app.GetShowCommand(), vordApp::ShowMinimized);
                  TVordFrame* frame = app.GetMainWindow();
                  EXPECT_EQ(frame->ToolBox, nullptr);
                  for (TDockableControlBarEx* bar : frame->ControlBars) EXPECT_EQ(bar, nullptr);
              }),
              0);
}

TEST_F(ProgramRun, OnlyAJobFileArgumentMakesTheStartSilent) {
    // The extension decides, in capitals or not. The other arguments have "job" in a folder or at
    // the start of a file name, or merely begin like the -sil option, and must not count.
    struct Case {
        std::string argument;
        bool silent;
    } cases[] = {{"orders.job", true}, {"ORDERS.JOB", true}, {"myjob/shelf.lbl", false}, {"jobs.lbl", false},
                 {"-silently", false}, {"-", false}};
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a run that never reaches the lambda
        // fails.
        bool silent = !c.silent;
        Run({c.argument}, [&](vordApp&) { silent = DeskTop().Silent; });
        EXPECT_EQ(silent, c.silent) << c.argument;
    }
}

TEST_F(ProgramRun, NovordCountsOnlyLastAndInLowerCase) {
    struct Case {
        std::vector<std::string> arguments;
        bool noVord;
    } cases[] = {{{"-novord"}, true}, {{"-NOVORD"}, false}, {{"-novord", "a.lbl"}, false}, {{"a.lbl", "/novord"}, true}};
    for (const Case& c : cases) {
        bool seen = !c.noVord;
        Run(c.arguments, [&](vordApp&) { seen = NoVord; });
        EXPECT_EQ(seen, c.noVord) << c.arguments.front();
    }
}

TEST_F(ProgramRun, RegistrationRunsEndWithoutAWindow) {
    const std::string program = programFolder_.file("quorra3");
    EXPECT_EQ(Run({"/RegServer"}), 0);
    EXPECT_FALSE(ranLoop_);
    EXPECT_EQ(readDefaultValue("vord.Application\\DefaultIcon"), program);
    // The number after the comma is the index of the icon within the program file.
    EXPECT_EQ(readDefaultValue("vord.Document.1\\DefaultIcon"), program + ",1");
    EXPECT_EQ(readDefaultValue("VordLabelQK.Application\\CLSID"), "{57F09338-1E9C-47EB-BE8E-1336342206DE}");
    EXPECT_EQ(readDefaultValue(".lbl"), "vord.Document.1");
    EXPECT_EQ(readDefaultValue(".lbt"), "vord.Document.2");
    EXPECT_EQ(readDefaultValue(".stk"), "<missing>") << "the stock template does not register its extension";
    EXPECT_FALSE(ReadFile(data_.file("applications/brimvale-vordlabel.desktop")).empty());

    for (const char* option : {"/UnregServer", "-Unregister"}) {
        // Each spelling gets a fresh registration first; otherwise the second one would find the
        // keys already gone and prove nothing.
        EXPECT_EQ(Run({"/RegServer"}), 0);
        EXPECT_EQ(Run({option}), 0);
        EXPECT_FALSE(ranLoop_);
        EXPECT_EQ(readDefaultValue("vord.Application\\DefaultIcon"), "<missing>") << option;
        EXPECT_EQ(readDefaultValue("VordLabelQK.Application"), "<missing>") << option;
        EXPECT_TRUE(ReadFile(data_.file("applications/brimvale-vordlabel.desktop")).empty()) << option;
    }
}

TEST_F(ProgramRun, AnOrdinaryStartRefreshesTheRegistrationButWritesNoDesktopFiles) {
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(readDefaultValue("VordLabelQK.Application"), "VordLabel QK");
    EXPECT_EQ(readDefaultValue("vord.Application\\DefaultIcon"), programFolder_.file("quorra3"))
        << "the command-line processing writes the icon keys";
    // Only the registry part is refreshed here; the run with /RegServer is the one that writes
    // this file.
    EXPECT_TRUE(ReadFile(data_.file("applications/brimvale-vordlabel.desktop")).empty());
}

TEST_F(ProgramRun, AMissingLanguageModuleCancelsTheStart) {
    HKEY key = 0;
    RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Brimvale\\QK\\3.0\\LANGUAGE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                   &key, nullptr);
    const char module[] = "NOSUCH.DLL";
    // sizeof counts the closing zero too, as the data of a REG_SZ value should.
    RegSetValueEx(key, "Module1", 0, REG_SZ, reinterpret_cast<const uint8_t*>(module), sizeof module);
    RegCloseKey(key);
    std::string shown;
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned) {
        shown = text;
        return platform::IDOK;
    });
    // A cancelled start also returns 0, so only the message, ranLoop_ and the log tell it from a
    // good one.
    EXPECT_EQ(Run({"-log"}), 0);
    platform::SetMessageAnswerer(nullptr);
    EXPECT_FALSE(ranLoop_);
    // The configured name gets a 3 before its extension: NOSUCH.DLL is looked for as NOSUCH3.dll.
    EXPECT_NE(shown.find("NOSUCH3.dll"), std::string::npos) << shown;
    const std::string log = ReadFile(programFolder_.file("VORDRUN.LOG"));
    EXPECT_EQ(log.find("....Frame Created"), std::string::npos);
    EXPECT_NE(log.find("Closing ODBC"), std::string::npos) << "the globals are still freed";
}

// With nobody at the screen Qt's own notices go to the trace log only, while the
// suite's own still reach the standard error.
TEST(QtMessageRoute, QtsOwnMessagesStayOffTheStandardError) {
    TempDir folder;
    StartTraceLog(folder.file("VORDRUN.LOG"));
    InstallQtMessageRoute(true);
    ::testing::internal::CaptureStderr();
    qWarning("This plugin does not support propagateSizeHints()");
    qCWarning(platform::SuiteLog, "Registry store %s: %d unreadable lines skipped", "user.reg", 2);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Null puts Qt's default handler back for the tests that follow.
    qInstallMessageHandler(nullptr);
    StopTraceLog();
    // The comparison is exact: the suite's line arrives without a prefix and Qt's warning not at
    // all. The log gets both, with "Qt: " before Qt's own.
    EXPECT_EQ(errors, "Registry store user.reg: 2 unreadable lines skipped\n");
    const std::string log = ReadFile(folder.file("VORDRUN.LOG"));
    EXPECT_NE(log.find("Qt: This plugin does not support propagateSizeHints()\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Registry store user.reg"), std::string::npos) << log;
}

TEST(CrashGuard, TheFirstFatalSignalIsReportedAndEndsTheProcess) {
    // This style runs the test program anew for the child process instead of only forking it,
    // which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process must die of SIGSEGV itself, not leave with an exit code, and the message must
    // have reached the standard error by then.
    EXPECT_EXIT(
        {
            InstallCrashHandler();
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "Unexpected Program Error: An unexpected error was reported");
}

}  // namespace

namespace {

// Both processes share one settings folder, so neither may fail because the other is using it.
TEST(SecondInstance, TwoDesignersRunSideBySide) {
    testing_support::TempDir settings;
    const QString program = QCoreApplication::applicationDirPath() + "/quorra3";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : testing_support::AtAScreen())
        environment.insert(QString::fromStdString(name), QString::fromStdString(*value));
    environment.insert("BRIMVALE_SETTINGS_DIR", QString::fromStdString(settings.path()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString(settings.file("data")));
    // Nobody closes these windows, so the program has to end by itself; the 1.5 seconds also let
    // the two runs overlap.
    environment.insert("QUORRA3_QUIT_AFTER_MS", "1500");
    QProcess first, second;
    // Both are started before either is waited for, or they would run one after the other. If an
    // ASSERT returns early, the QProcess destructors kill what is still running.
    for (QProcess* run : {&first, &second}) {
        run->setProcessEnvironment(environment);
        run->start(program, {});
        ASSERT_TRUE(run->waitForStarted(10000));
    }
    for (QProcess* run : {&first, &second}) {
        ASSERT_TRUE(run->waitForFinished(60000));
        EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run->exitCode(), 0);
    }
}

}  // namespace
