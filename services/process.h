#pragma once
// Whether a program runs on this machine.

// Result codes of IsProcessRunning besides 1 (runs) and 0 (does not).
inline constexpr int kProcessNameInvalid = 632;  // empty, or longer than 260 characters
inline constexpr int kProcessListFailed = 605;   // the process list cannot be read

// 1 when a process whose executable has this file name runs (letter case ignored),
// else 0 or an error code above. A process's name is the base name of its
// executable (/proc/<pid>/exe), else of its first argument, else "Unknown".
int IsProcessRunning(const char* exeName);
