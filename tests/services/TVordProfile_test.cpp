#include "services/TVordProfile.h"
#include "services/numberlist.h"
#include "platform/profile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

class TVordProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.file("EURO.DEF");
        WriteFile(path_,
                  "; currencies\r\n"
                  "[GENERAL]\r\n"
                  "nCurrencies=2\r\n"
                  "\r\n"
                  "[Currency1]\n"
                  "   Name   =   Euro   \n"
                  "Symbol=\"EUR \"\n"
                  "ID10=ten\n"
                  "  ; Rate=9\n"
                  "Rate = 1.0 \n"
                  "Count= 42\n"
                  "Minus=  -7\n"
                  "Mixed=12abc\n"
                  "Empty=\n"
                  "Spaces=   \n"
                  "Equals=a=b\n"
                  "Tab\t=x\n"
                  "Big=99999999999\n"
                  "Small=-99999999999\n"
                  "  [Indented]\n"
                  "Pending=1\n"
                  "[Currency2]\n"
                  "Name=Pound\n"
                  "[Currency3] \n"
                  "Name=Hidden\n");
        ReleaseProfileCache();
    }
    void TearDown() override { ReleaseProfileCache(); }

    std::string read(const char* section, const char* key, size_t length = 256, const char* def = "<def>") {
        std::vector<char> buffer(length + 1, '#');
        TVordProfile(section, path_).GetString(key, buffer.data(), length, def);
        EXPECT_EQ(buffer[length], '#') << "written past the buffer";
        return buffer.data();
    }

    TempDir dir_;
    std::string path_;
};

TEST_F(TVordProfileTest, ValuesLoseSpacesAndQuotes) {
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Currency1", "Name", "Euro"},
        {"currency1", "NAME", "Euro"},     // names without regard to case
        {"Currency1", "Symbol", "EUR "},   // quotes keep the inner space
        {"Currency1", "ID1", "<def>"},     // a key that is only a prefix of ID10
        {"Currency1", "Rate", "1.0"},      // the comment line above does not count
        {"Currency1", "Equals", "a=b"},    // the value starts after the first '='
        {"Currency1", "Empty", ""},
        {"Currency1", "Spaces", ""},
        {"Currency1", "Tab", "<def>"},     // a tab is not white space
        {"Currency1", "Missing", "<def>"},
        {"Currency2", "Name", "Pound"},
        {"Indented", "Pending", "<def>"},  // a header with spaces around it is not found
        {"Currency3", "Name", "<def>"},
        {"Nowhere", "Name", "<def>"},
        {"GENERAL", "Name", "<def>"},      // keys of the next section do not count
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(TVordProfileTest, WhereTheSectionEnds) {
    // "  [Indented]" ends Currency1 although it is no header that can be found.
    EXPECT_EQ(read("Currency1", "Name"), "Euro");
    EXPECT_EQ(read("Currency1", "Pending"), "<def>");
    EXPECT_EQ(read("Currency2", "Rate"), "<def>");
}

TEST_F(TVordProfileTest, NumbersAndDefaults) {
    const TVordProfile currency("Currency1", path_);
    EXPECT_EQ(currency.GetInt("Count", -1), 42);
    EXPECT_EQ(currency.GetInt("Minus", 0), -7);
    EXPECT_EQ(currency.GetInt("Mixed", 0), 12);
    EXPECT_EQ(currency.GetInt("Empty", 5), 5);
    EXPECT_EQ(currency.GetInt("Missing", 6), 6);
    EXPECT_EQ(currency.GetInt("Name", 6), 0);  // no digits
    EXPECT_EQ(currency.GetInt("Big", 0), INT_MAX);
    EXPECT_EQ(currency.GetInt("Small", 0), INT_MIN);
    EXPECT_EQ(TVordProfile("GENERAL", path_).GetInt("nCurrencies", 0), 2);
}

TEST_F(TVordProfileTest, LongValuesAreCutWithoutTrimming) {
    EXPECT_EQ(read("Currency1", "Symbol", 3), "EU");
    EXPECT_EQ(read("Currency1", "Name", 4), "Eur");
    EXPECT_EQ(read("Currency1", "Symbol", 6), "EUR ");  // "EUR \"" fits exactly and is trimmed
    EXPECT_EQ(read("Currency1", "Symbol", 5), "EUR ");  // cut to 4: spaces stay
    EXPECT_EQ(read("Currency1", "Missing", 3, "default"), "de");
    char one[1] = {'#'};
    TVordProfile("Currency1", path_).GetString("Name", one, 1, "x");
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(TVordProfile("Currency1", path_).GetString("Name"), "Euro");
}

TEST_F(TVordProfileTest, AMissingSectionStaysMissingAfterAnotherSection) {
    EXPECT_EQ(read("Currency1", "Name"), "Euro");
    EXPECT_EQ(read("Currency9", "Name"), "<def>");
    EXPECT_EQ(read("Currency9", "Name"), "<def>");
    EXPECT_EQ(read("Currency1", "Name"), "Euro");
}

TEST_F(TVordProfileTest, AnotherFileReplacesTheCacheAndMissingFilesGiveDefaults) {
    const std::string other = dir_.file("XHELPS.DEF");
    WriteFile(other, "[HelpIDs]\nID1=1063\n");
    EXPECT_EQ(TVordProfile("HelpIDs", other).GetInt("ID1", -1), 1063);
    EXPECT_EQ(read("Currency1", "Name"), "Euro");
    EXPECT_EQ(TVordProfile("HelpIDs", dir_.file("NONE.DEF")).GetInt("ID1", -1), -1);
    WriteFile(dir_.file("EMPTY.DEF"), "");
    EXPECT_EQ(TVordProfile("HelpIDs", dir_.file("EMPTY.DEF")).GetString("ID1", "d"), "d");
    // A FIFO that nobody writes is no file: defaults at once, never a wait.
    ASSERT_EQ(::mkfifo(dir_.file("STALLED.DEF").c_str(), 0600), 0);
    EXPECT_EQ(TVordProfile("HelpIDs", dir_.file("STALLED.DEF")).GetInt("ID1", -1), -1);
}

// A definition or settings file as any editor writes it: the mark of UTF-8 before it and
// lines ended by CR LF, LF or a CR alone, in any mix. The fast reader and the profile calls
// each read every key as from the same file written plainly, the first section too.
// Seeded: the failing seed is printed.
TEST(DefinitionFiles, EveryLineEndAndTheMarkReadAsThePlainFile) {
    const std::vector<std::string> lines = {"[GENERAL]",       "nCurrencies=2",  "",           "; Rate=9",
                                            "[Currency1]",     "Name=Euro",      "Rate= 1.0 ", "[Currency2]",
                                            "Name=\"Pound \"", "Symbol=\xC2\xA3"};
    const std::pair<const char*, const char*> keys[] = {{"GENERAL", "nCurrencies"}, {"Currency1", "Name"},
                                                        {"Currency1", "Rate"},      {"Currency2", "Name"},
                                                        {"Currency2", "Symbol"},    {"Currency1", "Missing"}};
    TempDir dir;
    using Values = std::vector<std::string>;
    const auto read = [&](const std::string& path) {
        Values values;
        ReleaseProfileCache();
        for (const auto& [section, key] : keys) {
            values.push_back(TVordProfile(section, path).GetString(key, "<def>"));
            char buffer[64];
            GetPrivateProfileString(section, key, "<def>", buffer, sizeof buffer, path.c_str());
            values.emplace_back(buffer);
        }
        return values;
    };
    std::string plain;
    for (const std::string& line : lines) plain += line + "\r\n";
    WriteFile(dir.file("plain.DEF"), plain);
    const Values expected = read(dir.file("plain.DEF"));
    ASSERT_EQ(expected[0], "2");
    ASSERT_EQ(expected[8], "\xA3");
    ASSERT_EQ(expected[9], "\xA3");
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 random(seed);
        std::string text = seed % 2 ? "\xEF\xBB\xBF" : "";
        for (size_t i = 0; i < lines.size(); ++i) {
            static const char* const ends[] = {"\r\n", "\n", "\r"};
            const bool last = i + 1 == lines.size();
            text += lines[i] + (last && random() % 2 ? "" : ends[random() % 3]);
        }
        const std::string path = dir.file("seed" + std::to_string(seed) + ".DEF");
        WriteFile(path, text);
        EXPECT_EQ(read(path), expected) << "seed " << seed;
    }
    ReleaseProfileCache();
}

