#pragma once
// The programs running on this machine, from /proc.
#include <string>
#include <vector>

namespace platform {

// The name of every process: the base name of its executable (/proc/<pid>/exe), else
// of its first argument, else "Unknown". False when the process list cannot be read.
bool ListProcessNames(std::vector<std::string>& names);

}  // namespace platform
