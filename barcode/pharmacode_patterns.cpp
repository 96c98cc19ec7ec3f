#include "pharmacode_patterns.h"

#include "pattern_bits.h"
#include "pattern_block.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int MaxTextLength = 10;
constexpr int MaxBars = 16;

enum class Bar { Narrow, Wide, Top, Bottom, Full };

int BarWidth(Bar bar) {
    return bar == Bar::Wide ? 3 : 1;
}

// The value of a text of 1 to 10 digits; -1 otherwise.
int64_t ValueOf(const char* text, int length) {
    if (length < 1 || length > MaxTextLength) return -1;
    int64_t value = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The bars in the order the rule produces them, rightmost first.
std::vector<Bar> BarsOf(int64_t value, bool twoTracks) {
    std::vector<Bar> bars;
    while (value != 0 && static_cast<int>(bars.size()) <= MaxBars) {
        if (!twoTracks) {
            const bool odd = value % 2 != 0;
            bars.push_back(odd ? Bar::Narrow : Bar::Wide);
            value = (value - (odd ? 1 : 2)) / 2;
        } else {
            const int64_t remainder = value % 3;
            bars.push_back(remainder == 0 ? Bar::Full : remainder == 1 ? Bar::Bottom : Bar::Top);
            value = (value - (remainder == 0 ? 3 : remainder)) / 3;
        }
    }
    return bars;
}

}  // namespace

int PharmacodeMinimum(int mode) {
    return mode == 3 ? 4 : 3;
}

int PharmacodeWidth(const char* text, int mode, int length) {
    const int64_t value = ValueOf(text, length);
    if (value <= 0) return -1;
    if (mode < 1 || mode > 4) return -2;
    const std::vector<Bar> bars = BarsOf(value, mode == 3);
    const int count = static_cast<int>(bars.size());
    if (count < 1 || count > MaxBars) return -3;
    const int gap = mode == 3 ? 1 : 2;
    int width = gap * (count - 1);
    for (Bar bar : bars) width += BarWidth(bar);
    return width;
}

HGLOBAL MakePharmacodePattern(const char* text, int length, int mode, int* columns, int* rows) {
    const int width = PharmacodeWidth(text, mode, length);
    if (width < 0) return 0;
    *columns = width;
    *rows = mode == 3 ? 2 : 1;
    const int rowBytes = (width + 7) / 8;
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(static_cast<size_t>(rowBytes * *rows), &bits);
    if (!block) return 0;
    const std::vector<Bar> bars = BarsOf(ValueOf(text, length), mode == 3);
    const int gap = mode == 3 ? 1 : 2;
    // Bars are placed from the right end leftwards.
    int e = 1;
    for (size_t i = 0; i < bars.size(); ++i) {
        const int barWidth = BarWidth(bars[i]);
        const int right = width - e;
        for (int column = right - barWidth + 1; column <= right; ++column) {
            if (bars[i] != Bar::Bottom) SetPatternBit(bits, column, true);
            if (bars[i] == Bar::Bottom || bars[i] == Bar::Full) SetPatternBit(bits + rowBytes, column, true);
        }
        e += barWidth;
        if (i + 1 < bars.size()) e += gap;
    }
    GlobalUnlock(block);
    return block;
}
