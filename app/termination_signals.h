#pragma once
// SIGTERM and SIGHUP (a logout, kill) end the designer as a close ends it for what it
// keeps: the handler runs in the message loop (a nested one included, as while a
// dialog is open or a print runs), and then the signal ends the program as it would
// have without one. No question is asked and no label file is written.
#include <functional>

// Installs the handler for both signals; `beforeEnd` runs once, on the first signal.
void InstallTerminationSignals(std::function<void()> beforeEnd);
