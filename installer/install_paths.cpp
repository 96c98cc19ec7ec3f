/*
 * Builds, checks and resolves the installer's paths, and measures the file systems they lie on.
 * SplitRootPath makes a path absolute, ValidatePath checks and rebuilds it name by name, and the
 * functions that look up or create folders walk the names it returns. Questions about space, name
 * rules and write access go to the nearest existing folder, so they can be answered before the
 * destination is made. CreateFolderPath writes to the install log, so the right log block must be
 * selected before it is called.
 */
#include "install_paths.h"

#include "install_engine.h"
#include "install_log.h"
#include "script_values.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// 8.3 volumes: letters, digits, these marks and every character from 128 up.
constexpr std::string_view kShortMarks = "!#$%&'()-.^_`{}~@";
// Long-name volumes allow these as well.
constexpr std::string_view kLongMarks = " +,;=[]";
// Longest name of a component.
constexpr size_t kShortNameLength = 12;

// Takes an unsigned char because isalnum is undefined for negative values, and so that the bytes
// of UTF-8 characters count as 128 and up.
bool allowedCharacter(unsigned char c, bool longNames) {
    if (std::isalnum(c) || c >= 128) return true;
    if (kShortMarks.find(static_cast<char>(c)) != std::string_view::npos) return true;
    return longNames && kLongMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

// One name of a path, its quotes removed.
bool IsValidPathElement(std::string& name, bool longNames) {
    if (!longNames && name.find("..") != std::string::npos) return false;
    size_t quote = name.find('"');
    if (quote != std::string::npos) {
        // Quotes must enclose the whole name with none inside: "My App" in quotes loses them,
        // while a"b is refused.
        if (quote != 0 || name.size() < 2 || name.back() != '"' || name.find('"', 1) != name.size() - 1) return false;
        name = name.substr(1, name.size() - 2);
    }
    for (char c : name)
        if (!allowedCharacter(static_cast<unsigned char>(c), longNames)) return false;
    return true;
}

// The deepest folder of the path that exists.
std::string nearestExistingFolder(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec).lexically_normal();
    while (!p.empty()) {
        if (fs::is_directory(p, ec)) return p.native();
        // The parent of the root is the root itself, so without this stop the loop would not end
        // when even the root fails the test.
        if (p == p.root_path()) break;
        p = p.parent_path();
    }
    return "/";
}

bool usesLongNames(int rules, const std::string& path) {
    if (rules == PATHRULES_SHORT) return false;
    if (rules == PATHRULES_LONG) return true;
    struct statvfs info {};
    // A volume that cannot be asked gets the stricter short rules. Otherwise a limit above 12,
    // such as 255, selects the long ones.
    if (statvfs(nearestExistingFolder(path).c_str(), &info) != 0) return false;
    return info.f_namemax > kShortNameLength;
}

// The entry of `folder` whose name equals `name` without regard to case.
bool findOnDisk(const std::string& folder, const std::string& name, std::string& found) {
    std::error_code ec;
    // The exact spelling is tried first, so that with both "Readme" and "README" in the folder the
    // one asked for wins over whichever the listing gives first.
    if (fs::exists(fs::path(folder) / name, ec)) {
        found = name;
        return true;
    }
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string candidate = entry.path().filename().native();
        if (SameText(candidate, name)) {
            found = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string out;
    if (!folder.empty()) {
        out = folder;
        if (out.back() != '/') out += '/';
        out += name.empty() || name.front() != '/' ? name : name.substr(1);
    } else {
        out = name;
    }
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    // The search resumes at the same place after each cut, so three or more slashes in a row also
    // shrink to one.
    for (size_t at = out.find("//"); at != std::string::npos; at = out.find("//", at)) out.erase(at, 1);
    // Several trailing slashes need this second cut: "/opt" joined with "app//" is "/opt/app/"
    // after the first one and "/opt/app" here. The size test keeps a lone "/" whole.
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool SplitRootPath(const std::string& path, TRootSplit& split) {
    std::string trimmed = Trim(path);
    if (trimmed.empty()) return false;
    std::error_code ec;
    // The normal form resolves "." and ".." by text alone, without following symbolic links, so
    // the name checks that follow do not meet them as steps of the path.
    std::string full = fs::absolute(trimmed, ec).lexically_normal().native();
    if (ec || full.empty() || full.front() != '/') return false;
    split.Root = "/";
    split.Rest.assign(full, 1);
    split.IsShare = false;
    return true;
}

// The path, root and names of the caller are written only at the end, so a refused path leaves all
// three as they were.
bool ValidatePath(int rules, std::string& path, std::string* root, std::vector<std::string>* names) {
    TRootSplit split;
    if (!SplitRootPath(path, split)) return false;
    bool longNames = usesLongNames(rules, split.Root + split.Rest);
    std::vector<std::string> found;
    std::string rebuilt = split.Root;
    std::vector<std::string> parts = SplitList(split.Rest, '/');
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string& name = parts[i];
        if (name.empty()) {
            // An empty name may stand only last, where a trailing slash leaves it. If no name came
            // before it, the single empty entry tells callers that the path is the root.
            if (i + 1 < parts.size()) return false;
            if (found.empty()) found.push_back({});
            break;
        }
        if (!IsValidPathElement(name, longNames)) return false;
        found.push_back(name);
        rebuilt = JoinPath(rebuilt, name);
    }
    path = rebuilt;
    if (root) *root = split.Root;
    if (names) *names = std::move(found);
    return true;
}

bool IsValidPathName(std::string& path) { return ValidatePath(PATHRULES_VOLUME, path); }

bool IsRootOnly(const std::string& path) {
    std::string p = path;
    std::vector<std::string> names;
    // Validation rewrites its argument, hence the copy. The short rules spare a query of the
    // volume and do not affect the root, whose empty name is accepted before any rule is applied.
    return ValidatePath(PATHRULES_SHORT, p, nullptr, &names) && names.size() == 1 && names.front().empty();
}

std::string ResolveLongPath(const std::string& path) {
    std::string p = path, root;
    std::vector<std::string> names;
    if (!ValidatePath(PATHRULES_LONG, p, &root, &names) || names.empty() || names.front().empty()) return path;
    std::string built = root;
    for (const std::string& name : names) {
        std::string onDisk;
        // Each name is looked up in the folder resolved so far: with /opt/MyApp on disk,
        // /OPT/myapp becomes first /opt, then /opt/MyApp. One miss returns the path as it was
        // given.
        if (!findOnDisk(built, name, onDisk)) return path;
        built = JoinPath(built, onDisk);
    }
    return built;
}

std::string GetShortPath(const std::string& path) { return path; }

// Works from the root downwards and stops at the first folder that cannot be made; those already
// created stay, with their log records.
bool CreateFolderPath(const std::string& path) {
    std::string p = path, root;
    std::vector<std::string> names;
    if (!ValidatePath(PATHRULES_VOLUME, p, &root, &names)) return false;
    std::string built = root;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        built = JoinPath(built, name);
        std::error_code ec;
        if (fs::is_directory(built, ec)) continue;
        if (::mkdir(built.c_str(), 0777) == 0) {
            // The removal takes away only folders the log lists.
            LogFolder(built);
            continue;
        }
        // Another process may have made the folder since the check above. That counts as success,
        // but the folder is not logged because it was not made here.
        if (!(errno == EEXIST && fs::is_directory(built, ec))) return false;
    }
    return true;
}

