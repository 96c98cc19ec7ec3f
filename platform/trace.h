#pragma once
// Trace lines of the lower libraries. The designer's trace log registers as the
// sink; without one the lines go nowhere.
#include <functional>
#include <string>

namespace platform {

using TraceSink = std::function<void(const std::string& line)>;
void SetTraceSink(TraceSink sink);
// One line, without its line end.
void TraceLine(const std::string& line);

}  // namespace platform
