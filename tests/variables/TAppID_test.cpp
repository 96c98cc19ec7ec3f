/*
 * Exercises the loading of application identifiers from an INI-style definition file and the
 * lookups by text and by id over the result. The loaded list and its problem reports are shared by
 * the whole process, so the fixture frees them after each test. One test reads the definition file
 * in the program folder; the others write small files into a temporary folder or name one that
 * does not exist. Expectations then cover the order of the list, the links between groups and
 * members, and the sections left out.
 */
#include "TestSupport.h"
#include "services/TVordProfile.h"
#include "platform/paths.h"
#include "variables/TAppID.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

class AppIDTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreeAppIDs();
        ReleaseProfileCache();
    }
    int Load(const std::string& content) {
        const std::string path = dir_.file("APPI.DEF");
        WriteFile(path, content);
        // The path is the same on every call within a test, so cached profile contents are dropped
        // before the new text is loaded.
        ReleaseProfileCache();
        return LoadAppIDs(path);
    }
    static std::vector<int> Ids() {
        std::vector<int> ids;
        for (const auto& identifier : AppIDList()) ids.push_back(identifier->ID);
        return ids;
    }
    TempDir dir_;
};

TEST_F(AppIDTest, ShippedFileHasTheCommonIdentifiers) {
    ASSERT_EQ(LoadAppIDs(platform::JoinPath(platform::ProgramFolder(), "system/APPI.DEF")), 0);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(AppIDProblems().empty()) << AppIDProblems().front();
    for (const char* code : {"00", "01", "10", "17", "21", "310"}) EXPECT_NE(FindAppIdByText(code), nullptr) << code;
    const TAppID* gtin = FindAppIdByText("01");
    EXPECT_EQ(gtin->MaxLen, 14);
    EXPECT_EQ(gtin->Attributes, TAppID::FixedLength | TAppID::DigitsOnly);
    EXPECT_TRUE(gtin->CheckDigit);
    EXPECT_TRUE(FindAppIdByText("310")->UseMultiplier);
    EXPECT_EQ(FindAppIdByText("10")->Attributes, 0);
    // The SSCC heads a group whose members build it from parts; the wizard looks the
    // head up by its id.
    const TAppID* head = FindAppIdById(2001);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Group, "SSCC");
    EXPECT_EQ(head->Members, (std::vector<int>{101, 102}));
    EXPECT_FALSE(FindAppIdById(1)->HasGroup());
    EXPECT_TRUE(FindAppIdById(101)->GroupMember);
    EXPECT_EQ(FindAppIdByText("00")->ID, 1) << "members and heads are not found by text";
}

TEST_F(AppIDTest, LoadsEveryGroupAfterItsHead) {
    ASSERT_EQ(Load("[AI1]\nID=1\nAppID=00\nMaxLen=18\nGroup=G\n"
                   "[AI2]\nID=2\nAppID=8003 \nDescription=Returnable asset\nMaxLen=30\nGroup=H\nUseLength=1\n"
                   "[G1]\nID=11\nAppID=00\nMaxLen=1\n[G2]\nID=12\nAppID=00\nMaxLen=17\n"
                   "[H1]\nID=21\nAppID=8003\nMaxLen=14\n"),
              0);
    // An identifier with a group is followed by its head, whose id is 2000 plus its own, then by
    // the members: ID 1 with Group=G gives 1, 2001, 11, 12.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2001, 11, 12, 2, 2002, 21}));
    EXPECT_EQ(FindAppIdById(2001)->Members, (std::vector<int>{11, 12}));
    EXPECT_EQ(FindAppIdById(2002)->Members, (std::vector<int>{21}));
    const TAppID* two = FindAppIdById(2);
    EXPECT_EQ(two->AppID, "8003") << "trailing blanks go";
    EXPECT_TRUE(two->UseLength);
    // The section sets only UseLength, yet the multiplier flag is expected too.
    EXPECT_TRUE(two->UseMultiplier);
    EXPECT_EQ(FindAppIdById(2002)->Description, "Returnable asset");
    // Section [H1] has no Group key; the member takes the group of the identifier that lists it.
    EXPECT_EQ(FindAppIdById(21)->Group, "H");
}

TEST_F(AppIDTest, MalformedSectionsAreSkippedAndReported) {
    ASSERT_EQ(Load("[AI1]\nID=1\nAppID=01\nMaxLen=14\n"
                   "[AI2]\nID=2\nAppID=A1\n"
                   "[AI3]\nID=3\nAppID=10\nMaxLen=twenty\n"
                   "[AI4]\nID=2500\nAppID=11\n"
                   "[AI5]\nID=5\nAppID=12345\n"
                   "[AI6]\nID=6\nAppID=13\nMaxLen=0\n"
                   "[AI7]\nID=7\nAppID=15\nMaxLen=6\nMinLen=7\n"
                   "[AI8]\nID=8\nAppID=17\nMaxLen=6\n"
                   "[AI10]\nID=10\nAppID=21\n"),
              0);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 8})) << "AI9 is missing: the list ends there";
    // One report each for AI2 to AI7, in file order; the gap at AI9 adds none, and LoadAppIDs
    // still returns 0.
    ASSERT_EQ(AppIDProblems().size(), 6u);
    EXPECT_NE(AppIDProblems()[0].find("[AI2]"), std::string::npos);
    EXPECT_NE(AppIDProblems()[1].find("MaxLen=twenty"), std::string::npos);
}

TEST_F(AppIDTest, MissingFileGivesNoIdentifiers) {
    // The result is 0 here too, so only the empty list shows that nothing was loaded.
    EXPECT_EQ(LoadAppIDs(dir_.file("none.def")), 0);
    EXPECT_TRUE(AppIDList().empty());
}

}  // namespace
