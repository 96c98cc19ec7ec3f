/*
 * Takes single fields out of delimited text with one scanner for both character widths. Each call
 * scans from the start of the text, because the quoting state at a field depends on everything
 * before it.
 */
#include "services/delimited.h"

namespace {

template <class Text>
Text extractField(const Text& text, int field, typename Text::value_type quote, typename Text::value_type separator,
                  int* start, int* end) {
    bool quoted = false;
    size_t i = 0;
    for (int number = 1;; ++number) {
        const size_t begin = i;
        Text collected;
        while (i < text.size()) {
            const auto c = text[i];
            if (!quoted && (c == separator || c == '\r')) break;
            if (c == quote) {
                // "a""b" gives a"b, while "" at the start of a field toggles twice and gives an
                // empty field.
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
            // The position is found by searching for the finished text: for "ab",c field 1 stands
            // at 1 to 3, inside the quotes. A field with a doubled quote usually differs from its
            // source and is not found.
            const size_t at = text.find(collected, begin);
            const int position = at == Text::npos ? 0 : static_cast<int>(at);
            if (start) *start = position;
            if (end) *end = at == Text::npos ? 0 : position + static_cast<int>(collected.size());
            return collected;
        }
        // The text ended before the wanted field; otherwise the separator or CR is stepped over.
        if (i >= text.size()) return {};
        ++i;
    }
}

}  // namespace

std::string ExtractDelimitedField(const std::string& text, int field, char quote, char separator, int* start,
                                  int* end) {
    return extractField(text, field, quote, separator, start, end);
}

std::u16string ExtractDelimitedField(const std::u16string& text, int field, char16_t quote, char16_t separator) {
    return extractField(text, field, quote, separator, nullptr, nullptr);
}

std::string ExtractListEntry(const std::string& list, int entry) {
    // An entry ends at CR as well; the LF after it starts the next one.
    std::string name = ExtractDelimitedField(list, entry, '"', ',', nullptr, nullptr);
    // For "a", CR, LF, "b", entry 2 arrives as LF and "b".
    if (!name.empty() && name.front() == '\n') name.erase(0, 1);
    return name;
}
