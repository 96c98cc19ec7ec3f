// Codablock F layout, row structure, per-character rules and the symbol checks K1/K2,
// the last compared with libzint's Codablock F encoder.
#include "barcode/codablock_patterns.h"
#include "barcode/code128_patterns.h"
#include "barcode/pattern_bits.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Values = std::vector<uint8_t>;

int Len(const std::string& s) {
    return static_cast<int>(s.size());
}

Values Row(const Values& values, int columns, int row) {
    const int n = CodablockValuesPerRow(columns);
    return Values(values.begin() + row * n, values.begin() + (row + 1) * n);
}

TEST(CodablockLayout, AutomaticGrowsTheColumnsOverTwoRows) {
    // Plain Code 128 takes 13 values: 4 columns would need 3 rows, so 2 rows from 5
    // columns on; 5 and 6 columns leave no room for K1/K2, 7 hold the data.
    const std::string data = "ABC123456FGH";
    int columns = 0, rows = 0;
    Values values;
    ASSERT_EQ(LayoutCodablock(data.data(), Len(data), &columns, &rows, values), 0);
    EXPECT_EQ(columns, 7);
    EXPECT_EQ(rows, 2);
    ASSERT_EQ(values.size(), 22u);
    // Row 0 starts in B (selector CODE B), indicator 0 rows - 2 as character 64;
    // "ABC", then CODE C and the three pairs.
    Values row0{103, 100, 64, 33, 34, 35, 99, 12, 34, 56};
    row0.push_back(Code128CheckValue(row0.data(), static_cast<int>(row0.size())));
    EXPECT_EQ(Row(values, 7, 0), row0);
    // Row 1 in B with indicator 1 + 10: "FGH", CODE C, CODE B as fillers, then K1/K2.
    EXPECT_EQ(Row(values, 7, 1)[2], 11);
    EXPECT_EQ(Row(values, 7, 1)[3], 38);
    EXPECT_EQ(Row(values, 7, 1)[6], 99);
    EXPECT_EQ(Row(values, 7, 1)[7], 100);
}

TEST(CodablockLayout, FixedLayoutHoldsOrRefuses) {
    Values values;
    EXPECT_EQ(EncodeCodablockRows("ABCDEF", 6, 4, 2, values), 0);
    EXPECT_EQ(values.size(), 16u);
    EXPECT_EQ(EncodeCodablockRows("ABCDEFG", 7, 4, 2, values), CodablockDataDoesNotFit);
    EXPECT_EQ(EncodeCodablockRows("A", 1, 3, 2, values), CodablockColumnsTooFew);
    EXPECT_EQ(EncodeCodablockRows("A", 1, 63, 2, values), CodablockColumnsTooMany);
    EXPECT_EQ(EncodeCodablockRows("A", 1, 4, 1, values), CodablockRowsTooFew);
    EXPECT_EQ(EncodeCodablockRows("A", 1, 4, 45, values), CodablockRowsTooMany);
}

TEST(CodablockLayout, OneSettingFixedSearchesTheOther) {
    const std::string data(30, 'X');
    Values values;
    int columns = 4, rows = 0;
    ASSERT_EQ(LayoutCodablock(data.data(), Len(data), &columns, &rows, values), 0);
    EXPECT_EQ(rows, 8);  // 30 letters and K1/K2 in rows of 4
    columns = 0;
    rows = 3;
    ASSERT_EQ(LayoutCodablock(data.data(), Len(data), &columns, &rows, values), 0);
    EXPECT_EQ(columns, 11);
}

TEST(CodablockLayout, BeyondTheLargestLayoutIsRefused) {
    struct Case {
        int letters;
        int columns;  // settings, 0 automatic
        int rows;
        int result;
    };
    const Case cases[] = {
        // Automatic: 1,922 plain values give 31 rows at 62 columns, which hold 1,920 letters.
        {1920, 0, 0, 0},
        {1921, 0, 0, CodablockDataDoesNotFit},
        // Beyond 1,983 plain values no column count is twice the rows.
        {1982, 0, 0, CodablockDataDoesNotFit},
        // Set by the operator, 44 rows of 62 columns hold them.
        {1982, 62, 44, 0},
        {2727, 62, 44, CodablockDataDoesNotFit},
    };
    for (const Case& c : cases) {
        const std::string data(size_t(c.letters), 'a');
        int columns = c.columns, rows = c.rows;
        Values values;
        EXPECT_EQ(LayoutCodablock(data.data(), Len(data), &columns, &rows, values), c.result) << c.letters;
    }
    // The most digits that 44 rows of 62 columns hold, two to a column.
    for (int digits : {5452, 5454}) {
        const std::string data(size_t(digits), '7');
        int columns = 62, rows = 44;
        Values values;
        EXPECT_EQ(LayoutCodablock(data.data(), Len(data), &columns, &rows, values),
                  digits == 5452 ? 0 : CodablockDataDoesNotFit);
    }
}

TEST(CodablockCharacters, ExtendedByteInCodeSetC) {
    struct Case {
        std::string data;
        Values expected;  // after start, selector and indicator
    };
    const Case cases[] = {
        // Leaving C for B by the look-ahead, FNC4 in B, then 'H' (200 - 128) in B.
        {std::string("1234") + char(200), {12, 34, 100, 100, 40}},
        // A control character ahead: CODE A, FNC4 in A, 'H' in A.
        {std::string("1234") + char(200) + "\x01", {12, 34, 101, 101, 40, 65}},
    };
    for (const Case& c : cases) {
        Values values;
        ASSERT_EQ(EncodeCodablockRows(c.data.data(), Len(c.data), 10, 2, values), 0);
        EXPECT_EQ(values[1], 99);
        EXPECT_EQ(Values(values.begin() + 3, values.begin() + 3 + static_cast<long>(c.expected.size())), c.expected);
    }
}

