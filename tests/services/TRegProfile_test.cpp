/*
 * Checks how TRegProfile reads and writes values kept in a user part and a machine part of the
 * registry, and what it answers when neither part can. The fixture fills both parts with raw
 * registry calls, and its tests then open profiles on one part, on both or on the key itself. The
 * two tests outside the fixture begin without stored values, so they can see which keys a profile
 * makes by itself. Every test holds a ScopedSettingsFolder from before its first registry call
 * until its end.
 */
#include "services/TRegProfile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using testing_support::ScopedSettingsFolder;

namespace {

constexpr char kKey[] = "Software\\Brimvale\\QK\\3.0";

// The size stored is that of the string, so a terminating zero is stored only where the caller
// puts one into bytes. A failed ASSERT_EQ leaves only this function; SetUp carries on with the
// next value.
void put(HKEY key, const char* name, uint32_t type, const std::string& bytes) {
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<uint32_t>(bytes.size())),
              ERROR_SUCCESS);
}

// Lowest byte first, as a DWORD lies in memory on a little-endian machine: 7 becomes 07 00 00 00,
// and -3 (0xFFFFFFFD) becomes FD FF FF FF.
std::string dword(uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// The caller closes the key. EXPECT_EQ is used because the ASSERT macros need a function that
// returns void.
HKEY machineKey(const char* sub) {
    HKEY k = 0;
    EXPECT_EQ(platform::CreateMachineKeyForSetup(sub, &k), ERROR_SUCCESS);
    return k;
}

// Creates the key if it is missing and opens it otherwise, so a handle from here does not prove
// that a profile made the section; use userKeyExists for that. The caller closes the key.
HKEY userKey(const char* sub) {
    HKEY k = 0;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, sub, 0, "", 0, KEY_READ | KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    return k;
}

// Opens and never creates, so asking leaves the registry unchanged.
bool userKeyExists(const char* sub) {
    HKEY k = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, sub, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

enum class Kind { UserWithFallback, UserOnly, Machine, NoSection };

// Settings as the installer and an earlier run left them.
class RegProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        HKEY user = userKey("Software\\Brimvale\\QK\\3.0\\DESKTOP");
        // Stored in both parts with different numbers, 7 here and 99 for the machine, so the
        // result shows which part answered.
        put(user, "Dword", REG_DWORD, dword(7));
        put(user, "Negative", REG_DWORD, dword(static_cast<uint32_t>(-3)));
        put(user, "Text25", REG_SZ, "25");
        put(user, "TwoDigits", REG_SZ, "42abc");
        put(user, "Blanks", REG_SZ, "  -17x");
        // The explicit length 3 keeps the zero; without it the string would end after "31".
        put(user, "WithZero", REG_SZ, std::string("31\0", 3));
        put(user, "Exactly20", REG_SZ, "00000000000000000020");
        // 21 bytes like TwentyOne below, but the last is the terminating zero. This one reads as
        // 20 and the other as not found, so the zero does not count towards the limit of 20
        // characters.
        put(user, "Exactly20Zero", REG_SZ, std::string("00000000000000000020\0", 21));
        put(user, "TwentyOne", REG_SZ, "000000000000000000021");
        put(user, "Long", REG_SZ, "1234567890123456789012345");
        put(user, "Letters", REG_SZ, "abc");
        // Only one byte is stored. GetInt is expected to give 5, so the bytes that are missing
        // from the int must count as zero.
        put(user, "Binary2", REG_BINARY, "\x05");
        put(user, "Binary8", REG_BINARY, std::string(8, '\x01'));
        put(user, "Str300", REG_SZ, std::string(300, 's'));
        // This text and the next lie on either side of the 512-byte limit of GetString.
        put(user, "Str512", REG_SZ, std::string(512, 'f'));
        put(user, "Str513", REG_SZ, std::string(513, 'g'));
        put(user, "Str10", REG_SZ, "0123456789");
        RegCloseKey(user);

        HKEY machine = machineKey("Software\\Brimvale\\QK\\3.0\\DESKTOP");
        put(machine, "Dword", REG_DWORD, dword(99));
        put(machine, "OnlyMachine", REG_DWORD, dword(11));
        put(machine, "MachineText", REG_SZ, "64");
        // A DWORD here and a text of 25 characters for the user: the fallback must work across
        // value types.
        put(machine, "Long", REG_DWORD, dword(5));
        put(machine, "Str513", REG_SZ, "machine text");
        put(machine, "MachineStr", REG_SZ, "from the machine");
        RegCloseKey(machine);

        // These values lie on the key above DESKTOP, where only a profile without a section finds
        // them.
        HKEY root = machineKey(kKey);
        put(root, "RootValue", REG_DWORD, dword(3));
        put(root, "RootText", REG_SZ, "root");
        RegCloseKey(root);
    }

    // GoogleTest builds a new fixture object for each test, so this member exists before SetUp
    // runs and goes only after the test body.
    ScopedSettingsFolder settings;
};

