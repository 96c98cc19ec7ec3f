// Module patterns and check characters of the Code 39 family, MSI, Codabar,
// Pharmacode, POSTNET and KIX against the published tables and examples, written
// here as '0'/'1' strings.
#include "barcode/codabar_patterns.h"
#include "barcode/code39_patterns.h"
#include "barcode/msi_patterns.h"
#include "barcode/pattern_bits.h"
#include "barcode/pharmacode_patterns.h"
#include "barcode/postal_patterns.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Modules(const std::vector<uint8_t>& bits, int count, int offset = 0) {
    std::string s;
    for (int i = 0; i < count; ++i) s += TestPatternBit(bits.data() + offset, i, true) ? '1' : '0';
    return s;
}

std::vector<uint8_t> Take(HGLOBAL block) {
    EXPECT_NE(block, 0u);
    const size_t size = GlobalSize(block);
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    std::vector<uint8_t> bytes(p, p + size);
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
}

// Elements written as the published tables write them: b/w narrow bar/space, B/W wide.
std::string Elements(const std::string& elements, int narrow, int wide) {
    std::string s;
    for (char e : elements) {
        const bool isWide = e == 'B' || e == 'W';
        const bool bar = e == 'b' || e == 'B';
        s += std::string(static_cast<size_t>(isWide ? wide : narrow), bar ? '1' : '0');
    }
    return s;
}

// Code 39

TEST(Code39Patterns, CharactersOfThePublishedTable) {
    struct Case {
        char c;
        const char* elements;
    };
    const Case cases[] = {{'*', "bWbwBwBwb"}, {'0', "bwbWBwBwb"}, {'A', "BwbwbWbwB"}, {'T', "bwbwBwBWb"},
                          {'E', "BwbwBWbwb"}, {'S', "bwBwbwBWb"}, {'%', "bwbWbWbWb"}, {' ', "bWBwbwBwb"}};
    for (const Case& c : cases) {
        int modules = 0;
        auto bits = Take(MakeCode39Pattern(&c.c, 1, 1, 3, 1, &modules));
        EXPECT_EQ(modules, 15);
        EXPECT_EQ(Modules(bits, 15), Elements(c.elements, 1, 3)) << c.c;
    }
}

TEST(Code39Patterns, GapAndRatioSetTheWidths) {
    // A gap of 3 with ratio 1:3: 15 modules per character and 3 blank modules after
    // every character but the last.
    int modules = 0;
    auto bits = Take(MakeCode39Pattern("*A*", 3, 1, 3, 3, &modules));
    EXPECT_EQ(modules, 3 * 15 + 2 * 3);
    const std::string star = Elements("bWbwBwBwb", 1, 3), a = Elements("BwbwbWbwB", 1, 3);
    EXPECT_EQ(Modules(bits, modules), star + "000" + a + "000" + star);
    // Ratio 2:5 with gap 0 (taken as 1): 3 x 5 + 6 x 2 = 27 per character, 2 between.
    bits = Take(MakeCode39Pattern("*A*", 3, 2, 5, 0, &modules));
    EXPECT_EQ(modules, 3 * 27 + 2 * 2);
    EXPECT_EQ(Modules(bits, 27), Elements("bWbwBwBwb", 2, 5));
}

TEST(Code39Patterns, AnUnknownCharacterEndsTheDrawing) {
    std::vector<uint8_t> bits(16, 0);
    EXPECT_EQ(DrawCode39Chars("*a*", 3, bits.data(), 1, 3, 1), -1);
    EXPECT_EQ(Modules(bits, 32), Elements("bWbwBwBwb", 1, 3) + std::string(17, '0'));
    EXPECT_EQ(FindCode39Char('\0'), -1);
    EXPECT_EQ(FindCode39Char('*'), 43);
    EXPECT_FALSE(IsCode39DataChar('*'));
}

TEST(Code39Patterns, Modulo43) {
    // 29 + 14 + 28 + 29 = 100, 100 mod 43 = 14: E.
    EXPECT_EQ(Code39Mod43("TEST", 4), 'E');
    EXPECT_EQ(Code39Mod43("CODE 39", 7), 'R');  // 12+24+13+14+38+3+9 = 113, mod 43 = 27
    EXPECT_EQ(Code39Mod43("%%", 2), '+');       // 42 + 42 = 84, mod 43 = 41
    EXPECT_EQ(Code39Mod43("TeST", 4), '\0');
    EXPECT_EQ(Code39Mod43("*", 1), '\0');
}

