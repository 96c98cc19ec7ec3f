// The files a run makes for a while are watched, however many at once, and a program that
// ends at once removes those still there: none that was given up, replaced or filled.
#include "platform/leftover_files.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

using testing_support::FolderEntries;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(LeftoverFiles, EveryWatchedFileStillThereIsRemoved) {
    TempDir dir;
    // More than any fixed number of watches there ever was.
    constexpr int kFiles = 40;
    std::vector<platform::TLeftoverFile> watches(kFiles);
    std::vector<std::string> staying;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "file" + std::to_string(i);
        WriteFile(dir.file(name), i % 5 == 1 ? "filled" : "");
        watches[size_t(i)].Watch(dir.file(name), true);
        switch (i % 5) {
            case 1: staying.push_back(name); break;  // filled since: only empty ones go
            case 2:
                watches[size_t(i)].Forget();  // the run's own no more
                staying.push_back(name);
                break;
            case 3:  // another file renamed into its place, as a finished print is
                WriteFile(dir.file("new"), "");
                std::filesystem::rename(dir.file("new"), dir.file(name));
                staying.push_back(name);
                break;
            default: break;
        }
    }
    platform::TLeftoverFile moved = std::move(watches.back());
    platform::RemoveLeftoverFiles();
    std::vector<std::string> expected = staying;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir.path()), expected);
}

}  // namespace