// A profile of the kind on section "desktop" (spelled otherwise than it was created).
struct Opened {
    explicit Opened(Kind kind)
        : profile(kind == Kind::NoSection ? nullptr : "desktop",
                  kind == Kind::UserWithFallback || kind == Kind::UserOnly, kind == Kind::UserWithFallback) {}
    TRegProfile profile;
};

}  // namespace

// The default -1 is stored nowhere, so it marks a value as not found. "Letters" therefore shows
// that a text without digits is found and counts as 0.
TEST_F(RegProfileTest, GetIntReadsNumbersTextsAndFallsBack) {
    struct Case {
        Kind kind;
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {Kind::UserWithFallback, "Dword", 7},          // the user part first
        {Kind::UserWithFallback, "dword", 7},          // names without regard to case
        {Kind::UserOnly, "Negative", -3},
        {Kind::UserWithFallback, "OnlyMachine", 11},   // missing for the user: the machine's
        {Kind::UserOnly, "OnlyMachine", -1},           // no fallback: the default
        {Kind::UserWithFallback, "MachineText", 64},   // a machine text through atol
        {Kind::UserOnly, "Text25", 25},
        {Kind::UserOnly, "TwoDigits", 42},
        {Kind::UserOnly, "Blanks", -17},
        {Kind::UserOnly, "WithZero", 31},              // stored with its terminating zero
        {Kind::UserOnly, "Exactly20", 20},
        {Kind::UserOnly, "Exactly20Zero", 20},
        {Kind::UserOnly, "TwentyOne", -1},             // longer than 20 characters: not found
        {Kind::UserOnly, "Long", -1},
        {Kind::UserWithFallback, "Long", 5},           // a too-long text gives way to the machine's number
        {Kind::UserOnly, "Letters", 0},                // atol of no digits
        {Kind::UserOnly, "Binary2", 5},
        {Kind::UserOnly, "Binary8", -1},               // larger than 4 bytes
        {Kind::UserWithFallback, "Missing", -1},
        {Kind::Machine, "Dword", 99},
        {Kind::Machine, "Text25", -1},
        {Kind::NoSection, "RootValue", 3},
        {Kind::NoSection, "Dword", -1},
    };
    for (const Case& c : cases) {
        Opened o(c.kind);
        EXPECT_EQ(o.profile.GetInt(c.name, -1), c.expected) << c.name << " kind " << static_cast<int>(c.kind);
    }
}

// A stored text that is too long keeps length - 1 characters, but a default that is too long keeps
// length: "0123456789" at 9 gives 8 characters, "default" at 3 gives "def".
TEST_F(RegProfileTest, GetStringCopiesCutsAndFallsBack) {
    struct Case {
        Kind kind;
        const char* name;
        int length;
        const char* def;
        std::string expected;
    };
    const Case cases[] = {
        {Kind::UserOnly, "Str300", 255, "", std::string(254, 's')},  // longer than length: length - 1
        {Kind::UserOnly, "Str10", 255, "dflt", "0123456789"},
        {Kind::UserOnly, "Str10", 10, "", "0123456789"},              // exactly length: whole
        {Kind::UserOnly, "Str10", 9, "", "01234567"},
        {Kind::UserOnly, "Str10", 0, "dflt", ""},
        {Kind::UserOnly, "Missing", 255, "dflt", "dflt"},
        {Kind::UserOnly, "Missing", 3, "default", "def"},             // the default cut to length
        {Kind::UserOnly, "Str512", 600, "", std::string(512, 'f')},
        {Kind::UserOnly, "Str513", 600, "dflt", "dflt"},              // larger than 512 bytes: not found
        {Kind::UserWithFallback, "Str513", 600, "dflt", "machine text"},
        {Kind::UserWithFallback, "MachineStr", 255, "", "from the machine"},
        {Kind::UserOnly, "MachineStr", 255, "dflt", "dflt"},
        {Kind::UserOnly, "WithZero", 255, "", "31"},
        {Kind::Machine, "MachineStr", 255, "", "from the machine"},
        {Kind::NoSection, "RootText", 255, "", "root"},
    };
    for (const Case& c : cases) {
        Opened o(c.kind);
        // One byte more than length, because a text of exactly length characters is copied whole:
        // "0123456789" at 10 puts its terminating zero at index 10.
        std::string buffer(static_cast<size_t>(c.length) + 1, 'X');
        // True is expected for the rows that fall back to the default too, so the result does not
        // tell whether the value was found.
        EXPECT_TRUE(o.profile.GetString(c.name, buffer.data(), c.length, c.def));
        EXPECT_EQ(std::string(buffer.c_str()), c.expected) << c.name << " length " << c.length;
    }
}