TEST(Code39Patterns, FullAsciiPairsOfThePublishedTable) {
    struct Case {
        std::string data;
        const char* expected;
    };
    const Case cases[] = {
        {"a$A+b", "+A/DA/K+B"},        // the shift characters themselves become pairs
        {"%/", "/E/O"},
        {std::string("a\tb\x7f", 4), "+A$I+B%T"},
        {std::string("\0\x1b\x1f", 3), "%U%A%E"},
        {"!*,:;@[_`{", "/A/J/L/Z%F%V%K%O%W%P"},
        {"AZ09 -.", "AZ09 -."},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(ToFullAscii(c.data.data(), static_cast<int>(c.data.size()), out));
        EXPECT_EQ(out, c.expected);
    }
    std::string out;
    EXPECT_FALSE(ToFullAscii("A\x80", 2, out));
}

TEST(Code39Patterns, Code32) {
    // 1 + 4 + 3 + 8 + 5 + 3 + 7 + 7 = 38: check digit 8; 123456788 in base 32 is 3PRM8N.
    EXPECT_EQ(Code32CheckDigit("12345678"), '8');
    std::string out;
    ASSERT_TRUE(Code32ToBase32("123456788", 9, out));
    EXPECT_EQ(out, "*3PRM8N*");
    // Leading zeros stay: 026089019 is 0SW5KV.
    EXPECT_EQ(Code32CheckDigit("02608901"), '9');
    ASSERT_TRUE(Code32ToBase32("026089019", 9, out));
    EXPECT_EQ(out, "*0SW5KV*");
    EXPECT_FALSE(Code32ToBase32("12345678", 8, out));
    EXPECT_FALSE(Code32ToBase32("1234567A8", 9, out));
}

// MSI

TEST(MSIPatterns, DigitsAreTheirFourBits) {
    // Start wide bar and narrow space; 1 = wide bar, narrow space; 0 = narrow bar,
    // wide space; stop narrow bar, wide space, narrow bar.
    int modules = 0;
    auto bits = Take(MakeMSIPattern("19", 2, 1, 3, &modules));
    EXPECT_EQ(modules, 4 + 2 * 16 + 5);
    EXPECT_EQ(Modules(bits, modules), Elements("Bw" "bWbWbWBw" "BwbWbWBw" "bWb", 1, 3));
    bits = Take(MakeMSIPattern("0", 1, 1, 2, &modules));
    EXPECT_EQ(modules, 4 * 3 + 3 + 4);
    EXPECT_EQ(Modules(bits, modules), Elements("Bw" "bWbWbWbW" "bWb", 1, 2));
}

TEST(MSIPatterns, Modulo10) {
    struct Case {
        const char* digits;
        char check;
    };
    // 12345: 531 doubled is 1062, digit sum 9, plus 4 + 2: 15, check 5.
    const Case cases[] = {{"12345", '5'}, {"1234567", '4'}, {"0", '0'}, {"80523", '4'}, {"99999999999999999999", '0'}};
    for (const Case& c : cases) EXPECT_EQ(MSIMod10(c.digits, int(std::strlen(c.digits))), c.check) << c.digits;
}

// Codabar

TEST(CodabarPatterns, CharactersAndGaps) {
    int modules = 0;
    // At 1:3 the digit 1 takes 2 x 3 + 6 = 12 modules and A 3 x 3 + 5 = 14, gap included.
    auto bits = Take(MakeCodabarPattern("A1B", 0, 0, &modules, 1, 3));
    EXPECT_EQ(modules, 14 + 12 + 14);
    EXPECT_EQ(bits.size(), size_t((modules + 15) / 16 * 2));
    EXPECT_EQ(Modules(bits, modules), Elements("bwBWbWbw" "bwbwBWbw" "bWbWbwBw", 1, 3));
    bits = Take(MakeCodabarPattern("C-$:/.+D", 0, 0, &modules, 2, 5));
    EXPECT_EQ(modules, 6 * (3 * 5 + 5 * 2) + 2 * (2 * 5 + 6 * 2));
    EXPECT_EQ(Modules(bits, modules),
              Elements("bwbWbWBw" "bwbWBwbw" "bwBWbwbw" "BwbwBwBw" "BwBwbwBw" "BwBwBwbw" "bwBwBwBw" "bwbWBWbw", 2, 5));
}

