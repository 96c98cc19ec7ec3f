#pragma once
// The copy phase of an installation: the installer's own files into the installation's
// set-up folder, then every selected file of the install tree from the distribution,
// disk by disk, each recorded in the install log.
#include "file_stamps.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

// Codes the progress callback gets besides a position (0 or more).
inline constexpr int COPY_STARTED = -1;            // the phase starts
inline constexpr int COPY_SOURCE = -2;             // a file is about to be copied: its source path
inline constexpr int COPY_DESTINATION = -3;        // the same file: its destination path
inline constexpr int COPY_DISK_CANCELLED = -4;     // the disk prompt was cancelled: the source path
inline constexpr int COPY_FILE_FAILED = -5;        // the file cannot be installed: the destination path
inline constexpr int COPY_FOLDER_FAILED = -6;      // its folder cannot be made: the destination path
inline constexpr int COPY_BACKUP_FAILED = -8;      // the file in place cannot be backed up: the destination path
inline constexpr int COPY_ENDED = -10;             // the phase has ended

// (total, code or position, text); false stops the phase.
using TCopyCallback = std::function<bool(int64_t total, int64_t code, const std::string& text)>;

// The phase was stopped by the callback.
class ECopyAbort : public std::exception {
public:
    const char* what() const noexcept override { return "copying was stopped"; }
};

// True when every disk pass succeeded.
bool RunCopy(const TCopyCallback& callback);

// One more use of a shared file in the store's SharedDLLs register; a copy the finder had
// found in the same folder counts as one use already.
void UpdateSharedDllCount(const std::string& folder, const std::string& name, const std::string& currentFolder);
// Gives the file the local time of the stamp; nothing for the zero stamp.
void SetFileTimeFromStamp(const std::string& path, TFileStamp stamp);
// The folder lies on a removable device (its disks are swapped by hand).
bool IsRemovableDrive(const std::string& path);
