// The settings as runs of the program itself leave them: a job saves nothing it did not
// change, and nothing over a value another program saved while it ran; a settings folder
// that cannot be written is read through the installer's machine part and said once to
// be unsaved; a settings file that cannot be read is not written over; SIGTERM, SIGHUP
// and SIGINT save the settings and the window's place as a close does; a job leaves the
// recent files alone.
#include "HeldPrinterCheck.h"
#include "ProgramRuns.h"
#include "TestSupport.h"

#include "documents/TVordRecentFiles.h"
#include "platform/registry.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::EnvironmentChanges;
using testing_support::ReadFile;
using testing_support::ReadUserInt;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr int kRunTimeoutMs = 120000;
constexpr char kDesktop[] = "Software\\Brimvale\\QK\\3.0\\DESKTOP";

std::string ExampleLabel() { return std::string(VORD_EXAMPLES_DIR) + "/demo.lbl"; }

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A run's folder, open to the user an unprivileged run runs as: the example label, the
// settings folder with WIN.INI naming the PDF printer the default, and a home of its own.
class SettingsRun {
    TempDir dir_;

public:
    SettingsRun() {
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
        std::filesystem::copy_file(ExampleLabel(), dir_.file("demo.lbl"));
        std::filesystem::create_directory(Settings());
        std::filesystem::permissions(Settings(), std::filesystem::perms::all);
        WriteFile(SettingsFile("WIN.INI"), "[windows]\ndevice=PDF,PDF,PDF:\n");
    }
    std::string File(const std::string& name) const { return dir_.file(name); }
    const std::string& Folder() const { return dir_.path(); }
    std::string Settings() const { return dir_.file("settings"); }
    std::string SettingsFile(const std::string& name) const { return Settings() + "/" + name; }

    // With a display the designer runs as at a screen (on Qt's offscreen platform, where
    // messages go to the standard error); without, as a job runs.
    EnvironmentChanges Environment(bool display) const {
        EnvironmentChanges environment;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            environment.emplace_back(name, std::nullopt);
        if (display) {
            const EnvironmentChanges screen = testing_support::AtAScreen();
            environment.insert(environment.end(), screen.begin(), screen.end());
        }
        environment.emplace_back("BRIMVALE_SETTINGS_DIR", Settings());
        environment.emplace_back("XDG_DATA_HOME", File("data"));
        environment.emplace_back("XDG_CACHE_HOME", File("cache"));
        environment.emplace_back("HOME", Folder());
        return environment;
    }
    // The run's settings, seen from the test as the program sees them.
    ScopedEnvironment Open() const { return ScopedEnvironment("BRIMVALE_SETTINGS_DIR", Settings()); }
};

// The designer at a screen, closed by itself once its window is there.
testing_support::ProgramResult RunAtScreen(const SettingsRun& run, bool withoutPrivileges) {
    EnvironmentChanges environment = run.Environment(true);
    environment.emplace_back("QUORRA3_QUIT_AFTER_MS", "300");
    QProcess process;
    if (withoutPrivileges)
        testing_support::StartProgramWithoutPrivileges(process, {}, run.Folder(), environment);
    else
        testing_support::StartProgram(process, {}, run.Folder(), environment);
    return testing_support::FinishProgram(process, kRunTimeoutMs);
}

