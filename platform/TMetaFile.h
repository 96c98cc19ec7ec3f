#pragma once
// A Windows metafile, kept as its bytes (the 18-byte header and the records) so that
// it is written back unchanged, and played by a small player of the records that
// picture files use: mapping, pens, brushes, fonts, lines, shapes, polygons, text,
// pattern fills and DIB blits. Other records are passed over. Every record's size is
// checked against the bytes before it is read.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "geometry.h"

class TDC;

class TMetaFile {
public:
    // Metafile files larger than this are refused unread.
    static constexpr int64_t MaxFileSize = 64LL * 1024 * 1024;

    // From the bytes of a standard metafile; null when the header is not one or a record
    // reaches past the bytes.
    static std::unique_ptr<TMetaFile> FromBytes(std::span<const uint8_t> bytes);
    // A plain metafile file, through the path layer; null when it cannot be read or is
    // not a metafile (a placeable metafile, for one, is not: see TPlaceableWMF).
    static std::unique_ptr<TMetaFile> ReadFile(const char* path);
    // The key a placeable metafile file begins with.
    static constexpr uint32_t PlaceableKey = 0x9AC6CDD7u;
    // The file, through the path layer, reads and begins with a metafile's header,
    // plain or placeable: it opens as a metafile, whether or not it then plays.
    static bool IsMetaFileFile(const char* path);

    const std::vector<uint8_t>& GetBits() const { return bits_; }
    // The window extent the records set, the picture's logical size; (0, 0) without one.
    TSize GetPlaySize() const { return playSize_; }

    // Plays the records into `area` (coordinates of the context's current mapping):
    // the picture's window, as the records set it or else (0, 0) to `extent`, is mapped
    // onto the area. The context's state is restored afterwards.
    void Play(TDC& dc, const TRect& area, TSize extent) const;

private:
    explicit TMetaFile(std::vector<uint8_t> bits) : bits_(std::move(bits)) {}

    std::vector<uint8_t> bits_;
    TSize playSize_;
};