TEST(CodablockCharacters, RowsStartInTheSetTheirFirstByteNeeds) {
    struct Case {
        std::string data;
        uint8_t selector;
    };
    const Case cases[] = {
        {"12ab", 99},                            // two digits: C
        {std::string(1, char(188)) + "12", 99},  // FNC1 and two digits: C
        {"a\x01", 100},                          // lower case before the control: B
        {"A\x01" "a", 98},                       // a control character first: A (SHIFT)
        {std::string(1, char(129)), 98},         // extended control character: A
        {"1a", 100},
    };
    for (const Case& c : cases) {
        Values values;
        ASSERT_EQ(EncodeCodablockRows(c.data.data(), Len(c.data), 8, 2, values), 0) << c.data;
        EXPECT_EQ(values[1], c.selector) << c.data;
    }
}

TEST(CodablockPatterns, RowsOfElevenModulesPerColumnAndAStop) {
    const std::string data = "Codablock F rows";
    int columns = 6, rows = 0;
    Values values;
    ASSERT_EQ(LayoutCodablock(data.data(), Len(data), &columns, &rows, values), 0);
    ASSERT_EQ(values.size(), size_t(rows * (columns + 4)));
    int modules = 0;
    HGLOBAL block = MakeCodablockPattern(values.data(), columns, rows, &modules);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(modules, 11 * columns + 57);
    const int rowBytes = (modules + 7) / 8;
    EXPECT_EQ(GlobalSize(block), size_t(rows * rowBytes));
    const auto* bits = static_cast<const uint8_t*>(GlobalLock(block));
    for (int r = 0; r < rows; ++r) {
        std::string m;
        for (int i = 0; i < modules; ++i) m += TestPatternBit(bits + r * rowBytes, i, true) ? '1' : '0';
        EXPECT_EQ(m.substr(0, 11), "11010000100") << r;      // start A
        EXPECT_EQ(m.substr(modules - 13), "1100011101011") << r;  // stop
    }
    GlobalUnlock(block);
    GlobalFree(block);
}

// Symbol values read back from a row of modules, by the widths our table draws.
Values ReadRow(const std::string& row) {
    static const std::map<std::string, uint8_t> byModules = [] {
        std::map<std::string, uint8_t> m;
        for (int v = 0; v <= 105; ++v) {
            uint8_t bits[4] = {};
            const uint8_t value = uint8_t(v);
            DrawCode128Values(&value, bits, 1);
            std::string s;
            for (int i = 0; i < 11; ++i) s += TestPatternBit(bits, i, true) ? '1' : '0';
            m[s] = value;
        }
        return m;
    }();
    Values values;
    for (size_t i = 0; i + 13 < row.size(); i += 11) {
        auto it = byModules.find(row.substr(i, 11));
        if (it == byModules.end()) return {};
        values.push_back(it->second);
    }
    return values;
}

// K1 and K2 from the end of a last row: the code set tracked through the row, then
// the two values before the row check turned back into 0 to 85.
std::pair<int, int> ChecksOfLastRow(const Values& row) {
    char set = row[1] == 98 ? 'A' : row[1] == 100 ? 'B' : 'C';
    const size_t k1 = row.size() - 3;
    for (size_t i = 3; i < k1; ++i) {
        const uint8_t v = row[i];
        if (set == 'C') {
            set = v == 100 ? 'B' : v == 101 ? 'A' : 'C';
        } else if (v == 98) {
            ++i;
        } else if (v == 99) {
            set = 'C';
        } else if ((set == 'A' && v == 100) || (set == 'B' && v == 101)) {
            set = set == 'A' ? 'B' : 'A';
        }
    }
    auto back = [&](uint8_t v) { return set == 'C' ? v : v >= 64 ? v - 64 : v < 16 ? v + 32 : v + 22; };
    return {back(row[k1]), back(row[k1 + 1])};
}

std::pair<int, int> ZintChecks(const std::string& data) {
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = BARCODE_CODABLOCKF;
    symbol->input_mode = DATA_MODE;
    EXPECT_LT(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()), Len(data)),
              ZINT_ERROR)
        << symbol->errtxt;
    const int last = symbol->rows - 1;
    std::string row;
    for (int x = 0; x < symbol->width; ++x) row += (symbol->encoded_data[last][x >> 3] >> (x & 7)) & 1 ? '1' : '0';
    const Values values = ReadRow(row);
    EXPECT_FALSE(values.empty()) << "libzint row not read";
    return values.empty() ? std::pair{-1, -1} : ChecksOfLastRow(values);
}

TEST(CodablockChecks, SymbolChecksAgreeWithLibzint) {
    const std::string cases[] = {
        "ABC123456FGH",
        "Codablock F with some length to spread over a few rows of data 0123456789",
        std::string("Gr\xfc\xdf" "e aus K\xf6ln, \xa9 2024 \xbd \xbe \xbf"),
        std::string("\x01\x02 tab\there\r\n", 14),
        std::string(300, '\xe9'),
    };
    for (const std::string& data : cases) {
        int k1 = 0, k2 = 0;
        CodablockSymbolChecks(data.data(), Len(data), &k1, &k2);
        EXPECT_EQ(ZintChecks(data), std::pair(k1, k2)) << data;
        // Our own last row carries the same checks.
        int columns = 0, rows = 0;
        Values values;
        ASSERT_EQ(LayoutCodablock(data.data(), Len(data), &columns, &rows, values), 0) << data;
        EXPECT_EQ(ChecksOfLastRow(Row(values, columns, rows - 1)), std::pair(k1, k2)) << data;
    }
}

}  // namespace
