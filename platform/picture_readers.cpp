/*
 * Turns the bytes of PCX pictures and of QuickBASIC screen fragments into QImages, with no state
 * kept between calls. ReadPcx checks the header, cuts a palette off the end, bounds the size of
 * the scan lines, and then unpacks them all into one buffer from which it builds a 32-bit or a
 * palette image. ReadPut strips an optional header and copies its rows straight across. The checks
 * stand before the reads and allocations they guard, so their order matters.
 */
#include "picture_readers.h"

#include <vector>

namespace platform {

namespace {

// Low byte first: 0x80 0x02 reads as 0x0280, which is 640. Nothing is checked here; the caller
// makes sure that at + 1 lies inside the span.
uint16_t Word(std::span<const uint8_t> bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

// PCX header fields (ZSoft's 128-byte header).
constexpr size_t PcxHeaderSize = 128;
constexpr uint8_t PcxManufacturer = 0x0A;
constexpr size_t PcxBitsPerPixel = 3, PcxXMin = 4, PcxYMin = 6, PcxXMax = 8, PcxYMax = 10, PcxPalette16 = 16,
                 PcxPlanes = 65, PcxBytesPerLine = 66;
// The 256-colour palette: a 0x0C marker and 768 bytes at the end of the file.
constexpr size_t PcxPalette256Size = 769;
constexpr uint8_t PcxPalette256Marker = 0x0C;

// The most bytes run-length data of `size` bytes decodes to: every pair a run of 63.
uint64_t MostDecodedPcxBytes(size_t size) { return uint64_t(size / 2) * 63 + size % 2; }

// Decodes the run-length coded scan lines; false when the data ends early.
bool DecodePcxRuns(std::span<const uint8_t> data, std::vector<uint8_t>& out) {
    size_t at = 0;
    size_t filled = 0;
    while (filled < out.size()) {
        if (at >= data.size()) return false;
        uint8_t b = data[at++];
        size_t count = 1;
        // Two set top bits mark a run: the lower six bits are its length and the next byte its
        // value, so C3 05 gives 05 05 05. Other bytes stand for themselves, which means a single
        // value from C0 up has to be coded as a run of one.
        if ((b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            if (at >= data.size()) return false;
            b = data[at++];
        }
        // A run may run past the end of a line (some writers do so); it stops at the picture's end.
        for (; count > 0 && filled < out.size(); --count) out[filled++] = b;
    }
    return true;
}

}  // namespace

QImage ReadPcx(std::span<const uint8_t> bytes) {
    if (bytes.size() < PcxHeaderSize || bytes[0] != PcxManufacturer) return {};
    const int bits = bytes[PcxBitsPerPixel];
    const int planes = bytes[PcxPlanes];
    // The corners are inclusive: 0 to 639 is 640 dots. The subtraction is done in int, so corners
    // the wrong way round give zero or less and are refused below.
    const int width = int(Word(bytes, PcxXMax)) - int(Word(bytes, PcxXMin)) + 1;
    const int height = int(Word(bytes, PcxYMax)) - int(Word(bytes, PcxYMin)) + 1;
    const int bytesPerLine = Word(bytes, PcxBytesPerLine);
    if (width <= 0 || height <= 0 || width > MaxPictureSide || height > MaxPictureSide) return {};
    const bool mono = bits == 1 && planes >= 1 && planes <= 4;
    const bool packed = (bits == 2 || bits == 4) && planes == 1;
    const bool indexed8 = bits == 8 && planes == 1;
    const bool rgb = bits == 8 && planes == 3;
    if (!mono && !packed && !indexed8 && !rgb) return {};
    // The header counts the bytes of a line for one plane. Ten dots at 1 bit need at least 2 of
    // them; with fewer, the loops below would read past their line.
    if (int64_t(bytesPerLine) * 8 < int64_t(width) * bits) return {};

    std::span<const uint8_t> data = bytes.subspan(PcxHeaderSize);
    std::span<const uint8_t> palette256;
    // The palette is cut off before the bound is worked out and the runs are decoded, so its 769
    // bytes do not count as picture data.
    if (indexed8 && data.size() >= PcxPalette256Size && data[data.size() - PcxPalette256Size] == PcxPalette256Marker) {
        palette256 = data.subspan(data.size() - PcxPalette256Size + 1);
        data = data.first(data.size() - PcxPalette256Size);
    }
    // The product can pass 32 bits, so it is formed in 64. The bound then ties it to the data at
    // hand: 101 bytes hold at most 50 * 63 + 1 = 3151.
    const uint64_t lineBytes = uint64_t(bytesPerLine) * uint64_t(planes) * uint64_t(height);
    if (lineBytes > MostDecodedPcxBytes(data.size())) return {};
    std::vector<uint8_t> lines(lineBytes);
    if (!DecodePcxRuns(data, lines)) return {};

    if (rgb) {
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull()) return {};
        for (int y = 0; y < height; ++y) {
            // The planes of a line follow one another: its red bytes, then the green, then the
            // blue, each bytesPerLine long.
            const uint8_t* line = lines.data() + size_t(y) * bytesPerLine * 3;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = qRgb(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]);
        }
        return image;
    }

    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull()) return {};
    QList<QRgb> colours;
    if (indexed8) {
        for (int i = 0; i < 256; ++i)
            colours.append(palette256.empty() ? qRgb(i, i, i)
                                              : qRgb(palette256[3 * i], palette256[3 * i + 1], palette256[3 * i + 2]));
    } else if (mono && planes == 1) {
        colours = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    } else {
        // At most 16 entries, the last ending at byte 63 of the header, whose full length was
        // checked at the start.
        const int count = 1 << (bits * planes);
        for (int i = 0; i < count; ++i) {
            const size_t at = PcxPalette16 + 3 * size_t(i);
            colours.append(qRgb(bytes[at], bytes[at + 1], bytes[at + 2]));
        }
    }
    image.setColorTable(colours);
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = lines.data() + size_t(y) * bytesPerLine * planes;
        uint8_t* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (indexed8) {
                out[x] = line[x];
            } else if (mono) {
                // The leftmost dot is the top bit, so x = 10 is bit 5 of byte 1 in each plane.
                // Plane p gives bit p of the index: a dot set in planes 0 and 2 has colour 5.
                int index = 0;
                for (int p = 0; p < planes; ++p)
                    index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
                out[x] = uint8_t(index);
            } else {
                const int perByte = 8 / bits;
                // At 2 bits a byte holds four dots, the first in the top bits: x = 5 lies in byte
                // 1, shifted down by 8 - 2 * 2 = 4 and masked with 3.
                const int shift = 8 - bits * (x % perByte + 1);
                out[x] = uint8_t((line[x / perByte] >> shift) & ((1 << bits) - 1));
            }
        }
    }
    return image;
}

