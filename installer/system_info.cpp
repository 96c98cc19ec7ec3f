/*
 * Fills the shared engine with the system's version and folders and keeps the list of disk space
 * needed on each drive. ResetCopyCosts must come before AddCopyCost, which does nothing without a
 * list; GetCopyCosts then gives the totals until FreeCopyCosts drops them, and null afterwards.
 */
#include "system_info.h"

#include "install_paths.h"
#include "install_script.h"

#include "platform/paths.h"

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {

// Windows NT 5.0: major version in the high byte.
constexpr int kVersionWord = 0x0500;
// The least service pack that versionCheck accepts on the NT platform.
constexpr int kServicePack = 3;
// Version 3.94: the last without the new shell.
constexpr int kLastOldShell = 862;

constexpr const char* kCurrentVersionKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// An unset or empty HOME falls back to /tmp, so the path is absolute in that case too.
std::string defaultProgramFiles() {
    if (::geteuid() == 0) return "/opt";
    const char* home = std::getenv("HOME");
    return JoinPath(home && *home ? home : "/tmp", ".local/opt");
}

// A folder value of the store, when its trimmed text is not empty.
bool folderValue(const char* name, std::string& folder) {
    std::string text;
    if (!ReadRegistryString(kCurrentVersionKey, name, text) || Trim(text).empty()) return false;
    folder = ExpandScriptPath(Trim(text));
    return true;
}

}  // namespace

void DetectWindowsVersion() {
    TInstallEngine& e = Engine();
    e.VersionWord = kVersionWord;
    e.Platform = PLATFORM_WINNT;
    e.ServicePack = kServicePack;
    // 0x0500 is 1280 and 3.94 is 3 * 256 + 94 = 862, so the new shell is reported.
    e.NewShell = e.VersionWord > kLastOldShell;
}

void ReadSystemFolders() {
    TInstallEngine& e = Engine();
    e.WindowsDir = platform::SettingsFolder();
    e.SystemDir = JoinPath(e.WindowsDir, "system");
    if (!folderValue("ProgramFilesDir", e.ProgramFilesDir)) e.ProgramFilesDir = defaultProgramFiles();
    // Has to follow the line above, since the default is built from ProgramFilesDir.
    if (!folderValue("CommonFilesDir", e.CommonFilesDir)) e.CommonFilesDir = JoinPath(e.ProgramFilesDir, "common");
    e.MachineWindowsDir = e.WindowsDir;
}

void ResetCopyCosts() { Engine().CopyCosts = std::make_unique<std::vector<TCopyCost>>(); }

void AddCopyCost(bool isShare, const std::string& root, int64_t kb) {
    std::vector<TCopyCost>* list = Engine().CopyCosts.get();
    if (!list) return;
    // Costs are gathered by drive: 300 KB and 200 KB for two folders of one drive make a single
    // entry needing 500, its free space read once.
    std::string drive = DriveOfPath(root);
    TCopyCost* entry = nullptr;
    for (TCopyCost& cost : *list)
        if (cost.Root == drive) entry = &cost;
    if (!entry) {
        TCopyCost fresh;
        fresh.Root = drive;
        TDiskSpace space;
        if (GetPathDiskSpace(isShare, drive, space))
            fresh.FreeKB = std::llround(static_cast<double>(space.SectorsPerCluster) *
                                        static_cast<double>(space.BytesPerSector) *
                                        static_cast<double>(space.FreeBytes) / 1024.0);
        list->push_back(fresh);
        // Taken after push_back, which may move the elements and leave older pointers dangling.
        entry = &list->back();
    }
    entry->NeededKB += kb;
}

const std::vector<TCopyCost>* GetCopyCosts() { return Engine().CopyCosts.get(); }

void FreeCopyCosts() { Engine().CopyCosts.reset(); }
