/*
 * Installs a file by expanding it into a temporary file in the destination folder, comparing that
 * with the target and renaming it into place. A conflict returns result bits and leaves the
 * temporary file, its name in the caller's `tempFile`. A second call with VIFF_FORCEINSTALL and
 * that name skips the expansion and the comparison. Nothing is remembered here between the calls,
 * so the caller must pass the name back.
 */
#include "version_install.h"

#include "file_version.h"
#include "install_paths.h"
#include "script_values.h"

#include "platform/szdd.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool startsElf(const std::string& path) {
    char head[4] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    return in.gcount() == 4 && IsElfImage(std::string_view(head, 4));
}

// The umask can be read only by setting it, so it is put back at once. fchmod does not apply it by
// itself: mode 0775 under mask 022 has to become 0755.
mode_t currentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Writes the expanded distribution file into a new temporary file in the folder; 0 or
// the reason it failed.
uint32_t writeTemporary(const std::string& source, const std::string& folder, std::string& name) {
    std::ifstream in(source, std::ios::binary);
    struct stat st {};
    if (!in || ::stat(source.c_str(), &st) != 0) return VIF_CANNOTREADSRC;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string data = std::move(bytes).str(), expanded;
    if (in.bad()) return VIF_CANNOTREADSRC;
    if (platform::IsSzdd(data)) {
        if (!platform::ExpandSzdd(data, expanded)) return VIF_CANNOTREADSRC;
    } else {
        expanded = std::move(data);
    }
    std::string pattern = JoinPath(folder, "VERXXXXXX");
    // mkstemp writes the chosen name into `pattern` and opens the file to its owner alone, so the
    // mode is set after the data. Using the target's folder keeps the later rename on one file
    // system.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return errno == ENOSPC ? VIF_OUTOFSPACE : VIF_CANNOTCREATE;
    size_t written = 0;
    while (written < expanded.size()) {
        ssize_t n = ::write(fd, expanded.data() + written, expanded.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Taken before close and unlink, which may change errno.
            uint32_t reason = errno == ENOSPC ? VIF_OUTOFSPACE : VIF_CANNOTCREATE;
            ::close(fd);
            ::unlink(pattern.c_str());
            return reason;
        }
        written += static_cast<size_t>(n);
    }
    ::fchmod(fd, (st.st_mode & 07777) & ~currentUmask());
    // A delayed write error can surface at close, so the name is handed out after it.
    if (::close(fd) != 0) {
        ::unlink(pattern.c_str());
        return VIF_CANNOTCREATE;
    }
    name = fs::path(pattern).filename().native();
    return 0;
}

// What stands against replacing the target by the temporary file.
uint32_t conflicts(const std::string& folder, const std::string& temp, const std::string& target) {
    TFileVersionInfo fresh, present;
    if (!ReadFileVersion(folder, fs::path(target).filename().native(), true, false, present)) return VIF_CANNOTREADDST;
    ReadFileVersion(folder, fs::path(temp).filename().native(), true, false, fresh);
    uint32_t bits = 0;
    // An empty version on either side raises no conflict, nor do equal versions.
    if (!fresh.Version.empty() && !present.Version.empty() && VersionCompare(fresh.Version, present.Version) < 0)
        bits |= VIF_SRCOLD;
    if (!fresh.LanguageNames.empty() && !present.LanguageNames.empty() && fresh.LanguageNames != present.LanguageNames)
        bits |= VIF_DIFFLANG;
    if (startsElf(temp) != startsElf(target)) bits |= VIF_DIFFTYPE;
    // A rename needs write permission on the folder, not on the file it replaces, so a protected
    // target has to be noticed here.
    if (::access(target.c_str(), W_OK) != 0) bits |= VIF_WRITEPROT;
    return bits;
}

}  // namespace

uint32_t VerFindFile(uint32_t, const std::string& fileName, const std::string&, const std::string& applicationFolder,
                     TFoundFolders& found) {
    found.Destination = applicationFolder;
    found.Current = exists(JoinPath(applicationFolder, fileName)) ? applicationFolder : std::string();
    return 0;
}

uint32_t VerInstallFile(uint32_t flags, const std::string& sourceName, const std::string& destinationName,
                        const std::string& sourceFolder, const std::string& destinationFolder, const std::string&,
                        std::string& tempFile) {
    bool force = flags & VIFF_FORCEINSTALL;
    std::string target = JoinPath(destinationFolder, destinationName);
    bool reuse = force && !tempFile.empty() && exists(JoinPath(destinationFolder, tempFile));
    if (!reuse) {
        // Another temporary file is about to take over `tempFile`; the earlier one would otherwise
        // stay in the folder with its name lost.
        if (!tempFile.empty()) ::unlink(JoinPath(destinationFolder, tempFile).c_str());
        tempFile.clear();
        if (uint32_t failed = writeTemporary(JoinPath(sourceFolder, sourceName), destinationFolder, tempFile))
            return failed;
    }
    std::string temp = JoinPath(destinationFolder, tempFile);
    if (!force && exists(target)) {
        uint32_t bits = conflicts(destinationFolder, temp, target);
        if (bits & VIF_CANNOTREADDST) return bits | VIF_TEMPFILE;
        // An older file against a write-protected target gives 0x04 + 0x40 + 0x02 + 0x01 = 0x47.
        if (bits) return bits | VIF_MISMATCH | VIF_TEMPFILE;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        tempFile.clear();
        return VIF_CANNOTRENAME;
    }
    tempFile.clear();
    return 0;
}
