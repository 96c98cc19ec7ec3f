#include "TPlaceableWMF.h"

#include <QFile>
#include <span>

#include "paths.h"

namespace {

constexpr qint64 PlaceableHeaderSize = 22;
constexpr qint64 MetaHeaderSize = 18;
// The metafile header's size in 16-bit words lies 6 bytes into it.
constexpr int MetaSizeOffset = 6;

uint32_t DWord(const QByteArray& b, int at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

int16_t Short(const QByteArray& b, int at) { return int16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

}  // namespace

TPlaceableWMF::TPlaceableWMF(const char* path) {
    if (!path || !*path) return;
    QFile file;
    if (!platform::OpenFileToRead(file, platform::NativePath(path)) ||
        file.size() > TMetaFile::MaxFileSize + PlaceableHeaderSize)
        return;
    const QByteArray head = file.read(PlaceableHeaderSize + MetaHeaderSize);
    if (head.size() != PlaceableHeaderSize + MetaHeaderSize || DWord(head, 0) != TMetaFile::PlaceableKey) return;
    const qint64 bytes = qint64(DWord(head, PlaceableHeaderSize + MetaSizeOffset)) * 2;
    // The size is checked against the file before anything is read into memory.
    if (bytes < MetaHeaderSize || bytes > file.size() - PlaceableHeaderSize) return;
    if (!file.seek(PlaceableHeaderSize)) return;
    const QByteArray body = file.read(bytes);
    if (body.size() != bytes) return;
    metaFile_ = TMetaFile::FromBytes(std::span(reinterpret_cast<const uint8_t*>(body.constData()), size_t(body.size())));
    if (metaFile_) size_ = TSize(Short(head, 10) - Short(head, 6), Short(head, 12) - Short(head, 8));
}
