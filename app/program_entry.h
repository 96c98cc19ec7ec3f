#pragma once
// The designer's program entry: start-up options, registration, and the run of the
// application object.
//
// Own options, tested on the command line before the registrar sees it: "automation"
// (prefix test: hidden, silent, automation run), "unregserver" (prefix: "MultipleUse"
// is neither read nor written), "log" (last argument, any case: the trace log
// VORDRUN.LOG in the program's folder); after the registrar has taken its own:
// "silent" (prefix) and "novord" (last argument, lower case). A job file argument
// makes the start silent too.
#include <string>
#include <vector>

// Returns the exit code: 0 after an ordinary or a registration run, -1 when a message
// exception reached it (shown in a box titled "Exception"); a job that ends the
// program gives its own status (see TCommandClient.h), and a job run whose start
// was cancelled kExitStartCancelled. Started with no display and
// neither a job file nor automation, it starts nothing: NoDisplayText goes to the
// standard error and the result is kExitNoDisplay.
int OwlMain(int argc, char** argv);

inline constexpr int kExitNoDisplay = 3;
// The job file that the arguments after the program name: the first that is one, as the
// job runner takes it; null when none is.
const std::string* JobFileArgument(const std::vector<std::string>& commandLine);
// A job run whose start was cancelled (settings or definition files that cannot be
// read, no language module, no printer): nothing of the job ran; the reason has been
// written to the standard error.
inline constexpr int kExitStartCancelled = 4;
// Why nobody can see the designer (no display named, one that cannot be reached, or a Qt
// platform that shows nothing chosen), and what to do instead; each file of `commandLine`
// (the arguments after the program) that is neither a job nor a label or stock the designer
// opens is named with why it was not run as a job.
std::string NoDisplayText(const std::vector<std::string>& commandLine);

// Routes Qt's messages. In an `unattended` run Qt's own messages (the platform
// layer's notices and warnings) go to the trace log when it is on and are otherwise
// dropped, so that the standard error carries only the suite's messages; with a
// display Qt writes them as it always does. The suite's own notices
// (platform::SuiteLog) go to the standard error and the trace log either way, and a
// fatal message still ends the process with its text.
void InstallQtMessageRoute(bool unattended);

// The crash guard, installed for the fatal signals: the first one reports
// "Unexpected Program Error" on the standard error and ends the process through the
// handler that was there before; a later one goes to that handler directly.
void InstallCrashHandler();
void UnhandledExceptionFilter(int signal);

// The texts the crash guard reports.
inline constexpr char kCrashTitle[] = "Unexpected Program Error";
inline constexpr char kCrashText[] =
    "An unexpected error was reported in the program! The program will be closed. Please restart the application!";