TEST(CodabarPatterns, Modulo16) {
    struct Case {
        const char* text;
        char check;
    };
    // A123B: 16 + 1 + 2 + 3 + 17 = 39, r = 7, check value 9.
    const Case cases[] = {{"A123B", '9'}, {"A+B", '0'}, {"A5B", '-'}, {"A4B", '$'}, {"C-$:/.+D", '0'}};
    for (const Case& c : cases) EXPECT_EQ(CodabarMod16(c.text), c.check) << c.text;
}

// Pharmacode

struct PharmaCase {
    const char* text;
    int mode;
    int width;
    const char* top;     // row 0
    const char* bottom;  // row 1 of two tracks
};

TEST(PharmacodePatterns, OneTrackNarrowAndWideBars) {
    // The first bar the rule produces is the rightmost.
    const std::string sixteenWide = [] {
        std::string s = "111";
        for (int i = 1; i < 16; ++i) s += "00111";
        return s;
    }();
    const PharmaCase cases[] = {
        {"1", 1, 1, "1", nullptr},     {"2", 1, 3, "111", nullptr},        {"3", 2, 4, "1001", nullptr},
        {"4", 4, 6, "100111", nullptr}, {"0091", 1, 22, "1001110011100111001001", nullptr},
        {"131070", 1, 78, sixteenWide.c_str(), nullptr},
    };
    for (const PharmaCase& c : cases) {
        EXPECT_EQ(PharmacodeWidth(c.text, c.mode, int(std::strlen(c.text))), c.width) << c.text;
        int columns = 0, rows = 0;
        auto bits = Take(MakePharmacodePattern(c.text, int(std::strlen(c.text)), c.mode, &columns, &rows));
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(Modules(bits, columns), c.top) << c.text;
    }
}

TEST(PharmacodePatterns, TwoTracks) {
    const std::string sixteenFull = [] {
        std::string s = "1";
        for (int i = 1; i < 16; ++i) s += "01";
        return s;
    }();
    const PharmaCase cases[] = {
        {"1", 3, 1, "0", "1"},        {"2", 3, 1, "1", "0"},     {"3", 3, 1, "1", "1"},
        {"4", 3, 3, "000", "101"},    {"5", 3, 3, "001", "100"}, {"64570080", 3, 31, sixteenFull.c_str(), sixteenFull.c_str()},
    };
    for (const PharmaCase& c : cases) {
        int columns = 0, rows = 0;
        auto bits = Take(MakePharmacodePattern(c.text, int(std::strlen(c.text)), c.mode, &columns, &rows));
        ASSERT_EQ(columns, c.width) << c.text;
        EXPECT_EQ(rows, 2);
        const int rowBytes = (columns + 7) / 8;
        EXPECT_EQ(Modules(bits, columns), c.top) << c.text;
        EXPECT_EQ(Modules(bits, columns, rowBytes), c.bottom) << c.text;
    }
}