// A job runs while another program saves the toolbox's place; the job, which changed
// none of the settings, leaves that place and writes no other value.
TEST(SettingsRuns, AJobKeepsWhatAnotherProgramSavedWhileItRan) {
    SettingsRun run;
    // The run counts the printers at its start, after it has read its settings, and waits
    // there while the other program saves.
    WriteFile(run.SettingsFile("WIN.INI"), "[windows]\n");
    testing_support::HeldPrinterCheck check(run.Folder(), run.Settings());
    WriteFile(run.File("held.job"), "LABEL demo.lbl\r\nPORT " + run.File("held.pdf") + "\r\nPRINT 1\r\nQUIT\r\n");
    QProcess process;
    testing_support::StartProgram(process, {"held.job", "-x"}, run.Folder(), run.Environment(false));
    ASSERT_TRUE(check.WaitedOnBy(int(process.processId()))) << process.readAllStandardError().toStdString();
    {
        const ScopedEnvironment settings = run.Open();
        testing_support::WriteUserInt(kDesktop, "ToolBoxX", 777);
    }
    check.Release();
    const testing_support::ProgramResult result = testing_support::FinishProgram(process, kRunTimeoutMs);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(run.File("held.pdf")));

    const ScopedEnvironment settings = run.Open();
    EXPECT_EQ(ReadUserInt(kDesktop, "ToolBoxX"), 777) << "the other program's place";
    EXPECT_EQ(ReadUserInt(kDesktop, "ToolBoxY"), -1) << "the job writes nothing it did not change";
    EXPECT_EQ(ReadUserInt(kDesktop, "ControlBar0X"), -1);
}

// The recent files of the File menu as runs leave them: a job, with a display or without,
// leaves the list as it was, though it opens a label; the designer puts a label it opens
// at the top, by its full path, whatever name it was given.
TEST(SettingsRuns, AJobLeavesTheRecentFilesAlone) {
    const std::vector<std::string> before = {"/labels/a.lbl", "/labels/b.lbl", "/labels/c.lbl", "/labels/d.lbl"};
    struct Case {
        const char* name;
        QStringList arguments;
        bool display;
        bool listed;  // the label heads the list
    };
    for (const Case& c :
         {Case{"a job", {"print.job"}, false, false}, Case{"a job at a display", {"print.job", "-x"}, true, false},
          Case{"the designer", {"demo.lbl"}, true, true}}) {
        SCOPED_TRACE(c.name);
        SettingsRun run;
        WriteFile(run.File("print.job"), "LABEL demo.lbl\r\nPORT printed.pdf\r\nPRINT 1\r\nQUIT\r\n");
        const auto recentFiles = [&run] {
            const ScopedEnvironment settings = run.Open();
            TVordRecentFiles recent(4);
            std::vector<std::string> entries;
            for (int i = 0; i < recent.GetCount(); ++i) {
                std::string entry;
                recent.GetMenuText(TVordRecentFiles::FirstCommand + i, entry);
                entries.push_back(entry);
            }
            return entries;
        };
        {
            const ScopedEnvironment settings = run.Open();
            TVordRecentFiles recent(4);
            for (auto path = before.rbegin(); path != before.rend(); ++path) recent.MoveToTop(*path);
        }
        ASSERT_EQ(recentFiles(), before);

        EnvironmentChanges environment = run.Environment(c.display);
        environment.emplace_back("QUORRA3_QUIT_AFTER_MS", "300");
        QProcess process;
        testing_support::StartProgram(process, c.arguments, run.Folder(), environment);
        const testing_support::ProgramResult result = testing_support::FinishProgram(process, kRunTimeoutMs);
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> after = {run.File("demo.lbl"), before[0], before[1], before[2]};
        EXPECT_EQ(recentFiles(), c.listed ? after : before);
    }
}

