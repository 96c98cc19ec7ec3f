/*
 * Splits text at its line ends in one pass; the lines are views into the caller's buffer, which
 * must outlive them.
 */
#include "text_lines.h"

#include "text_encoding.h"

namespace platform {

std::vector<std::string_view> TextLines(std::string_view text) {
    text = WithoutMark(text);
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF is stepped over as one end, or it would add an empty line.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

}  // namespace platform
