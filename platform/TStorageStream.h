#pragma once
// One stream of a compound file: a seekable buffer of bytes. A stream nobody touched
// keeps its bytes in the file and reads them on first use; writes collect in memory
// until the file's Commit, and Revert drops them.
//
// Handles are shared: the storage that holds the stream keeps it, callers may keep it
// too. Once the stream is destroyed, replaced, dropped by Revert or its file closed,
// every call answers StgResult::Reverted.
#include "platform/compound_storage.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class TCompoundFile;
class TCompoundReader;
class TCompoundWriter;
class TStorage;

class TStorageStream : public std::enable_shared_from_this<TStorageStream> {
public:
    ~TStorageStream();
    TStorageStream(const TStorageStream&) = delete;
    TStorageStream& operator=(const TStorageStream&) = delete;

    std::string Name() const;
    bool IsValid() const { return file_ != nullptr; }

    StgResult GetSize(uint64_t& size) const;
    StgResult ReadAll(std::string& bytes);
    // Copies up to `count` bytes from `offset`; `read` is less at the end of the stream.
    StgResult ReadAt(uint64_t offset, char* buffer, size_t count, size_t& read);

    // Writes need a file open for reading and writing (else AccessDenied).
    StgResult SetBytes(std::string bytes);
    // Writing past the end grows the stream; a gap is filled with zeros.
    StgResult WriteAt(uint64_t offset, const char* data, size_t count);
    StgResult SetSize(uint64_t size);

    // A std::iostream over the bytes with its own position, starting at 0; reads and
    // writes go straight through to this stream, so that it can be attached where a
    // std::istream or std::ostream is wanted. A failed read or write (end of stream, a
    // file open for reading only, an invalid stream) sets the iostream's fail bits.
    std::unique_ptr<std::iostream> OpenIOStream();

private:
    friend class TStorage;

    TStorageStream(TCompoundFile* file, QString name);
    StgResult Load();
    StgResult CheckWrite() const;
    void Rebase(std::shared_ptr<const TCompoundReader> source, size_t entry);
    void Write(TCompoundWriter& writer, size_t storage) const;
    void Detach();

    TCompoundFile* file_;
    QString name_;
    std::shared_ptr<const TCompoundReader> source_;  // the file holding the bytes not loaded yet
    size_t sourceEntry_ = 0;
    std::optional<std::string> data_;  // the bytes once loaded or written
};

}  // namespace platform
