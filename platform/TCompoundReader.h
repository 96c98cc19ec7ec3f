#pragma once
// Reads a compound file (structured storage) held whole in memory: the header, the
// allocation table with its DIFAT extension, the mini stream with its own table, and
// the directory of storages and streams.
//
// Everything is checked on opening, so that a damaged or hostile file is refused there
// and an opened file reads every stream: sector sizes the format defines, sectors and
// directory ids in range, chains that neither loop nor share a sector, stream sizes
// within the file, a directory tree without cycles.
#include "platform/compound_storage.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TCompoundReader {
public:
    struct Entry {
        QString Name;
        StgKind Kind = StgKind::Storage;
        StgClassId ClassId{};          // a storage's
        uint64_t Size = 0;             // a stream's bytes
        std::vector<size_t> Children;  // a storage's elements, as indexes for At()
    };

    // Takes the file's bytes; NotCompoundFile without the signature, Corrupt when damaged.
    static StgResult Open(std::string bytes, std::shared_ptr<const TCompoundReader>& reader);

    TCompoundReader(const TCompoundReader&) = delete;
    TCompoundReader& operator=(const TCompoundReader&) = delete;

    // Entry 0 is the root storage.
    const Entry& At(size_t index) const { return entries_[index]; }
    std::string StreamBytes(size_t index) const;

private:
    struct Piece {
        uint64_t Offset;
        uint64_t Size;
    };
    class Parser;

    TCompoundReader() = default;

    std::string bytes_;
    std::vector<Entry> entries_;
    std::vector<std::vector<Piece>> pieces_;  // where each stream's bytes lie in bytes_
};

}  // namespace platform
