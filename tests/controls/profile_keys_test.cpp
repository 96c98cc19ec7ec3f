#include "controls/TProfileIO.h"
#include "controls/profile_keys.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The keys the profile form yields for a group under a version filter.
std::vector<std::string> yieldedKeys(const char* group, int version) {
    testing_support::TempDir dir;
    std::string file = dir.file("keys.lbt");
    TProfileIO io(file.c_str());
    io.SetVersion(version);
    io.SetSection("S", group);
    std::vector<std::string> keys;
    for (;;) {
        io.GetNextTopic();
        if (io.GetCurrentKey() == "Param001") return keys;
        keys.push_back(io.GetCurrentKey());
    }
}

}  // namespace

TEST(ProfileKeys, TableCounts) {
    auto table = ProfileKeyTable();
    size_t ends = 0;
    for (const ProfileKey& row : table) {
        if (row.first == 0) {
            ++ends;
            EXPECT_STREQ(row.name, "");
            continue;
        }
        EXPECT_GT(std::strlen(row.name), 0u);
        EXPECT_LE(std::strlen(row.name), 29u);
    }
    EXPECT_EQ(table.size(), 580u);
    EXPECT_EQ(ends, 20u);
    EXPECT_EQ(table.size() - ends, 560u);
    EXPECT_EQ(table.back().first, 0);
    EXPECT_EQ(ProfileKeyGroups().size(), 20u);
}

TEST(ProfileKeys, GroupsStartWhereTheTableSays) {
    struct Case {
        const char* group;
        const char* firstKey;
    };
    const Case cases[] = {
        {"algof", "ID"},     {"barcode", "Kind"},   {"concf", "ID"},     {"database", "Name"},
        {"dateaddf", "ID"},  {"dbf", "ID"},         {"ean128f", "ID"},   {"graphics", "Kind"},
        {"label", "Magic"},  {"labelset", "Title"}, {"linfunc", "ID"},   {"promptv", "ID"},
        {"rect", "Kind"},    {"subsetf", "ID"},     {"eurof", "ID"},     {"external", "ID"},
        {"TEXT", "Kind"},    {"Paragraph", "Kind"}, {"variable", "ID"},  {"varonly", "nPromptVariables"},
    };
    for (const Case& c : cases) {
        const ProfileKey* rows = FindProfileKeyGroup(c.group);
        ASSERT_NE(rows, nullptr) << c.group;
        EXPECT_STREQ(rows->name, c.firstKey) << c.group;
    }
    EXPECT_EQ(FindProfileKeyGroup("labels"), nullptr);
}

TEST(ProfileKeys, VersionFilterCounts) {
    struct Case {
        const char* group;
        int version;
        size_t keys;
    };
    const Case cases[] = {
        {"label", 29, 35},   {"label", 24, 36},     {"text", 29, 49},    {"dbf", 29, 39},
        {"dbf", 24, 27},     {"paragraph", 24, 43}, {"paragraph", 29, 55}, {"paragraph", 30, 50},
        {"database", 24, 8}, {"database", 25, 0},   {"barcode", -1, 58}, {"promptv", -1, 53},
    };
    for (const Case& c : cases)
        EXPECT_EQ(yieldedKeys(c.group, c.version).size(), c.keys) << c.group << " at " << c.version;
}

TEST(ProfileKeys, UnfilteredGroupsYieldEveryKeyInTableOrder) {
    auto table = ProfileKeyTable();
    size_t row = 0;
    for (std::string_view group : ProfileKeyGroups()) {
        for (const std::string& key : yieldedKeys(std::string(group).c_str(), -1)) {
            ASSERT_LT(row, table.size());
            EXPECT_EQ(key, table[row++].name) << group;
        }
        EXPECT_EQ(table[row++].first, 0) << group << " ends in its end row";
    }
    EXPECT_EQ(row, table.size());
}

TEST(ProfileKeys, StoredSpellingsAreKept) {
    auto barcode = yieldedKeys("barcode", 29);
    EXPECT_EQ(barcode[22 + 5], "IsFixedLenght");
    auto rect = yieldedKeys("rect", 29);
    EXPECT_EQ(std::vector<std::string>(rect.end() - 4, rect.end()),
              (std::vector<std::string>{"Thickness_X", "Thickness_Y", "UThickness_X", "UThickness_Y"}));
    auto label = yieldedKeys("label", 29);
    EXPECT_EQ(label.back(), "RFIDBlockVarID");
}
