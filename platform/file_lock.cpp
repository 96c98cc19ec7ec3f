#include "file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Whether the name still leads to the open file.
bool NamesFile(const std::string& path, int fd) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), lockFile_(std::move(other.lockFile_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        lockFile_ = std::move(other.lockFile_);
    }
    return *this;
}

FileLock::Result FileLock::Take(const std::string& path, bool wait) {
    Release();
    for (;;) {
        // Only a file of its own: no link is followed, and a FIFO in its place holds nothing.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0) return Result::Unavailable;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return Result::Unavailable;
        }
        int locked = 0;
        do locked = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? Result::Busy : Result::Unavailable;
        }
        // A holder that gave the lock up has removed the file it had locked.
        if (!NamesFile(path, fd)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        path_ = path;
        lockFile_.Watch(path, true);
        return Result::Held;
    }
}

void FileLock::Release() {
    if (fd_ < 0) return;
    lockFile_.Forget();
    struct stat opened {};
    if (::fstat(fd_, &opened) == 0 && opened.st_size == 0 && NamesFile(path_, fd_)) ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

std::string NameLockPath(const std::string& file) {
    const size_t slash = file.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    return file.substr(0, name) + "." + file.substr(name) + ".lock";
}

}  // namespace platform
