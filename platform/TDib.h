#pragma once
// A device-independent bitmap, and the bitmap library's three calls over it.
//
// A DIB is kept as its packed bytes (the BITMAPINFOHEADER, the colour table and the
// bits, as a label file or the clipboard holds them), unchanged, so that it is written
// back byte for byte, beside the decoded picture that drawing uses. Packed bytes are
// checked against their own header before anything is decoded.
#include <QImage>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "TColor.h"

class TDib {
public:
    // From packed DIB bytes; null when they are not a whole DIB of a kind this reads
    // (header sizes 12 or 40 and more, 1, 4, 8, 16, 24 or 32 bits per pixel,
    // uncompressed, RLE or bit fields, the bits within the bytes given).
    static std::unique_ptr<TDib> FromPacked(std::span<const uint8_t> bytes);
    // From a decoded picture, packed as 1 or 8 bits with a colour table when the
    // picture is indexed, else as 24 bits; null for a null picture.
    static std::unique_ptr<TDib> FromImage(const QImage& image);

    const std::vector<uint8_t>& GetPacked() const { return packed_; }
    const QImage& GetImage() const { return image_; }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    int BitsPerPixel() const;
    // Entries of the colour table (0 for a picture without one).
    int NumColors() const;

private:
    TDib(std::vector<uint8_t> packed, QImage image) : packed_(std::move(packed)), image_(std::move(image)) {}

    std::vector<uint8_t> packed_;
    QImage image_;
};

// Reads a picture file: Windows bitmaps (kept as the file's packed bytes), PCX, PUT
// (QuickBASIC screen fragments), GIF, JPEG and whatever else Qt reads. `path` goes
// through the path layer. Null when the file cannot be read or decoded; `flags` is
// not used.
std::unique_ptr<TDib> dibRead(const char* path, int flags);
// A mirrored copy: bit 0 of `mode` mirrors left to right, bit 1 top to bottom.
std::unique_ptr<TDib> dibMirror(const TDib& dib, int mode);
// A copy turned by `degrees` (negative: counter-clockwise as seen on the page), the
// corners the turned picture leaves uncovered in `background`. `flags` is not used.
std::unique_ptr<TDib> dibRotate(const TDib& dib, int degrees, int flags, TColor background);
