#include "variables/textnumbers.h"

#include <climits>

namespace {

int Saturate(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

std::vector<int> DigitRuns(std::string_view text, int max) {
    std::vector<int> numbers;
    size_t i = 0;
    while (i < text.size() && static_cast<int>(numbers.size()) < max) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        long long value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
            ++i;
        }
        numbers.push_back(Saturate(value));
    }
    return numbers;
}

int SaturatedAdd(long long a, long long b) { return Saturate(a + b); }

int SaturatedMul(long long a, long long b) {
    // Both operands are int-sized, so the product fits in 64 bits.
    return Saturate(a * b);
}
