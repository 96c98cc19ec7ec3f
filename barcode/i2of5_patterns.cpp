#include "i2of5_patterns.h"

#include "pattern_bits.h"
#include "pattern_block.h"

#include <string>

namespace {

// ISO/IEC 16390 digit patterns, five elements each: '0' narrow, '1' wide.
constexpr const char* I2of5Digits[10] = {"00110", "10001", "01001", "11000", "00101",
                                         "10100", "01100", "00011", "10010", "01010"};

int DigitValue(char c) {
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

void Run(uint8_t* bits, int& position, int width, bool bar) {
    if (bar)
        for (int i = 0; i < width; ++i) SetPatternBit(bits, position + i, true);
    position += width;
}

}  // namespace

int I2of5ModuleCount(int length, int narrow, int wide) {
    // start: 4 narrow; each pair: 3 narrow and 2 wide elements in bars and in spaces;
    // stop: wide bar, narrow space, narrow bar.
    return wide + (length + 1) / 2 * (3 * narrow + 2 * wide) * 2 + 6 * narrow;
}

int DrawI2of5Pattern(const char* digits, int length, uint8_t* bits, int narrow, int wide) {
    int position = 0;
    for (int i = 0; i < 4; ++i) Run(bits, position, narrow, i % 2 == 0);
    for (int pair = 0; pair + 1 < length; pair += 2) {
        const char* bars = I2of5Digits[DigitValue(digits[pair])];
        const char* spaces = I2of5Digits[DigitValue(digits[pair + 1])];
        for (int j = 0; j < 5; ++j) {
            Run(bits, position, bars[j] == '1' ? wide : narrow, true);
            Run(bits, position, spaces[j] == '1' ? wide : narrow, false);
        }
    }
    Run(bits, position, wide, true);
    Run(bits, position, narrow, false);
    Run(bits, position, narrow, true);
    return position;
}

HGLOBAL MakeI2of5Pattern(const char* digits, int length, int narrow, int wide, int* modules) {
    std::string text(digits, static_cast<size_t>(length));
    if (text.size() % 2) text.insert(text.begin(), '0');
    *modules = I2of5ModuleCount(static_cast<int>(text.size()), narrow, wide);
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(static_cast<size_t>((*modules + 7) / 8), &bits);
    if (!block) return 0;
    DrawI2of5Pattern(text.data(), static_cast<int>(text.size()), bits, narrow, wide);
    GlobalUnlock(block);
    return block;
}
