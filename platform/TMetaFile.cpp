/*
 * Checks a Windows metafile held in memory and replays its drawing records on a TDC. FromBytes
 * copies the bytes and walks them once, testing how the records are framed and taking the play
 * size from the first window extent. Play walks the same copy again and hands each record to a
 * TPlayer, which turns it into device context calls. Both go through WalkRecords, so they agree on
 * where a record starts and ends. Most parameters are looked at only during play, where a record
 * found bad ends the drawing and what was drawn before it stays.
 */
#include "TMetaFile.h"

#include <QFile>
#include <optional>
#include <string_view>
#include <variant>

#include "TDC.h"
#include "TDib.h"
#include "paths.h"

namespace {

// The metafile header (METAHEADER): type, header size in words, version, size in
// words, object count, largest record, unused; 18 bytes.
constexpr size_t HeaderSize = 18;
constexpr size_t RecordHead = 6;  // size in words (32 bits) and function (16 bits)
// Records name an object by a 16-bit index, so a much longer table could not be addressed.
constexpr int MaxObjects = 65535;

// Record functions (the low byte numbers the call, the high byte counts its words).
enum : uint16_t {
    META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKMODE = 0x0102, META_SETROP2 = 0x0104,
    META_SETTEXTCHAREXTRA = 0x0108, META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E, META_DIBCREATEPATTERNBRUSH = 0x0142, META_DELETEOBJECT = 0x01F0,
    META_CREATEPALETTE = 0x00F7, META_CREATEPATTERNBRUSH = 0x01F9, META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209, META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C,
    META_OFFSETWINDOWORG = 0x020F, META_LINETO = 0x0213, META_MOVETO = 0x0214, META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325, META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B,
    META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538, META_ROUNDRECT = 0x061C, META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF, META_DIBBITBLT = 0x0940, META_EXTTEXTOUT = 0x0A32, META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};

// One record's parameters, read with bounds checks: a read past the end gives 0 and
// marks the record bad.
class TParams {
public:
    explicit TParams(std::span<const uint8_t> p) : p_(p) {}
    size_t Words() const { return p_.size() / 2; }
    // Low byte first, with sign: the bytes FE FF give -2. The bad mark stays set once made, so a
    // caller may read several values and ask Bad once at the end.
    int16_t Short(size_t word) {
        if (2 * word + 2 > p_.size()) return bad_ = true, 0;
        return int16_t(p_[2 * word] | p_[2 * word + 1] << 8);
    }
    uint16_t UShort(size_t word) { return uint16_t(Short(word)); }
    // Low word first: the words 0x5678, 0x1234 give 0x12345678.
    uint32_t Long(size_t word) { return uint32_t(UShort(word)) | uint32_t(UShort(word + 1)) << 16; }
    // The start is counted in words but the length in bytes, since texts may have an odd length.
    std::span<const uint8_t> Bytes(size_t word, size_t count) {
        if (2 * word + count > p_.size()) return bad_ = true, std::span<const uint8_t>();
        return p_.subspan(2 * word, count);
    }
    bool Bad() const { return bad_; }

private:
    std::span<const uint8_t> p_;
    bool bad_ = false;
};

// The header of a standard metafile: type 1 or 2, 9 words, version 1.0 or 3.0.
bool IsPlainHeader(std::span<const uint8_t> bytes) {
    if (bytes.size() < HeaderSize) return false;
    TParams header(bytes.first(HeaderSize));
    const uint16_t type = header.UShort(0), headerWords = header.UShort(1), version = header.UShort(2);
    return (type == 1 || type == 2) && headerWords == HeaderSize / 2 && (version == 0x0100 || version == 0x0300);
}

// Walks the records after the header; false when one is malformed.
template <typename Visit>
bool WalkRecords(std::span<const uint8_t> bits, Visit visit) {
    size_t at = HeaderSize;
    while (at + RecordHead <= bits.size()) {
        const uint8_t* p = bits.data() + at;
        // Held in 64 bits so that doubling the largest 32-bit size below cannot wrap round.
        const uint64_t words = uint64_t(p[0]) | uint64_t(p[1]) << 8 | uint64_t(p[2]) << 16 | uint64_t(p[3]) << 24;
        const uint16_t function = uint16_t(p[4] | p[5] << 8);
        // Tested before the size, so an end record ends the walk whatever size it gives.
        if (function == META_EOF) return true;
        // The size includes the record's own head of 3 words. A smaller one would make the
        // parameter length below wrap, and a size of 0 would keep the walk on the same record for
        // ever.
        if (words < 3 || words * 2 > bits.size() - at) return false;
        // A record of 5 words takes 10 bytes, which leaves 4 bytes, or 2 words, of parameters.
        if (!visit(function, TParams(bits.subspan(at + RecordHead, size_t(words) * 2 - RecordHead)))) return false;
        at += size_t(words) * 2;
    }
    // A metafile without its end record ends where the bytes end.
    return at == bits.size() || at + RecordHead > bits.size();
}

// Drops the top byte and keeps the three colour bytes: 0x02FF8040 becomes 0x00FF8040.
TColor Colour(uint32_t ref) { return TColor(ref & 0x00FFFFFFu); }

using TObjectSlot = std::variant<std::monostate, TPen, TBrush, TFont>;

struct TPlayer {
    TDC& dc;
    // The position in this table is the number by which later records select or delete an object.
    // An empty optional is a free slot; a monostate is a taken slot whose object cannot be drawn
    // with.
    std::vector<std::optional<TObjectSlot>> objects;