QImage ReadPut(std::span<const uint8_t> bytes) {
    constexpr uint8_t BsaveMarker = 0xFD;
    constexpr size_t BsaveHeaderSize = 7;
    constexpr size_t FragmentHeaderSize = 4;
    if (!bytes.empty() && bytes[0] == BsaveMarker) {
        if (bytes.size() < BsaveHeaderSize) return {};
        // The BSAVE length may be smaller than the file (padding) but never larger.
        const size_t length = Word(bytes, 5);
        if (length > bytes.size() - BsaveHeaderSize) return {};
        bytes = bytes.subspan(BsaveHeaderSize, length);
    }
    if (bytes.size() < FragmentHeaderSize) return {};
    const int width = Word(bytes, 0);
    const int height = Word(bytes, 2);
    if (width <= 0 || height <= 0 || width > MaxPictureSide || height > MaxPictureSide) return {};
    const size_t stride = (size_t(width) + 7) / 8;
    if (bytes.size() - FragmentHeaderSize < stride * size_t(height)) return {};
    QImage image(width, height, QImage::Format_Mono);
    if (image.isNull()) return {};
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bytes.data() + FragmentHeaderSize + stride * size_t(y);
        // Copied row by row because QImage pads its lines to four bytes: a row of 10 dots takes 2
        // bytes here and 4 there.
        std::copy(row, row + stride, image.scanLine(y));
    }
    return image;
}

}  // namespace platform
