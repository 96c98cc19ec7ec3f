// The lock a print holds on a file whose name the printer chose: a second holder finds
// it busy, and a file that only the lock made goes when the lock is given up.
#include "platform/file_lock.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::FileLock;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(FileLock, ASecondHolderFindsTheFileBusyUntilTheFirstLetsGo) {
    TempDir dir;
    const std::string file = dir.file("demo.pdf");
    FileLock first, second;
    ASSERT_EQ(first.Take(file), FileLock::Result::Held);
    EXPECT_TRUE(std::filesystem::exists(file)) << "the lock holds the name with an empty file";
    EXPECT_EQ(second.Take(file), FileLock::Result::Busy);
    EXPECT_FALSE(second.IsHeld());

    first.Release();
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing was written: the empty file goes";
    EXPECT_EQ(second.Take(file), FileLock::Result::Held);
    FileLock moved(std::move(second));
    EXPECT_TRUE(moved.IsHeld());
    EXPECT_EQ(first.Take(file), FileLock::Result::Busy) << "the lock moves with the object";
}

// What the print wrote stays: a file it replaced, and a file that was there before.
TEST(FileLock, WhatThePrintWroteStays) {
    TempDir dir;
    const std::string replaced = dir.file("replaced.pdf"), earlier = dir.file("earlier.pdf");
    {
        FileLock lock;
        ASSERT_EQ(lock.Take(replaced), FileLock::Result::Held);
        WriteFile(dir.file("written.tmp"), "%PDF new");
        std::filesystem::rename(dir.file("written.tmp"), replaced);
    }
    EXPECT_EQ(ReadFile(replaced), "%PDF new");

    WriteFile(earlier, "");
    {
        FileLock lock;
        ASSERT_EQ(lock.Take(earlier), FileLock::Result::Held);
    }
    EXPECT_TRUE(std::filesystem::exists(earlier)) << "an empty file the lock did not make stays";
}

TEST(FileLock, AFileThatCannotBeOpenedHoldsNothing) {
    TempDir dir;
    FileLock lock;
    EXPECT_EQ(lock.Take(dir.file("missing/demo.pdf")), FileLock::Result::Unavailable);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

}  // namespace
