/*
 * Checks how text from the installer's script becomes typed values: keywords, flag sets, integers,
 * versions, bracketed parameters, registry roots and file stamps. Most tests run a table of inputs
 * through one parser and print the input when a row fails. The tables concentrate on malformed
 * text, because these parsers answer it with a default, a zero value or false. The stamp tests
 * also format and compare the parsed results, so parsing, formatting and comparing are held to the
 * same two-second step.
 */
#include "installer/file_stamps.h"
#include "installer/script_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ScriptValues, KeywordsBooleansAndSets) {
    // Blanks inside the word go as well as those around it, so a keyword may be written in pieces.
    EXPECT_EQ(NormalizeKeyword(" reg write "), "REGWRITE");
    for (const char* text : {"TRUE", " true ", "True"}) EXPECT_TRUE(StrToBool(text)) << text;
    for (const char* text : {"", "1", "YES", "TRUEX"}) EXPECT_FALSE(StrToBool(text)) << text;
    EXPECT_STREQ(BoolToStr(false), "FALSE");

    struct Case {
        const char* text;
        uint32_t platforms;
        uint32_t attributes;
    };
    // Platform bits are 1 for Windows 3.x, 2 for 95 and 4 for NT, so "WIN95;WINNT" gives 2 + 4 = 6
    // and "win 3x;WINNT" gives 1 + 4 = 5. Both parsers read each text, which shows that words of
    // the other set add nothing.
    const Case cases[] = {
        {"WIN95;WINNT", 6, 0},
        {"win 3x;WINNT", 5, 0},
        {"WIN95;;WINNT", 2, 0},  // an empty element ends the list
        {"OS2;WINNT", 4, 0},     // other words are ignored
        {"SYSTEM;SHARED", 0, ATTR_SYSTEM | ATTR_SHARED},
        {"NONE;vital;REMOVEALL", 0, ATTR_VITAL | ATTR_REMOVEALL},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsePlatforms(c.text), c.platforms) << c.text;
        EXPECT_EQ(ParseAttributes(c.text), c.attributes) << c.text;
    }
    EXPECT_EQ(PlatformName(7), "Windows 3.1x/Win32s;Windows 95/98;Windows NT");
    EXPECT_EQ(ParseVersionCheck("version"), VERSIONCHECK_VERSION);
    EXPECT_EQ(ParseVersionCheck("DATE"), VERSIONCHECK_DATE);
    // A word that is not a known check means no check at all.
    EXPECT_EQ(ParseVersionCheck("size"), VERSIONCHECK_NONE);
    EXPECT_EQ(ParseOverwrite("always"), OVERWRITE_ALWAYS);
    EXPECT_EQ(ParseOverwrite("NEVER"), OVERWRITE_NEVER);
    EXPECT_EQ(ParseOverwrite(""), OVERWRITE_ASK);
}

TEST(ScriptValues, IntegersAreDecimalOrTheDefault) {
    struct Case {
        const char* text;
        int64_t expected;
    };
    // The whole text must be a number: a trailing letter, a hex prefix, a lone sign or a leading
    // blank gives the default, here 7.
    const Case cases[] = {{"12", 12}, {"-3", -3}, {"+4", 4}, {"", 7}, {"12a", 7}, {"0x10", 7}, {"-", 7}, {" 1", 7}};
    for (const Case& c : cases) EXPECT_EQ(StrToIntDef(c.text, 7), c.expected) << c.text;
}

TEST(ScriptValues, VersionsCompareByNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"1.2", "1.2.0.0", 0}, {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"", "0.0.0.0", 0},
        {"2.x.1", "2.0.1", 0}, {"1.2.3.4.9", "1.2.3.4", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VersionCompare(c.a, c.b), c.expected) << c.a << " vs " << c.b;

    struct Number {
        const char* version;
        int digits;
        int32_t expected;
    };
    // The parts' digits are strung together, then cut or filled with zeros to the wanted length:
    // "5.21.3" gives 5213, cut to 521, and "4" gives 400. A result of zero, like an empty version,
    // becomes -1.
    const Number numbers[] = {
        {"5.21.3", 3, 521}, {"4", 3, 400}, {"5.213", 2, 52}, {"0.0", 3, -1}, {"", 3, -1}, {"3.0.0.0", 4, 3000},
    };
    for (const Number& n : numbers) EXPECT_EQ(VersionToNumber(n.version, n.digits), n.expected) << n.version;
}