TEST(PharmacodePatterns, RefusedValues) {
    struct Case {
        const char* text;
        int mode;
        int result;
    };
    const Case cases[] = {
        {"131071", 1, -3}, {"64570081", 3, -3}, {"0", 1, -1},  {"", 1, -1},         {"12A", 1, -1},
        {" 12", 1, -1},    {"-5", 1, -1},       {"12", 5, -2}, {"12345678901", 3, -1}, {"12", 0, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PharmacodeWidth(c.text, c.mode, int(std::strlen(c.text))), c.result) << c.text << " " << c.mode;
    int columns = 0, rows = 0;
    EXPECT_EQ(MakePharmacodePattern("12A", 3, 1, &columns, &rows), 0u);
    EXPECT_EQ(PharmacodeMinimum(1), 3);
    EXPECT_EQ(PharmacodeMinimum(3), 4);
}

// POSTNET

// Bars as the published table writes them: F a full (tall) bar, H a half bar.
std::string PostnetBars(const std::vector<uint8_t>& tall, const std::vector<uint8_t>& all, int columns) {
    std::string bars;
    for (int c = 0; c < columns; ++c) {
        const bool t = TestPatternBit(tall.data(), c, true), a = TestPatternBit(all.data(), c, true);
        if (a && (c == 0 || !TestPatternBit(all.data(), c - 1, true))) bars += t ? 'F' : 'H';
        if (t && !a) bars += '!';
    }
    return bars;
}

TEST(PostnetPatterns, PublishedExample) {
    // ZIP+4 55555-1237: digit sum 38, check digit 2.
    EXPECT_EQ(PostnetCheckDigit("555551237", 9), '2');
    int columns = 0, columns2 = 0;
    auto tall = Take(MakePostnetTallPattern("5555512372", &columns));
    auto all = Take(MakePostnetBarPattern("5555512372", &columns2));
    EXPECT_EQ(columns, 514);
    EXPECT_EQ(columns2, 514);
    EXPECT_EQ(PostnetBars(tall, all, columns),
              "F" "HFHFH" "HFHFH" "HFHFH" "HFHFH" "HFHFH" "HHHFF" "HHFHF" "HHFFH" "FHHHF" "HHFHF" "F");
    // Each bar is 4 columns, each space 6; the bars begin at column 10.
    EXPECT_EQ(Modules(all, 24), "111100000011110000001111");
    EXPECT_EQ(Modules(all, columns).substr(columns - 4), "1111");
}

TEST(PostnetPatterns, SizesByDigitCount) {
    struct Case {
        const char* digits;
        int columns;
        size_t bytes;
    };
    // 6 digits: Postnet-32, 314 columns; 12 digits: Postnet-62, 62 bars in 614 columns.
    const Case cases[] = {{"123455", 314, 40}, {"1234567890", 514, 66}, {"123456789010", 614, 78}};
    for (const Case& c : cases) {
        int columns = 0;
        auto bits = Take(MakePostnetBarPattern(c.digits, &columns));
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(bits.size(), c.bytes);
        int bars = 0;
        for (int i = 0; i < columns; ++i) bars += TestPatternBit(bits.data(), i, true) && i % 10 == 0;
        EXPECT_EQ(bars, 5 * int(std::strlen(c.digits)) + 2);
    }
    EXPECT_EQ(PostnetCheckDigit("12345", 5), '5');
    EXPECT_EQ(PostnetCheckDigit("00000", 5), '0');
}

// KIX

// A character's four bars as T tracker, A ascender, D descender, F full bar.
std::string KixStates(const char* text) {
    std::string s;
    for (const char* p = text; *p; ++p) {
        const uint8_t a = KixAscenderCode(*p), d = KixDescenderCode(*p);
        for (int bar = 0; bar < 4; ++bar) {
            const int bit = 7 - 2 * bar;
            const bool up = (a >> bit) & 1, down = (d >> bit) & 1;
            s += up && down ? 'F' : up ? 'A' : down ? 'D' : 'T';
        }
    }
    return s;
}

TEST(KixPatterns, CharacterTable) {
    // '0' has ascenders and descenders on bars 3 and 4, 'Z' on bars 1 and 2.
    EXPECT_EQ(KixStates("0"), "TTFF");
    EXPECT_EQ(KixStates("Z"), "FFTT");
    // The PostNL sample address code 2500GG30250.
    EXPECT_EQ(KixStates("2500GG30250"), "TDFA" "DDAA" "TTFF" "TTFF" "DAFT" "DAFT" "DTAF" "TTFF" "TDFA" "DDAA" "TTFF");
    EXPECT_EQ(KixStates("abc"), KixStates("ABC"));
}

TEST(KixPatterns, OnlyAsciiLettersAndDigitsWhateverTheLocale) {
    const char* saved = std::setlocale(LC_CTYPE, nullptr);
    const std::string restore = saved ? saved : "C";
    for (const char* locale : {"C", "C.UTF-8", "en_US.ISO-8859-1", "de_DE.ISO-8859-1"}) {
        if (!std::setlocale(LC_CTYPE, locale)) continue;
        for (char c : {'\xe9', '\xc4', '\xaa', '\xb2', ' ', '-', '\0'}) {
            EXPECT_FALSE(IsKixChar(c)) << locale << " " << int(uint8_t(c));
            EXPECT_EQ(KixAscenderCode(c), 0) << locale;
            EXPECT_EQ(KixDescenderCode(c), 0) << locale;
        }
    }
    std::setlocale(LC_CTYPE, restore.c_str());
}

TEST(KixPatterns, EighteenCodesPerBlock) {
    auto bits = Take(MakeKixPattern("0Z", 2, 1));
    ASSERT_EQ(bits.size(), 18u);
    EXPECT_EQ(bits[0], 0x0A);
    EXPECT_EQ(bits[1], 0xA0);
    EXPECT_EQ(bits[2], 0);
}

}  // namespace
