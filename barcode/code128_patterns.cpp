#include "code128_patterns.h"

#include "engine_results.h"
#include "pattern_bits.h"
#include "pattern_block.h"

namespace {

// ISO/IEC 15417 symbol character widths: bar, space, bar, space, bar, space.
constexpr const char* Code128Widths[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232",
};
// The stop character with its closing bar, 13 modules.
constexpr const char* Code128StopWidths = "2331112";

constexpr TCode128Tables BuildCode128Tables() {
    TCode128Tables t{};
    for (int i = 0; i < 256; ++i) t.a[i] = t.b[i] = t.c[i] = Code128NotEncodable;
    for (int i = 0; i < 32; ++i) t.a[i] = uint8_t(i + 64);  // control characters
    for (int i = 32; i < 96; ++i) t.a[i] = t.b[i] = uint8_t(i - 32);
    for (int i = 96; i < 128; ++i) t.b[i] = uint8_t(i - 32);  // lower case and DEL
    for (int i = 0; i < 100; ++i) t.c[i] = uint8_t(i);        // digit pairs
    t.a[Fnc1Index] = t.b[Fnc1Index] = t.c[Fnc1Index] = Code128Fnc1;
    t.a[Fnc2Index] = t.b[Fnc2Index] = 97;
    t.a[Fnc3Index] = t.b[Fnc3Index] = 96;
    t.a[Fnc4Index] = Code128CodeA;
    t.b[Fnc4Index] = Code128CodeB;
    t.a[ShiftIndex] = t.b[ShiftIndex] = Code128Shift;
    t.b[CodeAIndex] = t.c[CodeAIndex] = Code128CodeA;
    t.a[CodeBIndex] = t.c[CodeBIndex] = Code128CodeB;
    t.a[CodeCIndex] = t.b[CodeCIndex] = Code128CodeC;
    return t;
}

unsigned char Byte(const char* data, int i) {
    return static_cast<unsigned char>(data[i]);
}

bool IsDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}

bool IsFunctionByte(unsigned char b) {
    return b >= Fnc1Byte && b <= Fnc4Byte;
}

// Mode 3: digits in pairs; a FNC1 only between whole pairs.
int ValidateSetC(const char* data, int length) {
    int digits = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char b = Byte(data, i);
        if (IsDigit(b)) {
            ++digits;
        } else if (b == Fnc1Byte && digits % 2 == 0) {
            digits = 0;
        } else {
            return BS_BAD_DATA;
        }
    }
    return digits % 2 ? BS_BAD_DATA : BS_OK;
}

// The next n values of a digit run in code set C: FNC1 for a FNC1 byte, else a pair.
void EmitPairs(const char* data, int length, int& p, int n, std::vector<uint8_t>& values) {
    for (int i = 0; i < n && p < length; ++i) {
        if (Byte(data, p) == Fnc1Byte) {
            values.push_back(Code128Fnc1);
            p += 1;
        } else {
            values.push_back(uint8_t((Byte(data, p) - '0') * 10 + (Byte(data, p + 1) - '0')));
            p += 2;
        }
    }
}

void EncodeOneSet(const char* data, int length, const uint8_t* set, std::vector<uint8_t>& values) {
    for (int i = 0; i < length; ++i) values.push_back(Code128Value(set, Byte(data, i)));
}

void EncodeSetC(const char* data, int length, std::vector<uint8_t>& values) {
    int p = 0;
    while (p < length) {
        int control = 0;
        const int n = CountDigitRun(p, data, length, &control) / 2;
        if (n == 0) break;
        EmitPairs(data, length, p, n, values);
    }
}

