#include "code93_patterns.h"

#include "pattern_bits.h"
#include "pattern_block.h"

namespace {

// Nine modules of each symbol value, bar first (AIM USS Code 93, table 1): the 43
// data characters "0"-"9", "A"-"Z", "-", ".", " ", "$", "/", "+", "%", then the shift
// characters ($), (%), (/) and (+).
constexpr uint16_t Code93Modules[47] = {
    0x114, 0x148, 0x144, 0x142, 0x128, 0x124, 0x122, 0x150, 0x112, 0x10A,  // 0-9
    0x1A8, 0x1A4, 0x1A2, 0x194, 0x192, 0x18A, 0x168, 0x164, 0x162, 0x134,  // A-J
    0x11A, 0x158, 0x14C, 0x146, 0x12C, 0x116, 0x1B4, 0x1B2, 0x1AC, 0x1A6,  // K-T
    0x196, 0x19A, 0x16C, 0x166, 0x136, 0x13A,                              // U-Z
    0x12E, 0x1D4, 0x1D2, 0x1CA, 0x16E, 0x176, 0x1AE,                       // - . space $ / + %
    0x126, 0x1DA, 0x1D6, 0x132,                                            // ($) (%) (/) (+)
};
// Start and stop character: bar 1, space 1, bar 1, space 1, bar 4, space 1.
constexpr uint16_t Code93StartStop = 0x15E;

constexpr uint8_t ShiftDollar = 43;
constexpr uint8_t ShiftPercent = 44;
constexpr uint8_t ShiftSlash = 45;
constexpr uint8_t ShiftPlus = 46;

// The full ASCII table of AIM USS Code 93: byte -> shift value (0 for none) and value.
struct TFullAscii {
    uint8_t shift;
    uint8_t value;
};

constexpr TFullAscii FullAscii(int b) {
    if (b == 0) return {ShiftPercent, 30};
    if (b <= 26) return {ShiftDollar, uint8_t(b + 9)};
    if (b <= 31) return {ShiftPercent, uint8_t(b - 17)};
    switch (b) {
    case ' ': return {0, 38};
    case '$': return {0, 39};
    case '%': return {0, 42};
    case '+': return {0, 41};
    case '-': return {0, 36};
    case '.': return {0, 37};
    case '/': return {0, 40};
    case ':': return {ShiftSlash, 35};
    case '@': return {ShiftPercent, 31};
    case '`': return {ShiftPercent, 32};
    default: break;
    }
    if (b <= 44) return {ShiftSlash, uint8_t(b - 23)};
    if (b >= '0' && b <= '9') return {0, uint8_t(b - '0')};
    if (b <= 63) return {ShiftPercent, uint8_t(b - 44)};
    if (b <= 'Z') return {0, uint8_t(b - 55)};
    if (b <= 95) return {ShiftPercent, uint8_t(b - 71)};
    if (b <= 'z') return {ShiftPlus, uint8_t(b - 87)};
    return {ShiftPercent, uint8_t(b - 98)};
}

// C weighs 1 to 20 and K 1 to 15 from the rightmost value leftwards, modulo 47.
uint8_t Code93Check(const std::vector<uint8_t>& values, int maxWeight) {
    int sum = 0;
    int weight = 1;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        sum += weight * *it;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return uint8_t(sum % 47);
}

void DrawNine(uint16_t modules, uint8_t* bits, int& position) {
    for (int m = 0; m < 9; ++m, ++position)
        if (modules & (0x100u >> m)) SetPatternBit(bits, position, true);
}

}  // namespace

std::vector<uint8_t> EncodeCode93(const char* data, int length) {
    std::vector<uint8_t> values;
    values.reserve(static_cast<size_t>(2 * (length > 0 ? length : 0) + 2));
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b > 127) return {};
        const TFullAscii code = FullAscii(b);
        if (code.shift) values.push_back(code.shift);
        values.push_back(code.value);
    }
    values.push_back(Code93Check(values, 20));
    values.push_back(Code93Check(values, 15));
    return values;
}

int DrawCode93Values(const uint8_t* values, uint8_t* bits, int count) {
    int position = 0;
    DrawNine(Code93StartStop, bits, position);
    for (int i = 0; i < count; ++i) DrawNine(Code93Modules[values[i] < 47 ? values[i] : 0], bits, position);
    DrawNine(Code93StartStop, bits, position);
    SetPatternBit(bits, position++, true);  // the termination bar
    return position;
}

HGLOBAL MakeCode93Pattern(const uint8_t* values, int count, int* modules) {
    *modules = Code93ModuleCount(count);
    uint8_t* bits = nullptr;
    HGLOBAL block = NewLockedPatternBlock(static_cast<size_t>((*modules + 7) / 8), &bits);
    if (!block) return 0;
    DrawCode93Values(values, bits, count);
    GlobalUnlock(block);
    return block;
}
