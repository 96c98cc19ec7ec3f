/*
 * Keeps a picture as a packed DIB, that is header, colour table and pixel bits in one block,
 * together with the QImage decoded from it. FromPacked keeps the bytes it is given once ReadLayout
 * accepts the header and Qt can decode them, while FromImage writes a new block from a QImage.
 * dibRead picks a reader by extension and leading bytes. Mirroring and rotating work on the image
 * and return through FromImage, so their results are always freshly written blocks.
 */
#include "TDib.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <cstring>
#include <strings.h>

#include "paths.h"
#include "picture_readers.h"

namespace {

// The header size tells two layouts apart: the core header has 16-bit dimensions and 3-byte colour
// entries, the info header 32-bit dimensions and 4-byte entries.
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3;
constexpr size_t FileHeaderSize = 14;
// Files larger than this are not pictures this program prints.
constexpr qint64 MaxFileSize = 256LL * 1024 * 1024;

// Built byte by byte, so neither alignment nor the host's byte order matters: 34 12 in hexadecimal
// gives 0x1234. The caller must have checked that the bytes exist.
uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Each byte is widened before the shift, since a top byte of 0x80 or more would not fit a signed
// int.
uint32_t DWord(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void PutWord(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutDWord(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// What a packed DIB's header says about its layout, after checking it against the size.
struct TLayout {
    uint32_t headerSize = 0;
    int bits = 0;
    int colors = 0;         // colour table entries
    size_t bitsOffset = 0;  // where the pixel bits start
    size_t bitsSize = 0;    // bytes of pixel bits the header calls for
};

// On success bitsOffset plus bitsSize never exceeds the size of the bytes. On failure the layout
// may be half filled and must not be used.
bool ReadLayout(std::span<const uint8_t> bytes, TLayout& layout) {
    if (bytes.size() < 4) return false;
    const uint8_t* p = bytes.data();
    layout.headerSize = DWord(p);
    int64_t width = 0, height = 0;
    uint32_t compression = BiRgb;
    uint32_t used = 0;
    size_t entrySize = 4;
    if (layout.headerSize == CoreHeaderSize) {
        if (bytes.size() < CoreHeaderSize) return false;
        width = Word(p + 4);
        height = Word(p + 6);
        if (Word(p + 8) != 1) return false;
        layout.bits = Word(p + 10);
        entrySize = 3;
    } else {
        // A size of at least 40 that fits the bytes also covers the field reads below, the last of
        // which ends at byte 36.
        if (layout.headerSize < InfoHeaderSize || layout.headerSize > bytes.size()) return false;
        width = int32_t(DWord(p + 4));
        height = int32_t(DWord(p + 8));
        if (Word(p + 12) != 1) return false;
        layout.bits = Word(p + 14);
        compression = DWord(p + 16);
        used = DWord(p + 32);
    }
    // A negative height means rows stored from the top down, and only its magnitude matters for
    // the size. In 64 bits even the lowest 32-bit value can be negated.
    height = height < 0 ? -height : height;
    using platform::MaxPictureSide;
    if (width <= 0 || height <= 0 || width > MaxPictureSide || height > MaxPictureSide) return false;
    switch (layout.bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    // Each run-length method goes with one depth only, and bit fields only with 16 or 32 bits.
    const bool rle = (compression == BiRle8 && layout.bits == 8) || (compression == BiRle4 && layout.bits == 4);
    const bool fields = compression == BiBitfields && (layout.bits == 16 || layout.bits == 32);
    if (compression != BiRgb && !rle && !fields) return false;
    const int64_t fullTable = layout.bits <= 8 ? int64_t(1) << layout.bits : 0;
    // A count of zero stands for the full table, 16 entries at 4 bits or 256 at 8. Deeper pictures
    // have none unless the header gives a count, and those entries must still be skipped to reach
    // the bits.
    layout.colors = int(used != 0 && used <= 256 ? used : fullTable);
    if (used > 256) return false;
    // With the 40-byte header the three 32-bit colour masks follow it as 12 extra bytes; longer
    // headers contain them.
    const size_t masks = fields && layout.headerSize == InfoHeaderSize ? 12 : 0;
    layout.bitsOffset = layout.headerSize + masks + size_t(layout.colors) * entrySize;
    if (layout.bitsOffset > bytes.size()) return false;
    if (rle) {
        // Run-length bits end where the bytes end; there must be some.
        layout.bitsSize = bytes.size() - layout.bitsOffset;
        return layout.bitsSize > 0;
    }
    // Rows are rounded up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, which makes 8
    // words or 32 bytes.
    const uint64_t stride = (uint64_t(width) * uint64_t(layout.bits) + 31) / 32 * 4;
    const uint64_t size = stride * uint64_t(height);
    // The subtraction cannot wrap, because bitsOffset was checked against the size above.
    if (size > bytes.size() - layout.bitsOffset) return false;
    layout.bitsSize = size_t(size);
    return true;
}

// Qt reads a DIB as a BMP file: a file header in front of the packed bytes.
QImage DecodePacked(std::span<const uint8_t> bytes, const TLayout& layout) {
    QByteArray file;
    file.reserve(qsizetype(FileHeaderSize + bytes.size()));
    const uint32_t total = uint32_t(FileHeaderSize + bytes.size());
    // With a 40-byte header and 256 colours the bits start at 14 + 40 + 1024 = 1078. If Qt cannot
    // load the result the image stays null, which FromPacked tests for.
    const uint32_t offset = uint32_t(FileHeaderSize + layout.bitsOffset);
    const uint8_t header[FileHeaderSize] = {'B', 'M',
                                            uint8_t(total), uint8_t(total >> 8), uint8_t(total >> 16), uint8_t(total >> 24),
                                            0, 0, 0, 0,
                                            uint8_t(offset), uint8_t(offset >> 8), uint8_t(offset >> 16), uint8_t(offset >> 24)};
    file.append(reinterpret_cast<const char*>(header), FileHeaderSize);
    file.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QImage image;
    image.loadFromData(file, "BMP");
    return image;
}

std::unique_ptr<TDib> FromBmpFile(std::span<const uint8_t> file) {
    if (file.size() < FileHeaderSize + 4) return nullptr;
    std::span<const uint8_t> info = file.subspan(FileHeaderSize);
    TLayout layout;
    // The header and colour table are read first; the bits start where the file header says.
    const size_t bitsAt = DWord(file.data() + 10);
    if (bitsAt < FileHeaderSize || bitsAt > file.size()) return nullptr;
    std::span<const uint8_t> head = file.subspan(FileHeaderSize, bitsAt - FileHeaderSize);
    std::vector<uint8_t> packed(head.begin(), head.end());
    // ReadLayout gets everything after the file header because it also wants to see the pixel
    // bits, which head does not hold. The second test makes sure the colour table ends before the
    // bits begin.
    if (!ReadLayout(info, layout) || layout.bitsOffset > packed.size()) return nullptr;
    // Whatever lies between the colour table and the bits is not part of the DIB.
    packed.resize(layout.bitsOffset);
    // With a 40-byte header, 256 colours and bits at 1100, the 1086 bytes of head are cut to 1064
    // and the bits follow directly.
    packed.insert(packed.end(), file.begin() + std::ptrdiff_t(bitsAt), file.end());
    return TDib::FromPacked(packed);
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
    if (!path || !*path) return false;
    QFile file;
    // The size is tested before reading, so an oversized file is never loaded. An empty file still
    // succeeds and gives no bytes.
    if (!platform::OpenFileToRead(file, platform::NativePath(path)) || file.size() > MaxFileSize) return false;
    const QByteArray data = file.readAll();
    bytes.assign(data.begin(), data.end());
    return true;
}

// Compares the end of the path without regard to case. The path must not be null; dibRead asks
// only after ReadWholeFile has turned null away.
bool HasExtension(const char* path, const char* ext) {
    const size_t n = std::strlen(path), m = std::strlen(ext);
    return n >= m && strncasecmp(path + n - m, ext, m) == 0;
}

// The size Qt takes room for before it reads the data. A GIF's image is its whole
// screen, which Qt's reader does not report as the size.
QSize ClaimedSize(const std::vector<uint8_t>& bytes, QImageReader& reader) {
    const QSize size = reader.size();
    if (bytes.size() >= 10 && std::memcmp(bytes.data(), "GIF8", 4) == 0) {
        // Takes the larger value in each direction: a reported 100 by 50 on a 640 by 480 screen
        // counts as 640 by 480.
        return size.expandedTo(QSize(Word(&bytes[6]), Word(&bytes[8])));
    }
    return size;
}

}  // namespace

std::unique_ptr<TDib> TDib::FromPacked(std::span<const uint8_t> bytes) {
    TLayout layout;
    if (!ReadLayout(bytes, layout)) return nullptr;
    // Trailing bytes beyond the bits stay part of the block, so it is written back whole.
    QImage image = DecodePacked(bytes, layout);
    if (image.isNull()) return nullptr;
    return std::unique_ptr<TDib>(new TDib(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(image)));
}

// One-bit and indexed images keep their depth and colour table, and everything else becomes 24
// bits without alpha. A null image gives null, so callers can pass on the result of a failed read
// unchecked.
std::unique_ptr<TDib> TDib::FromImage(const QImage& source) {
    if (source.isNull()) return nullptr;
    QImage image;
    int bits = 24;
    if (source.format() == QImage::Format_Mono || source.format() == QImage::Format_MonoLSB) {
        image = source.convertToFormat(QImage::Format_Mono);
        bits = 1;
    } else if (source.format() == QImage::Format_Indexed8) {
        image = source;
        bits = 8;
    } else {
        image = source.convertToFormat(QImage::Format_RGB32);
    }
    const QList<QRgb> table = bits == 24 ? QList<QRgb>() : image.colorTable();
    const int width = image.width(), height = image.height();
    const uint32_t stride = uint32_t((int64_t(width) * bits + 31) / 32 * 4);
    std::vector<uint8_t> packed;
    packed.reserve(InfoHeaderSize + 4 * size_t(table.size()) + size_t(stride) * size_t(height));
    PutDWord(packed, InfoHeaderSize);
    PutDWord(packed, uint32_t(width));
    // A positive height announces bottom-up rows, so it must agree with the direction of the row
    // loop below.
    PutDWord(packed, uint32_t(height));
    PutWord(packed, 1);
    PutWord(packed, uint16_t(bits));
    PutDWord(packed, BiRgb);
    PutDWord(packed, stride * uint32_t(height));
    PutDWord(packed, uint32_t(image.dotsPerMeterX()));
    PutDWord(packed, uint32_t(image.dotsPerMeterY()));
    PutDWord(packed, uint32_t(table.size()));
    PutDWord(packed, 0);
    for (QRgb c : table) {
        packed.push_back(uint8_t(qBlue(c)));
        packed.push_back(uint8_t(qGreen(c)));
        packed.push_back(uint8_t(qRed(c)));
        packed.push_back(0);
    }
    // Rows bottom-up, each padded to whole 32-bit words.
    for (int y = height - 1; y >= 0; --y) {
        const size_t start = packed.size();
        const uchar* line = image.constScanLine(y);
        if (bits == 24) {
            const auto* px = reinterpret_cast<const QRgb*>(line);
            for (int x = 0; x < width; ++x) {
                packed.push_back(uint8_t(qBlue(px[x])));
                packed.push_back(uint8_t(qGreen(px[x])));
                packed.push_back(uint8_t(qRed(px[x])));
            }
        } else {
            // Copies only the bytes that hold pixels, 2 for a row of 10 one-bit pixels, and leaves
            // the padding to the resize.
            packed.insert(packed.end(), line, line + (int64_t(width) * bits + 7) / 8);
        }
        // Fills the row with zeros up to the stride: 5 pixels at 24 bits take 15 bytes and get one
        // more.
        packed.resize(start + stride, 0);
    }
    return std::unique_ptr<TDib>(new TDib(std::move(packed), std::move(image)));
}

// The depth is read from the block on each call, and 0 means the header was not accepted.
int TDib::BitsPerPixel() const {
    TLayout layout;
    return ReadLayout(packed_, layout) ? layout.bits : 0;
}

int TDib::NumColors() const {
    TLayout layout;
    return ReadLayout(packed_, layout) ? layout.colors : 0;
}

std::unique_ptr<TDib> dibRead(const char* path, int) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return nullptr;
    if (HasExtension(path, ".PCX")) return TDib::FromImage(platform::ReadPcx(bytes));
    if (HasExtension(path, ".PUT")) return TDib::FromImage(platform::ReadPut(bytes));
    // BMP files avoid the QImageReader route, so their own depth and bits are kept and not
    // rewritten by FromImage.
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return FromBmpFile(bytes);
    // fromRawData does not copy, so bytes must outlive the buffer and the reader. Being declared
    // first, it is destroyed last.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize claimed = ClaimedSize(bytes, reader);
    using platform::MaxPictureSide;
    // Refused before read() takes memory for the pixels. An unknown size is negative and passes,
    // leaving the decision to read().
    if (claimed.width() > MaxPictureSide || claimed.height() > MaxPictureSide) return nullptr;
    return TDib::FromImage(reader.read());
}

// Bit 0 of mode swaps left and right, bit 1 top and bottom, and 3 does both.
std::unique_ptr<TDib> dibMirror(const TDib& dib, int mode) {
    return TDib::FromImage(dib.GetImage().mirrored((mode & 1) != 0, (mode & 2) != 0));
}

std::unique_ptr<TDib> dibRotate(const TDib& dib, int degrees, int, TColor background) {
    degrees %= 360;
    // The alpha channel lets the corners uncovered by the turn stay transparent, so the background
    // shows there. It also means that the result has 24 bits even for a palette picture or a turn
    // of 0 degrees.
    QImage source = dib.GetImage().convertToFormat(QImage::Format_ARGB32);
    if (degrees == 0) return TDib::FromImage(source);
    // On an image whose rows run downwards a positive angle turns clockwise.
    const QImage turned = source.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
    // The turned image is the bounding box: 100 by 100 at 45 degrees becomes about 141 by 141.
    QImage out(turned.size(), QImage::Format_RGB32);
    if (out.isNull()) return nullptr;
    out.fill(QColor(background.Red(), background.Green(), background.Blue()));
    QPainter painter(&out);
    painter.drawImage(0, 0, turned);
    painter.end();
    // A new QImage does not take over the source's resolution, and FromImage writes these values
    // into the header.
    out.setDotsPerMeterX(source.dotsPerMeterX());
    out.setDotsPerMeterY(source.dotsPerMeterY());
    return TDib::FromImage(out);
}
