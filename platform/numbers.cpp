/*
 * Converts between text and numbers with the charconv functions and a hand-written digit loop,
 * none of which look at the process locale. The parsers skip leading blanks, read as far as the
 * number goes and ignore what follows. Integers saturate instead of wrapping, and the 32-bit
 * parser narrows the 64-bit result.
 */
#include "numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r' || text.front() == '\v' || text.front() == '\f'))
        text.remove_prefix(1);
    return text;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return std::isnan(value) ? "nan" : "0";
    return std::string(buf, res.ptr);
}

double ParseDouble(std::string_view text) {
    text = skipBlanks(text);
    // from_chars accepts a minus sign but not a plus, so the plus is taken off here.
    bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    double value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        return text.starts_with('-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return res.ec == std::errc() ? value : 0.0;
}

int64_t ParseInteger(std::string_view text) {
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    // The lowest int64_t lies one further from zero than the highest.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    for (char c : text) {
        if (c < '0' || c > '9') break;
        unsigned digit = unsigned(c - '0');
        // Tested before multiplying, so nothing overflows: at 922337203685477580 a further digit 8
        // exceeds (limit - 8) / 10 and gives the limit, where later digits keep it.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    // The lowest value is returned directly because its magnitude does not fit int64_t and could
    // not be negated there.
    if (negative) return magnitude == limit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    return int64_t(magnitude);
}

int32_t ParseInt32(std::string_view text) {
    int64_t v = ParseInteger(text);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace platform
