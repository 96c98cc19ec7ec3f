#include "codabar_patterns.h"

#include "pattern_bits.h"
#include "pattern_block.h"

#include <cstring>

namespace {

constexpr char CodabarCharacters[] = "0123456789-$:/.+ABCD";

// Element widths of the published Codabar table, '1' wide: bar, space, bar, space,
// bar, space, bar, then the narrow gap.
constexpr const char* CodabarElements[20] = {
    "00000110", "00001100", "00010010", "11000000", "00100100",  // 0 - 4
    "10000100", "01000010", "01001000", "01100000", "10010000",  // 5 - 9
    "00011000", "00110000", "10001010", "10100010", "10101000",  // - $ : / .
    "00101010", "00110100", "01010010", "00010110", "00011100",  // + A B C D
};

int FindCodabarChar(char c) {
    if (c == '\0') return -1;
    const char* p = std::strchr(CodabarCharacters, c);
    return p ? static_cast<int>(p - CodabarCharacters) : -1;
}

// The value of a character in the check sum; characters outside the table count
// their code minus '0', as the rule has always done.
int CodabarValue(char c) {
    const int index = FindCodabarChar(c);
    return index >= 0 ? index : c - '0';
}

}  // namespace

bool IsCodabarChar(char c) {
    return FindCodabarChar(c) >= 0;
}

bool IsCodabarStartStop(char c) {
    return c >= 'A' && c <= 'D';
}

int CodabarModuleCount(const char* text, int narrow, int wide) {
    int modules = 0;
    for (const char* p = text; *p; ++p) {
        const int index = FindCodabarChar(*p);
        if (index < 0) continue;
        modules += index < 12 ? 2 * wide + 6 * narrow : 3 * wide + 5 * narrow;
    }
    return modules;
}

void DrawCodabarPattern(const char* text, uint8_t* bits, int narrow, int wide) {
    int position = 0;
    for (const char* p = text; *p; ++p) {
        const int index = FindCodabarChar(*p);
        if (index < 0) continue;
        const char* elements = CodabarElements[index];
        for (int e = 0; e < 8; ++e) {
            const int width = elements[e] == '1' ? wide : narrow;
            if (e % 2 == 0)
                for (int m = 0; m < width; ++m) SetPatternBit(bits, position + m, true);
            position += width;
        }
    }
}

HGLOBAL MakeCodabarPattern(const char* text, int, int, int* modules, int narrow, int wide) {
    *modules = CodabarModuleCount(text, narrow, wide);
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(static_cast<size_t>((*modules + 15) / 16 * 2), &bits);
    if (!block) return 0;
    DrawCodabarPattern(text, bits, narrow, wide);
    GlobalUnlock(block);
    return block;
}

char CodabarMod16(const char* text) {
    int sum = 0;
    for (const char* p = text; *p; ++p) sum += CodabarValue(*p);
    const int r = ((sum % 16) + 16) % 16;
    return CodabarCharacters[r == 0 ? 0 : 16 - r];
}
