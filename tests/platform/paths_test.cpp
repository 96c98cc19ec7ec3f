#include "platform/paths.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

TEST(Paths, AtomicWriteReplacesWholeFile) {
    TempDir dir;
    std::string f = dir.file("a/b/c.txt");
    ASSERT_TRUE(platform::WriteFileAtomically(f, "first"));
    ASSERT_TRUE(platform::WriteFileAtomically(f, "second"));
    EXPECT_EQ(testing_support::ReadFile(f), "second");
    EXPECT_FALSE(platform::WriteFileAtomically("/proc/no/such/file", "x"));
}

TEST(Paths, SettingsFolderFollowsTheEnvironment) {
    testing_support::ScopedSettingsFolder settings;
    EXPECT_EQ(platform::SettingsFolder(), settings.path());
}
