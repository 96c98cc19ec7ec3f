#pragma once
// A stop asked for from outside the program: a signal (SIGTERM, SIGHUP, SIGINT) ends a
// running print or job at its next label. The signal handler only raises the request;
// the loops that can run long read it between labels and pages, as they read the abort
// of the abort window, so that no event loop is needed for a run to stop.
#include <chrono>
#include <string>

namespace platform {

// Raises the request with the signal's number; safe in a signal handler. A later
// request leaves the first one as it is.
void RequestStop(int signal) noexcept;
// The signal that asked for the stop; 0 while none did. A relaxed read, cheap enough to
// be asked at every label.
int StopRequested() noexcept;
// The run has come to a point where it stops (a print at its next label, a job between
// its lines, the message loop): what follows only finishes what it made. A run that has
// not come to one by the end of the stop's grace is ended at once. Safe in a signal handler.
void StopReached() noexcept;
bool IsStopReached() noexcept;
// A run that waits for something from outside (the next line of a FIFO it reads, a reader
// for a FIFO it prints into, an answer of a display) waits a look at a time and asks for a
// stop between looks, so that one signal ends the wait within a look.
inline constexpr std::chrono::milliseconds kStopLook{100};
// Waits one look, or until `fd` can be read where it is not -1; true when it can be read.
bool WaitOneLook(int fd) noexcept;
// Takes the request back, as a test that raised one does.
void ClearStopRequest() noexcept;
// The signal's name as the system spells it ("SIGTERM"), for messages.
std::string SignalName(int signal);
// The same without "SIG" ("TERM"), or null for a number the system does not name. Safe in a
// signal handler.
const char* SignalAbbreviation(int signal) noexcept;

// Writes `text` whole to the standard error with write(2) alone: safe in a signal handler.
void WriteToStandardError(const char* text) noexcept;

}  // namespace platform
