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
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), created_(other.created_),
      placeholder_(std::move(other.placeholder_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        created_ = other.created_;
        placeholder_ = std::move(other.placeholder_);
    }
    return *this;
}

FileLock::Result FileLock::Take(const std::string& path, bool wait) {
    Release();
    for (;;) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const bool created = fd >= 0;
        if (!created) {
            if (errno != EEXIST) return Result::Unavailable;
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENOENT) continue;  // removed meanwhile: try again
                return Result::Unavailable;
            }
        }
        int locked = 0;
        do locked = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? Result::Busy : Result::Unavailable;
        }
        // A holder that gave the lock up may have removed the file it had locked.
        if (!NamesFile(path, fd)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        path_ = path;
        created_ = created;
        if (created) placeholder_.Watch(path, true);
        return Result::Held;
    }
}

void FileLock::Release() {
    if (fd_ < 0) return;
    placeholder_.Forget();
    struct stat opened {};
    if (created_ && ::fstat(fd_, &opened) == 0 && opened.st_size == 0 && NamesFile(path_, fd_))
        ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    created_ = false;
}

}  // namespace platform
