#pragma once
// SIGTERM, SIGHUP and SIGINT (kill, a logout, Ctrl+C) stop the designer. The handler
// only raises the stop request (platform/stop_request.h), which ends a running print
// or job at its next label, and wakes the message loop. There, once no loop that ends by
// itself at the stop runs any more, `beforeEnd` runs once (what a close keeps is saved; no question is asked and
// no label file is written) and the signal ends the program as it would have without
// a handler. A job that the stop ended closes the program itself, which then ends the
// same way (EndAsSignalled). Signals that come together (`timeout`, which signals the
// program and then its process group) are one request. One signal is enough wherever the
// run waits: a run that has not come to a point where it stops by the end of a grace of
// some seconds (a read of a stalled file system, a query that runs on), or that then takes
// longer than a finish takes, is ended at once, as the signal would without a handler,
// and the files the run made for a while are removed; so is one that a signal after the
// grace finds still running; such an ending says on the standard error what it ended and
// why (SetStoppedRunName). A signal the program was started to ignore stays ignored.
//
// The grace is a POSIX timer whose signal (SIGALRM) ends the program from its handler, so
// that it runs out also while the one thread of the program waits in a system call.
#include <functional>
#include <string>

// Catches the signals from the program's first moment, before the application is made:
// a signal while the program starts stops its job as one after the start does.
void CatchTerminationSignals();

// Once the application is made: `busy` says whether a loop runs now that ends by itself at
// the stop (a page loop at its next label, a fed job's wait for its next line).
void InstallTerminationSignals(std::function<bool()> busy, std::function<void()> beforeEnd);

// What an ending at once names on the standard error ("The job orders.job"), set before the
// run can wait; "The designer" while none is set.
void SetStoppedRunName(const std::string& name);

// Ends the program as `signal` would have ended it: a shell reports 128 plus its number.
[[noreturn]] void EndAsSignalled(int signal);
