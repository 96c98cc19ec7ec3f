#pragma once
// Paths and disks of the installer. The engine holds native paths: the only root is
// "/", there are no shares, and where drive space is counted a path's drive is the
// mount point of its nearest existing folder.
#include <cstdint>
#include <string>
#include <vector>

// Name rules of a volume.
inline constexpr int PATHRULES_VOLUME = 0;
inline constexpr int PATHRULES_SHORT = 1;
inline constexpr int PATHRULES_LONG = 2;

// The folder with "/" appended unless it ends with one, then the name without one
// leading "/"; a trailing "/" dropped unless the result is the root; doubled "/" made
// single. A name joined to an empty folder keeps its leading "/", so that an absolute
// path stays absolute.
std::string JoinPath(const std::string& folder, const std::string& name);

struct TRootSplit {
    std::string Root;   // "/"
    std::string Rest;   // the path below the root
    bool IsShare = false;
};
// The path trimmed and made full (relative paths against the current folder).
bool SplitRootPath(const std::string& path, TRootSplit& split);

// Checks every name of the path against the rules and replaces the path by its rebuilt
// form. `names` receives the names below the root (one empty name for the root alone).
bool ValidatePath(int rules, std::string& path, std::string* root = nullptr, std::vector<std::string>* names = nullptr);
bool IsValidPathName(std::string& path);
bool IsRootOnly(const std::string& path);
// Every name replaced by the name as it is spelt on disk (matched without regard to
// case); unchanged when a name is missing.
std::string ResolveLongPath(const std::string& path);
// There are no short names here: the path itself.
std::string GetShortPath(const std::string& path);
// Creates every missing folder of the path, each one it makes recorded in the current
// block of the install log; true when all exist afterwards.
bool CreateFolderPath(const std::string& path);

struct TDiskSpace {
    int64_t SectorsPerCluster = 0;
    int64_t TotalBytes = 0;
    int64_t FreeBytes = 0;  // available to the caller
    int64_t BytesPerSector = 0;
};
// The space of the drive the root lies on; sectors per cluster and bytes per sector are
// reported as 1, so that their product is an allocation unit of one byte.
bool GetPathDiskSpace(bool isShare, const std::string& root, TDiskSpace& space);
// The mount point of the nearest existing folder of the path: the drive where space is counted.
std::string DriveOfPath(const std::string& path);
// Nothing is ever mapped here, so there is nothing to drop.
void DropNetworkDrives();
// The root splits off, its drive answers, and the nearest existing folder is writable.
bool IsValidDestination(const std::string& path);
// FILE.DLL becomes FILE.DL_ when compressed outside a workstation installation.
std::string CompressedName(const std::string& name, bool compressed);
// True, with the rest after the folder, when `path` lies at or below `folder` (whole
// path elements: /a/x lies below /a, /ab/x does not).
bool PathBelow(const std::string& path, const std::string& folder, std::string& rest);
// Backslashes made slashes: a script's relative path made native.
std::string NativeSeparators(std::string path);
// A relative path that stays in the folder it is joined to: not absolute, no "..".
bool StaysInFolder(const std::string& name);
// Moves a file over the target, across file systems as well.
bool MoveFilePath(const std::string& from, const std::string& to);
// The smallest multiple of the unit not below the bytes.
int64_t RoundUp(int64_t bytes, int64_t unit);
