/*
 * Checks the text comparisons, with and without case, and the search for a running process by
 * name. The process test looks for the test program itself, so it depends on the name this program
 * is built under.
 */
#include "services/process.h"
#include "services/textcompare.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(CompareText, EqualOnlyWithTheSameCase) {
    EXPECT_EQ(CompareText("Label", "Label"), 0);
    EXPECT_NE(CompareText("Label", "label"), 0);
    EXPECT_NE(CompareText("Label", "Label1"), 0);
    // Null counts as the empty text in both comparisons.
    EXPECT_EQ(CompareText(nullptr, ""), 0);
}

TEST(CompareTextNoCase, FoldsWindows1252Letters) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"DESKTOP", "desktop", true},
        {"\xC4rger", "\xE4RGER", true},  // Ärger / äRGER
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},  // Š Œ Ž Ÿ
        {"\xD7", "\xF7", false},         // × and ÷ are no letters
        {"ID1", "ID10", false},
        {"", nullptr, true},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareTextNoCase(c.a, c.b) == 0, c.equal) << c.a;
    // The sign gives an order that ignores case too: c sorts before D.
    EXPECT_LT(CompareTextNoCase("abc", "ABD"), 0);
    EXPECT_EQ(CompareTextNoCase(std::string_view("[GRID]"), std::string_view("[grid]")), 0);
    EXPECT_TRUE(StartsWithNoCase("ID10=5", "id1"));
}

std::string ownName() {
    // Linux cuts this name to 15 characters; "services_tests" has 14 and so appears whole.
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

TEST(IsProcessRunning, FindsTheRunningTestByNameInAnyCase) {
    std::string name = "services_tests";
    ASSERT_EQ(ownName().substr(0, 14), name);
    EXPECT_EQ(IsProcessRunning(name.c_str()), 1);
    EXPECT_EQ(IsProcessRunning("SERVICES_TESTS"), 1);
    EXPECT_EQ(IsProcessRunning("Services_Tests"), 1);
    EXPECT_EQ(IsProcessRunning("kilnset.exe"), 0);
}

// The longest name accepted has 260 characters; it is searched for and not found, while 261 is an
// error.
TEST(IsProcessRunning, RefusesEmptyAndOverlongNames) {
    EXPECT_EQ(IsProcessRunning(""), kProcessNameInvalid);
    EXPECT_EQ(IsProcessRunning(nullptr), kProcessNameInvalid);
    EXPECT_EQ(IsProcessRunning(std::string(261, 'a').c_str()), kProcessNameInvalid);
    EXPECT_EQ(IsProcessRunning(std::string(260, 'a').c_str()), 0);
}

}  // namespace