    // Takes the lowest free slot, as the numbers in the records assume. After two objects are made
    // and number 0 is deleted, the next one becomes number 0, not 2.
    void Add(TObjectSlot object) {
        for (auto& slot : objects) {
            if (!slot) {
                slot = std::move(object);
                return;
            }
        }
        if (int(objects.size()) < MaxObjects) objects.push_back(std::move(object));
    }

    std::vector<TPoint> Points(TParams& r, size_t first, int count) {
        std::vector<TPoint> points;
        // Refuses a count that the record cannot hold before any point is stored; callers see an
        // empty list.
        if (count <= 0 || size_t(count) * 2 > r.Words()) return points;
        for (int i = 0; i < count; ++i) points.emplace_back(r.Short(first + 2 * i), r.Short(first + 2 * i + 1));
        return points;
    }

    void Blit(TParams& r, size_t dibAt, int x, int y, int w, int h, int sx, int sy, int sw, int sh, uint32_t rop,
              bool bottomUpSource) {
        std::span<const uint8_t> packed = r.Bytes(dibAt, (r.Words() - dibAt) * 2);
        auto dib = TDib::FromPacked(packed);
        if (!dib) return;
        // StretchDIBits counts the source rows from the bottom.
        if (bottomUpSource) sy = dib->Height() - sy - sh;
        dc.StretchBlt(x, y, w, h, dib->GetImage(), sx, sy, sw, sh, rop);
    }

    // Words 0 to 3 are y, x, the text length and the options. The rectangle follows only if an
    // option asks for it, then the text padded to a whole word, then perhaps one advance for each
    // character.
    void ExtText(TParams& r) {
        const int y = r.Short(0), x = r.Short(1), count = r.Short(2);
        const unsigned options = r.UShort(3);
        size_t at = 4;
        std::optional<TRect> rect;
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            rect = TRect(r.Short(4), r.Short(5), r.Short(6), r.Short(7));
            at = 8;
        }
        // Without text the call can still fill the rectangle, so it is passed on if there is one.
        if (count <= 0) {
            if (rect) dc.ExtTextOut(x, y, options, &*rect, {});
            return;
        }
        std::span<const uint8_t> text = r.Bytes(at, size_t(count));
        if (r.Bad()) return;
        const std::string_view chars(reinterpret_cast<const char*>(text.data()), text.size());
        // Five characters after a rectangle start at word 8 and fill 3 words, so the advances
        // start at word 11 and are taken only if the record has at least 16 words. Otherwise the
        // device context gets a null pointer for them.
        const size_t dxAt = at + (size_t(count) + 1) / 2;
        std::vector<int> dx;
        if (r.Words() >= dxAt + size_t(count))
            for (int i = 0; i < count; ++i) dx.push_back(r.Short(dxAt + size_t(i)));
        dc.ExtTextOut(x, y, options & (ETO_OPAQUE | ETO_CLIPPED), rect ? &*rect : nullptr, chars,
                      dx.empty() ? nullptr : dx.data());
    }

