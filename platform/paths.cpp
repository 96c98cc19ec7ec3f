/*
 * Turns path text in Windows or native form into native Linux paths, and opens, reads, compares
 * and replaces the files they name. NativePath does the translation, and MissingFileReason and
 * SameFile apply it themselves; the opening, reading and writing functions take a path that has
 * already been through it. Reading is layered: ReadFileBytes and the QFile overload both get their
 * descriptor from OpenFileToRead, which checks the kind of file before and after opening. Failures
 * come back as return values, with errno, a reason string or an error code beside them.
 */
#include "paths.h"

#include "TFileReplacement.h"
#include "nocase.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {

// The letter is raised to upper case, so "c:" and "C:" consult the same variable. A variable that
// is set but empty counts as unset.
std::string driveRoot(char letter) {
    std::string var = "BRIMVALE_DRIVE_";
    var += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const char* mapped = std::getenv(var.c_str());
    return mapped && *mapped ? mapped : "/";
}

// Finds each missing component of `p` by a case-insensitive match in its parent folder.
std::string matchWithoutCase(const std::string& p) {
    std::error_code ec;
    // An exact match wins, so folders are searched only for a path that does not exist as spelled.
    if (fs::exists(p, ec)) return p;
    fs::path in(p);
    fs::path out = in.root_path();
    // Once a component has no match in its folder, this stays false and the remaining components
    // are appended as spelled, with no further searching. A file still to be created thus keeps
    // its own name below the folders that were matched.
    bool matching = true;
    for (const auto& part : in.relative_path()) {
        fs::path next = out / part;
        if (matching && !fs::exists(next, ec)) {
            matching = false;
            // For a relative path nothing has been gathered before the first component, so the
            // current folder is searched.
            fs::path folder = out.empty() ? fs::path(".") : out;
            // A folder that cannot be opened gives an empty range through `ec`, which counts as no
            // match. Where several names differ only in case, the first one listed is taken.
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                if (EqualNoCase(entry.path().filename().native(), part.native())) {
                    next = out / entry.path().filename();
                    matching = true;
                    break;
                }
            }
        }
        out = std::move(next);
    }
    return out.native();
}

// The words for what stands where a file was expected; a folder in the system's words.
std::string notAFile(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    const char* kind = S_ISFIFO(mode)                   ? "a FIFO"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "something else";
    return std::string("it is ") + kind + ", not a file";
}

// What stands at `path` when it is there and no regular file.
std::optional<mode_t> irregularMode(const std::string& path) {
    // stat follows links, so a link to a regular file passes as regular. When stat fails the
    // result is empty too, and the caller's open then finds the reason.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
    return status.st_mode;
}

}  // namespace

// With no drive variable set, "C:\Jobs\a.txt" becomes "C:/Jobs/a.txt", then "Jobs/a.txt" below
// "/", so "/Jobs/a.txt". "C:a.txt" is taken from the drive's root as well, since no current folder
// is kept per drive.
std::string NativePath(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        std::string rest = p.substr(2);
        while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
        p = JoinPath(driveRoot(p[0]), rest);
    }
    if (p.empty()) return p;
    return matchWithoutCase(p);
}

std::string MissingFileReason(std::string_view path) {
    const std::string native = NativePath(path);
    struct stat status {};
    if (::stat(native.c_str(), &status) == 0) return {};
    return native + ": " + std::strerror(errno);
}

std::string NotAFileReason(const std::string& path) {
    const std::optional<mode_t> mode = irregularMode(path);
    return mode ? notAFile(*mode) : std::string();
}

