#pragma once
// Splitting a text table's line into values at a separator, with a quote character
// (the delimiter; NUL: nothing is quoted).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where one value of a line begins and ends: its ending separator, or the line's end.
// Its quotes are still in it.
using TValueSpan = std::pair<size_t, size_t>;

// The values of a line. With `count` 0, all of them (an empty line holds one empty
// value); otherwise exactly `count`: missing values are empty at the line's end, and
// values past the count are ignored, the last kept one ending at its separator.
std::vector<TValueSpan> SplitLine(std::string_view line, char separator, char delimiter, size_t count = 0);
// The same over UTF-16 text.
std::vector<TValueSpan> SplitLine(std::u16string_view line, char16_t separator, char16_t delimiter, size_t count);
// A value without its quotes: a delimiter first opens quotes, a doubled delimiter is
// one delimiter, a single one toggles quoting; a separator outside quotes ends it.
std::string UnquoteValue(std::string_view value, char separator, char delimiter);
// The same over UTF-16 text.
std::u16string UnquoteValue(std::u16string_view value, char16_t separator, char16_t delimiter);
