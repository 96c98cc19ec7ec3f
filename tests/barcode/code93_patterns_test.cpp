// Code 93 full ASCII values, check characters C and K, and module patterns.
#include "barcode/code93_patterns.h"
#include "barcode/pattern_bits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Values = std::vector<uint8_t>;

Values Encode(const std::string& data) {
    return EncodeCode93(data.data(), static_cast<int>(data.size()));
}

// The content values without C and K.
Values Content(const std::string& data) {
    Values v = Encode(data);
    v.resize(v.size() - 2);
    return v;
}

TEST(Code93Encoding, FullAsciiShiftPairs) {
    struct Case {
        std::string data;
        Values expected;
    };
    const Case cases[] = {
        {"AZ09", {10, 35, 0, 9}},
        {"-. $/+%", {36, 37, 38, 39, 40, 41, 42}},
        {"a", {46, 10}},
        {std::string(1, '\0'), {44, 30}},
        {"\x01\x1a\x1b\x1f", {43, 10, 43, 35, 44, 10, 44, 14}},
        {"!,:", {45, 10, 45, 21, 45, 35}},
        {";?@", {44, 15, 44, 19, 44, 31}},
        {"[_`", {44, 20, 44, 24, 44, 32}},
        {"z{\x7f", {46, 35, 44, 25, 44, 29}},
    };
    for (const Case& c : cases) EXPECT_EQ(Content(c.data), c.expected) << c.data;
}

TEST(Code93Encoding, CheckWeightsRestartAfterTwentyAndFifteen) {
    // 21 ones: C = (1 + ... + 20) + 1 = 211 mod 47 = 23; K weighs C with 1 and the ones
    // with 2 to 15 and then 1 to 7: 23 + 119 + 28 = 170 mod 47 = 29.
    Values expected(21, 1);
    expected.push_back(23);
    expected.push_back(29);
    EXPECT_EQ(Encode(std::string(21, '1')), expected);
}

TEST(Code93Encoding, LengthsAndBytesAbove127) {
    EXPECT_EQ(Encode("123456").size(), 8u);
    EXPECT_EQ(Encode(std::string(200, 'x')).size(), 402u);
    EXPECT_TRUE(Encode(std::string("A") + char(128)).empty());
}

TEST(Code93Patterns, StartValuesStopAndClosingBar) {
    const Values values = Encode("123456");
    int modules = 0;
    HGLOBAL block = MakeCode93Pattern(values.data(), static_cast<int>(values.size()), &modules);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(modules, 91);
    EXPECT_EQ(GlobalSize(block), 12u);
    const auto* bits = static_cast<const uint8_t*>(GlobalLock(block));
    std::string m;
    for (int i = 0; i < modules; ++i) m += TestPatternBit(bits, i, true) ? '1' : '0';
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_EQ(m.substr(0, 18), "101011110101001000");  // start, "1"
    EXPECT_EQ(m.substr(81), "1010111101");             // stop and the closing bar
}

}  // namespace
