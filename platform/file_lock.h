#pragma once
// An advisory lock on a file, held by one open file of one process: while a print
// writes a file whose name the printer chose, a second run at the same moment sees the
// name taken and chooses another.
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

    // Gives up any lock held, then takes the one on `path`, creating an empty file where
    // there is none; with `wait` a lock another holder has is waited for instead of Busy.
    Result Take(const std::string& path, bool wait = false);
    bool IsHeld() const { return fd_ >= 0; }
    // Gives the lock up. An empty file that Take created and nothing replaced goes with
    // it, so that a print that wrote nothing leaves nothing behind; so it does when the
    // program ends at once.
    void Release();

private:
    int fd_ = -1;
    std::string path_;
    bool created_ = false;
    TLeftoverFile placeholder_;
};

}  // namespace platform
