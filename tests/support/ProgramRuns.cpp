/*
 * Starts the built program, or a tool of the system, from a test and collects what it wrote and
 * how it ended. The starters all prepare a QProcess the same way, with stop signals at their
 * default, a changed environment and a working folder, then launch the program directly, through
 * setpriv or under a shell. They return while it runs, so a test can signal it, feed it through a
 * FIFO or watch for its files before FinishProgram collects the result. RunTool stands apart: it
 * starts, waits and reads in one call.
 */
#include "ProgramRuns.h"

#include "PrivateScreen.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace testing_support {
namespace {

// The user "nobody" and the group "nogroup".
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// The changes apply in order to a copy of the test's environment, so the last one for a name wins
// and the test's own variables stay as they are.
QProcessEnvironment changedEnvironment(const EnvironmentChanges& changes) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : changes) {
        if (value)
            environment.insert(QString::fromStdString(name), QString::fromStdString(*value));
        else
            environment.remove(QString::fromStdString(name));
    }
    return environment;
}

// The signals that stop the program reach it as they would from a terminal, also when
// the tests were started to ignore them (nohup, a script's background job).
void takeStopSignals(QProcess& process) {
    // The modifier runs in the child between fork and exec. An ignored signal stays ignored across
    // exec, so the default has to be set here. It replaces a modifier the caller set on the
    // process before.
    process.setChildProcessModifier([] {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (int number : {SIGHUP, SIGINT, SIGTERM}) ::sigaction(number, &standard, nullptr);
    });
}

}  // namespace