int OpenFileToRead(const std::string& path, std::string* reason) {
    // errno is set last, because assigning the string may change it.
    auto refuse = [reason](int error, const std::string& why) {
        if (reason) *reason = why;
        errno = error;
        return -1;
    };
    auto refuseKind = [&](mode_t mode) { return refuse(S_ISDIR(mode) ? EISDIR : EINVAL, notAFile(mode)); };
    // Looked at before it is opened, since opening a device may act on it; opened without
    // waiting, and looked at again, for what may have been put in its place meanwhile.
    if (const std::optional<mode_t> mode = irregularMode(path)) return refuseKind(*mode);
    // O_NONBLOCK keeps the open from waiting if a FIFO now stands here; the flag is cleared once
    // the descriptor proves to be a regular file. O_NOCTTY keeps a terminal from becoming the
    // controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return refuse(errno, std::strerror(errno));
    // fstat asks about the opened descriptor, so a later change at the path cannot alter the
    // answer.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(error, std::strerror(error));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return refuseKind(status.st_mode);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int OpenFileOrFifoToRead(const std::string& path, bool& fifo, std::string* reason) {
    const std::optional<mode_t> mode = irregularMode(path);
    fifo = mode && S_ISFIFO(*mode);
    if (!fifo) return OpenFileToRead(path, reason);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) {
        // Something else was put in its place meanwhile: taken as it would have been.
        ::close(fd);
        // Reset so that the flag describes the descriptor actually returned.
        fifo = false;
        return OpenFileToRead(path, reason);
    }
    return fd;
}

bool OpenFileToRead(QFile& file, const std::string& path, std::string* reason) {
    const int fd = OpenFileToRead(path, reason);
    if (fd < 0) return false;
    // On success `file` owns the descriptor and closes it; on failure it is still ours to close.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    if (reason) *reason = file.errorString().toStdString();
    return false;
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::string* reason) {
    const int fd = OpenFileToRead(path, reason);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    struct stat status {};
    // The size only reserves memory. The loop reads until read returns 0, so a file that grows or
    // shrinks meanwhile is still read to its end.
    if (::fstat(fd, &status) == 0) bytes.reserve(size_t(status.st_size));
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (got > 0) {
            bytes.append(buffer, size_t(got));
        } else if (errno != EINTR) {
            // Saved before close, which may overwrite errno. A read interrupted by a signal
            // (EINTR) is simply repeated.
            const int error = errno;
            ::close(fd);
            if (reason) *reason = std::strerror(error);
            errno = error;
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

std::string ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link to the executable, the current folder stands in.
    if (ec) return fs::current_path(ec).native();
    return exe.parent_path().native();
}

std::string SettingsFolder() {
    std::string folder;
    if (const char* dir = std::getenv("BRIMVALE_SETTINGS_DIR"); dir && *dir) {
        folder = dir;
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        folder = JoinPath(xdg, "brimvale");
    } else {
        const char* home = std::getenv("HOME");
        folder = JoinPath(JoinPath(home && *home ? home : "/tmp", ".config"), "brimvale");
    }
    std::error_code ec;
    // The folder's name is returned even when it cannot be created.
    fs::create_directories(folder, ec);
    return folder;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // An empty folder leaves `name` untouched, leading slash included; otherwise "a/" and "/b"
    // give "a/b".
    if (out.empty()) return std::string(name);
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    if (out.back() != '/') out += '/';
    out += name;
    return out;
}

bool IsAbsolutePath(std::string_view path) {
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return true;
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::error_code FileCreationError(const std::string& path) {
    // An empty path is checked as ".", and so reported as a folder.
    const fs::path target(path.empty() ? std::string(".") : path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return std::error_code(errno, std::generic_category());
    if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
    if (::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    return {};
}

bool SameFile(std::string_view a, std::string_view b) {
    const fs::path first = NativePath(a), second = NativePath(b);
    std::error_code ec;
    if (fs::equivalent(first, second, ec)) return true;
    // No error means both were compared and differ. An error, as when neither exists, leads to
    // comparing the resolved names.
    if (!ec) return false;
    const fs::path left = fs::weakly_canonical(fs::absolute(first, ec), ec);
    return left == fs::weakly_canonical(fs::absolute(second, ec), ec);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::error_code* reason) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    TFileReplacement file(path);
    // Each step runs only if the one before succeeded, so Replace is never reached after a failed
    // Write or Finish.
    const bool written = file.Write(bytes) && file.Finish() && file.Replace();
    if (!written && reason) *reason = file.Error();
    return written;
}

}  // namespace platform