    void Poly(uint16_t function, TParams& r) {
        const std::vector<TPoint> points = Points(r, 1, r.Short(0));
        if (points.empty()) return;
        if (function == META_POLYGON)
            dc.Polygon(points.data(), int(points.size()));
        else
            dc.Polyline(points.data(), int(points.size()));
    }

    bool PolyPolygon(TParams& r) {
        // Each polygon is filled by itself: holes of one in another are not cut out.
        const int polygons = r.Short(0);
        // All the point counts come first, then the points of all polygons in one run. With counts
        // 3 and 4 the points start at word 3, the second polygon at word 9, and the data ends at
        // word 17.
        size_t at = 1 + size_t(std::max(polygons, 0));
        for (int i = 0; i < polygons && !r.Bad(); ++i) {
            const int count = r.Short(1 + size_t(i));
            // A bad count stops playback, as the start of the next polygon could no longer be
            // told; polygons already drawn remain.
            if (count <= 0 || at + 2 * size_t(count) > r.Words()) return false;
            const std::vector<TPoint> points = Points(r, at, count);
            dc.Polygon(points.data(), int(points.size()));
            at += 2 * size_t(count);
        }
        return true;
    }

    bool Text(TParams& r) {
        const int count = r.Short(0);
        if (count <= 0) return true;
        std::span<const uint8_t> text = r.Bytes(1, size_t(count));
        // The position stands behind the padded text: with 5 characters the text fills words 1 to
        // 3, y is word 4 and x is word 5.
        const size_t at = 1 + (size_t(count) + 1) / 2;
        const int y = r.Short(at), x = r.Short(at + 1);
        if (r.Bad()) return false;
        dc.TextOut(x, y, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        return true;
    }

    // Word 0 is the style, words 1 and 2 the colour, word 3 the hatch. A style that is neither
    // null nor hatched gives a solid brush, so the object still gets its number.
    void CreateBrush(TParams& r) {
        const int style = r.UShort(0);
        const TColor colour = Colour(r.Long(1));
        if (style == BS_NULL)
            Add(TBrush::Null());
        else if (style == BS_HATCHED)
            Add(TBrush(colour, r.UShort(3)));
        else
            Add(TBrush(colour));
    }

    bool CreateFont(TParams& r) {
        LOGFONT font{};
        font.lfHeight = r.Short(0);
        font.lfWidth = r.Short(1);
        font.lfEscapement = r.Short(2);
        font.lfOrientation = r.Short(3);
        font.lfWeight = r.Short(4);
        // These 8 bytes end at word 9, so once they are read without a bad mark, the subtraction
        // of 9 from the word count below cannot wrap.
        std::span<const uint8_t> rest = r.Bytes(5, 8);
        if (r.Bad()) return false;
        font.lfItalic = rest[0];
        font.lfUnderline = rest[1];
        font.lfStrikeOut = rest[2];
        font.lfCharSet = rest[3];
        font.lfOutPrecision = rest[4];
        font.lfClipPrecision = rest[5];
        font.lfQuality = rest[6];
        font.lfPitchAndFamily = rest[7];
        // At most 31 bytes, so that a zero from the cleared LOGFONT still ends the longest name. A
        // shorter name ends at its first zero or with the record.
        const size_t faceBytes = std::min<size_t>(31, (r.Words() - 9) * 2);
        std::span<const uint8_t> face = r.Bytes(9, faceBytes);
        size_t n = 0;
        while (n < face.size() && face[n]) ++n;
        std::copy(face.begin(), face.begin() + std::ptrdiff_t(n), font.lfFaceName);
        Add(TFont(font));
        return true;
    }

    void SelectObject(TParams& r) {
        const size_t index = r.UShort(0);
        // A number beyond the table or of a deleted object is passed over, and the former
        // selection stays.
        if (index >= objects.size() || !objects[index]) return;
        if (auto* pen = std::get_if<TPen>(&*objects[index])) dc.SelectObject(*pen);
        if (auto* brush = std::get_if<TBrush>(&*objects[index])) dc.SelectObject(*brush);
        if (auto* font = std::get_if<TFont>(&*objects[index])) dc.SelectObject(*font);
    }

    // Parameters mostly stand in the reverse order of the call, the last argument in word 0. A
    // rectangle stored as 40, 30, 20, 10 is drawn with left 10, top 20, right 30, bottom 40. A
    // false result ends the playback.
    bool Record(uint16_t function, TParams r) {
        switch (function) {
        case META_SAVEDC: dc.SaveDC(); break;
        case META_RESTOREDC: dc.RestoreDC(r.Short(0)); break;
        case META_SETBKMODE: dc.SetBkMode(r.Short(0)); break;
        case META_SETROP2: dc.SetROP2(r.Short(0)); break;
        case META_SETTEXTCHAREXTRA: dc.SetTextCharacterExtra(r.Short(0)); break;
        case META_SETTEXTALIGN: dc.SetTextAlign(r.UShort(0)); break;
        case META_SETBKCOLOR: dc.SetBkColor(Colour(r.Long(0))); break;
        case META_SETTEXTCOLOR: dc.SetTextColor(Colour(r.Long(0))); break;
        case META_SETWINDOWORG: dc.SetWindowOrg(TPoint(r.Short(1), r.Short(0))); break;
        case META_SETWINDOWEXT: dc.SetWindowExt(TSize(r.Short(1), r.Short(0))); break;
        case META_OFFSETWINDOWORG: dc.OffsetWindowOrg(r.Short(1), r.Short(0)); break;
        case META_MOVETO: dc.MoveTo(r.Short(1), r.Short(0)); break;
        case META_LINETO: dc.LineTo(r.Short(1), r.Short(0)); break;
        case META_RECTANGLE: dc.Rectangle(r.Short(3), r.Short(2), r.Short(1), r.Short(0)); break;
        case META_ELLIPSE: dc.Ellipse(TRect(r.Short(3), r.Short(2), r.Short(1), r.Short(0))); break;
        case META_ROUNDRECT:
            dc.RoundRect(TRect(r.Short(5), r.Short(4), r.Short(3), r.Short(2)), TSize(r.Short(1), r.Short(0)));
            break;
        case META_INTERSECTCLIPRECT: dc.IntersectClipRect(TRect(r.Short(3), r.Short(2), r.Short(1), r.Short(0))); break;
        case META_POLYGON:
        case META_POLYLINE: Poly(function, r); break;
        case META_POLYPOLYGON:
            if (!PolyPolygon(r)) return false;
            break;
        case META_TEXTOUT:
            if (!Text(r)) return false;
            break;
        case META_EXTTEXTOUT: ExtText(r); break;
        case META_PATBLT: dc.PatBlt(r.Short(5), r.Short(4), r.Short(3), r.Short(2), r.Long(0)); break;
        case META_STRETCHDIB:
            // The operation is in words 0 and 1, the source size and origin in words 3 to 6, the
            // target in words 7 to 10, and the bitmap starts at word 11. Source rows are turned
            // over: from a height of 100, start 10 with 20 rows becomes start 70.
            Blit(r, 11, r.Short(10), r.Short(9), r.Short(8), r.Short(7), r.Short(6), r.Short(5), r.Short(4),
                 r.Short(3), r.Long(0), true);
            break;
        case META_DIBSTRETCHBLT:
            // The form without a bitmap (a plain pattern fill) has one word less before the bitmap.
            if (r.Words() > 10)
                Blit(r, 10, r.Short(9), r.Short(8), r.Short(7), r.Short(6), r.Short(5), r.Short(4), r.Short(3),
                     r.Short(2), r.Long(0), false);
            break;
        case META_DIBBITBLT:
            // Width and height are passed twice, for target and source, because this record copies
            // without scaling.
            if (r.Words() > 8)
                Blit(r, 8, r.Short(7), r.Short(6), r.Short(5), r.Short(4), r.Short(3), r.Short(2), r.Short(5),
                     r.Short(4), r.Long(0), false);
            break;
        case META_CREATEPENINDIRECT: {
            // Only the low four bits choose the line style; the others are dropped.
            const int style = r.UShort(0) & 0x0F;
            Add(TPen(Colour(r.Long(3)), r.Short(1), style));
            break;
        }
        case META_CREATEBRUSHINDIRECT: CreateBrush(r); break;
        // A bitmap that cannot be read still adds a default brush, because leaving it out would
        // shift the numbers of the objects made later.
        case META_DIBCREATEPATTERNBRUSH: {
            auto dib = TDib::FromPacked(r.Bytes(2, (r.Words() > 2 ? r.Words() - 2 : 0) * 2));
            if (dib)
                Add(TBrush(dib->GetImage()));
            else
                Add(TBrush());
            break;
        }
        case META_CREATEFONTINDIRECT:
            if (!CreateFont(r)) return false;
            break;
        case META_CREATEPALETTE:
        case META_CREATEPATTERNBRUSH:
        // Nothing is drawn with these, but each must take up a slot to keep the later numbers
        // right. Selecting one changes nothing.
        case META_CREATEREGION: Add(std::monostate()); break;
        case META_SELECTOBJECT: SelectObject(r); break;
        case META_DELETEOBJECT: {
            const size_t index = r.UShort(0);
            // Frees the slot without moving the others, so their numbers hold.
            if (index < objects.size()) objects[index].reset();
            break;
        }
        // A function not listed here is skipped and playback goes on.
        default: break;
        }
        // Asked after the call, so a record that ran short may already have drawn with zeros in
        // place of the missing values; the records after it are not played.
        return !r.Bad();
    }
};

}  // namespace

