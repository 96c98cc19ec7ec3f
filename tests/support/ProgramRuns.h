#pragma once
// Programs run from a test: the built program, started as an integrator or another
// program starts it, and the system's own tools.
#include <QProcess>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Changes to the test's environment for a started program: a name with a value sets
// it, one without removes it.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ProgramResult {
    bool finished = false;    // it ended by itself in the time given
    bool normalExit = false;  // and did not crash
    int status = -1;
    std::string out;  // the standard output
    std::string err;  // the standard error
};

// A screen nobody looks at, but where a person could be: the test program's private X
// server (PrivateScreen.h) and Qt's xcb platform. Qt's offscreen and minimal platforms are
// no screen, whatever display is named: a run on them is a run with nobody at the screen.
EnvironmentChanges AtAScreen();

// Starts the built program (quorra3 beside the test binary) with `arguments` in `folder`,
// in the test's environment changed by `extraEnv`.
void StartProgram(QProcess& process, const QStringList& arguments, const std::string& folder,
                  const EnvironmentChanges& extraEnv);
// The same, but so that file permissions apply to it: when the test runs as the
// superuser, the program runs as the user nobody (through setpriv). What it is to reach
// must be open to that user.
void StartProgramWithoutPrivileges(QProcess& process, const QStringList& arguments, const std::string& folder,
                                   const EnvironmentChanges& extraEnv);
// Gives `folder` and the folders in it to the user that StartProgramWithoutPrivileges runs
// the program as, when the test runs as the superuser: the run reaches them, and nobody else.
void GiveFoldersToUnprivilegedRuns(const std::string& folder);
// The same under /bin/sh, as a terminal, a script or a service manager starts it: when the
// program has ended, the shell writes "status <n>" to the standard output, the status as
// a shell reports it (128 plus the signal's number when a signal ended the program).
void StartProgramInShell(QProcess& shell, const QStringList& arguments, const std::string& folder,
                         const EnvironmentChanges& extraEnv);
// The same in a session of its own, as a terminal or a service manager starts its
// process group: the group is the shell's and the program's alone, and the shell outlives
// the stop signals sent to the group to report the status. `wrapper` (a program with its
// arguments, such as `timeout 5`; none when empty) runs the program.
void StartProgramInOwnSession(QProcess& shell, const QStringList& wrapper, const QStringList& arguments,
                              const std::string& folder, const EnvironmentChanges& extraEnv);
// The process id of the program a shell of StartProgramInShell runs; 0 when it has not
// started within `timeoutMs`.
int ProgramUnderShell(const QProcess& shell, int timeoutMs);
// Waits for a started program; one that does not end in `timeoutMs` is killed and fails the test.
ProgramResult FinishProgram(QProcess& process, int timeoutMs);
// Both, one after the other.
ProgramResult RunProgram(const QStringList& arguments, const std::string& folder,
                         const EnvironmentChanges& extraEnv = {}, int timeoutMs = 60000);

// Opens the FIFO `path` to write once a program has it open to read; -1 when none did
// within `timeoutMs`.
int OpenFifoToFeed(const std::string& path, int timeoutMs);
// Writes `lines` whole into the FIFO `fd`, which a program reads.
bool Feed(int fd, const std::string& lines);
// Whether the file `path` is there within `timeoutMs`.
bool AppearsInTime(const std::string& path, int timeoutMs);

// A tool of the system run in the test's environment changed by `extraEnv`, and with no
// desktop session's variables, so that it sees nothing of the machine's desktop: its
// output (standard output and error together, trimmed), and whether it ended with 0.
bool RunTool(const QString& program, const QStringList& arguments, const EnvironmentChanges& extraEnv,
             std::string& output);

}  // namespace testing_support
