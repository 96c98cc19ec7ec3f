#include "services/delimited.h"

std::string ExtractDelimitedField(const std::string& text, int field, char quote, char separator, int* start,
                                  int* end) {
    bool quoted = false;
    size_t i = 0;
    for (int number = 1;; ++number) {
        const size_t begin = i;
        std::string collected;
        while (i < text.size()) {
            const char c = text[i];
            if (!quoted && (c == separator || c == '\r')) break;
            if (c == quote) {
                if (i + 1 < text.size() && text[i + 1] == quote && (quoted || !collected.empty())) {
                    collected += quote;
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            collected += c;
            ++i;
        }
        if (number == field) {
            const size_t at = text.find(collected, begin);
            const int position = at == std::string::npos ? 0 : static_cast<int>(at);
            if (start) *start = position;
            if (end) *end = at == std::string::npos ? 0 : position + static_cast<int>(collected.size());
            return collected;
        }
        if (i >= text.size()) return {};
        ++i;
    }
}

std::string ExtractListEntry(const std::string& list, int entry) {
    // An entry ends at CR as well; the LF after it starts the next one.
    std::string name = ExtractDelimitedField(list, entry, '"', ',', nullptr, nullptr);
    if (!name.empty() && name.front() == '\n') name.erase(0, 1);
    return name;
}