TEST(ParseNumberList, ListsAndRanges) {
    const struct {
        const char* text;
        int max;
        int count;
        std::vector<int> values;
    } cases[] = {
        {"1,2,3", 10, 3, {1, 2, 3}},
        {"48..57", 20, 10, {48, 49, 50, 51, 52, 53, 54, 55, 56, 57}},
        {"65 , 66", 5, 2, {65, 66}},
        {"12;13", 5, -1, {}},
        {"1,2,3,4", 3, 3, {1, 2, 3}},
        {"0..4000000000", 4, 4, {0, 1, 2, 3}},   // a range stops at the maximum
        {"9..3,7", 4, 1, {7}},                     // a falling range stores nothing
        {"32 - 35", 4, -1, {}},
        {"5,, x 6", 4, 2, {5, 6}},                 // non-digits after a separator are skipped
        {"99999999999", 2, -1, {}},                // an 11th digit is another character
        {"9999999999", 2, 1, {INT_MAX}},           // ten digits, clamped to the int range
        {"2147483646..2147483647,1", 4, 3, {2147483646, 2147483647, 1}},
        {"", 3, 0, {}},
        {"7", 0, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> values(static_cast<size_t>(c.max) + 1, -99);
        EXPECT_EQ(ParseNumberList(c.text, values.data(), c.max), c.count) << c.text;
        EXPECT_EQ(values[static_cast<size_t>(c.max)], -99) << c.text << ": written past the maximum";
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(values[i], c.values[i]) << c.text << " #" << i;
        for (size_t i = c.values.size(); i < static_cast<size_t>(c.max) && c.count >= 0; ++i)
            EXPECT_EQ(values[i], 0) << c.text << " #" << i;
    }
}

}  // namespace
