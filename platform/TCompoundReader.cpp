#include "TCompoundReader.h"

#include "compound_format.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {
namespace {

using namespace cfb;

// Label files hold a few dozen elements; a bound keeps the work on a hostile file small.
constexpr uint64_t kMaxDirectoryEntries = 4096;

uint16_t le16(const uint8_t* p) { return qFromLittleEndian<uint16_t>(p); }
uint32_t le32(const uint8_t* p) { return qFromLittleEndian<uint32_t>(p); }
uint64_t le64(const uint8_t* p) { return qFromLittleEndian<uint64_t>(p); }

}  // namespace

// One pass over the file's structures. Every sector a chain takes is marked, so that a
// chain that loops, or two that share a sector, are found in time bounded by the file.
class TCompoundReader::Parser {
public:
    Parser(const std::string& bytes, TCompoundReader& reader)
        : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size()), reader_(reader) {}

    StgResult Run() {
        if (size_ < sizeof kSignature || std::memcmp(data_, kSignature, sizeof kSignature) != 0)
            return StgResult::NotCompoundFile;
        if (!ReadHeader() || !ReadFat() || !ReadDirectory() || !ReadTree()) return StgResult::Corrupt;
        return StgResult::Ok;
    }

private:
    uint64_t OffsetOf(uint32_t sector) const { return dataStart_ + uint64_t{sector} * sectorSize_; }
    bool WholeSector(uint32_t sector) const { return sector < sectors_ && OffsetOf(sector) + sectorSize_ <= size_; }
    bool Claim(uint32_t sector) {
        if (sector >= sectors_ || used_[sector]) return false;
        used_[sector] = true;
        return true;
    }

    bool ReadHeader() {
        if (size_ < kHeaderSize) return false;
        const uint16_t sectorShift = le16(data_ + kSectorShiftAt);
        if ((sectorShift != 9 && sectorShift != 12) || le16(data_ + kMiniSectorShiftAt) != 6 ||
            le32(data_ + kMiniCutoffAt) != kMiniStreamCutoff)
            return false;
        // Version 3 files may leave junk in the high half of a stream's size.
        version3_ = le16(data_ + kMajorVersionAt) == 3;
        sectorSize_ = uint64_t{1} << sectorShift;
        dataStart_ = std::max(kHeaderSize, sectorSize_);
        if (size_ < dataStart_ + sectorSize_) return false;
        // Sectors at least partly in the file: a stream's last one may be cut short.
        sectors_ = (size_ - dataStart_ + sectorSize_ - 1) / sectorSize_;
        used_.assign(sectors_, false);
        return true;
    }

    // The table's sectors are named by the header's slots, then by the DIFAT chain.
    bool ReadFat() {
        const uint32_t fatSectorCount = le32(data_ + kFatSectorCountAt);
        if (fatSectorCount == 0 || fatSectorCount > sectors_) return false;
        const uint32_t perSector = static_cast<uint32_t>(sectorSize_ / 4);
        std::vector<uint32_t> fatSectors;
        fatSectors.reserve(fatSectorCount);
        for (uint32_t i = 0; i < std::min(fatSectorCount, kHeaderFatSlots); ++i)
            fatSectors.push_back(le32(data_ + kHeaderFatAt + 4 * i));
        uint32_t difat = le32(data_ + kDifatStartAt);
        const uint32_t difatCount = le32(data_ + kDifatCountAt);
        for (uint32_t n = 0; fatSectors.size() < fatSectorCount; ++n) {
            if (n >= difatCount || !WholeSector(difat) || !Claim(difat)) return false;
            const uint8_t* sector = data_ + OffsetOf(difat);
            for (uint32_t i = 0; i + 1 < perSector && fatSectors.size() < fatSectorCount; ++i)
                fatSectors.push_back(le32(sector + 4 * i));
            difat = le32(sector + sectorSize_ - 4);
        }
        fat_.reserve(size_t{fatSectorCount} * perSector);
        for (uint32_t s : fatSectors) {
            if (!WholeSector(s) || !Claim(s)) return false;
            for (uint32_t i = 0; i < perSector; ++i) fat_.push_back(le32(data_ + OffsetOf(s) + 4 * i));
        }
        return true;
    }

    // Follows `table` from `start`, `count` links or, without a count, to the chain's end.
    static bool Follow(const std::vector<uint32_t>& table, std::vector<bool>& used, uint32_t start, uint64_t count,
                       std::vector<uint32_t>& chain) {
        const bool toEnd = count == 0;
        for (uint32_t s = start; toEnd ? s != kEndOfChain : chain.size() < count; s = table[s]) {
            if (s >= table.size() || s >= used.size() || used[s]) return false;
            used[s] = true;
            chain.push_back(s);
        }
        return true;
    }

    bool ReadDirectory() {
        if (!Follow(fat_, used_, le32(data_ + kDirectoryStartAt), 0, directory_) || directory_.empty()) return false;
        for (uint32_t s : directory_) {
            if (!WholeSector(s)) return false;
        }
        entryCount_ = directory_.size() * (sectorSize_ / kEntrySize);
        return entryCount_ <= kMaxDirectoryEntries && EntryAt(0)[kTypeAt] == kRootType;
    }

    const uint8_t* EntryAt(uint64_t id) const {
        const uint64_t at = id * kEntrySize;
        return data_ + OffsetOf(directory_[at / sectorSize_]) + at % sectorSize_;
    }

    uint64_t SizeOf(const uint8_t* entry) const { return version3_ ? le32(entry + kSizeAt) : le64(entry + kSizeAt); }

    void AddPiece(std::vector<Piece>& pieces, uint64_t offset, uint64_t size) {
        if (!pieces.empty() && pieces.back().Offset + pieces.back().Size == offset)
            pieces.back().Size += size;
        else
            pieces.push_back({offset, size});
    }

    // The mini stream lies in the root entry's chain; its table is read when first needed.
    bool ReadMiniStream() {
        if (miniRead_) return true;
        miniRead_ = true;
        std::vector<uint32_t> tableSectors;
        if (!Follow(fat_, used_, le32(data_ + kMiniFatStartAt), 0, tableSectors)) return false;
        for (uint32_t s : tableSectors) {
            if (!WholeSector(s)) return false;
            for (uint64_t i = 0; i < sectorSize_ / 4; ++i) miniFat_.push_back(le32(data_ + OffsetOf(s) + 4 * i));
        }
        if (!Follow(fat_, used_, le32(EntryAt(0) + kStartAt), 0, miniContainer_)) return false;
        miniUsed_.assign(std::min<uint64_t>(miniFat_.size(), miniContainer_.size() * (sectorSize_ / kMiniSectorSize)),
                         false);
        return true;
    }

    bool ReadStream(const uint8_t* entry, uint64_t size, std::vector<Piece>& pieces) {
        if (size == 0) return true;
        if (size > size_) return false;
        std::vector<uint32_t> chain;
        if (size < kMiniStreamCutoff) {
            if (!ReadMiniStream() || !Follow(miniFat_, miniUsed_, le32(entry + kStartAt),
                                             (size + kMiniSectorSize - 1) / kMiniSectorSize, chain))
                return false;
            for (size_t i = 0; i < chain.size(); ++i) {
                const uint64_t at = uint64_t{chain[i]} * kMiniSectorSize;
                const uint64_t offset = OffsetOf(miniContainer_[at / sectorSize_]) + at % sectorSize_;
                const uint64_t part = std::min(kMiniSectorSize, size - i * kMiniSectorSize);
                if (offset + part > size_) return false;
                AddPiece(pieces, offset, part);
            }
            return true;
        }
        const uint64_t count = (size + sectorSize_ - 1) / sectorSize_;
        if (!Follow(fat_, used_, le32(entry + kStartAt), count, chain)) return false;
        for (size_t i = 0; i < chain.size(); ++i) {
            const uint64_t part = std::min(sectorSize_, size - i * sectorSize_);
            if (OffsetOf(chain[i]) + part > size_) return false;
            AddPiece(pieces, OffsetOf(chain[i]), part);
        }
        return true;
    }

    // A storage's elements form a binary tree through their left and right ids, read in
    // order without recursion; an id met twice means a cycle.
    bool Siblings(uint32_t child, std::vector<uint32_t>& ids) {
        std::vector<uint32_t> path;
        uint32_t node = child;
        while (node != kNoStream || !path.empty()) {
            for (; node != kNoStream; node = le32(EntryAt(node) + kLeftAt)) {
                if (node >= entryCount_ || visited_[node]) return false;
                visited_[node] = true;
                path.push_back(node);
            }
            node = path.back();
            path.pop_back();
            ids.push_back(node);
            node = le32(EntryAt(node) + kRightAt);
        }
        return true;
    }

    static QString NameOf(const uint8_t* entry) {
        const qsizetype units = std::min<qsizetype>(le16(entry + kNameLengthAt) / 2, kMaxNameUnits + 1);
        QString name;
        for (qsizetype i = 0; i < units; ++i) {
            const char16_t unit = le16(entry + 2 * i);
            if (unit == 0) break;
            name.append(QChar(unit));
        }
        return name.left(kMaxNameUnits);
    }

    bool ReadTree() {
        std::vector<Entry>& entries = reader_.entries_;
        std::vector<std::vector<Piece>>& pieces = reader_.pieces_;
        visited_.assign(entryCount_, false);
        visited_[0] = true;
        entries.emplace_back();
        std::copy_n(EntryAt(0) + kClassIdAt, 16, entries[0].ClassId.begin());
        pieces.emplace_back();
        std::vector<std::pair<uint32_t, size_t>> storages{{0, 0}};  // directory id, index in entries
        while (!storages.empty()) {
            const auto [id, index] = storages.back();
            storages.pop_back();
            std::vector<uint32_t> ids;
            if (!Siblings(le32(EntryAt(id) + kChildAt), ids)) return false;
            for (uint32_t childId : ids) {
                const uint8_t* raw = EntryAt(childId);
                Entry child;
                child.Name = NameOf(raw);
                std::vector<Piece> where;
                if (raw[kTypeAt] == kStorageType) {
                    std::copy_n(raw + kClassIdAt, 16, child.ClassId.begin());
                    storages.emplace_back(childId, entries.size());
                } else if (raw[kTypeAt] == kStreamType) {
                    child.Kind = StgKind::Stream;
                    child.Size = SizeOf(raw);
                    if (!ReadStream(raw, child.Size, where)) return false;
                } else {
                    return false;
                }
                entries[index].Children.push_back(entries.size());
                entries.push_back(std::move(child));
                pieces.push_back(std::move(where));
            }
            if (!UniqueNames(entries[index].Children)) return false;
        }
        return true;
    }

    // The format forbids two names that differ only in case; look-ups could not tell them apart.
    bool UniqueNames(std::vector<size_t> children) const {
        const std::vector<Entry>& entries = reader_.entries_;
        std::sort(children.begin(), children.end(),
                  [&](size_t a, size_t b) { return StgNameLess(entries[a].Name, entries[b].Name); });
        return std::adjacent_find(children.begin(), children.end(), [&](size_t a, size_t b) {
                   return StgNamesEqual(entries[a].Name, entries[b].Name);
               }) == children.end();
    }

    const uint8_t* data_;
    uint64_t size_;
    TCompoundReader& reader_;
    bool version3_ = false;
    uint64_t sectorSize_ = 0;
    uint64_t dataStart_ = 0;
    uint64_t sectors_ = 0;
    std::vector<bool> used_;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> directory_;
    uint64_t entryCount_ = 0;
    std::vector<bool> visited_;
    bool miniRead_ = false;
    std::vector<uint32_t> miniFat_;
    std::vector<uint32_t> miniContainer_;
    std::vector<bool> miniUsed_;
};

StgResult TCompoundReader::Open(std::string bytes, std::shared_ptr<const TCompoundReader>& reader) {
    std::shared_ptr<TCompoundReader> opened(new TCompoundReader());
    opened->bytes_ = std::move(bytes);
    if (StgResult r = Parser(opened->bytes_, *opened).Run(); r != StgResult::Ok) return r;
    reader = std::move(opened);
    return StgResult::Ok;
}

std::string TCompoundReader::StreamBytes(size_t index) const {
    std::string bytes;
    bytes.reserve(entries_[index].Size);
    for (const Piece& p : pieces_[index]) bytes.append(bytes_, p.Offset, p.Size);
    return bytes;
}

}  // namespace platform
