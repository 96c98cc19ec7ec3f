#pragma once
// The lines of a text file as people write them, for every reader of settings and
// definition files: a UTF-8 byte-order mark before the first line is no text, and a
// line ends at CR LF, at LF or at a CR alone, whichever editor wrote the file.
#include <string_view>
#include <vector>

namespace platform {

// The lines without their ends; a line end after the last line makes no further line.
std::vector<std::string_view> TextLines(std::string_view text);

}  // namespace platform
