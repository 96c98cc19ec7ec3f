#pragma once
// An advisory lock on a lock file, held by one open file of one process: while a print
// writes a file whose name the printer chose, a second run at the same moment sees the
// name taken and chooses another. The lock file stands beside what it guards, never in
// its place, so that no ending of a run, however sudden, leaves an empty file under the
// name of a print; a lock file that a run ended by SIGKILL left behind is held by nobody,
// and the next holder takes it and removes it.
#include "leftover_files.h"

#include <string>

namespace platform {

class FileLock {
public:
    enum class Result {
        Held,         // the lock is this object's
        Busy,         // another holder has the file
        Unavailable,  // the file cannot be opened (a missing folder, no right): nothing held
    };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Gives up any lock held, then takes the one on the lock file `path`, making it where
    // there is none; with `wait` a lock another holder has is waited for instead of Busy.
    Result Take(const std::string& path, bool wait = false);
    bool IsHeld() const { return fd_ >= 0; }
    // Gives the lock up and removes its lock file (an empty one: a file that holds
    // anything stays); so does the program when it ends at once.
    void Release();

private:
    int fd_ = -1;
    std::string path_;
    TLeftoverFile lockFile_;
};

// The lock file that holds the name of the file `file` while it is written:
// ".<name>.lock" in the same folder.
std::string NameLockPath(const std::string& file);

}  // namespace platform
