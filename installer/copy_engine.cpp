/*
 * Holds the entry to the copy phase, which a TCopyRun carries out, and helpers for shared file
 * counts, file times and removable drives. The helpers return nothing on failure, or false for the
 * drive test.
 */
#include "copy_engine.h"

#include "TCopyRun.h"
#include "install_paths.h"

#include "platform/registry.h"

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

constexpr const char* kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

bool sysfsSaysRemovable(const std::string& file) {
    std::ifstream in(file);
    char flag = 0;
    return in >> flag && flag == '1';
}

}  // namespace

bool RunCopy(const TCopyCallback& callback) { return TCopyRun(callback).Run(); }

void UpdateSharedDllCount(const std::string& folder, const std::string& name, const std::string& currentFolder) {
    HKEY key = 0;
    if (platform::CreateMachineKeyForSetup(kSharedDlls, &key) != ERROR_SUCCESS) return;
    // The value is named by the file's full path, with the folder resolved first.
    std::string value = JoinPath(ResolveLongPath(folder), name);
    uint32_t count = 0, type = 0, size = sizeof count;
    // A missing value, a wrong type or a wrong size all start the count from 0.
    if (RegQueryValueEx(key, value.c_str(), nullptr, &type, reinterpret_cast<uint8_t*>(&count), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof count)
        count = 0;
    // With no count stored and the file found in this same folder, the existing copy is counted
    // first, so the result is 2; otherwise a new entry gets 1, and a stored 3 becomes 4.
    if (count == 0 && !currentFolder.empty() && GetShortPath(currentFolder) == GetShortPath(folder)) count = 1;
    ++count;
    RegSetValueEx(key, value.c_str(), 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&count), sizeof count);
    RegCloseKey(key);
}

void SetFileTimeFromStamp(const std::string& path, TFileStamp stamp) {
    if (stamp.IsZero()) return;
    std::time_t time = FileTimeFromStamp(stamp);
    if (time == -1) return;
    timespec times[2] = {};
    // Sets access and modification time alike, with the nanoseconds left at zero.
    times[0].tv_sec = times[1].tv_sec = time;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool IsRemovableDrive(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    // Device 8:1 is looked up as /sys/dev/block/8:1. The path must exist, as stat supplies the
    // numbers.
    std::string device =
        "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    // A partition's flag lies with its disk.
    return sysfsSaysRemovable(device + "/removable") || sysfsSaysRemovable(device + "/../removable");
}
