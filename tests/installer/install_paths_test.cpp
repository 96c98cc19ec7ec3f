/*
 * Checks the path helpers: joining, validating and resolving paths, creating folders, asking for
 * disk space, naming compressed files and rounding sizes. Most cases sit in tables of input and
 * expected result, and the disk tests work in a temporary folder. CompressedName also depends on
 * the shared engine settings, so its test initialises them before and after.
 */
#include "installer/install_engine.h"
#include "installer/install_paths.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::TempDir;

// Joining drops doubled and trailing separators but keeps a lone "/". An empty folder leaves the
// name as it is, so "x" stays relative.
TEST(InstallPaths, JoinPath) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"/A", "B", "/A/B"},      {"/", "", "/"},          {"/A/", "/B/", "/A/B"}, {"/A//B", "", "/A/B"},
        {"", "x", "x"},           {"", "/x", "/x"},        {"/A", "//B", "/A/B"},  {"/A/B/", "", "/A/B"},
        {"rel", "x/y/", "rel/x/y"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

// ValidatePath rewrites its argument in place when the path is accepted: outer quotes go, ".." is
// resolved and a trailing slash is dropped. For a refused path the table expects no particular
// text, hence the null pointers.
TEST(InstallPaths, NameRules) {
    struct Case {
        int rules;
        const char* path;
        bool ok;
        const char* rebuilt;
    };
    const Case cases[] = {
        {PATHRULES_SHORT, "/My Documents", false, nullptr},  // a blank
        {PATHRULES_SHORT, "/A..B", false, nullptr},
        {PATHRULES_LONG, "/A..B", true, "/A..B"},
        {PATHRULES_LONG, "/My Documents/Report [1]", true, "/My Documents/Report [1]"},
        {PATHRULES_SHORT, "/LABELS/DATA", true, "/LABELS/DATA"},
        {PATHRULES_SHORT, "/LABELS/DATA/", true, "/LABELS/DATA"},
        {PATHRULES_LONG, "/\"quoted\"/x", true, "/quoted/x"},
        {PATHRULES_LONG, "/a\"b\"/x", false, nullptr},
        {PATHRULES_LONG, "/a*b", false, nullptr},
        {PATHRULES_LONG, "/a\\b", false, nullptr},
        {PATHRULES_LONG, "/a|b", false, nullptr},
        {PATHRULES_LONG, "/a/../b", true, "/b"},
        {PATHRULES_LONG, "", false, nullptr},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(ValidatePath(c.rules, path), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(path, c.rebuilt) << c.path;
        }
    }

    std::string root;
    std::vector<std::string> names;
    std::string path = "/";
    ASSERT_TRUE(ValidatePath(PATHRULES_SHORT, path, &root, &names));
    EXPECT_EQ(root, "/");
    // The root yields one empty name, not an empty list, so code that takes the first name needs
    // no special case.
    EXPECT_EQ(names, std::vector<std::string>{""});
    EXPECT_TRUE(IsRootOnly("/"));
    EXPECT_FALSE(IsRootOnly("/DISK1"));

    // The volume's own rules: this file system takes long names.
    path = "/tmp/Report [1]";
    EXPECT_TRUE(IsValidPathName(path));
}

TEST(InstallPaths, FoldersOnDisk) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("Program/system"));
    EXPECT_EQ(ResolveLongPath(dir.path() + "/PROGRAM/SYSTEM"), dir.path() + "/Program/system");
    // If one part does not exist, the whole path comes back as given; even PROGRAM, which does
    // match a folder, keeps its case.
    EXPECT_EQ(ResolveLongPath(dir.path() + "/PROGRAM/missing"), dir.path() + "/PROGRAM/missing");
    EXPECT_EQ(GetShortPath(dir.path() + "/Program"), dir.path() + "/Program");

    std::string deep = dir.file("a/b c/d");
    EXPECT_TRUE(CreateFolderPath(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    testing_support::WriteFile(dir.file("file"), "x");
    // A plain file stands where a folder is needed, so creation fails.
    EXPECT_FALSE(CreateFolderPath(dir.file("file/below")));

    TDiskSpace space;
    // The path need not exist yet, which lets the space be asked for before a destination is
    // created. One unit is one byte here, so the counts are bytes.
    ASSERT_TRUE(GetPathDiskSpace(false, dir.file("not/yet/there"), space));
    EXPECT_EQ(space.SectorsPerCluster * space.BytesPerSector, 1);
    EXPECT_GT(space.TotalBytes, 0);
    EXPECT_EQ(DriveOfPath(dir.file("not/yet")), DriveOfPath(dir.path()));
    EXPECT_EQ(DriveOfPath("/"), "/");
    DropNetworkDrives();

    EXPECT_TRUE(IsValidDestination(dir.file("new/folder")));
    // Root may write to a folder whatever its mode, so the refusal can only be checked for other
    // users. The mode is restored afterwards so that the folder can be cleaned up.
    if (::geteuid() != 0) {
        std::filesystem::create_directories(dir.file("locked"));
        ::chmod(dir.file("locked").c_str(), 0555);
        EXPECT_FALSE(IsValidDestination(dir.file("locked/product")));
        ::chmod(dir.file("locked").c_str(), 0755);
    }
}

TEST(InstallPaths, CompressedNamesAndRounding) {
    InitInstallEngine();
    struct Case {
        const char* name;
        bool compressed;
        const char* stored;
    };
    const Case cases[] = {
        {"FILE.DLL", true, "FILE.DL_"}, {"FILE.DLL", false, "FILE.DLL"}, {"README", true, "README"},
        {"NAME.", true, "NAME."},       {"lib/x.so", true, "lib/x.s_"},   {"a.b/README", true, "a.b/README"},
    };
    // The last character of the extension becomes "_". A name without an extension stays
    // unchanged, and a dot in a folder name, as in a.b/README, does not count as one.
    for (const Case& c : cases) EXPECT_EQ(CompressedName(c.name, c.compressed), c.stored) << c.name;
    Engine().InstallKind = INSTALLKIND_WORKSTATION;
    // In a workstation installation the stored name stays plain even for a compressed file.
    // Initialising again keeps that setting from reaching later tests.
    EXPECT_EQ(CompressedName("FILE.DLL", true), "FILE.DLL");
    InitInstallEngine();

    EXPECT_EQ(RoundUp(0, 512), 0);
    EXPECT_EQ(RoundUp(1, 512), 512);
    EXPECT_EQ(RoundUp(512, 512), 512);
    // 5000000000 / 4096 is 1220703.125, so the result is 1220704 * 4096 = 5000003584; it also
    // shows that sizes beyond 32 bits work. Negative sizes give 0, and a unit of 0 returns the
    // size unchanged.
    EXPECT_EQ(RoundUp(5000000000LL, 4096), 5000003584LL);
    EXPECT_EQ(RoundUp(-100, 512), 0);
    EXPECT_EQ(RoundUp(7, 0), 7);

    std::string rest;
    EXPECT_TRUE(PathBelow("/a/x", "/a", rest));
    EXPECT_EQ(rest, "/x");
    // The match must end at a separator: "/ab" begins with "/a" but does not lie below it.
    EXPECT_FALSE(PathBelow("/ab/x", "/a", rest));
    EXPECT_TRUE(PathBelow("/a", "/a", rest));
    EXPECT_EQ(rest, "");
}