std::unique_ptr<TMetaFile> TMetaFile::FromBytes(std::span<const uint8_t> bytes) {
    if (!IsPlainHeader(bytes)) return nullptr;
    TParams header(bytes.first(HeaderSize));
    std::unique_ptr<TMetaFile> meta(new TMetaFile(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    bool sized = false;
    // Walks the object's own copy, so the caller's bytes need not outlive this call. Only the
    // window extent has its values read; a fault in another record's values shows first in Play.
    const bool whole = WalkRecords(meta->bits_, [&](uint16_t function, TParams r) {
        if (function == META_SETWINDOWEXT && !sized) {
            // The height is stored before the width. Later extents do not change the play size.
            meta->playSize_ = TSize(r.Short(1), r.Short(0));
            sized = !r.Bad();
        }
        return !r.Bad();
    });
    if (!whole) return nullptr;
    return meta;
}

// Looks only at the head of the file, so a true answer does not promise that ReadFile will
// succeed. A file that is too short fails the size checks.
bool TMetaFile::IsMetaFileFile(const char* path) {
    if (!path || !*path) return false;
    QFile file;
    if (!platform::OpenFileToRead(file, platform::NativePath(path))) return false;
    const QByteArray head = file.read(HeaderSize);
    const std::span bytes(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()));
    if (bytes.size() >= 4 && (uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                              uint32_t(bytes[3]) << 24) == PlaceableKey)
        return true;
    return IsPlainHeader(bytes);
}

std::unique_ptr<TMetaFile> TMetaFile::ReadFile(const char* path) {
    if (!path || !*path) return nullptr;
    QFile file;
    // The size is tested before reading, so that an oversized file is never loaded into memory.
    if (!platform::OpenFileToRead(file, platform::NativePath(path)) || file.size() > MaxFileSize) return nullptr;
    const QByteArray data = file.readAll();
    return FromBytes(std::span(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())));
}

void TMetaFile::Play(TDC& dc, const TRect& area, TSize extent) const {
    const int saved = dc.SaveDC();
    // Set before the extents, which GDI heeds only in a mode that scales freely. With an area 200
    // wide and an extent of 400, a point at x 100 then lands 50 from the left edge, unless the
    // metafile sets a window of its own.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetViewportOrg(area.TopLeft());
    dc.SetViewportExt(area.Size());
    dc.SetWindowOrg(TPoint());
    // A zero extent would leave the scale without a divisor, so 1 takes its place.
    dc.SetWindowExt(TSize(extent.cx ? extent.cx : 1, extent.cy ? extent.cy : 1));
    // The header's object count is not trusted: the table grows with the objects made.
    TPlayer player{dc, {}};
    WalkRecords(bits_, [&](uint16_t function, TParams r) { return player.Record(function, r); });
    // Given the saved level and not a step count, as the records may have saved states without
    // restoring them. The player and its objects still exist at this point.
    dc.RestoreDC(saved);
}
