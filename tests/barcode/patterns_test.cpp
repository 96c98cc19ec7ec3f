// Module patterns of the EAN/UPC and 2-of-5 encoders against the published element
// tables, written here as '0'/'1' strings.
#include "barcode/ean_patterns.h"
#include "barcode/i2of5_patterns.h"
#include "barcode/pattern_bits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const L[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                           "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const G[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                           "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* const R[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                           "1001110", "1010000", "1000100", "1001000", "1110100"};

std::string Modules(const uint8_t* bits, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += TestPatternBit(bits, i, true) ? '1' : '0';
    return s;
}

// Copies the pattern out of the block and frees it, as the symbologies do.
std::vector<uint8_t> Take(HGLOBAL block) {
    EXPECT_NE(block, 0u);
    const size_t size = GlobalSize(block);
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    std::vector<uint8_t> bytes(p, p + size);
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
}

std::string Ean13Expected(const std::string& d) {
    static const char* parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                     "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    std::string s = "101";
    for (int i = 1; i <= 6; ++i) s += (parity[d[0] - '0'][i - 1] == 'A' ? L : G)[d[i] - '0'];
    s += "01010";
    for (int i = 7; i <= 12; ++i) s += R[d[i] - '0'];
    return s + "101";
}

TEST(EanPatterns, Ean13MatchesTheElementTables) {
    for (std::string digits : {"9780306406157", "4006381333931", "5901234123457", "0012345678905"}) {
        auto bytes = Take(MakeEan13Pattern(digits.c_str(), 0, false));
        ASSERT_EQ(bytes.size(), 192u);
        EXPECT_EQ(Modules(bytes.data(), 96), Ean13Expected(digits) + "0") << digits;
    }
}

TEST(EanPatterns, LeadingZeroPutsEveryLeftDigitInSetA) {
    auto bytes = Take(MakeEan13Pattern("0123456789012", 0, false));
    std::string m = Modules(bytes.data(), 95);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.substr(3 + 7 * i, 7), L[i + 1]);
}

TEST(EanPatterns, GuardsOnly) {
    auto e13 = Take(MakeEan13Pattern("0000000000000", 0, true));
    std::string m = Modules(e13.data(), 96);
    for (int i = 0; i < 96; ++i) EXPECT_EQ(m[i] == '1', i == 0 || i == 2 || i == 46 || i == 48 || i == 92 || i == 94) << i;
    auto e8 = Take(MakeEan8Pattern("00000000", 0, true));
    EXPECT_EQ(Modules(e8.data(), 67), "101" + std::string(29, '0') + "101" + std::string(29, '0') + "101");
    auto upce = Take(MakeUpcEPattern("0000000", 0, true));
    EXPECT_EQ(Modules(upce.data(), 51), "101" + std::string(43, '0') + "10101");
}

TEST(EanPatterns, Ean8) {
    auto bytes = Take(MakeEan8Pattern("96385074", 0, false));
    std::string expected = "101";
    for (char c : std::string("9638")) expected += L[c - '0'];
    expected += "01010";
    for (char c : std::string("5074")) expected += R[c - '0'];
    expected += "101";
    EXPECT_EQ(Modules(bytes.data(), 96), expected + std::string(29, '0'));
}

TEST(EanPatterns, UpcEChoosesSetsByTheCheckDigit) {
    // 123456 with check digit 5: BAABBA.
    auto bytes = Take(MakeUpcEPattern("1234565", 0, false));
    ASSERT_EQ(bytes.size(), 128u);
    std::string expected = std::string("101") + G[1] + L[2] + L[3] + G[4] + G[5] + L[6] + "010101";
    EXPECT_EQ(Modules(bytes.data(), 51), expected);
    // The stored pattern fills modules 51 to 63 with bars.
    EXPECT_EQ(Modules(bytes.data(), 64).substr(51), std::string(13, '1'));
}

TEST(AddOnPatterns, TwoAndFiveDigits) {
    struct Case {
        const char* digits;
        int modules;
        std::string expected;
    };
    const Case cases[] = {
        {"12", 24, std::string("1011") + L[1] + "01" + L[2] + "0000"},  // 12 mod 4 = 0: A A
        {"15", 24, std::string("1011") + G[1] + "01" + G[5] + "0000"},  // 15 mod 4 = 3: B B
        // 3 x 9 + 9 x 6 = 81: checksum 1, BABAA
        {"12345", 48, std::string("1011") + G[1] + "01" + L[2] + "01" + G[3] + "01" + L[4] + "01" + L[5] + "0"},
        // A Bookland price "50099": 3 x 14 + 9 x 9 = 123, checksum 3, BAAAB
        {"50099", 48, std::string("1011") + G[5] + "01" + L[0] + "01" + L[0] + "01" + L[9] + "01" + G[9] + "0"},
    };
    for (const Case& c : cases) {
        int modules = 0;
        auto bytes = Take(MakeAddOnPattern(c.digits, 0, &modules));
        EXPECT_EQ(modules, c.modules) << c.digits;
        EXPECT_EQ(bytes.size(), size_t((c.modules + 7) / 8));
        EXPECT_EQ(Modules(bytes.data(), modules), c.expected) << c.digits;
    }
    int modules = 7;
    EXPECT_EQ(MakeAddOnPattern("123", 0, &modules), 0u);
    EXPECT_EQ(modules, 7);
}

TEST(I2of5Patterns, PairsInBarsAndSpaces) {
    int modules = 0;
    // Ratio 2:5: "12" takes 5 + 32 + 12 = 49 modules.
    auto bytes = Take(MakeI2of5Pattern("12", 2, 2, 5, &modules));
    EXPECT_EQ(modules, 49);
    // 1 = WNNNW in the bars, 2 = NWNNW in the spaces.
    const std::string expected = std::string("11001100") + "11111" + "00" + "11" + "00000" + "11" + "00" + "11" +
                                 "00" + "11111" + "00000" + "11111" + "00" + "11";
    EXPECT_EQ(Modules(bytes.data(), 49), expected);
}

TEST(I2of5Patterns, OddLengthGetsALeadingZero) {
    int odd = 0, even = 0;
    auto a = Take(MakeI2of5Pattern("12345", 5, 1, 3, &odd));
    auto b = Take(MakeI2of5Pattern("012345", 6, 1, 3, &even));
    EXPECT_EQ(odd, even);
    EXPECT_EQ(a, b);
    // ITF-14 at 1:3 has 135 modules.
    int itf = 0;
    Take(MakeI2of5Pattern("01234567890128", 14, 1, 3, &itf));
    EXPECT_EQ(itf, 135);
}

}  // namespace
