#include "ean_patterns.h"

#include "pattern_bits.h"
#include "pattern_block.h"

#include <cstring>
#include <initializer_list>

// Digit sets of ISO/IEC 15420, seven modules each, in the top seven bits.
const TEanElement EanSetA[10] = {
    {7, 0b00011010}, {7, 0b00110010}, {7, 0b00100110}, {7, 0b01111010}, {7, 0b01000110},
    {7, 0b01100010}, {7, 0b01011110}, {7, 0b01110110}, {7, 0b01101110}, {7, 0b00010110},
};
const TEanElement EanSetB[10] = {
    {7, 0b01001110}, {7, 0b01100110}, {7, 0b00110110}, {7, 0b01000010}, {7, 0b00111010},
    {7, 0b01110010}, {7, 0b00001010}, {7, 0b00100010}, {7, 0b00010010}, {7, 0b00101110},
};
const TEanElement EanSetC[10] = {
    {7, 0b11100100}, {7, 0b11001100}, {7, 0b11011000}, {7, 0b10000100}, {7, 0b10111000},
    {7, 0b10011100}, {7, 0b10100000}, {7, 0b10001000}, {7, 0b10010000}, {7, 0b11101000},
};

namespace {

constexpr TEanElement NormalGuard{3, 0b10100000};  // bar, space, bar
constexpr TEanElement CentreGuard{5, 0b01010000};  // space, bar, space, bar, space
constexpr TEanElement UpcEEndGuard{6, 0b01010100}; // space, bar, space, bar, space, bar
constexpr TEanElement AddOnSeparator{2, 0b01000000};  // space, bar

// EAN-13: sets of the six left-hand digits by the leading digit, 'A' or 'B' (ISO/IEC 15420).
constexpr const char* Ean13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                         "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// UPC-E number system 0: sets of the six digits by the check digit.
constexpr const char* UpcEParity[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                        "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
// Add-on symbols: sets of the digits by the 2-digit value mod 4 and the 5-digit checksum.
constexpr const char* AddOn2Parity[4] = {"AA", "AB", "BA", "BB"};
constexpr const char* AddOn5Parity[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                          "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

int DigitValue(char c) {
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

const TEanElement& LeftElement(char set, char digit) {
    return set == 'B' ? EanSetB[DigitValue(digit)] : EanSetA[DigitValue(digit)];
}

void SetModules(uint8_t* bits, std::initializer_list<int> modules) {
    for (int m : modules) SetPatternBit(bits, m, true);
}

void ClearModulesFrom(uint8_t* bits, int first, int byteCount) {
    for (int m = first; m < byteCount * 8; ++m) bits[m / 8] &= uint8_t(~(0x80u >> (m % 8)));
}

}  // namespace

int DigitsToValues(const char* text, unsigned char* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = static_cast<unsigned char>(text[i] - '0');
    return count;
}

void DrawElementBars(const TEanElement& element, uint8_t* bits, int* position, int) {
    for (int i = 0; i < element.modules; ++i, ++*position)
        if (element.bits & (0x80u >> i)) SetPatternBit(bits, *position, true);
}

void DrawElementSpaces(const TEanElement& element, uint8_t* bits, int* position, int) {
    for (int i = 0; i < element.modules; ++i, ++*position)
        if (!(element.bits & (0x80u >> i))) SetPatternBit(bits, *position, true);
}

void DrawEan13Digits(const char* digits, uint8_t* bits) {
    int position = 0;
    const char* parity = Ean13Parity[DigitValue(digits[0])];
    DrawElementBars(NormalGuard, bits, &position, 0);
    for (int i = 1; i <= 6; ++i) DrawElementBars(LeftElement(parity[i - 1], digits[i]), bits, &position, 0);
    DrawElementBars(CentreGuard, bits, &position, 0);
    for (int i = 7; i <= 12; ++i) DrawElementBars(EanSetC[DigitValue(digits[i])], bits, &position, 0);
    DrawElementBars(NormalGuard, bits, &position, 0);
}

void DrawEan8Digits(const char* digits, uint8_t* bits) {
    int position = 0;
    DrawElementBars(NormalGuard, bits, &position, 0);
    for (int i = 0; i < 4; ++i) DrawElementBars(EanSetA[DigitValue(digits[i])], bits, &position, 0);
    DrawElementBars(CentreGuard, bits, &position, 0);
    for (int i = 4; i < 8; ++i) DrawElementBars(EanSetC[DigitValue(digits[i])], bits, &position, 0);
    DrawElementBars(NormalGuard, bits, &position, 0);
}

void DrawUpcEDigits(const char* digits, uint8_t* bits) {
    int position = 0;
    const char* parity = UpcEParity[DigitValue(digits[6])];
    DrawElementBars(NormalGuard, bits, &position, 0);
    for (int i = 0; i < 6; ++i) DrawElementBars(LeftElement(parity[i], digits[i]), bits, &position, 0);
    DrawElementBars(UpcEEndGuard, bits, &position, 0);
}

HGLOBAL MakeEan13Pattern(const char* digits, int, bool guardsOnly) {
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(EanPatternBlockSize, &bits);
    if (!block) return 0;
    if (guardsOnly) {
        SetModules(bits, {0, 2, 46, 48, 92, 94});
    } else {
        DrawEan13Digits(digits, bits);
        ClearModulesFrom(bits, 95, 12);
    }
    GlobalUnlock(block);
    return block;
}

HGLOBAL MakeEan8Pattern(const char* digits, int, bool guardsOnly) {
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(EanPatternBlockSize, &bits);
    if (!block) return 0;
    if (guardsOnly) {
        SetModules(bits, {0, 2, 32, 34, 64, 66});
    } else {
        DrawEan8Digits(digits, bits);
        ClearModulesFrom(bits, 67, 12);
    }
    GlobalUnlock(block);
    return block;
}

HGLOBAL MakeUpcEPattern(const char* digits, int, bool guardsOnly) {
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(UpcEPatternBlockSize, &bits);
    if (!block) return 0;
    if (guardsOnly) {
        SetModules(bits, {0, 2, 46, 48, 50});
    } else {
        DrawUpcEDigits(digits, bits);
        // The stored pattern fills the rest of its eighth byte with bars; they lie
        // beyond the 51 modules that are drawn.
        for (int m = 51; m < 64; ++m) SetPatternBit(bits, m, true);
    }
    GlobalUnlock(block);
    return block;
}

void DrawAddOnPattern(const char* digits, uint8_t* bits, int form) {
    const size_t length = std::strlen(digits);
    if (length != 2 && length != 5) return;
    bits[0] = 0x40;  // inverted later: bar, space, bar, bar — the add-on start pattern
    int position = 4;
    const char* parity = nullptr;
    if (length == 2) {
        parity = AddOn2Parity[(10 * DigitValue(digits[0]) + DigitValue(digits[1])) % 4];
    } else {
        const int sum = 3 * (DigitValue(digits[0]) + DigitValue(digits[2]) + DigitValue(digits[4])) +
                        9 * (DigitValue(digits[1]) + DigitValue(digits[3]));
        parity = AddOn5Parity[sum % 10];
    }
    for (size_t i = 0; i < length; ++i) {
        if (i > 0) DrawElementSpaces(AddOnSeparator, bits, &position, form);
        DrawElementSpaces(LeftElement(parity[i], digits[i]), bits, &position, form);
    }
    // The modules after the last digit are light.
    const int total = length == 2 ? 24 : 48;
    for (; position < total; ++position) SetPatternBit(bits, position, true);
}

HGLOBAL MakeAddOnPattern(const char* digits, int form, int* modules) {
    const size_t length = std::strlen(digits);
    if (length != 2 && length != 5) return 0;
    *modules = length == 2 ? 24 : 48;
    uint8_t* bits = nullptr;
    const int bytes = (*modules + 7) / 8;
    HGLOBAL block = NewLockedPatternBlock(bytes, &bits);
    if (!block) return 0;
    DrawAddOnPattern(digits, bits, form);
    for (int i = 0; i < bytes; ++i) bits[i] = uint8_t(~bits[i]);
    GlobalUnlock(block);
    return block;
}
