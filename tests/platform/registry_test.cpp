/*
 * Tests the registry calls as the program uses them: keys and values in memory handles, kept on
 * disk in one text file for each root. Tests make their own temporary settings folder, change keys
 * through the small helpers, and then look at the result through a handle, in the stored file, or
 * both. The folder object has to outlive the calls made in its scope, because the file of
 * HKEY_CURRENT_USER is looked for in it. Several tests write that file by hand to check how
 * foreign, damaged, unreadable or mangled content is taken.
 */
#include "platform/registry.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

using testing_support::ReadFile;
using testing_support::ScopedSettingsFolder;
using testing_support::WriteFile;

namespace {

// Gives back 0 when the call fails, since the handle starts at 0 and the tests expect a failed
// call to leave it so. The error itself is lost unless the caller passes result, so tests that
// expect a refusal pass it and check both.
HKEY create(HKEY parent, const char* sub, uint32_t access = KEY_READ | KEY_WRITE, int32_t* result = nullptr) {
    HKEY key = 0;
    int32_t r = RegCreateKeyEx(parent, sub, 0, "", REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    if (result) *result = r;
    return key;
}

// Stores exactly the bytes given and adds no closing zero, so "25" goes in as two bytes. A failed
// ASSERT_EQ returns from this helper only: the test is marked as failed but runs on after the
// call.
void setBytes(HKEY key, const char* name, uint32_t type, const std::string& bytes) {
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<uint32_t>(bytes.size())),
              ERROR_SUCCESS);
}

// The value's type and bytes, or the error as the type with no bytes.
struct Read {
    int32_t result = ERROR_SUCCESS;
    uint32_t type = REG_NONE;
    std::string bytes;
};

// Asks twice: first with no buffer to learn the type and size, then with a buffer of that size. An
// error of the first call comes back at once with bytes left empty, so a caller that compares only
// bytes cannot tell an error from an empty value and should check result as well.
Read query(HKEY key, const char* name) {
    Read out;
    uint32_t size = 0;
    out.result = RegQueryValueEx(key, name, nullptr, &out.type, nullptr, &size);
    if (out.result != ERROR_SUCCESS) return out;
    out.bytes.assign(size, '\0');
    out.result = RegQueryValueEx(key, name, nullptr, &out.type, reinterpret_cast<uint8_t*>(out.bytes.data()), &size);
    return out;
}

// Lists the names in the order of their index. Any error ends the loop, not just the end of the
// list, so a dead handle gives an empty list, and a name too long for the buffer would cut the
// list short at that point.
std::vector<std::string> subKeys(HKEY key) {
    std::vector<std::string> names;
    char name[256];
    for (uint32_t i = 0;; ++i) {
        // Set anew for each name, because the call replaces the buffer's size with the length of
        // the name it found. Left outside the loop, a short name would make the next, longer one
        // fail.
        uint32_t size = sizeof name;
        if (RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, size);
    }
    return names;
}

// Works as subKeys does, with the same end at the first error, but over the values of the key. The
// default value would be listed under its empty name.
std::vector<std::string> valueNames(HKEY key) {
    std::vector<std::string> names;
    char name[256];
    for (uint32_t i = 0;; ++i) {
        uint32_t size = sizeof name;
        if (RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, size);
    }
    return names;
}

std::string userFile(const ScopedSettingsFolder& s) { return s.path() + "/HKEY_CURRENT_USER.reg"; }

// The length is given because the text holds zero bytes: without it the string would end after the
// first byte. The low byte comes first, so these four bytes are the number 7.
const std::string kDword7("\x07\x00\x00\x00", 4);

}  // namespace

