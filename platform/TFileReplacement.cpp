#include "TFileReplacement.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Links followed at most, as the system follows them.
constexpr int MaxLinks = 40;

// Past the file-size limit the system sends SIGXFSZ, which ends the program unless it
// is ignored; ignored, the write fails with EFBIG and the save reports it.
void IgnoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

// The file a path leads to: symbolic links followed, also to a file not there yet.
fs::path FollowLinks(fs::path path) {
    std::error_code ec;
    for (int hop = 0; hop < MaxLinks && fs::is_symlink(path, ec); ++hop) {
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

}  // namespace

TFileReplacement::TFileReplacement(const std::string& path) {
    IgnoreFileSizeSignal();
    static std::atomic<unsigned> counter{0};
    const fs::path target = FollowLinks(path);
    target_ = target.native();
    const fs::path folder = FolderOf(target);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary_ = (folder / ("." + target.filename().native() + "." + std::to_string(::getpid()) + "." +
                                std::to_string(counter++) + ".tmp"))
                         .native();
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        failWithErrno();
        temporary_.clear();
        return;
    }
    watched_.Watch(temporary_, false);
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        failWithErrno();
        ::close(fd);
    }
}

TFileReplacement::~TFileReplacement() {
    if (stream_) std::fclose(stream_);
    if (!replaced_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void TFileReplacement::failWithErrno() { Fail(std::error_code(errno, std::generic_category())); }

void TFileReplacement::Fail(std::error_code reason) {
    if (!error_) error_ = reason ? reason : std::make_error_code(std::errc::io_error);
}

bool TFileReplacement::Write(std::string_view bytes) {
    if (!stream_ || Failed()) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) failWithErrno();
    return !Failed();
}

bool TFileReplacement::Finish() {
    if (!stream_) return false;
    if (!Failed() && (std::fflush(stream_) != 0 || ::fsync(::fileno(stream_)) != 0)) failWithErrno();
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!closed) failWithErrno();
    return !Failed();
}

bool TFileReplacement::Replace() {
    if (stream_ || Failed() || temporary_.empty()) return false;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        failWithErrno();
        return false;
    }
    replaced_ = true;
    watched_.Forget();
    const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace platform
