#pragma once
// The programs running on this machine, from /proc.
#include <string>
#include <vector>

namespace platform {

// The name of every process: the base name of its executable (/proc/<pid>/exe), else
// of its first argument, else "Unknown". False when the process list cannot be read.
bool ListProcessNames(std::vector<std::string>& names);
// The full path of the executable of every process this user may look into
// (/proc/<pid>/exe); others' processes are not listed. False when the list cannot be read.
bool ListProcessExecutables(std::vector<std::string>& paths);

}  // namespace platform