TEST(Registry, NamesMatchWithoutRegardToCaseAndKeepTheirSpelling) {
    ScopedSettingsFolder settings;
    HKEY k = create(HKEY_CURRENT_USER, "Software\\Brimvale\\QK\\3.0");
    ASSERT_NE(k, 0u);
    setBytes(k, "MixedName", REG_SZ, "one");
    setBytes(k, "MIXEDNAME", REG_SZ, "two");  // the same value, spelling kept

    HKEY again = 0;
    // The path differs from the created one in case and has a backslash at both ends, none of
    // which may matter.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\SOFTWARE\\brimvale\\qk\\3.0\\", 0, KEY_READ, &again), ERROR_SUCCESS);
    EXPECT_EQ(query(again, "mixedname").bytes, "two");
    // One name and not two: the second write replaced the bytes of the first value but left the
    // spelling it was created with.
    EXPECT_EQ(valueNames(again), std::vector<std::string>{"MixedName"});

    HKEY sw = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ, &sw), ERROR_SUCCESS);
    EXPECT_EQ(subKeys(sw), std::vector<std::string>{"Brimvale"});
    uint32_t disposition = 0;
    HKEY same = 0;
    // Creating a key that exists under another spelling has to open it. The disposition tells the
    // two outcomes apart, and the count of subkeys below shows that no twin was added.
    ASSERT_EQ(RegCreateKeyEx(sw, "BRIMVALE", 0, "", 0, KEY_READ, nullptr, &same, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(subKeys(sw).size(), 1u);

    for (HKEY h : {k, again, sw, same}) EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    // No handle is opened between the closing and these checks, so the number of k cannot have
    // been given to another key in the meantime.
    EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
    EXPECT_EQ(query(k, "MixedName").result, ERROR_INVALID_HANDLE);
}

TEST(Registry, ValuesKeepTheirBytesAndSizes) {
    ScopedSettingsFolder settings;
    HKEY k = create(HKEY_CURRENT_USER, "Types");
    // A text value keeps the size it was set with: two bytes without a closing zero, three with
    // one. Neither form may be turned into the other.
    setBytes(k, "NoZero", REG_SZ, "25");
    setBytes(k, "WithZero", REG_SZ, std::string("25\0", 3));
    setBytes(k, "Count", REG_DWORD, kDword7);
    setBytes(k, "Blob", REG_BINARY, std::string("\x00\xff\x25", 3));
    setBytes(k, nullptr, REG_SZ, "default");

    EXPECT_EQ(query(k, "NoZero").bytes, "25");
    EXPECT_EQ(query(k, "WithZero").bytes, std::string("25\0", 3));
    // The default value was set under a null name and is read under an empty one; both have to
    // mean the same value.
    EXPECT_EQ(query(k, "").bytes, "default");

    uint8_t small[2];
    uint32_t size = sizeof small;
    uint32_t type = REG_NONE;
    EXPECT_EQ(RegQueryValueEx(k, "Count", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(type, REG_DWORD);  // the type comes back even when the buffer is too small
    // On ERROR_MORE_DATA the size is the one needed, 4 bytes for the DWORD, not the 2 offered, so
    // that a caller can enlarge its buffer and ask again.
    EXPECT_EQ(size, 4u);
    // A buffer without a size is refused, as the call could not know how much it may write.
    EXPECT_EQ(RegQueryValueEx(k, "Count", nullptr, &type, small, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(query(k, "missing").result, ERROR_FILE_NOT_FOUND);

    // Too small for the first name. The needed size then counts the closing zero, 6 + 1 = 7, while
    // on success the returned length leaves it out, which is what subKeys and valueNames build
    // their strings on.
    char name[4];
    uint32_t nameSize = sizeof name;
    EXPECT_EQ(RegEnumValue(k, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(nameSize, 7u);  // "NoZero" and its zero
    nameSize = sizeof name;
    // Five values were set, the default one included, so their indexes run from 0 to 4 and 5 is
    // the first past the end.
    EXPECT_EQ(RegEnumValue(k, 5, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(k);
}

// Writes values that are hard to put into a line of text, then loads a copy of the file from
// another folder, so the results can come only from what the file says.
TEST(Registry, EveryValueSurvivesAFreshLoadFromItsFile) {
    // The literal is split before the "e" because a hex escape takes every hex digit that follows,
    // and "\xdf" would swallow it. The length counts all 40 bytes, among them quotes, a line end,
    // a percent sign, two bytes above 0x7F and a control byte.
    const std::string awkward("100% \"quoted\" C:\\Labels\\[x].lbl\r\nGr\xf6\xdf" "e\t\x01", 40);
    // Holds the quote and the equals sign that separate a name from its data in the file, so a
    // reader that looks for the first of either would cut the name short.
    const std::string awkwardName("na\"me=%[]\\ \xe9");
    std::string saved;
    {
        ScopedSettingsFolder settings;
        // Brackets and a percent sign in a key name clash with the marks of a key line and of an
        // escape.
        HKEY k = create(HKEY_CURRENT_USER, "Software\\A [b]\\%c");
        setBytes(k, awkwardName.c_str(), REG_SZ, awkward);
        setBytes(k, "Count", REG_DWORD, kDword7);
        setBytes(k, "Empty", REG_BINARY, "");
        setBytes(k, "Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
        // A DWORD of two bytes. The eight digits of a dword: line stand for four bytes, so the
        // short value needs a form that keeps its length as well as its type.
        setBytes(k, "Short", REG_DWORD, "\x01\x02");
        RegCloseKey(k);
        // A key with neither values nor subkeys has only its own line in the file to be remembered
        // by.
        create(HKEY_CURRENT_USER, "Software\\EmptyKey");
        // Read inside the block, while the first folder is still in place.
        saved = ReadFile(userFile(settings));
    }
    // Another folder holds a copy of the file: nothing of the first is in memory for it.
    ScopedSettingsFolder fresh;
    WriteFile(userFile(fresh), saved);
    HKEY k = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\a [B]\\%C", 0, KEY_READ, &k), ERROR_SUCCESS);
    struct Case {
        const char* name;
        uint32_t type;
        std::string bytes;
    };
    const Case cases[] = {
        {awkwardName.c_str(), REG_SZ, awkward},
        {"Count", REG_DWORD, kDword7},
        {"Empty", REG_BINARY, ""},
        {"Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
        {"Short", REG_DWORD, "\x01\x02"},
    };
    for (const Case& c : cases) {
        Read r = query(k, c.name);
        EXPECT_EQ(r.result, ERROR_SUCCESS) << c.name;
        EXPECT_EQ(r.type, c.type) << c.name;
        EXPECT_EQ(r.bytes, c.bytes) << c.name;
    }
    HKEY empty = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\EmptyKey", 0, KEY_READ, &empty), ERROR_SUCCESS);
    // A whole DWORD is written as a number and not as bytes: 07 00 00 00 becomes 00000007, with
    // the high digits first.
    EXPECT_NE(saved.find("\"Count\"=dword:00000007"), std::string::npos) << saved;
}

TEST(Registry, ChangesOnDiskAreSeenByTheNextCall) {
    ScopedSettingsFolder settings;
    HKEY k = create(HKEY_CURRENT_USER, "Software\\QK");
    setBytes(k, "Count", REG_DWORD, kDword7);
    // Replaces the file under an open handle. The handle has to find its key in the new content
    // without being opened again: Count goes from 7 to 0x2a, and Name appears.
    WriteFile(userFile(settings), "[Software\\QK]\n\"Count\"=dword:0000002a\n\"Name\"=\"from the file\"\n");
    EXPECT_EQ(query(k, "Count").bytes, std::string("\x2a\0\0\0", 4));
    EXPECT_EQ(query(k, "name").bytes, "from the file");
    RegCloseKey(k);
}

// A settings file as any editor writes it: with the mark of UTF-8 before it, and lines
// ended by CR LF, LF or a CR alone, each reads the same.
TEST(Registry, EveryLineEndAndTheMarkReadTheSame) {
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
        for (const char* end : {"\r\n", "\n", "\r"}) {
            // Tells the three line ends apart: LF by its first character, CR LF by having a second
            // one. For CR alone end[1] is the closing zero, which is still part of the string.
            SCOPED_TRACE(std::string(*mark ? "mark, " : "") + (*end == '\n' ? "LF" : end[1] ? "CR LF" : "CR"));
            ScopedSettingsFolder settings;
            // The first key line follows the mark directly, so a mark read as text would hide that
            // line and lose Count with it. The doubled line end makes an empty line between the
            // two keys, which for CR means two in a row.
            WriteFile(userFile(settings), std::string(mark) + "[Software\\QK]" + end + "\"Count\"=dword:0000002a" +
                                              end + end + "[Software\\QK\\Sub]" + end + "\"Name\"=\"from the file\"" +
                                              end);
            HKEY k = create(HKEY_CURRENT_USER, "Software\\QK", KEY_READ);
            EXPECT_EQ(query(k, "Count").bytes, std::string("\x2a\0\0\0", 4));
            EXPECT_EQ(subKeys(k), std::vector<std::string>{"Sub"});
            HKEY sub = create(k, "Sub", KEY_READ);
            EXPECT_EQ(query(sub, "Name").bytes, "from the file");
            RegCloseKey(sub);
            RegCloseKey(k);
        }
    }
}

// Setting a value to what it holds writes nothing: the file, which every write
// replaces, keeps its inode; a new value, type or name is written as always.
TEST(Registry, SettingTheSameValueLeavesTheFileAlone) {
    ScopedSettingsFolder settings;
    HKEY k = create(HKEY_CURRENT_USER, "Software\\QK");
    setBytes(k, "Count", REG_DWORD, kDword7);
    // Gives 0 when the file cannot be found. The loop rules that out before each step, since two
    // zeros would otherwise pass for a file left alone.
    const auto inode = [&] {
        struct stat file {};
        return ::stat(userFile(settings).c_str(), &file) == 0 ? file.st_ino : ino_t(0);
    };
    const std::string eight("\x08\x00\x00\x00", 4);
    struct Step {
        const char* name;
        uint32_t type;
        std::string bytes;
        bool writes;
    };
    // The order counts, as each step starts from what the one before left. The first repeats 7
    // under another case; then the type changes with the same bytes, the bytes change from 7 to 8,
    // and a new name is added. The last repeats that name in capitals and must write nothing.
    const Step steps[] = {
        {"count", REG_DWORD, kDword7, false}, {"Count", REG_BINARY, kDword7, true},
        {"Count", REG_BINARY, eight, true},   {"Other", REG_BINARY, eight, true},
        {"OTHER", REG_BINARY, eight, false},
    };
    for (const Step& step : steps) {
        const ino_t before = inode();
        ASSERT_NE(before, ino_t(0));
        setBytes(k, step.name, step.type, step.bytes);
        EXPECT_EQ(inode() != before, step.writes) << step.name << " " << step.type;
        EXPECT_EQ(query(k, step.name).bytes, step.bytes);
        EXPECT_EQ(query(k, step.name).type, step.type);
    }
    RegCloseKey(k);
}

TEST(Registry, DeleteTreeAndValue) {
    ScopedSettingsFolder settings;
    HKEY root = create(HKEY_CURRENT_USER, "Root");
    // One call makes A, B and C, as the missing keys on the way are created too.
    HKEY deep = create(root, "A\\B\\C");
    setBytes(deep, "v", REG_DWORD, kDword7);
    HKEY a = create(root, "A");
    setBytes(a, "keep", REG_SZ, "x");
    setBytes(a, "drop", REG_SZ, "y");

    EXPECT_EQ(RegDeleteValue(a, "DROP"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(a, "drop"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTree(root, "a\\b"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(root, "a\\b"), ERROR_FILE_NOT_FOUND);
    // The handle to C is still open, but its key went with the tree above it. The error says that
    // the key was deleted, which differs from the ERROR_INVALID_HANDLE of a closed handle.
    EXPECT_EQ(query(deep, "v").result, ERROR_KEY_DELETED);
    EXPECT_TRUE(subKeys(a).empty());
    EXPECT_EQ(valueNames(a), std::vector<std::string>{"keep"});

    EXPECT_EQ(RegDeleteTree(a, nullptr), ERROR_SUCCESS);  // empties the key, keeps it
    EXPECT_TRUE(valueNames(a).empty());
    EXPECT_EQ(subKeys(root), std::vector<std::string>{"A"});
    // Searched without the closing bracket, so a line left for B or for anything below it, such as
    // C, would be found.
    EXPECT_EQ(ReadFile(userFile(settings)).find("[Root\\A\\B"), std::string::npos);
    for (HKEY h : {root, deep, a}) RegCloseKey(h);
}

TEST(Registry, ARootLeftWithNoKeysLeavesNoFile) {
    ScopedSettingsFolder settings;
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Vendor");
    setBytes(key, "v", REG_SZ, "x");
    ASSERT_TRUE(std::filesystem::exists(userFile(settings)));

    EXPECT_EQ(RegDeleteValue(key, "v"), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(userFile(settings))) << "an empty key is still a key";
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software"), ERROR_SUCCESS);
    // The folder must be wholly empty: neither the root file nor any helper file may stay behind.
    EXPECT_EQ(testing_support::FolderEntries(settings.path()), std::vector<std::string>{});
    HKEY gone = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    // Vendor was deleted along with Software above it, so its open handle reports the deletion and
    // not a missing value.
    EXPECT_EQ(query(key, "v").result, ERROR_KEY_DELETED);

    // With the file gone, creating a key has to write a new one.
    HKEY again = create(HKEY_CURRENT_USER, "Software");
    EXPECT_NE(ReadFile(userFile(settings)).find("[Software]"), std::string::npos);
    for (HKEY h : {key, again}) RegCloseKey(h);
}

TEST(Registry, MachinePartIsReadOnlyButForSetup) {
    ScopedSettingsFolder settings;
    int32_t r = 0;
    EXPECT_EQ(create(HKEY_LOCAL_MACHINE, "Software\\Brimvale", KEY_READ, &r), 0u);
    EXPECT_EQ(r, ERROR_ACCESS_DENIED);  // a missing key cannot be created there

    HKEY setup = 0;
    // This call gives a handle with the right to write below the machine root, where the ordinary
    // create call was just refused. The keys made through it are what the rest of the test reads.
    ASSERT_EQ(platform::CreateMachineKeyForSetup("Software\\Brimvale\\QK\\3.0", &setup), ERROR_SUCCESS);
    setBytes(setup, "NumVerixModules", REG_DWORD, kDword7);
    // The right to write passes down: a key created through the setup handle can be written as
    // well.
    HKEY below = create(setup, "Verixs");
    setBytes(below, "VerixFile0", REG_SZ, "mod10.so");

    HKEY read = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\brimvale\\qk\\3.0", 0, KEY_READ, &read), ERROR_SUCCESS);
    EXPECT_EQ(query(read, "numverixmodules").bytes, kDword7);
    const uint8_t one = 1;
    EXPECT_EQ(RegSetValueEx(read, "x", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(read, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "x", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);

    HKEY write = 0;
    // The refusal comes at opening and not at the first write, although the key exists and could
    // be read.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Brimvale\\QK\\3.0", 0, KEY_READ | KEY_WRITE, &write),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(write, 0u);
    EXPECT_EQ(create(HKEY_LOCAL_MACHINE, "Software\\Brimvale\\QK\\3.0", KEY_ALL_ACCESS, &r), 0u);
    EXPECT_EQ(r, ERROR_ACCESS_DENIED);
    // An existing key opens for reading through the create call.
    HKEY existing = create(read, "VERIXS", KEY_READ, &r);
    EXPECT_EQ(r, ERROR_SUCCESS);
    EXPECT_EQ(query(existing, "VerixFile0").bytes, "mod10.so");

    // Rights of a user key follow the access it was opened with.
    HKEY user = create(HKEY_CURRENT_USER, "Software\\Brimvale");
    HKEY readOnly = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(readOnly, "x", 0, REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
    // What counts is the parent's handle. It was opened for reading, so a new key below it is
    // refused even though the new key itself asks only for reading.
    EXPECT_EQ(create(readOnly, "New", KEY_READ, &r), 0u);
    EXPECT_EQ(r, ERROR_ACCESS_DENIED);
    for (HKEY h : {setup, below, read, existing, user, readOnly}) RegCloseKey(h);
}

TEST(Registry, DamagedFileKeepsWhatItCanReadAndIsKeptAside) {
    ScopedSettingsFolder settings;
    // Good keeps Count and Text, the latter despite its different line end. Dropped are a number
    // with wrong digits, a wrong escape, a name without its closing quote and a stray line. The
    // key lines [Broken and [Other%4] are bad themselves, so the values below them are dropped too
    // and not added to the key before. In Sub the half byte at the end spoils Bytes, while Fine is
    // whole.
    const std::string damaged =
        "; comment\n"
        "[Good]\n"
        "\"Count\"=dword:0000000c\n"
        "\"BadDword\"=dword:xyz\n"
        "\"BadEscape\"=\"%zz\"\n"
        "\"Unclosed=\"text\"\n"
        "garbage line\n"
        "\"Text\"=\"kept\"\r\n"
        "[Broken\n"
        "\"Lost\"=\"under a broken key line\"\n"
        "[Other%4]\n"
        "\"AlsoLost\"=hex:01\n"
        "[Good\\Sub]\n"
        "\"Bytes\"=hex:01,0\n"
        "\"Fine\"=hex(7):61,00,00\n";
    WriteFile(userFile(settings), damaged);
    HKEY k = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Good", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    EXPECT_EQ(valueNames(k), (std::vector<std::string>{"Count", "Text"}));
    EXPECT_EQ(query(k, "Text").bytes, "kept");
    HKEY sub = create(k, "Sub");
    EXPECT_EQ(valueNames(sub), std::vector<std::string>{"Fine"});
    // Neither Broken nor Other may appear, not even as an empty key.
    EXPECT_EQ(subKeys(HKEY_CURRENT_USER), std::vector<std::string>{"Good"});

    setBytes(k, "New", REG_SZ, "x");  // the first write keeps the damaged file aside
    // Compared with the whole original text, so the lines the load dropped can still be found in
    // the copy.
    EXPECT_EQ(ReadFile(userFile(settings) + ".damaged"), damaged);
    RegCloseKey(sub);
    RegCloseKey(k);
}

// A root file that is there but cannot be read counts as empty and is never written
// over: a write fails, saying why, and the file keeps everything it holds.
TEST(Registry, AFileThatCannotBeReadIsNotWrittenOver) {
    ScopedSettingsFolder settings;
    const std::string file = userFile(settings);
    const std::string stored = "[Software\\Recent]\n\"File1\"=\"/srv/labels/kept.lbl\"\n";
    WriteFile(file, stored);
    // Opens the folder to the child, so that the file's own rights are what stops it and not the
    // way there.
    std::filesystem::permissions(settings.path(), std::filesystem::perms::all);
    // Unreadable for the child: the superuser's own file, or one without any rights.
    std::filesystem::permissions(file, ::geteuid() == 0
                                           ? std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                                           : std::filesystem::perms::none);
    // The child's work comes back as one number, different for each check, so a failure shows
    // which one it was: 1 for the open, 2 for the create, 3 for the reason.
    const int result = testing_support::RunWithoutPrivileges([] {
        HKEY key = 0;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Recent", 0, KEY_READ, &key) != ERROR_FILE_NOT_FOUND) return 1;
        int32_t r = 0;
        // Creating the key needs a write to the file, which is where the refusal shows up. The
        // handle must stay 0.
        key = create(HKEY_CURRENT_USER, "Software\\Recent", KEY_READ | KEY_WRITE, &r);
        if (r != ERROR_WRITE_FAULT || key != 0) return 2;
        const std::string failure = platform::LastRegistryWriteFailure();
        if (failure.find("HKEY_CURRENT_USER.reg cannot be read (Permission denied), so it is not written over") ==
            std::string::npos)
            return 3;
        return 0;
    });
    // The rights are given back before the check, as the test itself may not be able to read the
    // file without them.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(file), stored);
    // A file that cannot be read is not treated as a damaged one, so no copy is set aside.
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
}

// So is a FIFO or a folder in the file's place: a read would wait for good or find
// nothing, and a write would put a file where it stands.
TEST(Registry, AFifoOrAFolderInPlaceOfTheFileIsNotWrittenOver) {
    struct Case {
        bool fifo;
        const char* reason;
    };
    for (const Case c : {Case{true, "it is a FIFO, not a file"}, Case{false, "Is a directory"}}) {
        SCOPED_TRACE(c.reason);
        ScopedSettingsFolder settings;
        const std::string file = userFile(settings);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(file);
        }
        int32_t r = 0;
        // The root counts as empty, so the key is new and has to be written, which brings up the
        // error.
        const HKEY key = create(HKEY_CURRENT_USER, "Software\\Recent", KEY_READ | KEY_WRITE, &r);
        EXPECT_EQ(r, ERROR_WRITE_FAULT);
        EXPECT_EQ(key, HKEY(0));
        EXPECT_NE(platform::LastRegistryWriteFailure().find("HKEY_CURRENT_USER.reg cannot be read (" +
                                                            std::string(c.reason) + "), so it is not written over"),
                  std::string::npos)
            << platform::LastRegistryWriteFailure();
        // Checks the kind and not just the name: a write that replaced the FIFO or the folder
        // would leave a plain file here.
        EXPECT_TRUE(c.fifo ? std::filesystem::is_fifo(file) : std::filesystem::is_directory(file));
    }
}

TEST(Registry, MangledFilesNeverCrashTheLoad) {
    ScopedSettingsFolder settings;
    HKEY k = create(HKEY_CURRENT_USER, "Software\\Brimvale\\QK\\3.0\\DESKTOP");
    setBytes(k, "Name", REG_SZ, "a 100% \"text\"");
    setBytes(k, "Count", REG_DWORD, kDword7);
    setBytes(k, "Blob", REG_BINARY, "\x01\x02\x03");
    RegCloseKey(k);
    const std::string good = ReadFile(userFile(settings));

    // Each round cuts, flips and inserts bytes of a good file, then walks what loads.
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // A fixed seed gives the same 300 files on every run, so a round that fails can be repeated.
    std::mt19937 random(3);
    const std::string noise = "[]\\\"%=@:,;x0f\r\n\xff";
    for (int round = 0; round < 300; ++round) {
        // The + 1 lets the cut keep the whole file as well as nothing at all.
        std::string text = good.substr(0, random() % (good.size() + 1));
        // Overwrites up to four bytes with characters that mean something to the format. An empty
        // text is left out, as the remainder by its size would divide by zero.
        for (int i = 0; i < 4 && !text.empty(); ++i) text[random() % text.size()] = noise[random() % noise.size()];
        text.insert(random() % (text.size() + 1), 1, noise[random() % noise.size()]);
        WriteFile(userFile(settings), text);
        // Moves the time of each round's file a further second ahead, so that files written within
        // one tick of the clock still differ in time.
        std::filesystem::last_write_time(userFile(settings),
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(round));
        // Walks the whole tree with a stack of open handles in place of recursion, starting at the
        // root.
        std::vector<HKEY> open{HKEY_CURRENT_USER};
        while (!open.empty()) {
            HKEY key = open.back();
            open.pop_back();
            // Whatever survives the damage must be consistent: a name that is listed can also be
            // read, and below, a subkey that is listed can be opened.
            for (const std::string& v : valueNames(key)) EXPECT_EQ(query(key, v.c_str()).result, ERROR_SUCCESS);
            for (const std::string& name : subKeys(key)) {
                HKEY sub = 0;
                ASSERT_EQ(RegOpenKeyEx(key, name.c_str(), 0, KEY_READ, &sub), ERROR_SUCCESS) << text;
                open.push_back(sub);
            }
            RegCloseKey(key);
        }
    }
    // Puts the former handler back, or the messages of later tests would be swallowed too.
    qInstallMessageHandler(previous);
}