bool GetPathDiskSpace(bool, const std::string& root, TDiskSpace& space) {
    space = {};
    struct statvfs info {};
    if (statvfs(nearestExistingFolder(root).c_str(), &info) != 0) return false;
    space.SectorsPerCluster = 1;
    space.BytesPerSector = 1;
    // Block counts are in units of f_frsize: 1000 blocks of 4096 bytes give 4096000. The free
    // figure uses f_bavail, which leaves out blocks reserved for privileged users.
    space.TotalBytes = static_cast<int64_t>(info.f_blocks) * static_cast<int64_t>(info.f_frsize);
    space.FreeBytes = static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
    return true;
}

std::string DriveOfPath(const std::string& path) {
    fs::path p(nearestExistingFolder(path));
    struct stat here {};
    if (::stat(p.c_str(), &here) != 0) return "/";
    // Climbs while the parent has the same device number; the last folder before a change is the
    // mount point. With a disk mounted at /mnt/data, /mnt/data/app gives /mnt/data.
    while (p != p.root_path()) {
        struct stat above {};
        fs::path parent = p.parent_path();
        if (::stat(parent.c_str(), &above) != 0 || above.st_dev != here.st_dev) break;
        p = parent;
    }
    return p.native();
}

void DropNetworkDrives() {}

bool IsValidDestination(const std::string& path) {
    TRootSplit split;
    if (!SplitRootPath(path, split)) return false;
    TDiskSpace space;
    if (!split.Root.empty() && !GetPathDiskSpace(split.IsShare, split.Root + split.Rest, space)) return false;
    return ::access(nearestExistingFolder(split.Root + split.Rest).c_str(), W_OK) == 0;
}

std::string CompressedName(const std::string& name, bool compressed) {
    if (!compressed || Engine().InstallKind == INSTALLKIND_WORKSTATION) return name;
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    // Only a dot in the last name with something after it counts, so "/a.b/file" and "file." stay
    // unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == name.size()) return name;
    std::string out = name;
    out.back() = '_';
    return out;
}

bool PathBelow(const std::string& path, const std::string& folder, std::string& rest) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    if (path.size() > folder.size() && path[folder.size()] != '/' && folder.back() != '/') return false;
    // The rest keeps its leading slash unless the folder ends with one: /a/x below /a gives "/x",
    // below /a/ gives "x". Equal paths give an empty rest.
    rest = path.substr(folder.size());
    return true;
}

int64_t RoundUp(int64_t bytes, int64_t unit) {
    // A unit below one would divide by zero or turn the sign, so it counts as one. With a unit of
    // 4, 10 bytes become 12 and 8 stay 8.
    if (unit < 1) unit = 1;
    int64_t whole = bytes / unit;
    if (bytes % unit > 0) ++whole;
    return whole * unit;
}

bool StaysInFolder(const std::string& name) {
    if (name.empty() || IsAbsolutePath(name)) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        // Whole elements are compared, so "a..b" passes, while "a/../b" is refused although it
        // would end inside the folder. Only "/" separates here, so backslashes must go through
        // NativeSeparators first.
        if (name.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string NativeSeparators(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool MoveFilePath(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    // A rename cannot cross file systems, so any failed rename is retried as copy and delete. If
    // only the delete fails, the result is false although the target is already in place.
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) return false;
    return fs::remove(from, ec);
}
