#include "msi_patterns.h"

#include "pattern_bits.h"
#include "pattern_block.h"

namespace {

void Run(uint8_t* bits, int& position, int width, bool bar) {
    if (bar)
        for (int i = 0; i < width; ++i) SetPatternBit(bits, position + i, true);
    position += width;
}

}  // namespace

int MSIModuleCount(int length, int narrow, int wide) {
    return 4 * length * (narrow + wide) + 3 * narrow + 2 * wide;
}

void DrawMSIDigits(const char* digits, int length, uint8_t* bits, int narrow, int wide) {
    int position = 0;
    Run(bits, position, wide, true);
    Run(bits, position, narrow, false);
    for (int i = 0; i < length; ++i) {
        const int value = (digits[i] >= '0' && digits[i] <= '9') ? digits[i] - '0' : 0;
        for (int bit = 3; bit >= 0; --bit) {
            const bool one = (value >> bit) & 1;
            Run(bits, position, one ? wide : narrow, true);
            Run(bits, position, one ? narrow : wide, false);
        }
    }
    Run(bits, position, narrow, true);
    Run(bits, position, wide, false);
    Run(bits, position, narrow, true);
}

HGLOBAL MakeMSIPattern(const char* digits, int length, int narrow, int wide, int* modules) {
    *modules = MSIModuleCount(length, narrow, wide);
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(static_cast<size_t>((*modules + 7) / 8), &bits);
    if (!block) return 0;
    DrawMSIDigits(digits, length, bits, narrow, wide);
    GlobalUnlock(block);
    return block;
}

char MSIMod10(const char* digits, int length) {
    // Doubling a decimal number carries at most 1 into a digit whose doubled value is
    // even, so the digit sum of the doubled number is the sum of the doubled digits'
    // digit sums, whatever the number's length.
    int s = 0;
    for (int i = length - 1, position = 1; i >= 0; --i, ++position) {
        const int d = digits[i] - '0';
        s += position % 2 ? (2 * d) / 10 + (2 * d) % 10 : d;
    }
    return static_cast<char>('0' + (10 - s % 10) % 10);
}
