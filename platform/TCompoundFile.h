#pragma once
// A compound file (structured storage), the container of label files: a root storage
// of named streams and storages, embedded storages to any depth.
//
// The file is open in one of two modes. For reading, the content can be read and
// copied; every change answers AccessDenied. For reading and writing the file works
// transacted: changes collect in memory, Commit writes a temporary file beside the old
// one holding every element (unchanged ones copied from the old file) and renames it
// over the old file, Revert drops the changes. A Commit that fails leaves the old file
// as it was and the changes still pending. Destroying the object drops uncommitted
// changes and invalidates every storage and stream handle of the file.
//
// A file can also be held wholly in memory (clipboard, embedding): its Commit keeps the
// new image in memory, and WriteImage gives its bytes.
//
// Every call answers a StgResult (compound_storage.h); a file that is not a compound
// file, or a damaged one, answers NotCompoundFile or Corrupt, never more.
#include "platform/compound_storage.h"

#include <memory>
#include <string>
#include <system_error>

namespace platform {

class TCompoundReader;
class TStorage;
class TStorageStream;

class TCompoundFile {
public:
    // Paths go through NativePath.
    static StgResult Open(const std::string& path, StgMode mode, std::unique_ptr<TCompoundFile>& file);
    // A new, empty file open for reading and writing; nothing is written before the
    // first Commit, so an existing file of that name stays until then. A path where no
    // file can be made is refused with the system's reason in `reason`, when given.
    static StgResult Create(const std::string& path, std::unique_ptr<TCompoundFile>& file,
                            std::error_code* reason = nullptr);
    static StgResult OpenImage(const std::string& image, StgMode mode, std::unique_ptr<TCompoundFile>& file);
    static std::unique_ptr<TCompoundFile> CreateInMemory();

    ~TCompoundFile();
    TCompoundFile(const TCompoundFile&) = delete;
    TCompoundFile& operator=(const TCompoundFile&) = delete;

    std::shared_ptr<TStorage> Root() const { return root_; }
    // The file's path on this machine; empty for a file in memory.
    const std::string& Path() const { return path_; }
    StgMode Mode() const { return mode_; }
    // Changes made since the file was opened or last committed or reverted.
    bool IsModified() const { return modified_; }

    StgResult Commit();
    // The system's reason for the last Commit's failure to write the file (disk full,
    // no permission); empty when it did not fail there.
    std::error_code CommitError() const { return commitError_; }
    StgResult Revert();
    // The current content, changes included, as the bytes of a compound file.
    StgResult WriteImage(std::string& image) const;

private:
    friend class TStorage;
    friend class TStorageStream;

    TCompoundFile(std::string path, StgMode mode);
    bool Writable() const { return mode_ == StgMode::ReadWrite; }
    void SetModified() { modified_ = true; }
    StgResult Adopt(std::string bytes);
    std::string Image() const;
    StgResult CommitToFile();
    StgResult CommitToMemory();

    std::string path_;
    StgMode mode_;
    bool modified_ = false;
    std::shared_ptr<const TCompoundReader> base_;  // the committed content; null before a new file's first Commit
    std::error_code commitError_;
    std::shared_ptr<TStorage> root_;
};

}  // namespace platform
