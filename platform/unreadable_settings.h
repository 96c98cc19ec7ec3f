#pragma once
// A settings file that is there but cannot be read (no permission, a FIFO or a folder in
// its place) is never written over, so that what it holds is not lost: the registry
// store's roots and the INI files (WIN.INI) say so in the same words, once a run.
#include <string>

namespace platform {

// "<path> cannot be read (<reason>), so it is not written over"
std::string NotWrittenOverText(const std::string& path, const std::string& reason);
// Says NotWrittenOverText on the suite's log (the standard error of a job), once a run for
// each file.
void SayNotWrittenOver(const std::string& path, const std::string& reason);

}  // namespace platform