TEST_F(RegProfileTest, WritesGoToTheUserSectionOnly) {
    {
        // This profile is gone before the next one opens, so the values read back have passed
        // through the registry. The second one spells the section and the names in another case.
        TRegProfile p("MRU", true, false);
        p.WriteString("MRU0", "C:\\Labels\\a.lbl");
        p.WriteInt("Count", -5);
    }
    {
        TRegProfile p("mru", true, false);
        char buffer[11];
        std::memset(buffer, 'X', sizeof buffer);
        p.GetString("mru0", buffer, 10, "");
        EXPECT_STREQ(buffer, "C:\\Labels");  // 15 characters into 10: cut to 9
        EXPECT_EQ(p.GetInt("COUNT", 0), -5);
    }
    // Text without its terminating zero, integers as 4-byte DWORDs.
    HKEY k = userKey("Software\\Brimvale\\QK\\3.0\\MRU");
    // With a null data pointer RegQueryValueEx reports only type and size, which is all that is
    // compared here.
    uint32_t type = 0, size = 0;
    ASSERT_EQ(RegQueryValueEx(k, "MRU0", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 15u);
    ASSERT_EQ(RegQueryValueEx(k, "Count", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    RegCloseKey(k);

    // A profile in the machine part, or on the key itself, writes nothing anywhere.
    for (Kind kind : {Kind::Machine, Kind::NoSection}) {
        {
            Opened o(kind);
            o.profile.WriteInt("Written", 1);
            o.profile.WriteString("WrittenText", "x");
        }
        Opened check(kind);
        EXPECT_EQ(check.profile.GetInt("Written", -1), -1);
        // A stored "x" would read as 0, as "Letters" does, so -1 proves that the text is absent.
        EXPECT_EQ(check.profile.GetInt("WrittenText", -1), -1);
    }

    // Read only on request: the write is dropped.
    {
        // The fourth argument false makes the profile read only. The -5 expected below comes from
        // the first block of this test.
        TRegProfile p("MRU", true, false, false);
        p.WriteInt("Count", 9);
        EXPECT_EQ(p.GetInt("Count", 0), -5);
    }
}

// A run that only reads its settings leaves the user part as it was: a section is made by
// its first write.
TEST(RegProfile, TheFirstWriteCreatesTheUserSection) {
    ScopedSettingsFolder settings;
    EXPECT_FALSE(userKeyExists("Software\\Brimvale\\QK\\3.0"));
    {
        TRegProfile p("GRID", true, false);
        EXPECT_EQ(p.GetInt("Visible", 7), 7);
    }
    // Looks at the key above the section: reading made neither of them.
    EXPECT_FALSE(userKeyExists("Software\\Brimvale\\QK\\3.0"));
    {
        TRegProfile p("GRID", true, false);
        EXPECT_TRUE(p.WriteInt("Visible", 1));
        EXPECT_EQ(p.GetInt("Visible", 7), 1);
    }
    EXPECT_TRUE(userKeyExists("Software\\Brimvale\\QK\\3.0\\grid"));
    // A section outside the user part is not created in either part.
    { TRegProfile p("Special", false, false); }
    EXPECT_FALSE(userKeyExists("Software\\Brimvale\\QK\\3.0\\Special"));
    HKEY k = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

// Neither part has any key here, so even the profile with fallback runs through to the caller's
// default.
TEST(RegProfile, MissingMachinePartGivesDefaults) {
    ScopedSettingsFolder settings;
    for (Kind kind : {Kind::UserWithFallback, Kind::Machine, Kind::NoSection}) {
        Opened o(kind);
        EXPECT_EQ(o.profile.GetInt("MultipleUse", 4), 4);
        // "English" has exactly 7 characters, so it fits uncut and its zero takes the eighth byte.
        char buffer[8];
        o.profile.GetString("Language", buffer, 7, "English");
        EXPECT_STREQ(buffer, "English");
    }
    HKEY k = 0;
    // Opening and reading the profiles must not have created the machine key.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}
