// The lock a print holds on the name of a file the printer chose: a second holder finds
// it busy, the name itself holds no file meanwhile, and the lock file goes with the lock,
// also one that a holder ended by SIGKILL left behind.
#include "platform/file_lock.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

using platform::FileLock;
using testing_support::FolderEntries;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(FileLock, ASecondHolderFindsTheNameBusyUntilTheFirstLetsGo) {
    TempDir dir;
    const std::string lock = platform::NameLockPath(dir.file("demo.pdf"));
    EXPECT_EQ(lock, dir.file(".demo.pdf.lock"));
    FileLock first, second;
    ASSERT_EQ(first.Take(lock), FileLock::Result::Held);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{".demo.pdf.lock"})
        << "the lock file stands beside the name, which holds no file";
    EXPECT_EQ(second.Take(lock), FileLock::Result::Busy);
    EXPECT_FALSE(second.IsHeld());

    first.Release();
    EXPECT_TRUE(FolderEntries(dir.path()).empty()) << "the lock file goes with the lock";
    EXPECT_EQ(second.Take(lock), FileLock::Result::Held);
    FileLock moved(std::move(second));
    EXPECT_TRUE(moved.IsHeld());
    EXPECT_EQ(first.Take(lock), FileLock::Result::Busy) << "the lock moves with the object";
}

// A holder killed while it held the lock leaves its lock file, held by nobody: the next
// run takes it as its own and removes it when it lets go. A file of someone else's under
// the lock's name that holds anything, or a link or a FIFO there, is never taken for one.
TEST(FileLock, ALockFileAKilledHolderLeftIsTakenAndGoes) {
    TempDir dir;
    const std::string lock = platform::NameLockPath(dir.file("demo.pdf"));
    // What a holder killed by SIGKILL leaves: its empty lock file, which nobody holds.
    WriteFile(lock, "");
    {
        FileLock next;
        EXPECT_EQ(next.Take(lock), FileLock::Result::Held);
    }
    EXPECT_FALSE(std::filesystem::exists(lock));

    WriteFile(lock, "someone's");
    {
        FileLock next;
        EXPECT_EQ(next.Take(lock), FileLock::Result::Held);
    }
    EXPECT_EQ(ReadFile(lock), "someone's") << "a file that holds anything stays";
    std::filesystem::remove(lock);
    ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    FileLock none;
    EXPECT_EQ(none.Take(lock), FileLock::Result::Unavailable);
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(dir.file("elsewhere"), lock);
    EXPECT_EQ(none.Take(lock), FileLock::Result::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere"))) << "no link is followed";
}

TEST(FileLock, AFileThatCannotBeOpenedHoldsNothing) {
    TempDir dir;
    FileLock lock;
    EXPECT_EQ(lock.Take(platform::NameLockPath(dir.file("missing/demo.pdf"))), FileLock::Result::Unavailable);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

}  // namespace
