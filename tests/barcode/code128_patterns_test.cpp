// Code 128 validation, code-set choice, check character and module patterns.
#include "barcode/code128_patterns.h"
#include "barcode/pattern_bits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Values = std::vector<uint8_t>;

const std::string Fnc1(1, char(188));

// Values with the check character appended.
Values Checked(Values values) {
    values.push_back(Code128CheckValue(values.data(), static_cast<int>(values.size())));
    return values;
}

Values Encode(const std::string& data, int mode) {
    return EncodeCode128(data.data(), static_cast<int>(data.size()), mode);
}

TEST(Code128Encoding, CodeSetChoiceAndCheckCharacter) {
    struct Case {
        const char* name;
        std::string data;
        int mode;
        Values expected;  // without the check character
    };
    const Case cases[] = {
        {"six digits in C", "123456", Code128ModeAuto, {105, 12, 34, 56}},
        {"FNC1 and 16 digits", Fnc1 + "0100614141999996", Code128ModeUcc, {105, 102, 1, 0, 61, 41, 41, 99, 99, 96}},
        {"short run at the end goes to A", "ABC123", Code128ModeAuto, {104, 33, 34, 35, 101, 17, 18, 19}},
        {"two digits alone start in A", "12", Code128ModeAuto, {103, 17, 18}},
        {"CR among letters", "AB\rCD", Code128ModeAuto, {104, 33, 34, 101, 77, 100, 35, 36}},
        {"five digits: two pairs and one in B", "12345a", Code128ModeAuto, {105, 12, 34, 100, 21, 65}},
        {"FNC4 in A", std::string("A") + char(191), Code128ModeA, {103, 33, 101}},
        {"FNC4 in B", std::string("a") + char(191), Code128ModeB, {104, 65, 100}},
        {"lower case and DEL in B", "az\x7f", Code128ModeB, {104, 65, 90, 95}},
        {"control characters in A", std::string("\x00\x1f_", 3), Code128ModeA, {103, 64, 95, 63}},
        {"set C pairs", "1234", Code128ModeC, {105, 12, 34}},
        {"set C with FNC1 before the digits", Fnc1 + "12" + Fnc1 + "34", Code128ModeC, {105, 102, 12, 102, 34}},
        {"SSCC mode chooses as mode 4", Fnc1 + "00123456789012345675", Code128ModeSscc,
         {105, 102, 0, 12, 34, 56, 78, 90, 12, 34, 56, 75}},
        {"mode 0 chooses as mode 4", "123456", 0, {105, 12, 34, 56}},
    };
    for (const Case& c : cases) EXPECT_EQ(Encode(c.data, c.mode), Checked(c.expected)) << c.name;
}

TEST(Code128Encoding, CheckCharacterOfAPublishedExample) {
    // "PJJ123C" in B: 104 + 48 + 2x42 + 3x42 + 4x17 + 5x18 + 6x19 + 7x35 = 879, 879 mod 103 = 55.
    const Values values = Encode("PJJ123C", Code128ModeB);
    EXPECT_EQ(values.back(), 55);
}

TEST(Code128Encoding, DigitRunCountsALeadingFnc1AsTwo) {
    struct Case {
        std::string data;
        int position;
        int run;
        int endsInControl;
    };
    const Case cases[] = {
        {"123a", 0, 3, 0},   {"123", 0, 3, 1},      {"12\r", 0, 2, 1},
        {Fnc1 + "1234", 0, 6, 1}, {"12" + Fnc1 + "34", 0, 2, 1}, {"ab", 1, 0, 0},
    };
    for (const Case& c : cases) {
        int control = -1;
        EXPECT_EQ(CountDigitRun(c.position, c.data.data(), static_cast<int>(c.data.size()), &control), c.run) << c.data;
        EXPECT_EQ(control, c.endsInControl) << c.data;
    }
}

TEST(Code128Validation, LengthAndCharactersByMode) {
    struct Case {
        std::string data;
        int mode;
        int expected;
    };
    const Case cases[] = {
        {"", Code128ModeAuto, 22},
        {std::string(200, 'A'), Code128ModeAuto, 0},
        {std::string(201, 'A'), Code128ModeA, 22},
        {std::string(201, '1'), Code128ModeC, 22},
        {std::string(201, 'a'), Code128ModeB, 22},
        {std::string(201, 'a'), Code128ModeUcc, 22},
        {"abc", Code128ModeA, 24},
        {std::string("\x01", 1), Code128ModeB, 24},
        {std::string("\x00\x7f", 2), Code128ModeAuto, 0},
        {std::string(1, char(128)), Code128ModeAuto, 24},
        {std::string(1, char(187)), Code128ModeAuto, 24},
        {std::string(1, char(192)), Code128ModeSscc, 24},
        {Fnc1 + "AB" + char(191), Code128ModeA, 0},
        {"1234", Code128ModeC, 0},
        {"123", Code128ModeC, 24},
        {Fnc1 + "12", Code128ModeC, 0},
        {"1" + Fnc1 + "2", Code128ModeC, 24},
        {"12A4", Code128ModeC, 24},
        {std::string(1, char(189)), Code128ModeC, 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateCode128(c.data.data(), static_cast<int>(c.data.size()), c.mode), c.expected)
            << c.data.size() << " bytes in mode " << c.mode;
}

std::string Modules(const uint8_t* bits, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += TestPatternBit(bits, i, true) ? '1' : '0';
    return s;
}

std::string Pattern(const Values& values, int* modules) {
    HGLOBAL block = MakeCode128Pattern(values.data(), static_cast<int>(values.size()), modules);
    EXPECT_NE(block, 0u);
    EXPECT_EQ(GlobalSize(block), size_t((*modules + 7) / 8));
    const std::string s = Modules(static_cast<const uint8_t*>(GlobalLock(block)), *modules);
    GlobalUnlock(block);
    GlobalFree(block);
    return s;
}

TEST(Code128Patterns, ElementsOfTheSymbolTable) {
    int modules = 0;
    // "123456": start C, 12, 34, 56 and the check (105 + 12 + 68 + 168) mod 103 = 44.
    const Values values = Encode("123456", Code128ModeAuto);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[4], 44);
    const std::string m = Pattern(values, &modules);
    EXPECT_EQ(modules, 68);
    EXPECT_EQ(m.substr(0, 11), "11010011100");   // start C 211232
    EXPECT_EQ(m.substr(11, 11), "10110011100");  // 12: 112232
    EXPECT_EQ(m.substr(55), "1100011101011");    // stop 2331112
    // Every symbol character has 11 modules in three bars and three spaces, bar first.
    for (int v = 0; v <= 105; ++v) {
        const Values one{uint8_t(v)};
        const std::string s = Pattern(one, &modules).substr(0, 11);
        int edges = 0;
        for (size_t i = 1; i < s.size(); ++i) edges += s[i] != s[i - 1];
        EXPECT_EQ(s[0], '1') << v;
        EXPECT_EQ(s[10], '0') << v;
        EXPECT_EQ(edges, 5) << v;
    }
}

TEST(Code128Patterns, ValuesOutsideTheTableDrawAsZero) {
    int modules = 0;
    EXPECT_EQ(Pattern({106}, &modules), Pattern({0}, &modules));
    EXPECT_EQ(Pattern({255}, &modules), Pattern({0}, &modules));
}

}  // namespace
