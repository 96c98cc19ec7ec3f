/*
 * Finds where each value of a line begins and ends, and turns a raw value into its text. Both
 * steps are templates, so narrow and UTF-16 lines follow the same code. They must read quotes
 * alike: a separator that split passes over as quoted has to be text for unquote too, or the value
 * would be cut short.
 */
#include "split_line.h"

namespace {

template <class Char>
std::vector<TValueSpan> split(std::basic_string_view<Char> line, Char separator, Char delimiter, size_t count) {
    std::vector<TValueSpan> values;
    size_t begin = 0;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const Char c = line[i];
        if (delimiter != Char(0) && c == delimiter) {
            // At the start of a value a delimiter opens quotes even when a second one follows, so
            // "",x begins with an empty value. In "a""b",c the pair at 2 is stepped over and the
            // first span runs from 0 to 6.
            if (i != begin && i + 1 < line.size() && line[i + 1] == delimiter)
                ++i;  // a doubled delimiter is a literal one
            else
                quoted = !quoted;
        } else if (c == separator && !quoted) {
            values.emplace_back(begin, i);
            if (count != 0 && values.size() == count) return values;
            begin = i + 1;
        }
    }
    values.emplace_back(begin, line.size());
    while (count != 0 && values.size() < count) values.emplace_back(line.size(), line.size());
    return values;
}

template <class Char>
std::basic_string<Char> unquote(std::basic_string_view<Char> value, Char separator, Char delimiter) {
    if (delimiter == Char(0)) return std::basic_string<Char>(value);
    std::basic_string<Char> out;
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const Char c = value[i];
        if (c == delimiter) {
            // Here i counts from the value's own start, so i != 0 is the test split makes with i
            // != begin.
            if (i != 0 && i + 1 < value.size() && value[i + 1] == delimiter) {
                out += delimiter;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            break;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::vector<TValueSpan> SplitLine(std::string_view line, char separator, char delimiter, size_t count) {
    return split(line, separator, delimiter, count);
}

std::vector<TValueSpan> SplitLine(std::u16string_view line, char16_t separator, char16_t delimiter, size_t count) {
    return split(line, separator, delimiter, count);
}

std::string UnquoteValue(std::string_view value, char separator, char delimiter) {
    return unquote(value, separator, delimiter);
}

std::u16string UnquoteValue(std::u16string_view value, char16_t separator, char16_t delimiter) {
    return unquote(value, separator, delimiter);
}