// A settings folder the user cannot write, with the installer's machine part and no user
// file: the machine part's labels folder takes a job's print, which goes on with the
// settings it could not store, and the designer at a screen says once that its settings
// are not saved.
TEST(SettingsRuns, AnUnwritableFolderReadsTheMachinePartAndSaysOnceThatNothingIsSaved) {
    SettingsRun run;
    const std::string labels = run.File("labels");
    std::filesystem::create_directory(labels);
    std::filesystem::permissions(labels, std::filesystem::perms::all);
    std::filesystem::copy_file(ExampleLabel(), labels + "/demo.lbl");
    {
        const ScopedEnvironment settings = run.Open();
        HKEY machine = 0;
        ASSERT_EQ(platform::CreateMachineKeyForSetup(kDesktop, &machine), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(machine, "Labels directory", 0, REG_SZ, reinterpret_cast<const uint8_t*>(labels.data()),
                                uint32_t(labels.size())),
                  ERROR_SUCCESS);
        RegCloseKey(machine);
    }
    WriteFile(run.File("print.job"), "LABEL demo.lbl\r\nPRINT 1\r\nQUIT\r\n");
    std::filesystem::permissions(run.Settings(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    const auto entries = testing_support::FolderEntries(run.Settings());

    QProcess process;
    testing_support::StartProgramWithoutPrivileges(process, {"print.job"}, run.Folder(), run.Environment(false));
    const testing_support::ProgramResult job = testing_support::FinishProgram(process, kRunTimeoutMs);
    EXPECT_EQ(job.status, 0) << job.err;
    EXPECT_TRUE(std::filesystem::exists(labels + "/demo.lbl.pdf")) << job.out << job.err;
    EXPECT_LE(Occurrences(job.err, "The settings are not saved"), 1u) << job.err;

    const testing_support::ProgramResult screen = RunAtScreen(run, true);
    EXPECT_EQ(screen.status, 0) << screen.err;
    EXPECT_EQ(Occurrences(screen.err, "The settings are not saved"), 1u) << screen.err;
    EXPECT_NE(screen.err.find(run.Settings() + "/HKEY_CURRENT_USER.reg"), std::string::npos) << screen.err;
    std::filesystem::permissions(run.Settings(), std::filesystem::perms::all);
    EXPECT_EQ(testing_support::FolderEntries(run.Settings()), entries);
}

// A settings file that cannot be read is not taken as empty and written over: it keeps
// the values it holds, and the designer at a screen says so once.
TEST(SettingsRuns, ASettingsFileThatCannotBeReadIsNotWrittenOver) {
    SettingsRun run;
    const std::string user = run.SettingsFile("HKEY_CURRENT_USER.reg");
    {
        const ScopedEnvironment settings = run.Open();
        testing_support::WriteUserInt(kDesktop, "ToolBoxX", 321);
        testing_support::WriteUserInt("Software\\Brimvale\\QK\\3.0\\MRU", "Count", 4);
    }
    const std::string before = ReadFile(user);
    // Unreadable for the unprivileged run: the superuser's own, or no rights at all.
    std::filesystem::permissions(user, ::geteuid() == 0
                                           ? std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                                           : std::filesystem::perms::none);
    const testing_support::ProgramResult screen = RunAtScreen(run, true);
    std::filesystem::permissions(user, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(screen.status, 0) << screen.err;
    EXPECT_EQ(Occurrences(screen.err, "The settings are not saved"), 1u) << screen.err;
    EXPECT_NE(screen.err.find("cannot be read (Permission denied), so it is not written over"), std::string::npos)
        << screen.err;
    EXPECT_EQ(ReadFile(user), before);
    EXPECT_FALSE(std::filesystem::exists(user + ".damaged"));
}

// A FIFO or a folder in place of a settings file, WIN.INI or the registry store's user
// part, is never written over: a job prints as it would without it, the standard error
// says so once in the same words for either file, and the FIFO or folder stays.
TEST(SettingsRuns, ASettingsFileThatIsAFifoOrAFolderIsSaidOnceAndLeftAsItIs) {
    struct Case {
        const char* file;
        bool fifo;
        const char* reason;
    };
    for (const Case& c : {Case{"WIN.INI", true, "it is a FIFO, not a file"}, Case{"WIN.INI", false, "Is a directory"},
                          Case{"HKEY_CURRENT_USER.reg", true, "it is a FIFO, not a file"},
                          Case{"HKEY_CURRENT_USER.reg", false, "Is a directory"}}) {
        SCOPED_TRACE(std::string(c.file) + (c.fifo ? " as a FIFO" : " as a folder"));
        SettingsRun run;
        const std::string path = run.SettingsFile(c.file);
        std::filesystem::remove(path);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(path);
        }
        WriteFile(run.File("print.job"), "LABEL demo.lbl\r\nPORT printed.pdf\r\nPRINT 1\r\nQUIT\r\n");
        EnvironmentChanges environment = run.Environment(false);
        // No print system answers: without WIN.INI the run asks it for its printers.
        environment.emplace_back("CUPS_SERVER", run.File("cups.sock"));
        QProcess process;
        testing_support::StartProgram(process, {"print.job"}, run.Folder(), environment);
        const testing_support::ProgramResult result = testing_support::FinishProgram(process, kRunTimeoutMs);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "The print was written to the file " + run.File("printed.pdf") + ".\n");
        EXPECT_EQ(result.err, path + " cannot be read (" + c.reason + "), so it is not written over.\n");
        EXPECT_TRUE(c.fifo ? std::filesystem::is_fifo(path) : std::filesystem::is_directory(path));
        if (!c.fifo) {
            EXPECT_TRUE(std::filesystem::is_empty(path));
        }
    }
}

// Waits until the process has started and sits idle in its message loop: its settings
// registered the automation servers, and it has been asleep for a while. What it last saw
// of the process, when it is not.
::testing::AssertionResult WaitUntilIdle(const SettingsRun& run, qint64 pid) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMs);
    int asleep = 0;
    std::string stat;
    bool started = false;
    while (std::chrono::steady_clock::now() < until && asleep < 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) return ::testing::AssertionFailure() << "the process " << pid << " is gone";
        started = std::filesystem::exists(run.SettingsFile("HKEY_CLASSES_ROOT.reg"));
        const char state = stat.size() > close + 2 ? stat[close + 2] : '?';
        // A process that ended waits for nobody: the caller says how it ended.
        if (state == 'Z') return ::testing::AssertionFailure() << "the process ended before it was idle";
        asleep = started && state == 'S' ? asleep + 1 : 0;
    }
    if (asleep >= 20) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (started ? "" : "no HKEY_CLASSES_ROOT.reg; ") << "last stat: " << stat
                                         << "; waits in: " << ReadFile("/proc/" + std::to_string(pid) + "/wchan")
                                         << "; settings: "
                                         << ::testing::PrintToString(testing_support::FolderEntries(run.Settings()));
}