TEST(ScriptValues, BracketedParameters) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::string> params;
    };
    // Inside brackets "]]" stands for one "]", so "[a]]" never closes and fails, while "[a][b"
    // fails at its second parameter. A "[" inside a parameter is ordinary text, and text between
    // parameters is skipped.
    const Case cases[] = {
        {"[HKEY_CURRENT_USER\\Software][Name][a]]b]", true, {"HKEY_CURRENT_USER\\Software", "Name", "a]b"}},
        {"[a] text between [b]", true, {"a", "b"}},
        {"[][x[y]", true, {"", "x[y"}},
        {"[a][b", false, {"a"}},
        {"[a]]", false, {}},
        {"no brackets", true, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> params;
        EXPECT_EQ(ParseParam(c.text, params), c.ok) << c.text;
        // The list is compared only after a success; what a failed parse leaves in it is not
        // checked.
        if (c.ok) {
            EXPECT_EQ(params, c.params) << c.text;
        }
    }
}

TEST(ScriptValues, RegistryRoots) {
    HKEY root = 0;
    std::string path;
    ASSERT_TRUE(ParseRegistryRoot("hkey_local_machine\\SOFTWARE\\Brimvale", root, path));
    EXPECT_EQ(root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(path, "SOFTWARE\\Brimvale");
    for (const char* name : {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_USERS", "HKEY_PERFORMANCE_DATA",
                             "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"})
        EXPECT_TRUE(ParseRegistryRoot(std::string(name) + "\\x", root, path)) << name;
    // The short form of a root's name is refused.
    EXPECT_FALSE(ParseRegistryRoot("HKLM\\SOFTWARE", root, path));

    // The roots the store lacks parse, and never open.
    ASSERT_TRUE(ParseRegistryRoot("HKEY_DYN_DATA\\x", root, path));
    HKEY opened = 0;
    EXPECT_NE(RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &opened), ERROR_SUCCESS);
}

TEST(FileStamps, ReadAtFixedPositions) {
    struct Case {
        const char* text;
        const char* written;  // nullptr: the zero stamp
    };
    // Seconds are kept in steps of two, so 59 becomes 58. An impossible date gives the zero stamp,
    // whereas a field that is not a number falls back by itself: year 1997, hour 12, minute and
    // second 0.
    const Case cases[] = {
        {"2001-03-02 10:00:00", "2001-03-02 10:00:00"},
        {"2001-03-02 10:00:59", "2001-03-02 10:00:58"},  // an odd second is lowered
        {"  2001-03-02 10:00:01  ", "2001-03-02 10:00:00"},
        {"2001-03-02", nullptr},                          // a date without a time
        {"2001-13-02 10:00:00", nullptr},                 // month 13
        {"2001-02-40 10:00:00", nullptr},                 // day 40
        {"2001-02-29 10:00:00", nullptr},
        {"2000-02-29 10:00:00", "2000-02-29 10:00:00"},
        {"xxxx-03-02 10:00:00", "1997-03-02 10:00:00"},  // a field that is no number takes its default
        {"2001-03-02 hh:mm:ss", "2001-03-02 12:00:00"},
    };
    for (const Case& c : cases) {
        TFileStamp stamp = ParseFileStamp(c.text);
        if (!c.written) {
            EXPECT_TRUE(stamp.IsZero()) << c.text;
            EXPECT_EQ(FormatFileStamp(stamp), "") << c.text;
        } else {
            EXPECT_EQ(FormatFileStamp(stamp), c.written) << c.text;
        }
    }
}

TEST(FileStamps, EqualWithinTwoSeconds) {
    TFileStamp a = ParseFileStamp("2001-03-02 10:00:00");
    // Two seconds apart still counts as equal; four do not, and the sign tells which stamp is
    // earlier.
    EXPECT_EQ(CompareFileStamps(a, ParseFileStamp("2001-03-02 10:00:02")), 0);
    EXPECT_EQ(CompareFileStamps(a, ParseFileStamp("2001-03-02 10:00:04")), -1);
    EXPECT_EQ(CompareFileStamps(ParseFileStamp("2001-03-03 00:00:00"), a), 1);
    EXPECT_TRUE(SameFileStamp(a, a));
    ClearFileStamp(a);
    EXPECT_TRUE(a.IsZero());

    // A file's time shows as the local time it stands for, and goes back the same way.
    TFileStamp local = ParseFileStamp("2001-03-02 10:00:00");
    EXPECT_EQ(CompareFileStamps(StampFromFileTime(FileTimeFromStamp(local)), local), 0);
}