// One run at a time: four digits or more go in pairs in C; any other byte goes in A
// when the run ends in a control byte (or the end), else in B. No SHIFT is used.
void EncodeAutomatic(const char* data, int length, std::vector<uint8_t>& values) {
    char current = 0;
    auto enter = [&](char set, uint8_t start, uint8_t change) {
        if (current == set) return;
        values.push_back(values.empty() ? start : change);
        current = set;
    };
    int p = 0;
    while (p < length) {
        int control = 0;
        const int n = CountDigitRun(p, data, length, &control) / 2;
        if (n >= 2) {
            enter('C', Code128StartC, Code128CodeC);
            EmitPairs(data, length, p, n, values);
        } else if (control) {
            enter('A', Code128StartA, Code128CodeA);
            values.push_back(Code128Value(Code128Tables.a, Byte(data, p++)));
        } else {
            enter('B', Code128StartB, Code128CodeB);
            values.push_back(Code128Value(Code128Tables.b, Byte(data, p++)));
        }
    }
}

void DrawWidths(const char* widths, uint8_t* bits, int& position) {
    for (int j = 0; widths[j]; ++j) {
        const int width = widths[j] - '0';
        if (j % 2 == 0)
            for (int m = 0; m < width; ++m) SetPatternBit(bits, position + m, true);
        position += width;
    }
}

}  // namespace

constinit const TCode128Tables Code128Tables = BuildCode128Tables();

uint8_t Code128Value(const uint8_t* set, unsigned char byte) {
    if (byte < 128) return set[byte];
    if (IsFunctionByte(byte)) return set[Fnc1Index + (byte - Fnc1Byte)];
    return Code128NotEncodable;
}

int ValidateCode128(const char* data, int length, int mode) {
    if (length < 1 || length > 200) return BS_BAD_LENGTH;
    if (mode == Code128ModeC) return ValidateSetC(data, length);
    for (int i = 0; i < length; ++i) {
        const unsigned char b = Byte(data, i);
        if (IsFunctionByte(b)) continue;
        const bool ok = mode == Code128ModeA ? b <= 95 : mode == Code128ModeB ? (b >= 32 && b <= 127) : b <= 127;
        if (!ok) return BS_BAD_DATA;
    }
    return BS_OK;
}

int CountDigitRun(int position, const char* data, int length, int* endsInControl) {
    int count = 0;
    int p = position;
    if (p < length && Byte(data, p) == Fnc1Byte) {
        count = 2;
        ++p;
    }
    for (; p < length && IsDigit(Byte(data, p)); ++p) ++count;
    *endsInControl = p >= length || Byte(data, p) < 32 || Byte(data, p) >= 128;
    return count;
}

std::vector<uint8_t> EncodeCode128(const char* data, int length, int mode) {
    std::vector<uint8_t> values;
    values.reserve(static_cast<size_t>(2 * (length > 0 ? length : 0) + 2));
    switch (mode) {
    case Code128ModeA:
        values.push_back(Code128StartA);
        EncodeOneSet(data, length, Code128Tables.a, values);
        break;
    case Code128ModeB:
        values.push_back(Code128StartB);
        EncodeOneSet(data, length, Code128Tables.b, values);
        break;
    case Code128ModeC:
        values.push_back(Code128StartC);
        EncodeSetC(data, length, values);
        break;
    default:
        EncodeAutomatic(data, length, values);
        break;
    }
    values.push_back(Code128CheckValue(values.data(), static_cast<int>(values.size())));
    return values;
}

uint8_t Code128CheckValue(const uint8_t* values, int count) {
    if (count < 1) return 0;
    int sum = values[0] % 103;
    for (int i = 1; i < count; ++i) sum = (sum + i % 103 * values[i]) % 103;
    return uint8_t(sum);
}

int DrawCode128Values(const uint8_t* values, uint8_t* bits, int count) {
    int position = 0;
    for (int i = 0; i < count; ++i) DrawWidths(Code128Widths[values[i] > 105 ? 0 : values[i]], bits, position);
    DrawWidths(Code128StopWidths, bits, position);
    return position;
}

HGLOBAL MakeCode128Pattern(const uint8_t* values, int count, int* modules) {
    *modules = Code128ModuleCount(count);
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(static_cast<size_t>((*modules + 7) / 8), &bits);
    if (!block) return 0;
    DrawCode128Values(values, bits, count);
    GlobalUnlock(block);
    return block;
}
