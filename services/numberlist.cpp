/*
 * Reads numbers and ranges from left to right into a fixed array, with one pointer that the
 * helpers move along.
 */
#include "numberlist.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kMaxDigits = 10;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int readNumber(const char*& p) {
    long long value = 0;
    // Ten digits fit a long long, so the clamp comes after the loop: 9999999999 becomes INT_MAX.
    for (int n = 0; n < kMaxDigits && isDigit(*p); ++n, ++p) value = value * 10 + (*p - '0');
    return static_cast<int>(std::min(value, static_cast<long long>(INT_MAX)));
}

void skipToDigit(const char*& p) {
    while (*p && !isDigit(*p)) ++p;
}

}  // namespace

int ParseNumberList(const char* text, int* values, int max) {
    if (!values || max <= 0) return 0;
    std::fill(values, values + max, 0);
    if (!text) return 0;
    int count = 0;
    const char* p = text;
    while (*p && count < max) {
        const int first = readNumber(p);
        while (*p == ' ') ++p;
        if (*p == '\0') {
            values[count++] = first;
            break;
        }
        if (*p == ',') {
            values[count++] = first;
            skipToDigit(p);
        } else if (*p == '.') {
            // Skips all the points at once: "48..57" gives ten values, 48 to 57.
            skipToDigit(p);
            const int last = readNumber(p);
            // Counts in long long, since an int would overflow past a `last` of INT_MAX.
            for (long long v = first; v <= last && count < max; ++v) values[count++] = static_cast<int>(v);
            skipToDigit(p);
        } else {
            return -1;
        }
    }
    return count;
}
