#pragma once
// Replaces a file whole or not at all. The new content goes into a temporary file beside
// the file it replaces, made with that file's permission bits; once written it is synced
// to the disk and renamed over the old file, and the folder is synced after the rename.
// A path that is a symbolic link replaces the file the link leads to, so the link stays.
// Dropped before the rename, the temporary file is removed and the old file is as it was;
// so it is when the program ends at once (leftover_files.h).
//
// The first failure is kept with the system's reason (disk full, no permission, file
// too large): a write past the process's file-size limit fails with EFBIG instead of
// ending the program.
#include "leftover_files.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

class TFileReplacement {
public:
    // Makes the temporary file for `path` (a path on this machine).
    explicit TFileReplacement(const std::string& path);
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // The temporary file, open for writing; null when it could not be made or is closed.
    FILE* Stream() const { return stream_; }
    const std::string& TemporaryPath() const { return temporary_; }
    bool Write(std::string_view bytes);
    // Flushes the temporary file to the disk and closes it.
    bool Finish();
    // Renames the finished file over the old one, then syncs the folder.
    bool Replace();

    // A failure met writing through Stream(), kept unless one came before.
    void Fail(std::error_code reason);
    bool Failed() const { return bool(error_); }
    std::error_code Error() const { return error_; }

private:
    void failWithErrno();

    std::string target_;
    std::string temporary_;
    FILE* stream_ = nullptr;
    bool replaced_ = false;
    TLeftoverFile watched_;
    std::error_code error_;
};

}  // namespace platform
