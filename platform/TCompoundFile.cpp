#include "TCompoundFile.h"

#include "TCompoundReader.h"
#include "TCompoundWriter.h"
#include "TFileReplacement.h"
#include "TStorage.h"
#include "compound_format.h"
#include "paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

TCompoundFile::TCompoundFile(std::string path, StgMode mode)
    : path_(std::move(path)), mode_(mode), root_(new TStorage(this, nullptr, QStringLiteral("Root Entry"))) {}

TCompoundFile::~TCompoundFile() { root_->Detach(); }

StgResult TCompoundFile::Adopt(std::string bytes) {
    std::shared_ptr<const TCompoundReader> reader;
    if (StgResult r = TCompoundReader::Open(std::move(bytes), reader); r != StgResult::Ok) return r;
    if (StgResult r = root_->Rebind(reader, false, nullptr); r != StgResult::Ok) return r;
    base_ = std::move(reader);
    return StgResult::Ok;
}

StgResult TCompoundFile::Open(const std::string& path, StgMode mode, std::unique_ptr<TCompoundFile>& file) {
    std::string native = NativePath(path);
    if (native.empty()) return StgResult::FileNotFound;
    const int fd = OpenFileToRead(native);
    if (fd < 0) {
        switch (errno) {
            case EACCES: return StgResult::AccessDenied;
            case ENOENT:
            case ENOTDIR: return StgResult::FileNotFound;
            case EISDIR:
            case EINVAL: return StgResult::NotCompoundFile;
            default: return StgResult::ReadFault;
        }
    }
    if (mode == StgMode::ReadWrite && ::access(native.c_str(), W_OK) != 0) {
        ::close(fd);
        return StgResult::AccessDenied;
    }
    // Anything else is refused before it is read whole, however large it is.
    char head[sizeof cfb::kSignature];
    const bool compound =
        ::read(fd, head, sizeof head) == ssize_t(sizeof head) && std::memcmp(head, cfb::kSignature, sizeof head) == 0;
    ::close(fd);
    if (!compound) return StgResult::NotCompoundFile;
    std::optional<std::string> bytes = ReadFileBytes(native);
    if (!bytes) return StgResult::ReadFault;
    std::unique_ptr<TCompoundFile> opened(new TCompoundFile(native, mode));
    if (StgResult r = opened->Adopt(std::move(*bytes)); r != StgResult::Ok) return r;
    file = std::move(opened);
    return StgResult::Ok;
}

StgResult TCompoundFile::Create(const std::string& path, std::unique_ptr<TCompoundFile>& file,
                                std::error_code* reason) {
    std::string native = NativePath(path);
    std::error_code why =
        native.empty() ? std::make_error_code(std::errc::no_such_file_or_directory) : FileCreationError(native);
    if (reason) *reason = why;
    if (why) return why == std::errc::is_a_directory ? StgResult::AccessDenied : StgResult::FileNotFound;
    file.reset(new TCompoundFile(native, StgMode::ReadWrite));
    return StgResult::Ok;
}

StgResult TCompoundFile::OpenImage(const std::string& image, StgMode mode, std::unique_ptr<TCompoundFile>& file) {
    std::unique_ptr<TCompoundFile> opened(new TCompoundFile(std::string(), mode));
    if (StgResult r = opened->Adopt(image); r != StgResult::Ok) return r;
    file = std::move(opened);
    return StgResult::Ok;
}

std::unique_ptr<TCompoundFile> TCompoundFile::CreateInMemory() {
    return std::unique_ptr<TCompoundFile>(new TCompoundFile(std::string(), StgMode::ReadWrite));
}

std::string TCompoundFile::Image() const {
    TCompoundWriter writer;
    root_->Write(writer, TCompoundWriter::kRoot);
    return writer.Image();
}

StgResult TCompoundFile::WriteImage(std::string& image) const {
    image = Image();
    return StgResult::Ok;
}

StgResult TCompoundFile::Commit() {
    commitError_.clear();
    if (!Writable()) return StgResult::AccessDenied;
    StgResult r = path_.empty() ? CommitToMemory() : CommitToFile();
    if (r == StgResult::Ok) modified_ = false;
    return r;
}

// What was written is read back and must hold exactly the tree it was written from.
StgResult TCompoundFile::CommitToMemory() {
    std::shared_ptr<const TCompoundReader> written;
    if (TCompoundReader::Open(Image(), written) != StgResult::Ok) return StgResult::WriteFault;
    if (root_->Rebind(written, true, nullptr) != StgResult::Ok) return StgResult::WriteFault;
    base_ = std::move(written);
    return StgResult::Ok;
}

StgResult TCompoundFile::CommitToFile() {
    TFileReplacement replacement(path_);
    StgResult r = replacement.Write(Image()) && replacement.Finish() ? StgResult::Ok : StgResult::WriteFault;
    std::shared_ptr<const TCompoundReader> written;
    if (r == StgResult::Ok) {
        std::optional<std::string> bytes = ReadFileBytes(replacement.TemporaryPath());
        if (!bytes || TCompoundReader::Open(std::move(*bytes), written) != StgResult::Ok) r = StgResult::WriteFault;
    }
    if (r == StgResult::Ok)
        r = root_->Rebind(written, true, [&] { return replacement.Replace() ? StgResult::Ok : StgResult::WriteFault; });
    commitError_ = replacement.Error();
    if (r != StgResult::Ok) return r;
    base_ = std::move(written);
    return StgResult::Ok;
}

StgResult TCompoundFile::Revert() {
    if (!Writable()) return StgResult::Ok;
    if (base_) {
        if (StgResult r = root_->Rebind(base_, false, nullptr); r != StgResult::Ok) return r;
    } else {
        root_->Clear();
    }
    modified_ = false;
    return StgResult::Ok;
}

}  // namespace platform