EnvironmentChanges AtAScreen() {
    // The first call starts the X server and waits for it; later calls reuse it. If that start
    // failed, DISPLAY is set but empty.
    const PrivateScreen& screen = PrivateScreen::Shared();
    return {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", screen.Display()}, {"XDG_RUNTIME_DIR", screen.RuntimeFolder()}};
}

void StartProgram(QProcess& process, const QStringList& arguments, const std::string& folder,
                  const EnvironmentChanges& extraEnv) {
    takeStopSignals(process);
    process.setProcessEnvironment(changedEnvironment(extraEnv));
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.start(QCoreApplication::applicationDirPath() + "/quorra3", arguments);
}

void StartProgramWithoutPrivileges(QProcess& process, const QStringList& arguments, const std::string& folder,
                                   const EnvironmentChanges& extraEnv) {
    // Only the superuser can switch users; for anyone else file permissions already apply, so a
    // plain start does.
    if (::geteuid() != 0) {
        StartProgram(process, arguments, folder, extraEnv);
        return;
    }
    takeStopSignals(process);
    process.setProcessEnvironment(changedEnvironment(extraEnv));
    process.setWorkingDirectory(QString::fromStdString(folder));
    // setpriv replaces itself with the program, so the process id, signals and exit status of
    // `process` are the program's own. Clearing the groups drops the supplementary ones, which
    // could still open files to it.
    process.start("setpriv", QStringList{"--reuid=" + QString::number(kUnprivilegedUser),
                                         "--regid=" + QString::number(kUnprivilegedGroup), "--clear-groups",
                                         QCoreApplication::applicationDirPath() + "/quorra3"} +
                                 arguments);
}

void GiveFoldersToUnprivilegedRuns(const std::string& folder) {
    if (::geteuid() != 0) return;
    // A failed assertion leaves only this function; the calling test goes on, marked as failed.
    ASSERT_EQ(::chown(folder.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0) << folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Files keep their owner and mode; only folders change hands.
        if (!entry.is_directory()) continue;
        ASSERT_EQ(::chown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0) << entry.path();
    }
}

void StartProgramInShell(QProcess& shell, const QStringList& arguments, const std::string& folder,
                         const EnvironmentChanges& extraEnv) {
    // After the script, sh takes the program's path as $0 and the arguments as $@. Descriptor 3
    // keeps the real standard error while the shell's own goes to /dev/null; the subshell puts it
    // back for the program and closes the spare. A program ended by SIGTERM (15) gives "status
    // 143".
    takeStopSignals(shell);
    shell.setProcessEnvironment(changedEnvironment(extraEnv));
    shell.setWorkingDirectory(QString::fromStdString(folder));
    // The shell's own notes ("Terminated") go nowhere; the program's standard error is kept.
    shell.start("/bin/sh",
                QStringList{"-c", "exec 3>&2 2>/dev/null; (exec \"$0\" \"$@\" 2>&3 3>&-); echo \"status $?\"",
                            QCoreApplication::applicationDirPath() + "/quorra3"} +
                    arguments);
    // ProgramUnderShell needs the process id and looks only while the state is Running, which this
    // wait brings about.
    shell.waitForStarted();
}

void StartProgramInOwnSession(QProcess& shell, const QStringList& wrapper, const QStringList& arguments,
                              const std::string& folder, const EnvironmentChanges& extraEnv) {
    // A non-interactive shell cannot trap a signal that was ignored when it started, so the trap
    // below depends on this reset.
    takeStopSignals(shell);
    shell.setProcessEnvironment(changedEnvironment(extraEnv));
    shell.setWorkingDirectory(QString::fromStdString(folder));
    // A signal the shell traps is taken as it ends the command it waits for; what the
    // shell runs gets the signals' default again.
    shell.start("setsid", QStringList{"/bin/sh", "-c",
                                      "trap true TERM HUP; exec 3>&2 2>/dev/null; (exec \"$@\" 2>&3 3>&-); "
                                      "echo \"status $?\"",
                                      "sh"} +
                              wrapper + QStringList{QCoreApplication::applicationDirPath() + "/quorra3"} + arguments);
    shell.waitForStarted();
}

int ProgramUnderShell(const QProcess& shell, int timeoutMs) {
    const std::string children =
        "/proc/" + std::to_string(shell.processId()) + "/task/" + std::to_string(shell.processId()) + "/children";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until && shell.state() == QProcess::Running) {
        int pid = 0;
        // The list is empty until the shell forks, and the read then fails and is tried again. The
        // subshell's id remains valid for what it execs: the program, or the wrapper when there is
        // one.
        if (std::ifstream(children) >> pid) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

ProgramResult FinishProgram(QProcess& process, int timeoutMs) {
    ProgramResult result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        // Waits for the kill to take effect, so that the output written until then can still be
        // read below.
        process.waitForFinished();
        ADD_FAILURE() << "the program did not end by itself";
    }
    // A process that never started still reports NormalExit, so `finished` has to be checked as
    // well.
    result.normalExit = result.finished && process.exitStatus() == QProcess::NormalExit;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

ProgramResult RunProgram(const QStringList& arguments, const std::string& folder, const EnvironmentChanges& extraEnv,
                         int timeoutMs) {
    QProcess process;
    StartProgram(process, arguments, folder, extraEnv);
    return FinishProgram(process, timeoutMs);
}

int OpenFifoToFeed(const std::string& path, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        // Without O_NONBLOCK the open would block until a reader came, past any timeout; with it,
        // it fails at once and is retried. O_CLOEXEC keeps the write end out of programs started
        // later, which would otherwise hold back the reader's end of file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

bool Feed(int fd, const std::string& lines) {
    // A descriptor from OpenFifoToFeed does not block: when the pipe lacks room, the write comes
    // back short or fails, and both give false.
    return ::write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
}

bool AppearsInTime(const std::string& path, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Looks once more, for a file that came during the last sleep.
    return std::filesystem::exists(path);
}

bool RunTool(const QString& program, const QStringList& arguments, const EnvironmentChanges& extraEnv,
             std::string& output) {
    EnvironmentChanges changes;
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        changes.emplace_back(name, std::nullopt);
    // The caller's changes come after the removals, so a test can still set DESKTOP_SESSION, for
    // one, and have the tool see it.
    changes.insert(changes.end(), extraEnv.begin(), extraEnv.end());
    QProcess tool;
    tool.setProcessEnvironment(changedEnvironment(changes));
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool finished = tool.waitForFinished(60000);
    output = tool.readAll().trimmed().toStdString();
    // A tool that could not be started reports exit code 0 and NormalExit too; only `finished`
    // tells it from a success.
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

}  // namespace testing_support
