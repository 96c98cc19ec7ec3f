#include "platform/paths.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

using testing_support::FolderEntries;
using testing_support::ReadFile;
using testing_support::ScopedFileSizeLimit;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(Paths, WindowsPathsMapOntoThisMachine) {
    TempDir dir;
    WriteFile(dir.file("Labels/Orders/A.lbl"), "x");
    setenv("BRIMVALE_DRIVE_Q", dir.path().c_str(), 1);
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"Q:\\LABELS\\orders\\a.LBL", dir.path() + "/Labels/Orders/A.lbl"},  // drive mapped, case matched
        {"q:/Labels/Orders/new.lbl", dir.path() + "/Labels/Orders/new.lbl"},  // missing file keeps its name
        {"Q:\\missing\\A.lbl", dir.path() + "/missing/A.lbl"},
        {"relative\\name.txt", "relative/name.txt"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::NativePath(c.in), c.out) << c.in;
    unsetenv("BRIMVALE_DRIVE_Q");
    EXPECT_EQ(platform::NativePath("Z:\\tmp"), "/tmp");  // unmapped drives sit on the root
}

// A whole file's bytes, none for a file that cannot be opened, nothing for a folder; a
// path that names nothing is named with the system's reason.
TEST(Paths, WholeFilesAreReadAndMissingOnesSayWhy) {
    TempDir dir;
    WriteFile(dir.file("Labels/a.lbl"), std::string("bytes\0\r\n", 8));
    EXPECT_EQ(platform::ReadFileBytes(dir.file("Labels/a.lbl")), std::string("bytes\0\r\n", 8));
    EXPECT_EQ(platform::ReadFileBytes(dir.file("Labels")), std::string());
    EXPECT_EQ(platform::ReadFileBytes(dir.file("gone.lbl")), std::nullopt);

    const testing_support::ScopedEnvironment drive("BRIMVALE_DRIVE_Q", dir.path());
    EXPECT_EQ(platform::MissingFileReason("Q:\\labels\\A.LBL"), "");
    EXPECT_EQ(platform::MissingFileReason("Q:\\labels"), "");
    EXPECT_EQ(platform::MissingFileReason("Q:\\gone\\a.lbl"), dir.path() + "/gone/a.lbl: No such file or directory");
}

TEST(Paths, AtomicWriteReplacesWholeFile) {
    TempDir dir;
    std::string f = dir.file("a/b/c.txt");
    ASSERT_TRUE(platform::WriteFileAtomically(f, "first"));
    ASSERT_TRUE(platform::WriteFileAtomically(f, "second"));
    EXPECT_EQ(testing_support::ReadFile(f), "second");
    EXPECT_FALSE(platform::WriteFileAtomically("/proc/no/such/file", "x"));
}

// Settings, templates and definition files are replaced through links and keep who may
// read them.
TEST(Paths, AtomicWriteGoesThroughLinksAndKeepsThePermissionBits) {
    TempDir dir;
    const std::string real = dir.file("shared/VORD.INI");
    WriteFile(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = dir.file("VORD.INI");
    fs::create_symlink("shared/VORD.INI", link);

    ASSERT_TRUE(platform::WriteFileAtomically(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(ReadFile(real), "new");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(dir.file("shared")), std::vector<std::string>{"VORD.INI"});
}

// A write past the file-size limit (a full disk) is a failure with its reason: the program
// goes on, the old file stays as it was and no temporary file is left behind.
TEST(Paths, AFailedAtomicWriteKeepsTheOldFileAndSaysWhy) {
    TempDir dir;
    const std::string file = dir.file("REGISTRY.DAT");
    WriteFile(file, "old");
    std::error_code reason;
    {
        ScopedFileSizeLimit limit(100);
        EXPECT_FALSE(platform::WriteFileAtomically(file, std::string(1000, 'x'), &reason));
    }
    EXPECT_EQ(reason, std::errc::file_too_large) << reason.message();
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"REGISTRY.DAT"});

    EXPECT_FALSE(platform::WriteFileAtomically(dir.file("REGISTRY.DAT/inside"), "x", &reason));
    EXPECT_EQ(reason, std::errc::not_a_directory) << reason.message();
}

TEST(Paths, SettingsFolderFollowsTheEnvironment) {
    testing_support::ScopedSettingsFolder settings;
    EXPECT_EQ(platform::SettingsFolder(), settings.path());
}
