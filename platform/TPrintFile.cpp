#include "TPrintFile.h"

#include "TFileReplacement.h"
#include "stop_request.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A reader that goes away makes the write fail with EPIPE, which the print reports,
// instead of SIGPIPE ending the program.
void IgnoreBrokenPipeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

TPrintFile::TKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return TPrintFile::TKind::File;
    if (S_ISFIFO(mode)) return TPrintFile::TKind::Fifo;
    if (S_ISCHR(mode)) return TPrintFile::TKind::Device;
    return TPrintFile::TKind::Refused;
}

// Why what stands at a print's name takes no print.
std::string refusal(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISREG(mode)) return "a file took the place of the FIFO or device while it was opened";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    if (S_ISBLK(mode)) return "it is a block device (a disk), not a file or a printer's port";
    return "it is neither a file nor a FIFO or a printer's port";
}

std::string systemWords(int error) { return std::strerror(error); }

// What stands at a print's name, its links followed, and why it takes no print when it takes none.
struct TLooked {
    TPrintFile::TKind kind;
    std::string refusal;
};

TLooked look(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        const TPrintFile::TKind kind = kindOf(status.st_mode);
        return {kind, kind == TPrintFile::TKind::Refused ? refusal(status.st_mode) : std::string()};
    }
    // Nothing there yet (a link to nothing included): the print makes it.
    if (errno == ENOENT) return {TPrintFile::TKind::File, {}};
    // Links that lead round in a circle, a name too long: the link is never written over.
    return {TPrintFile::TKind::Refused, systemWords(errno)};
}

}  // namespace

std::string TPrintFile::Written(const std::string& path) {
    const TKind kind = look(path).kind;
    const char* into = kind == TKind::Fifo ? "into the FIFO" : kind == TKind::Device ? "into the device" : "to the file";
    return std::string("The print was written ") + into + " " + path + ".";
}

TPrintFile::TPrintFile(std::string path, std::function<bool()> wait) : path_(std::move(path)), wait_(std::move(wait)) {}

TPrintFile::~TPrintFile() { Cancel(); }

void TPrintFile::Fail(const std::string& problem) {
    if (problem_.empty()) problem_ = problem;
    setErrorString(QString::fromStdString(problem_));
}

bool TPrintFile::Open() {
    problem_.clear();
    const TLooked looked = look(path_);
    if (looked.kind == TKind::Refused) {
        Fail(looked.refusal);
        return false;
    }
    if (looked.kind != TKind::File) {
        if (!OpenStream()) return false;
    } else {
        file_ = std::make_unique<TFileReplacement>(path_);
        if (!file_->Stream()) {
            Fail(file_->Error().message());
            file_.reset();
            return false;
        }
    }
    return QIODevice::open(QIODevice::WriteOnly);
}

bool TPrintFile::OpenStream() {
    IgnoreBrokenPipeSignal();
    // Opened without waiting: a FIFO with no reader says so (ENXIO) and is tried again, so
    // that the wait ends when a stop is asked for.
    for (;;) {
        stream_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (stream_ >= 0) break;
        const int error = errno;
        if (error == EINTR) continue;
        if (error != ENXIO || look(path_).kind != TKind::Fifo) {
            Fail(systemWords(error));
            return false;
        }
        if (StopRequested()) {
            Fail("nobody read the FIFO before the run was stopped");
            return false;
        }
        if (!wait_) {
            WaitOneLook(-1);
        } else if (!wait_()) {
            Fail("nobody read the FIFO before the print was cancelled");
            return false;
        }
    }
    struct stat status {};
    const bool looked = ::fstat(stream_, &status) == 0;
    const int error = errno;
    if (!looked || (kindOf(status.st_mode) != TKind::Fifo && kindOf(status.st_mode) != TKind::Device)) {
        // Something else was put in its place meanwhile: what was opened is not written into.
        ::close(stream_);
        stream_ = -1;
        Fail(looked ? refusal(status.st_mode) : systemWords(error));
        return false;
    }
    // Written as the reader takes it: a slow reader holds the print, as a printer does.
    ::fcntl(stream_, F_SETFL, ::fcntl(stream_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

qint64 TPrintFile::readData(char*, qint64) { return -1; }

qint64 TPrintFile::writeData(const char* data, qint64 size) {
    if (file_) {
        if (file_->Write(std::string_view(data, static_cast<size_t>(size)))) return size;
        Fail(file_->Error().message());
        return -1;
    }
    if (stream_ < 0) return -1;
    qint64 written = 0;
    while (written < size) {
        const ssize_t put = ::write(stream_, data + written, static_cast<size_t>(size - written));
        if (put < 0) {
            if (errno == EINTR) continue;
            Fail(errno == EPIPE ? "its reader closed it before the print ended" : systemWords(errno));
            return -1;
        }
        written += put;
    }
    return written;
}

bool TPrintFile::Commit() {
    QIODevice::close();
    if (file_) {
        const bool replaced = file_->Finish() && file_->Replace();
        if (!replaced) Fail(file_->Error().message());
        file_.reset();
        return replaced;
    }
    if (stream_ < 0) return false;
    const bool closed = ::close(stream_) == 0 || errno == EINTR;
    if (!closed) Fail(systemWords(errno));
    stream_ = -1;
    // A write that failed on the way (a device gone or full, a reader gone) left the print short.
    return problem_.empty();
}

void TPrintFile::Cancel() {
    if (isOpen()) QIODevice::close();
    file_.reset();
    if (stream_ >= 0) ::close(stream_);
    stream_ = -1;
}

}  // namespace platform
