/*
 * Turns nodes held in memory, each a storage or a stream, into one compound file image. The adding
 * calls only append nodes and note their index in the parent; nothing is laid out until Image
 * runs. Image links siblings into search trees, counts sectors until each region has a fixed
 * start, and only then allocates the image and fills it. A node's index is also its directory id,
 * so links and entry positions share one numbering. The counting and writing passes must split
 * streams by the same size test.
 */
#include "TCompoundWriter.h"

#include "compound_format.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform {
namespace {

using namespace cfb;

// The format is little-endian whatever the host is. `at` must already lie inside the image, since
// nothing grows it here.
void put16(std::string& image, uint64_t at, uint16_t value) { qToLittleEndian(value, image.data() + at); }
void put32(std::string& image, uint64_t at, uint32_t value) { qToLittleEndian(value, image.data() + at); }
void put64(std::string& image, uint64_t at, uint64_t value) { qToLittleEndian(value, image.data() + at); }

// Rounds up, so a partly filled sector counts whole: ceilDiv(100, 64) is 2, and 0 bytes need 0
// sectors.
uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

struct Links {
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint32_t child = kNoStream;
};

// Built from the middle of the sorted names down, so that every look-up stays short.
uint32_t balance(const std::vector<size_t>& sorted, size_t begin, size_t end, std::vector<Links>& links) {
    if (begin >= end) return kNoStream;
    // For four names a, b, c, d the middle is index 2, so c heads the tree with b on its left, a
    // below b, and d on its right.
    const size_t middle = begin + (end - begin) / 2;
    links[sorted[middle]].left = balance(sorted, begin, middle, links);
    links[sorted[middle]].right = balance(sorted, middle + 1, end, links);
    return static_cast<uint32_t>(sorted[middle]);
}

// Links `count` sectors from `first` on into one chain.
void chain(std::vector<uint32_t>& table, uint64_t first, uint64_t count) {
    // With first 5 and count 3, entries 5, 6 and 7 get 6, 7 and the end mark; a count of 0 touches
    // nothing.
    for (uint64_t s = first; s < first + count; ++s)
        table[s] = s + 1 < first + count ? static_cast<uint32_t>(s + 1) : kEndOfChain;
}

}  // namespace

TCompoundWriter::TCompoundWriter(unsigned sectorShift) : sectorShift_(sectorShift) {
    // The root has to be the first node, since kRoot is 0 and Image writes entry 0 with the root
    // type.
    nodes_.push_back({QStringLiteral("Root Entry"), StgKind::Storage, {}, {}, {}});
}

size_t TCompoundWriter::Add(size_t parent, const QString& name, StgKind kind) {
    nodes_.push_back({name, kind, {}, {}, {}});
    // Children are kept as indexes because push_back may move the nodes; `parent` must be an index
    // already given out.
    nodes_[parent].children.push_back(nodes_.size() - 1);
    return nodes_.size() - 1;
}

size_t TCompoundWriter::AddStorage(size_t parent, const QString& name) { return Add(parent, name, StgKind::Storage); }

void TCompoundWriter::AddStream(size_t parent, const QString& name, std::string bytes) {
    nodes_[Add(parent, name, StgKind::Stream)].bytes = std::move(bytes);
}

void TCompoundWriter::SetClassId(size_t storage, const StgClassId& id) { nodes_[storage].classId = id; }