// A designer at a screen with a label open, ended by SIGTERM (a logout, kill), SIGHUP
// or SIGINT (Ctrl+C in its terminal): its settings and its window's place are saved as
// a close saves them, nothing is asked, the label file is not written, and the signal
// ends it.
TEST(SettingsRuns, TerminationSignalsSaveTheSettingsAsACloseDoes) {
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(number);
        SettingsRun run;
        const std::string label = ReadFile(run.File("demo.lbl"));
        QProcess process;
        testing_support::StartProgram(process, {"demo.lbl"}, run.Folder(), run.Environment(true));
        ASSERT_TRUE(process.waitForStarted());
        if (const ::testing::AssertionResult idle = WaitUntilIdle(run, process.processId()); !idle) {
            process.waitForFinished(kRunTimeoutMs);
            FAIL() << idle.message() << "; status " << process.exitCode() << ", standard error: "
                   << process.readAllStandardError().toStdString();
        }
        const auto entries = testing_support::FolderEntries(run.Folder());
        const auto pid = pid_t(process.processId());
        ASSERT_GT(pid, 0);
        ::kill(pid, number);
        ASSERT_TRUE(process.waitForFinished(kRunTimeoutMs));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << "the signal ended it";
        EXPECT_EQ(process.readAllStandardError().toStdString(), "");

        const ScopedEnvironment settings = run.Open();
        EXPECT_NE(ReadUserInt("Software\\Brimvale\\VORDLabel\\3.0\\MainWindow", "Right"), -1) << "the window's place";
        EXPECT_NE(ReadUserInt(kDesktop, "ToolBoxX"), -1) << "the settings";
        EXPECT_EQ(ReadFile(run.File("demo.lbl")), label);
        EXPECT_EQ(testing_support::FolderEntries(run.Folder()), entries);
    }
}

}  // namespace
