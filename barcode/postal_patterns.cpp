#include "postal_patterns.h"

#include "pattern_bits.h"
#include "pattern_block.h"

#include <cstring>

namespace {

// POSTNET digit table of the USPS, '1' a tall bar.
constexpr const char* PostnetDigits[10] = {"11000", "00011", "00101", "00110", "01001",
                                           "01010", "01100", "10001", "10010", "10100"};
constexpr int BarColumns = 4;
constexpr int BarPitch = 10;  // a bar and the space after it
constexpr int FirstDigitColumn = 10;

// KIX code bytes: bars 3 and 4, 2 and 4, 2 and 3, 1 and 4, 1 and 3, 1 and 2.
constexpr uint8_t KixCodes[6] = {0x0A, 0x22, 0x28, 0x82, 0x88, 0xA0};
// Characters in table order: the ascender code is the row, the descender code the column.
constexpr char KixTable[] = "012345" "6789AB" "CDEFGH" "IJKLMN" "OPQRST" "UVWXYZ";
constexpr int KixPatternBytes = 18;

HGLOBAL MakePostnetPattern(const char* text, int* columns, bool tallOnly) {
    const int length = static_cast<int>(std::strlen(text));
    *columns = PostnetColumns(length);
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(static_cast<size_t>((50 * length + 29) / 16 * 2), &bits);
    if (!block) return 0;
    auto bar = [bits](int column) {
        for (int i = 0; i < BarColumns; ++i) SetPatternBit(bits, column + i, true);
    };
    bar(0);
    int column = FirstDigitColumn;
    for (int i = 0; i < length; ++i) {
        const int digit = (text[i] >= '0' && text[i] <= '9') ? text[i] - '0' : 0;
        for (int b = 0; b < 5; ++b, column += BarPitch)
            if (!tallOnly || PostnetDigits[digit][b] == '1') bar(column);
    }
    bar(column);
    GlobalUnlock(block);
    return block;
}

// The position of the upper-cased character in the KIX table; -1 when absent.
int KixIndex(char c) {
    if (!IsKixChar(c)) return -1;
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return static_cast<int>(std::strchr(KixTable, c) - KixTable);
}

}  // namespace

char PostnetCheckDigit(const char* digits, int length) {
    int sum = 0;
    for (int i = 0; i < length; ++i) sum += digits[i] - '0';
    return static_cast<char>('0' + ((10 - sum % 10) % 10 + 10) % 10);
}

int PostnetColumns(int length) {
    return 50 * length + 14;
}

HGLOBAL MakePostnetTallPattern(const char* text, int* columns) {
    return MakePostnetPattern(text, columns, true);
}

HGLOBAL MakePostnetBarPattern(const char* text, int* columns) {
    return MakePostnetPattern(text, columns, false);
}

bool IsKixChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

uint8_t KixAscenderCode(char c) {
    const int index = KixIndex(c);
    return index < 0 ? 0 : KixCodes[index / 6];
}

uint8_t KixDescenderCode(char c) {
    const int index = KixIndex(c);
    return index < 0 ? 0 : KixCodes[index % 6];
}

HGLOBAL MakeKixPattern(const char* text, int length, int descender) {
    uint8_t* codes = nullptr;
    HGLOBAL block = NewLockedPatternBlock(KixPatternBytes, &codes);
    if (!block) return 0;
    for (int i = 0; i < length && i < KixPatternBytes; ++i)
        codes[i] = descender ? KixDescenderCode(text[i]) : KixAscenderCode(text[i]);
    GlobalUnlock(block);
    return block;
}