std::string TCompoundWriter::Image() const {
    const uint64_t sectorSize = uint64_t{1} << sectorShift_;
    const uint64_t perSector = sectorSize / 4;
    const uint64_t dataStart = std::max(kHeaderSize, sectorSize);

    std::vector<Links> links(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        std::vector<size_t> sorted = nodes_[i].children;
        // Look-ups walk left or right by comparing names, so siblings must be linked in the
        // format's order, not the order of adding.
        std::sort(sorted.begin(), sorted.end(),
                  [&](size_t a, size_t b) { return StgNameLess(nodes_[a].name, nodes_[b].name); });
        links[i].child = balance(sorted, 0, sorted.size(), links);
    }

    // Sectors in this order: the table, the DIFAT, the directory, the mini FAT, the mini
    // stream, then every other stream.
    uint64_t miniSectors = 0;
    uint64_t streamSectors = 0;
    for (const Node& n : nodes_) {
        if (n.bytes.size() < kMiniStreamCutoff)
            miniSectors += ceilDiv(n.bytes.size(), kMiniSectorSize);
        else
            streamSectors += ceilDiv(n.bytes.size(), sectorSize);
    }
    const uint64_t directorySectors = ceilDiv(nodes_.size() * kEntrySize, sectorSize);
    const uint64_t miniFatSectors = ceilDiv(miniSectors * 4, sectorSize);
    const uint64_t miniStreamSectors = ceilDiv(miniSectors * kMiniSectorSize, sectorSize);
    const uint64_t content = directorySectors + miniFatSectors + miniStreamSectors + streamSectors;
    uint64_t fatSectors = 0;
    uint64_t difatSectors = 0;
    // The table must also cover its own sectors and the DIFAT's, so the counts are repeated until
    // they settle. With 512-byte sectors and 128 content sectors the first pass gives 1 table
    // sector, the second needs 129 entries and gives 2, and the third confirms 2. The counts never
    // shrink between passes, so the loop ends.
    for (;;) {
        const uint64_t fat = ceilDiv(content + fatSectors + difatSectors, perSector);
        // A DIFAT sector gives its last slot to the link, so with 512-byte sectors it lists 127
        // table sectors: a table of 110 needs one, a table of 237 needs two.
        const uint64_t difat = fat > kHeaderFatSlots ? ceilDiv(fat - kHeaderFatSlots, perSector - 1) : 0;
        if (fat == fatSectors && difat == difatSectors) break;
        fatSectors = fat;
        difatSectors = difat;
    }
    const uint64_t directoryStart = fatSectors + difatSectors;
    const uint64_t miniFatStart = directoryStart + directorySectors;
    const uint64_t miniStreamStart = miniFatStart + miniFatSectors;
    const uint64_t total = miniStreamStart + miniStreamSectors + streamSectors;

    std::vector<uint32_t> fat(fatSectors * perSector, kFreeSector);
    std::fill_n(fat.begin(), fatSectors, kFatSector);
    std::fill_n(fat.begin() + static_cast<ptrdiff_t>(fatSectors), difatSectors, kDifatSector);
    chain(fat, directoryStart, directorySectors);
    chain(fat, miniFatStart, miniFatSectors);
    chain(fat, miniStreamStart, miniStreamSectors);
    std::vector<uint32_t> miniFat(miniFatSectors * perSector, kFreeSector);

    // Zero filling also supplies the name terminators and the padding after streams that do not
    // fill their last sector.
    std::string image(dataStart + total * sectorSize, '\0');
    auto sectorAt = [&](uint64_t sector) { return dataStart + sector * sectorSize; };

    // The directory, with a stream's bytes placed as its entry is written.
    uint64_t nextMini = 0;
    uint64_t nextSector = miniStreamStart + miniStreamSectors;
    for (size_t id = 0; id < nodes_.size(); ++id) {
        const Node& n = nodes_[id];
        const uint64_t at = sectorAt(directoryStart) + id * kEntrySize;
        // Callers check names; the bound keeps a longer one inside its field.
        const qsizetype units = std::min(n.name.size(), kMaxNameUnits);
        for (qsizetype i = 0; i < units; ++i) put16(image, at + 2 * i, n.name[i].unicode());
        // The length is in bytes and counts the terminator: Root Entry has 10 units and gives 22.
        put16(image, at + kNameLengthAt, static_cast<uint16_t>(2 * (units + 1)));
        image[at + kTypeAt] = static_cast<char>(id == 0                      ? kRootType
                                                : n.kind == StgKind::Storage ? kStorageType
                                                                             : kStreamType);
        image[at + kColorAt] = static_cast<char>(kBlack);
        put32(image, at + kLeftAt, links[id].left);
        put32(image, at + kRightAt, links[id].right);
        put32(image, at + kChildAt, links[id].child);
        std::copy(n.classId.begin(), n.classId.end(), image.begin() + static_cast<ptrdiff_t>(at + kClassIdAt));
        uint32_t start = kEndOfChain;
        uint64_t size = n.bytes.size();
        // The root entry describes the mini stream itself: streams of 100 and 10 bytes take 2 and
        // 1 mini sectors, so its size is 192.
        if (id == 0) {
            if (miniSectors > 0) start = static_cast<uint32_t>(miniStreamStart);
            size = miniSectors * kMiniSectorSize;
        } else if (!n.bytes.empty() && n.bytes.size() < kMiniStreamCutoff) {
            const uint64_t count = ceilDiv(n.bytes.size(), kMiniSectorSize);
            start = static_cast<uint32_t>(nextMini);
            chain(miniFat, nextMini, count);
            // Mini sectors are numbered from the start of the mini stream. The replaced length
            // equals the stream's, so the image keeps its size and later offsets stay right.
            image.replace(sectorAt(miniStreamStart) + nextMini * kMiniSectorSize, n.bytes.size(), n.bytes);
            nextMini += count;
        } else if (!n.bytes.empty()) {
            const uint64_t count = ceilDiv(n.bytes.size(), sectorSize);
            start = static_cast<uint32_t>(nextSector);
            chain(fat, nextSector, count);
            image.replace(sectorAt(nextSector), n.bytes.size(), n.bytes);
            nextSector += count;
        }
        put32(image, at + kStartAt, start);
        put64(image, at + kSizeAt, size);
    }
    // Blank entries fill up the last directory sector. Their links need the explicit mark, because
    // a zero would name entry 0, the root.
    for (uint64_t id = nodes_.size(); id < directorySectors * sectorSize / kEntrySize; ++id) {
        const uint64_t at = sectorAt(directoryStart) + id * kEntrySize;
        for (size_t link : {kLeftAt, kRightAt, kChildAt}) put32(image, at + link, kNoStream);
    }

    // The tables are copied out only now, because placing the streams above was still adding
    // chains to them.
    for (size_t i = 0; i < fat.size(); ++i) put32(image, sectorAt(0) + 4 * i, fat[i]);
    for (size_t i = 0; i < miniFat.size(); ++i) put32(image, sectorAt(miniFatStart) + 4 * i, miniFat[i]);
    // The table's sectors past the header's slots, listed by the DIFAT chain.
    for (uint64_t k = 0; k < difatSectors; ++k) {
        const uint64_t at = sectorAt(fatSectors + k);
        for (uint64_t slot = 0; slot + 1 < perSector; ++slot) {
            // With 512-byte sectors the first DIFAT sector lists table sectors 109 to 235 and the
            // second starts at 236.
            const uint64_t fatSector = kHeaderFatSlots + k * (perSector - 1) + slot;
            put32(image, at + 4 * slot, fatSector < fatSectors ? static_cast<uint32_t>(fatSector) : kFreeSector);
        }
        put32(image, at + sectorSize - 4,
              k + 1 < difatSectors ? static_cast<uint32_t>(fatSectors + k + 1) : kEndOfChain);
    }

    // The header (MS-CFB 2.2).
    image.replace(0, sizeof kSignature, reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    put16(image, kMinorVersionAt, 0x003E);
    put16(image, kMajorVersionAt, sectorShift_ == 9 ? 3 : 4);
    put16(image, kByteOrderAt, 0xFFFE);
    put16(image, kSectorShiftAt, static_cast<uint16_t>(sectorShift_));
    put16(image, kMiniSectorShiftAt, 6);
    // Version 3 leaves the directory's sector count zero.
    put32(image, kDirectorySectorCountAt, sectorShift_ == 9 ? 0 : static_cast<uint32_t>(directorySectors));
    put32(image, kFatSectorCountAt, static_cast<uint32_t>(fatSectors));
    put32(image, kDirectoryStartAt, static_cast<uint32_t>(directoryStart));
    put32(image, kMiniCutoffAt, kMiniStreamCutoff);
    put32(image, kMiniFatStartAt, miniFatSectors > 0 ? static_cast<uint32_t>(miniFatStart) : kEndOfChain);
    put32(image, kMiniFatCountAt, static_cast<uint32_t>(miniFatSectors));
    // The DIFAT follows the table, which starts at sector 0, so its first sector number equals the
    // table's sector count.
    put32(image, kDifatStartAt, difatSectors > 0 ? static_cast<uint32_t>(fatSectors) : kEndOfChain);
    put32(image, kDifatCountAt, static_cast<uint32_t>(difatSectors));
    for (uint64_t slot = 0; slot < kHeaderFatSlots; ++slot)
        put32(image, kHeaderFatAt + 4 * slot, slot < fatSectors ? static_cast<uint32_t>(slot) : kFreeSector);
    return image;
}

}  // namespace platform
