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

// Returns the exit code: 0 after an ordinary or a registration run, -1 when a message
// exception reached it (shown in a box titled "Exception").
int OwlMain(int argc, char** argv);

// The crash guard, installed for the fatal signals: the first one reports
// "Unexpected Program Error" on the standard error and ends the process through the
// handler that was there before; a later one goes to that handler directly.
void InstallCrashHandler();
void UnhandledExceptionFilter(int signal);

// The texts the crash guard reports.
inline constexpr char kCrashTitle[] = "Unexpected Program Error";
inline constexpr char kCrashText[] =
    "An unexpected error was reported in the program! The program will be closed. Please restart the application!";
