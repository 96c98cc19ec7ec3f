/*
 * Emulates a GDI-style device context on top of QPainter. A drawing method turns logical
 * coordinates into device dots, copies what it needs of the state into a closure and hands that,
 * with its bounds and mix mode, to Draw. Draw then goes by the target: an image is painted at
 * once, an ink context only adds up the covered dots, and a page is painted and also recorded. The
 * record lets Emulate rebuild an area for mixes a page cannot do, and lets CopyPage repeat the
 * page, so closures hold copies and never read the context's state later. Apart from image and ink
 * contexts, a painter must be started before anything is drawn.
 */
#include "TDC.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "TFontMetrics.h"
#include "numbers.h"
#include "pdf_page_content.h"

// Built by Realize for one font, scale and resolution. It is handed out by value, so a caller's
// copy outlives its cache entry.
struct TDC::TRealizedFont {
    TFontMetrics Metrics;  // the device's measures, from the font file
    double Angle = 0;      // degrees, counter-clockwise
    bool Underline = false;
    bool StrikeOut = false;
};

// A text laid out in its own frame, which Place puts on the device.
struct TDC::TTextRun {
    // Maps the run's frame to device dots. The frame has its origin at the text's reference point
    // and y growing downwards; rotation and mirroring are in here, the font's stretch is not.
    QTransform Place;
    QList<quint32> Glyphs;
    // One for each character, with x already divided by the stretch, because the painter is scaled
    // by it before the glyphs are drawn: at a stretch of 0.5, a glyph due at 10 is stored at 20.
    QList<QPointF> Positions;  // before the font's horizontal stretch
    // The text's box in the frame, with its real width, so it must be filled before the painter is
    // scaled by the stretch.
    QRectF Cell;
    std::vector<QRectF> Decorations;  // underline and strike-out
    QRect Bounds;                     // device dots
};

// The fonts realised last, with what each was realised for: a label's texts and
// symbols take turns with a few fonts.
struct TDC::TFontCache {
    // Font, both scales and the vertical resolution form the key; a change in any of them means
    // other measures and another entry.
    struct TEntry {
        LOGFONT Font{};
        double ScaleX = 0;
        double ScaleY = 0;
        int DpiY = 0;
        TRealizedFont Realized;
    };
    // Small enough for Realize to search the entries one after another; when full, the entry at
    // the back is dropped.
    static constexpr size_t Capacity = 8;
    std::vector<TEntry> Entries;  // the latest use first
};

namespace {

// Images state their resolution in dots per metre: 11811 * 0.0254 is 299.999, which rounds to 300
// dots per inch.
constexpr double kMetresPerInch = 0.0254;
// How far short of their far edges placed images end, in device dots.
constexpr double kImageInset = 1.0 / 64;

QColor ToQColor(TColor color) {
    return QColor(color.Red(), color.Green(), color.Blue());
}

// The pen and brush mix of SetROP2; none for R2_NOP, which draws nothing.
std::optional<QPainter::CompositionMode> MixMode(int rop2) {
    using C = QPainter::CompositionMode;
    switch (rop2) {
    case R2_BLACK:
        return C::RasterOp_ClearDestination;
    case R2_NOTMERGEPEN:
        return C::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN:
        return C::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN:
        return C::RasterOp_NotSource;
    case R2_MASKPENNOT:
        return C::RasterOp_SourceAndNotDestination;
    case R2_NOT:
        return C::RasterOp_NotDestination;
    case R2_XORPEN:
        return C::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN:
        return C::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN:
        return C::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN:
        return C::RasterOp_NotSourceXorDestination;
    case R2_NOP:
        return std::nullopt;
    case R2_MERGENOTPEN:
        return C::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT:
        return C::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN:
        return C::RasterOp_SourceOrDestination;
    case R2_WHITE:
        return C::RasterOp_SetDestination;
    default:
        // R2_COPYPEN, the ordinary mix, has no case of its own and ends here. Pages are painted
        // directly in this mode alone; the other mixes go through Emulate.
        return C::CompositionMode_SourceOver;
    }
}

// What a block transfer reads (source bitmap, brush, neither) and how it mixes.
struct TBlitOp {
    // Decides what Blit prepares: a piece of the source image, the selected brush, or a plain fill
    // whose colour the mix ignores.
    enum { None, Source, Pattern } Input;
    QPainter::CompositionMode Mode;
};

// Codes not listed give no operation, which PatBlt and Blit report as failure without drawing.
std::optional<TBlitOp> BlitOp(uint32_t rop) {
    using C = QPainter::CompositionMode;
    switch (rop) {
    case SRCCOPY:
        // For opaque dots this equals a plain copy, and it keeps the transfer in the one mode that
        // Draw can put on a page without emulation.
        return TBlitOp{TBlitOp::Source, C::CompositionMode_SourceOver};
    case SRCPAINT:
        return TBlitOp{TBlitOp::Source, C::RasterOp_SourceOrDestination};
    case SRCAND:
        return TBlitOp{TBlitOp::Source, C::RasterOp_SourceAndDestination};
    case SRCINVERT:
        return TBlitOp{TBlitOp::Source, C::RasterOp_SourceXorDestination};
    case SRCERASE:
        return TBlitOp{TBlitOp::Source, C::RasterOp_SourceAndNotDestination};
    case NOTSRCCOPY:
        return TBlitOp{TBlitOp::Source, C::RasterOp_NotSource};
    case NOTSRCERASE:
        return TBlitOp{TBlitOp::Source, C::RasterOp_NotSourceAndNotDestination};
    case MERGEPAINT:
        return TBlitOp{TBlitOp::Source, C::RasterOp_NotSourceOrDestination};
    case PATCOPY:
        return TBlitOp{TBlitOp::Pattern, C::CompositionMode_SourceOver};
    case PATINVERT:
        return TBlitOp{TBlitOp::Pattern, C::RasterOp_SourceXorDestination};
    case DSTINVERT:
        return TBlitOp{TBlitOp::None, C::RasterOp_NotDestination};
    case BLACKNESS:
        return TBlitOp{TBlitOp::None, C::RasterOp_ClearDestination};
    case WHITENESS:
        return TBlitOp{TBlitOp::None, C::RasterOp_SetDestination};
    default:
        return std::nullopt;
    }
}

// HS_HORIZONTAL and unknown values share the default.
Qt::BrushStyle HatchStyle(int hatch) {
    switch (hatch) {
    case HS_VERTICAL:
        return Qt::VerPattern;
    case HS_FDIAGONAL:
        return Qt::FDiagPattern;
    case HS_BDIAGONAL:
        return Qt::BDiagPattern;
    case HS_CROSS:
        return Qt::CrossPattern;
    case HS_DIAGCROSS:
        return Qt::DiagCrossPattern;
    default:
        return Qt::HorPattern;
    }
}

// Paints a brush's area; hatches in the opaque background mode get the background
// colour between their lines first.
void FillWithBrush(QPainter& painter, const QPainterPath& area, const TBrush& brush, bool opaque, QColor background) {
    switch (brush.GetStyle()) {
    case BS_NULL:
        return;
    case BS_HATCHED:
        if (opaque) {
            painter.fillPath(area, background);
        }
        painter.fillPath(area, QBrush(ToQColor(brush.GetColor()), HatchStyle(brush.GetHatch())));
        return;
    case BS_PATTERN:
        painter.fillPath(area, QBrush(brush.GetPattern()));
        return;
    // Each style without a case above is painted as a solid colour.
    default:
        painter.fillPath(area, ToQColor(brush.GetColor()));
        return;
    }
}

// Whether the painter writes a vector page (PDF, a printer) rather than dots.
bool PaintsVectors(const QPainter& painter) {
    // Asked when a closure runs, not when it is recorded: the same closure may write page
    // operations first and later paint dots on Emulate's canvas.
    return painter.paintEngine()->type() != QPaintEngine::Raster;
}

// Rectangles of one colour as rectangle operations with no pen, the pen and brush set
// only when they change, since a page writes every change.
template <class Rect>
void FillRectsSolid(QPainter& painter, const Rect* rects, size_t count, const QColor& colour) {
    if (painter.brush().style() != Qt::SolidPattern || painter.brush().color() != colour) {
        painter.setBrush(colour);
    }
    // Rectangles of whole dots go through the platform's page helper. Fractional ones use
    // drawRects, which would also outline them with the current pen, so the pen is taken off
    // first.
    if constexpr (std::is_same_v<Rect, QRect>) {
        platform::FillRectsOnPage(painter, rects, count);
    } else {
        if (painter.pen().style() != Qt::NoPen) {
            painter.setPen(Qt::NoPen);
        }
        painter.drawRects(rects, int(count));
    }
}

void FillRectSolid(QPainter& painter, const QRectF& rect, const QColor& colour) {
    FillRectsSolid(painter, &rect, 1, colour);
}

// Paints a brush's area made of rectangles. A page takes a solid brush's as rectangle
// operations; dots, and the other brushes, are painted from the area's outline.
void FillRectsWithBrush(QPainter& painter, const std::vector<QRect>& rects, const TBrush& brush, bool opaque,
                        QColor background) {
    const int style = brush.GetStyle();
    // The list is empty when Rectangle's frame leaves no interior; a null brush leaves what lies
    // beneath untouched.
    if (rects.empty() || style == BS_NULL) {
        return;
    }
    if (style != BS_HATCHED && style != BS_PATTERN && PaintsVectors(painter)) {
        FillRectsSolid(painter, rects.data(), rects.size(), ToQColor(brush.GetColor()));
        return;
    }
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);  // overlapping rectangles stay filled
    for (const QRect& rect : rects) {
        area.addRect(rect);
    }
    FillWithBrush(painter, area, brush, opaque, background);
}

// Lengths of dashes and gaps in turn, in units of the pen's width as Qt counts them. StrokeOutline
// uses them only for pens one dot wide, so PS_DASH is 18 dots drawn and 6 left out. Other styles
// give an empty list.
QVector<qreal> DashPattern(int style) {
    switch (style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// The outline of a pen's stroke along `path`, so that pen and brush never cover the
// same dot twice (which matters for the exclusive-or mixes).
QPainterPath StrokeOutline(const QPainterPath& path, int width, int style, Qt::PenCapStyle cap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    // Wide pens turn corners round; a one-dot pen gets mitred joins, so that the corner dot of a
    // frame is filled out.
    stroker.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    // Wide pens are always solid, as on the original devices.
    if (width <= 1 && style != PS_SOLID && style != PS_INSIDEFRAME) {
        stroker.setDashPattern(DashPattern(style));
    }
    // The result is an area to be filled, not a line to be stroked again.
    return stroker.createStroke(path);
}

// Draws `image` stretched over `target`, a hair short of its far edges: renderers
// widen an image that ends exactly on a dot's edge by that dot.
void PlaceImage(QPainter& painter, const QRect& target, const QImage& image) {
    // A target 10 dots wide at x = 5 is drawn from 5 to 14.984, so its far edge stays inside dot
    // 14.
    painter.drawImage(QRectF(target.topLeft(), QSizeF(target.size()) - QSizeF(kImageInset, kImageInset)), image);
}

// Where the dots of `image` that are not white land when it is placed over `target`.
QRect InkOfPlacedImage(const QImage& image, const QRect& target) {
    // The extremes start crossed over, so the first inked dot sets all four, and `right` stays at
    // -1 when there is none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading rows as QRgb needs a 32-bit image; Blit converts its piece to RGB32 before
        // calling.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // qGray weighs the channels by 11, 16 and 5 and divides by 32, dropping the rest. Pure
            // white gives 8160 / 32 = 255, and one step less in blue gives 8155 / 32 = 254, so
            // pure white alone is skipped.
            if (qGray(row[x]) == 255) {
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    // An all-white image gives an empty rectangle, which Draw adds to no ink.
    if (right < 0) {
        return {};
    }
    const double sx = double(target.width()) / image.width();
    const double sy = double(target.height()) / image.height();
    // Rounded outwards, so a dot that is only partly covered counts. With columns 3 to 4 of a
    // 10-column image inked and a target 25 wide at 100, the scale is 2.5: the left is 100 +
    // floor(7.5) = 107 and the right 100 + ceil(12.5) - 1 = 112.
    return QRect(QPoint(target.left() + int(std::floor(left * sx)), target.top() + int(std::floor(top * sy))),
                 QPoint(target.left() + int(std::ceil((right + 1) * sx)) - 1,
                        target.top() + int(std::ceil((bottom + 1) * sy)) - 1));
}

// Dot n covers the span from n to n + 1, so a one-dot stroke must run through n + 0.5 to fill
// exactly that dot instead of half of two.
QPointF Centre(QPoint p) {
    return QPointF(p.x() + 0.5, p.y() + 0.5);
}

}  // namespace

// Keeps a pointer to the caller's image and an open painter on it, so the image must outlive the
// context. It is also what StretchBlt reads when this context is the source.
TDC::TDC(QImage& image)
    : target_(TTarget::Image), fontCache_(std::make_unique<TFontCache>()), image_(&image) {
    // Changed in place, and before the painter begins, since the image's format must not change
    // under an open painter.
    if (image.format() != QImage::Format_RGB32) {
        image.convertTo(QImage::Format_RGB32);
    }
    const auto dpi = [](int dotsPerMetre) {
        // An image that states no resolution counts as 96 dots per inch, which keeps later
        // divisions by it defined.
        return dotsPerMetre > 0 ? int(std::lround(dotsPerMetre * kMetresPerInch)) : 96;
    };
    info_.DpiX = dpi(image.dotsPerMeterX());
    info_.DpiY = dpi(image.dotsPerMeterY());
    info_.Paper = image.size();
    info_.Printable = image.rect();
    painter_.begin(&image);
}

// Opens no painter. An ink context can be drawn on at once; for a page, Draw returns false until
// StartPainting or StartPagePainting has succeeded.
TDC::TDC(TTarget target, const TDeviceInfo& info)
    : target_(target), info_(info), fontCache_(std::make_unique<TFontCache>()) {}

// Measures which dots would be inked without painting them. The resolution is raised to at least
// 1, since GetDeviceCaps divides by it. Paper and printable area stay empty, so Surface is empty
// too.
TDC::TDC(int dpiX, int dpiY) : TDC(TTarget::Ink, TDeviceInfo{std::max(dpiX, 1), std::max(dpiY, 1), {}, {}}) {}

TDC::~TDC() {
    // Finishes a painting that was not closed by EndPainting.
    if (painter_.isActive()) {
        painter_.end();
    }
}

// ---- state ----

int TDC::SaveDC() {
    // Copies the whole state, among it objects, mapping, clip and current position. The level
    // returned counts from 1, so 0 is never a valid level.
    saved_.push_back(state_);
    return int(saved_.size());
}

// A negative level counts back from the latest: with three states saved, -1 means level 3 and -3
// means level 1. Level 0 and levels beyond the stack are refused and change nothing.
bool TDC::RestoreDC(int saved) {
    const int level = saved < 0 ? int(saved_.size()) + saved + 1 : saved;
    if (level < 1 || level > int(saved_.size())) {
        return false;
    }
    // The restored level is dropped along with those above it. The page painter's clip is not
    // touched here; PaintOnPage notices the difference at the next drawing.
    state_ = saved_[size_t(level - 1)];
    saved_.resize(size_t(level - 1));
    return true;
}

// Returns the former pen by value, so a caller can select it again when done; the brush and font
// versions work alike.
TPen TDC::SelectObject(const TPen& pen) {
    return std::exchange(state_.Pen, pen);
}

TBrush TDC::SelectObject(const TBrush& brush) {
    return std::exchange(state_.Brush, brush);
}

TFont TDC::SelectObject(const TFont& font) {
    return std::exchange(state_.Font, font);
}

// Any font index in the accepted range selects the same stock font. An index outside the three
// ranges changes nothing.
void TDC::SelectStockObject(int index) {
    if (index >= WHITE_PEN && index <= NULL_PEN) {
        state_.Pen = TPen::Stock(index);
    } else if (index >= WHITE_BRUSH && index <= NULL_BRUSH) {
        state_.Brush = TBrush::Stock(index);
    } else if (index >= ANSI_VAR_FONT && index <= DEFAULT_GUI_FONT) {
        state_.Font = TFont::Stock();
    }
}

// Goes back to the default pen, not to the one selected before; RestoreBrush and RestoreFont do
// likewise.
void TDC::RestorePen() {
    state_.Pen = TPen();
}

void TDC::RestoreBrush() {
    state_.Brush = TBrush();
}

void TDC::RestoreFont() {
    state_.Font = TFont::Stock();
}

void TDC::RestoreObjects() {
    RestorePen();
    RestoreBrush();
    RestoreFont();
}

TColor TDC::SetTextColor(TColor color) {
    return std::exchange(state_.TextColor, color);
}

TColor TDC::SetBkColor(TColor color) {
    return std::exchange(state_.BkColor, color);
}

// 0 reports a refused mode and cannot be mistaken for a former one, as both valid modes are above
// 0.
int TDC::SetBkMode(int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) {
        return 0;
    }
    return std::exchange(state_.BkMode, mode);
}

// Refuses values outside the range that MixMode knows, with 0 as the failure value.
int TDC::SetROP2(int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) {
        return 0;
    }
    return std::exchange(state_.Rop2, mode);
}

// The flags are kept as given; LayOutText and LayOutPieces pick them apart by mask when text is
// drawn.
unsigned TDC::SetTextAlign(unsigned flags) {
    return std::exchange(state_.TextAlign, flags);
}

// Held in logical units. It is scaled and rounded to dots only when a text is measured, so it
// follows later changes of the mapping.
int TDC::SetTextCharacterExtra(int extra) {
    return std::exchange(state_.CharExtra, extra);
}

bool TDC::SetTextMirrored(bool mirrored) {
    return std::exchange(state_.TextMirrored, mirrored);
}

// ---- mapping ----

int TDC::SetMapMode(int mode) {
    // Two modes are supported; others return 0 and leave the mapping alone.
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC) {
        return 0;
    }
    // Equal extents make both scales 1. The origins stay as they are, so shifts still apply in
    // MM_TEXT.
    if (mode == MM_TEXT) {
        state_.WindowExt = TSize(1, 1);
        state_.ViewportExt = TSize(1, 1);
    }
    return std::exchange(state_.MapMode, mode);
}

// Takes effect only in MM_ANISOTROPIC, and not with a zero side, because ScaleX and ScaleY divide
// by this extent. The old extent is returned either way, so the result does not tell whether the
// new one was taken.
TSize TDC::SetWindowExt(const TSize& extent) {
    const TSize old = state_.WindowExt;
    if (state_.MapMode == MM_ANISOTROPIC && extent.cx != 0 && extent.cy != 0) {
        state_.WindowExt = extent;
    }
    return old;
}

// The same conditions hold here: a zero viewport side would make the scale 0, by which DPtoLP
// divides.
TSize TDC::SetViewportExt(const TSize& extent) {
    const TSize old = state_.ViewportExt;
    if (state_.MapMode == MM_ANISOTROPIC && extent.cx != 0 && extent.cy != 0) {
        state_.ViewportExt = extent;
    }
    return old;
}

TPoint TDC::SetWindowOrg(const TPoint& origin) {
    return std::exchange(state_.WindowOrg, origin);
}

TPoint TDC::SetViewportOrg(const TPoint& origin) {
    return std::exchange(state_.ViewportOrg, origin);
}

TPoint TDC::OffsetWindowOrg(int dx, int dy) {
    return SetWindowOrg(state_.WindowOrg.OffsetBy(dx, dy));
}

TPoint TDC::OffsetViewportOrg(int dx, int dy) {
    return SetViewportOrg(state_.ViewportOrg.OffsetBy(dx, dy));
}

// Dots per logical unit: a viewport of 200 over a window of 1000 gives 0.2. Extents of opposite
// sign give a negative scale, which flips the axis, so lengths take its absolute value.
double TDC::ScaleX() const {
    return double(state_.ViewportExt.cx) / double(state_.WindowExt.cx);
}

double TDC::ScaleY() const {
    return double(state_.ViewportExt.cy) / double(state_.WindowExt.cy);
}

// The window origin is taken off before scaling and the viewport origin added after it. With
// origins 100 and 10 and a scale of 0.2, x = 150 lands at 50 * 0.2 + 10 = 20.
QPointF TDC::ToDevice(int x, int y) const {
    return QPointF((double(x) - state_.WindowOrg.x) * ScaleX() + state_.ViewportOrg.x,
                   (double(y) - state_.WindowOrg.y) * ScaleY() + state_.ViewportOrg.y);
}

QPoint TDC::ToDevicePoint(int x, int y) const {
    const QPointF p = ToDevice(x, y);
    return QPoint(platform::RoundHalfAway(p.x()), platform::RoundHalfAway(p.y()));
}

// Each corner is rounded on its own and the size is their difference, so neighbours that share a
// logical edge meet without gap or overlap. At a scale of 0.4, the spans 0 to 4 and 4 to 8 become
// dots 0 to 2 and 2 to 3. Right and bottom are exclusive. The result never has a negative size; a
// flip is reported through the optional pointers.
QRect TDC::ToDeviceRect(int left, int top, int right, int bottom, bool* mirroredX, bool* mirroredY) const {
    const QPoint a = ToDevicePoint(left, top);
    const QPoint b = ToDevicePoint(right, bottom);
    if (mirroredX) {
        *mirroredX = b.x() < a.x();
    }
    if (mirroredY) {
        *mirroredY = b.y() < a.y();
    }
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
}

void TDC::LPtoDP(TPoint* points, int count) const {
    for (int i = 0; i < count; ++i) {
        const QPoint p = ToDevicePoint(points[i].x, points[i].y);
        points[i] = TPoint(p.x(), p.y());
    }
}

// The inverse of ToDevice. The divisions are defined because the extent setters refuse zero, and
// the rounding means that a trip there and back may not return the same point.
void TDC::DPtoLP(TPoint* points, int count) const {
    for (int i = 0; i < count; ++i) {
        const double x = (double(points[i].x) - state_.ViewportOrg.x) / ScaleX() + state_.WindowOrg.x;
        const double y = (double(points[i].y) - state_.ViewportOrg.y) / ScaleY() + state_.WindowOrg.y;
        points[i] = TPoint(int32_t(std::lround(x)), int32_t(std::lround(y)));
    }
}

// ---- clipping ----

QRect TDC::Surface() const {
    // Drawing coordinates start at the corner of the printable area, not of the paper, hence the
    // origin at 0.
    return QRect(QPoint(0, 0), info_.Printable.size());
}

// The clip is stored in device dots, so changing the mapping afterwards does not move it. It can
// only shrink here; SelectClipRgn replaces or removes it.
int TDC::IntersectClipRect(const TRect& rect) {
    const QRect device = ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    state_.Clip = state_.Clip ? state_.Clip->intersected(device) : device;
    return state_.Clip->isEmpty() ? NULLREGION : SIMPLEREGION;
}

// Takes device dots, unlike IntersectClipRect, and does not go through the mapping. A null pointer
// removes the clip.
int TDC::SelectClipRgn(const TRect* deviceRect) {
    if (!deviceRect) {
        state_.Clip.reset();
        return SIMPLEREGION;
    }
    const TRect r = deviceRect->Normalized();
    state_.Clip = QRect(QPoint(r.left, r.top), QSize(r.Width(), r.Height()));
    return state_.Clip->isEmpty() ? NULLREGION : SIMPLEREGION;
}

int TDC::GetClipBox(TRect& rect) const {
    // Without a clip the whole surface is reported, though Draw itself then sets no clip at all.
    const QRect box = state_.Clip ? *state_.Clip : Surface();
    // The far corner is built from the size, since QRect's right() and bottom() name the last dot
    // inside while the result's edges are exclusive.
    TPoint corners[2] = {TPoint(box.left(), box.top()), TPoint(box.left() + box.width(), box.top() + box.height())};
    DPtoLP(corners, 2);
    rect = TRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y).Normalized();
    return box.isEmpty() ? NULLREGION : SIMPLEREGION;
}

// ---- the drawing core ----

void TDC::Run(QPainter& painter, const std::optional<QRect>& clip, QPainter::CompositionMode mode,
              const std::function<void(QPainter&)>& paint) const {
    // Saving around the whole call lets `paint` change pen, clip and transform freely. The clip is
    // set in the painter's current coordinates, so Emulate's shifted painter can be given page
    // coordinates. Pages go through PaintOnPage instead.
    painter.save();
    if (clip) {
        painter.setClipRect(*clip);
    }
    painter.setCompositionMode(mode);
    paint(painter);
    painter.restore();
}

// `bounds` must cover everything `paint` touches: an ink context records nothing else, and Emulate
// skips recorded drawings whose bounds miss its area.
bool TDC::Draw(const QRect& bounds, QPainter::CompositionMode mode, std::function<void(QPainter&)> paint) {
    // Ink never calls `paint`, which is why Blit and DrawText may pass an empty function. The mix
    // mode plays no part either.
    if (target_ == TTarget::Ink) {
        const QRect inked = state_.Clip ? bounds.intersected(*state_.Clip) : bounds;
        if (!inked.isEmpty()) {
            ink_ |= inked;
        }
        return true;
    }
    // Only image and page targets need an open painter; this is where drawing before a start, or
    // after EndPainting, fails.
    if (!painter_.isActive()) {
        return false;
    }
    if (target_ == TTarget::Image) {
        Run(painter_, state_.Clip, mode, paint);
    } else if (mode == QPainter::CompositionMode_SourceOver) {
        // Painted first and recorded second, because recording moves `paint` away.
        PaintOnPage(state_.Clip, paint);
        page_.push_back({bounds, state_.Clip, std::move(paint)});
    } else {
        Emulate(bounds, mode, paint);
    }
    return true;
}

// A page keeps its painter's state between drawings: every save and restore, and every
// clip set again, would be written into the page. Drawings set the pen and brush they
// use and undo any other change they make.
void TDC::PaintOnPage(const std::optional<QRect>& clip, const std::function<void(QPainter&)>& paint) {
    // pageClip_ mirrors the clip last set on the painter. This works only while closures undo any
    // clip of their own and the mirror is reset with each newly begun painter.
    if (clip != pageClip_) {
        if (clip) {
            painter_.setClipRect(*clip);
        } else {
            painter_.setClipping(false);
        }
        pageClip_ = clip;
    }
    paint(painter_);
}

// A page cannot be read back: the area is drawn again from what the page holds so
// far into an image at the device's resolution, the operation is applied there, and
// the image takes the area's place on the page.
void TDC::Emulate(const QRect& bounds, QPainter::CompositionMode mode, const std::function<void(QPainter&)>& paint) {
    // Limited to surface and clip, so the canvas is no larger than what can show.
    QRect area = bounds.intersected(Surface());
    if (state_.Clip) {
        area = area.intersected(*state_.Clip);
    }
    if (area.isEmpty()) {
        return;
    }
    // One dot more on every side, cut off again by a clip, since renderers may widen
    // a placed image but never a clip.
    const QRect canvasArea = area.adjusted(-1, -1, 1, 1);
    // RGB32 has no transparency, and the white fill below stands for blank paper, so mixes find a
    // defined colour under every dot.
    QImage canvas(canvasArea.size(), QImage::Format_RGB32);
    // Gives the canvas the device's resolution: 300 dots per inch become 11811 per metre.
    canvas.setDotsPerMeterX(int(std::lround(info_.DpiX / kMetresPerInch)));
    canvas.setDotsPerMeterY(int(std::lround(info_.DpiY / kMetresPerInch)));
    canvas.fill(Qt::white);
    {
        // The inner scope ends this painter before the canvas is copied into the closure below.
        QPainter painter(&canvas);
        // Recorded closures use page coordinates; the shift brings the area's corner onto the
        // canvas.
        painter.translate(-canvasArea.topLeft());
        // Replayed in the order they were drawn, each with the clip it had then, so that later
        // drawings cover earlier ones as on the page.
        for (const TRecorded& drawn : page_) {
            if (drawn.Bounds.intersects(canvasArea)) {
                Run(painter, drawn.Clip, QPainter::CompositionMode_SourceOver, drawn.Paint);
            }
        }
        // Applied inside `area` only; the border dots keep what the page already shows there.
        Run(painter, area, mode, paint);
    }
    const QPoint at = canvasArea.topLeft();
    // Holds its own copy of the canvas, as it runs now and perhaps again from the record.
    std::function<void(QPainter&)> place = [canvas, at, area](QPainter& painter) {
        painter.save();
        // Cut to the area without losing a clip already on the painter. IntersectClip needs one to
        // be active, hence the test.
        painter.setClipRect(area, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        PlaceImage(painter, QRect(at, canvas.size()), canvas);
        painter.restore();
    };
    // No clip is passed, as `area` lies within the state's clip already.
    PaintOnPage(std::nullopt, place);
    // Recorded as an ordinary drawing, so a later mix over the same place starts from this result,
    // and CopyPage repeats the finished image rather than the mix.
    page_.push_back({area, std::nullopt, std::move(place)});
}

// The first call opens the painter on the device, and each later one moves on to a new page. After
// EndPainting the next call opens it afresh.
bool TDC::StartPagePainting(QPagedPaintDevice& device) {
    if (painter_.isActive()) {
        // The same painter goes on over the pages, so pageClip_ is still right and must not be
        // reset here.
        if (!device.newPage()) {
            return false;
        }
    } else if (!painter_.begin(&device)) {
        return false;
    } else {
        pageClip_.reset();
    }
    // The record covers the current page only; what earlier pages hold must not show up in
    // Emulate's canvas.
    page_.clear();
    return true;
}

// For a device without pages of its own to turn: an already open painter is a failure here, not a
// request for the next page.
bool TDC::StartPainting(QPaintDevice& device) {
    if (painter_.isActive() || !painter_.begin(&device)) {
        return false;
    }
    pageClip_.reset();
    page_.clear();
    return true;
}

// Repeats the current page from its record on a fresh one. `device` has to be the one the painter
// is open on. The record is kept, so further copies can follow.
bool TDC::CopyPage(QPagedPaintDevice& device) {
    if (!painter_.isActive() || !device.newPage()) {
        return false;
    }
    for (const TRecorded& drawn : page_) {
        PaintOnPage(drawn.Clip, drawn.Paint);
    }
    return true;
}

// Succeeds when nothing was open. Clearing the record also frees the images that its closures
// hold.
bool TDC::EndPainting() {
    page_.clear();
    return !painter_.isActive() || painter_.end();
}

// ---- lines and shapes ----

int TDC::PenWidth() const {
    // In device dots; 0 stands for the null pen alone. Any other pen is at least one dot wide, and
    // the horizontal scale decides: width 3 at a scale of 0.2 gives 0.6 and so 1 dot, at 1.5 it
    // gives 4.5 and so 5.
    if (state_.Pen.IsNull()) {
        return 0;
    }
    const int width = state_.Pen.GetWidth();
    return width <= 0 ? 1 : std::max(1, int(std::lround(width * std::abs(ScaleX()))));
}

// Kept in logical units, so a change of the mapping before the next LineTo moves the starting
// point on the device.
TPoint TDC::MoveTo(int x, int y) {
    return std::exchange(state_.Position, TPoint(x, y));
}

bool TDC::LineTo(int x, int y) {
    const QPoint a = ToDevicePoint(state_.Position.x, state_.Position.y);
    const QPoint b = ToDevicePoint(x, y);
    // Moved before the early return below, so a null pen or R2_NOP still advances the position.
    state_.Position = TPoint(x, y);
    const int width = PenWidth();
    const auto mode = MixMode(state_.Rop2);
    // Equal ends draw nothing, and must not go further: the thin line's direction divides by its
    // length.
    if (width == 0 || a == b || !mode) {
        return true;
    }
    QPainterPath path;
    Qt::PenCapStyle cap = Qt::RoundCap;
    if (width == 1) {
        // Thin lines run from dot to dot and leave out the end dot.
        const QPointF d = QPointF(b - a);
        // Half a dot along the line. From dot 0 to dot 10 in a row, both ends shift back by 0.5,
        // so the stroke spans 0 to 10 and covers dots 0 to 9; a line continuing from there starts
        // on dot 10 without covering any dot twice.
        const QPointF half = d / std::hypot(d.x(), d.y()) * 0.5;
        path.moveTo(Centre(a) - half);
        path.lineTo(Centre(b) - half);
        // A round cap would reach past both ends and bring back the dot left out.
        cap = Qt::FlatCap;
    } else {
        path.moveTo(Centre(a));
        path.lineTo(Centre(b));
    }
    const QPainterPath outline = StrokeOutline(path, width, state_.Pen.GetStyle(), cap);
    const QColor colour = ToQColor(state_.Pen.GetColor());
    return Draw(outline.boundingRect().toAlignedRect(), *mode,
                [outline, colour](QPainter& painter) { painter.fillPath(outline, colour); });
}

bool TDC::Rectangle(int left, int top, int right, int bottom) {
    const auto mode = MixMode(state_.Rop2);
    if (!mode) {
        return true;
    }
    const QRect r = ToDeviceRect(left, top, right, bottom);
    const int width = PenWidth();
    const TBrush brush = state_.Brush;
    const bool opaque = state_.BkMode == OPAQUE;
    const QColor background = ToQColor(state_.BkColor);
    const QColor colour = ToQColor(state_.Pen.GetColor());

    if (width == 0) {
        // Without a pen the filled area ends one dot earlier at the right and bottom: a 10 by 10
        // rectangle fills 9 by 9 dots.
        const std::vector<QRect> interior{QRect(r.topLeft(), r.size() - QSize(1, 1))};
        return Draw(r, *mode,
                    [=](QPainter& painter) { FillRectsWithBrush(painter, interior, brush, opaque, background); });
    }

    const int style = state_.Pen.GetStyle();
    // The frame lies astride the edge unless the style keeps it inside. Width 3 grows the
    // rectangle by 1 on every side; width 4 by 1 at the left and top and by 2 at the right and
    // bottom; width 1 not at all.
    const QRect outer = style == PS_INSIDEFRAME ? r : r.adjusted(-(width - 1) / 2, -(width - 1) / 2, width / 2, width / 2);
    std::vector<QRect> bands;  // a frame of whole dots
    QPainterPath stroke;       // or the pen's dashes
    std::vector<QRect> interior;
    const bool solid = style == PS_SOLID || style == PS_INSIDEFRAME || width > 1;
    // Opposite bands would meet or overlap, so the pen covers everything and no interior is left.
    // With width 3 this holds up to 6 dots across.
    if (outer.width() <= 2 * width || outer.height() <= 2 * width) {
        bands.push_back(outer);
    } else if (solid) {
        // The frame as four bands of whole dots, so that it lands on the same dots on
        // every device and never overlaps the interior.
        const int w = width;
        // Top and bottom take the full width and the sides run between them, so no corner is
        // painted twice. A 10 by 10 frame with width 2 has sides 6 dots high.
        bands.emplace_back(outer.left(), outer.top(), outer.width(), w);
        bands.emplace_back(outer.left(), outer.bottom() + 1 - w, outer.width(), w);
        bands.emplace_back(outer.left(), outer.top() + w, w, outer.height() - 2 * w);
        bands.emplace_back(outer.right() + 1 - w, outer.top() + w, w, outer.height() - 2 * w);
        interior.push_back(outer.adjusted(w, w, -w, -w));
    } else {
        QPainterPath path;
        // Runs through the centres of the edge dots, hence one dot less in each direction.
        path.addRect(QRectF(Centre(outer.topLeft()), QSizeF(outer.width() - 1, outer.height() - 1)));
        stroke = StrokeOutline(path, width, style, Qt::FlatCap);
        // Dashes are always one dot wide here, so the interior starts one dot in; the gaps between
        // the dashes stay unpainted.
        interior.push_back(outer.adjusted(1, 1, -1, -1));
    }
    // The pen's colour as a solid brush lets the bands take the same rectangle path as the
    // interior.
    const TBrush pen{state_.Pen.GetColor()};
    // Interior and frame share no dot, so under an exclusive-or mix neither undoes the other.
    return Draw(outer, *mode, [=](QPainter& painter) {
        FillRectsWithBrush(painter, interior, brush, opaque, background);
        if (bands.empty()) {
            painter.fillPath(stroke, colour);
        } else {
            FillRectsWithBrush(painter, bands, pen, opaque, background);
        }
    });
}

// Fills and strokes the closed shapes: RoundRect, Ellipse and Polygon pass a path through dot
// centres and its device bounds.
bool TDC::DrawShape(const QPainterPath& outline, const QRect& bounds) {
    const auto mode = MixMode(state_.Rop2);
    if (!mode) {
        return true;
    }
    const int width = PenWidth();
    QPainterPath stroke;
    QPainterPath interior = outline;
    if (width > 0) {
        stroke = StrokeOutline(outline, width, state_.Pen.GetStyle(), Qt::FlatCap);
        // The stroke's inner half lies over the outline's area, so it is cut out of the fill to
        // keep pen and brush apart.
        interior = outline.subtracted(stroke);
    }
    const TBrush brush = state_.Brush;
    const bool opaque = state_.BkMode == OPAQUE;
    const QColor background = ToQColor(state_.BkColor);
    const QColor colour = ToQColor(state_.Pen.GetColor());
    // Widened by the pen's width, as the stroke reaches beyond the outline.
    return Draw(bounds.adjusted(-width, -width, width, width), *mode, [=](QPainter& painter) {
        FillWithBrush(painter, interior, brush, opaque, background);
        // Empty with a null pen, when only the interior is painted.
        if (!stroke.isEmpty()) {
            painter.fillPath(stroke, colour);
        }
    });
}

bool TDC::RoundRect(const TRect& rect, const TSize& corner) {
    const QRect r = ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    // `corner` gives the full width and height of the corner's ellipse, and Qt wants radii: 40
    // units at a scale of 0.5 give a radius of 10.
    const double rx = std::abs(corner.cx * ScaleX()) / 2;
    const double ry = std::abs(corner.cy * ScaleY()) / 2;
    QPainterPath path;
    // From the centre of the first dot to the centre of the last, so a one-dot pen fills the
    // outermost dots of the rectangle and none beyond.
    path.addRoundedRect(QRectF(Centre(r.topLeft()), QSizeF(r.width() - 1, r.height() - 1)), rx, ry);
    return DrawShape(path, r);
}

bool TDC::Ellipse(const TRect& rect) {
    const QRect r = ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    QPainterPath path;
    path.addEllipse(QRectF(Centre(r.topLeft()), QSizeF(r.width() - 1, r.height() - 1)));
    return DrawShape(path, r);
}

bool TDC::Polygon(const TPoint* points, int count) {
    if (count < 2) {
        return false;
    }
    QPolygonF polygon;
    for (int i = 0; i < count; ++i) {
        polygon << Centre(ToDevicePoint(points[i].x, points[i].y));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    // Joins the last point to the first, so callers need not repeat it.
    path.closeSubpath();
    // Where the outline crosses itself, areas enclosed twice stay unfilled.
    path.setFillRule(Qt::OddEvenFill);
    return DrawShape(path, polygon.boundingRect().toAlignedRect());
}

// Neither reads nor moves the current position, unlike LineTo. One path for all segments gives
// them proper joins, and dashes run on across the corners.
bool TDC::Polyline(const TPoint* points, int count) {
    if (count < 2) {
        return false;
    }
    const auto mode = MixMode(state_.Rop2);
    const int width = PenWidth();
    if (!mode || width == 0) {
        return true;
    }
    QPainterPath path;
    path.moveTo(Centre(ToDevicePoint(points[0].x, points[0].y)));
    for (int i = 1; i < count; ++i) {
        path.lineTo(Centre(ToDevicePoint(points[i].x, points[i].y)));
    }
    const QPainterPath outline = StrokeOutline(path, width, state_.Pen.GetStyle(), width > 1 ? Qt::RoundCap : Qt::FlatCap);
    const QColor colour = ToQColor(state_.Pen.GetColor());
    return Draw(outline.boundingRect().toAlignedRect(), *mode,
                [outline, colour](QPainter& painter) { painter.fillPath(outline, colour); });
}

// Uses the brush passed in, not the selected one, draws no frame and ignores the mix mode. The far
// edges are exclusive.
bool TDC::FillRect(const TRect& rect, const TBrush& brush) {
    const QRect r = ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    const std::vector<QRect> area{r};
    const bool opaque = state_.BkMode == OPAQUE;
    const QColor background = ToQColor(state_.BkColor);
    return Draw(r, QPainter::CompositionMode_SourceOver,
                [=](QPainter& painter) { FillRectsWithBrush(painter, area, brush, opaque, background); });
}

bool TDC::FillRects(const std::vector<TRect>& rects, const TBrush& brush) {
    // Nothing to draw, so the answer is only whether drawing would have been possible.
    if (rects.empty()) {
        return painter_.isActive();
    }
    std::vector<QRect> area;
    area.reserve(rects.size());
    QRect bounds;
    for (const TRect& rect : rects) {
        area.push_back(ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom));
        bounds = bounds.united(area.back());
    }
    const bool opaque = state_.BkMode == OPAQUE;
    const QColor background = ToQColor(state_.BkColor);
    // One closure for all rectangles, so a page gets a single fill and a single record instead of
    // one for each.
    return Draw(bounds, QPainter::CompositionMode_SourceOver, [area = std::move(area), brush, opaque, background](
                                                                  QPainter& painter) {
        FillRectsWithBrush(painter, area, brush, opaque, background);
    });
}

// Inverting needs neither brush nor source; on a page it goes through Emulate.
bool TDC::InvertRect(const TRect& rect) {
    return PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), DSTINVERT);
}

// ---- block transfers ----

bool TDC::PatBlt(int x, int y, int width, int height, uint32_t rop) {
    const auto op = BlitOp(rop);
    // Operations that read a source bitmap have none here and are refused before anything is
    // drawn.
    if (!op || op->Input == TBlitOp::Source) {
        return false;
    }
    return Blit(x, y, width, height, nullptr, QPoint(), QPoint(), rop);
}

bool TDC::BitBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, uint32_t rop) {
    // The same logical size on both sides. Contexts with different scales still stretch the image.
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool TDC::StretchBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, int sWidth,
                     int sHeight, uint32_t rop) {
    // The source corners go through the source's own mapping. The dots are taken from the image it
    // was built over, so only an image context can serve as source.
    return Blit(x, y, width, height, source.image_, source.ToDevicePoint(sx, sy),
                source.ToDevicePoint(sx + sWidth, sy + sHeight), rop);
}

bool TDC::StretchBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, int sWidth,
                     int sHeight, uint32_t rop) {
    // An image has no mapping, so these coordinates are its own dots.
    return Blit(x, y, width, height, &source, QPoint(sx, sy), QPoint(sx + sWidth, sy + sHeight), rop);
}

// s0 and s1 are opposite corners in the source's dots, in any order; a swapped pair means a
// flipped source.
bool TDC::Blit(int x, int y, int width, int height, const QImage* source, QPoint s0, QPoint s1, uint32_t rop) {
    const auto op = BlitOp(rop);
    if (!op) {
        return false;
    }
    bool mirrorX = false;
    bool mirrorY = false;
    const QRect target = ToDeviceRect(x, y, x + width, y + height, &mirrorX, &mirrorY);
    // A transfer scaled down to nothing counts as done, not as failed.
    if (target.isEmpty()) {
        return true;
    }
    std::function<void(QPainter&)> paint;
    switch (op->Input) {
    case TBlitOp::Source: {
        if (!source || source->isNull()) {
            return false;
        }
        const QRect from(QPoint(std::min(s0.x(), s1.x()), std::min(s0.y(), s1.y())),
                         QSize(std::abs(s1.x() - s0.x()), std::abs(s1.y() - s0.y())));
        // Entirely beside the source there is nothing to transfer, which is no failure either.
        if (from.intersected(source->rect()).isEmpty()) {
            return true;
        }
        // Flipped only when exactly one of target and source runs backwards; when both do, the
        // flips cancel out. The piece is a copy, so drawing on the source afterwards does not
        // change what a page has recorded.
        const QImage piece = source->copy(from)
                                 .convertToFormat(QImage::Format_RGB32)
                                 .mirrored(mirrorX != (s1.x() < s0.x()), mirrorY != (s1.y() < s0.y()));
        // Only dots that are not white count as ink, whichever operation is asked for.
        if (target_ == TTarget::Ink) {
            return Draw(InkOfPlacedImage(piece, target), op->Mode, {});
        }
        paint = [piece, target](QPainter& painter) { PlaceImage(painter, target, piece); };
        break;
    }
    case TBlitOp::Pattern: {
        const std::vector<QRect> area{target};
        const TBrush brush = state_.Brush;
        const bool opaque = state_.BkMode == OPAQUE;
        const QColor background = ToQColor(state_.BkColor);
        paint = [=](QPainter& painter) { FillRectsWithBrush(painter, area, brush, opaque, background); };
        break;
    }
    case TBlitOp::None:
        // Inverting and whitening count as no ink; blackening covers the whole target.
        if (target_ == TTarget::Ink && rop != BLACKNESS) {
            return true;
        }
        // The colour is of no account: the three modes that come here clear, set or invert the
        // destination whatever the source is.
        paint = [target](QPainter& painter) { painter.fillRect(target, Qt::black); };
        break;
    }
    return Draw(target, op->Mode, std::move(paint));
}

// ---- text ----

TDC::TRealizedFont TDC::Realize() const {
    const LOGFONT& lf = state_.Font.GetObject();
    std::vector<TFontCache::TEntry>& entries = fontCache_->Entries;
    // Compares every byte of the font, so fonts that differ only in bytes without effect are
    // realised separately, which costs time but gives the same result.
    const auto kept = std::find_if(entries.begin(), entries.end(), [&](const TFontCache::TEntry& entry) {
        return std::memcmp(&entry.Font, &lf, sizeof lf) == 0 && entry.ScaleX == ScaleX() &&
               entry.ScaleY == ScaleY() && entry.DpiY == info_.DpiY;
    });
    if (kept != entries.end()) {
        // Moves the hit to the front and keeps the others in order: a hit on C turns A, B, C into
        // C, A, B. The back is therefore always the entry unused for longest.
        std::rotate(entries.begin(), kept, kept + 1);
        return entries.front().Realized;
    }
    // The last argument is the default font size in dots: points times dots per inch, divided by
    // the 72 points of an inch.
    TRealizedFont realized{TFontMetrics(lf, ScaleX(), ScaleY(), info_.DpiY * DefaultFontPoints / 72.0)};
    // Escapement is given in tenths of a degree, so 900 becomes 90.
    realized.Angle = lf.lfEscapement / 10.0;
    realized.Underline = lf.lfUnderline != 0;
    realized.StrikeOut = lf.lfStrikeOut != 0;
    if (entries.size() == TFontCache::Capacity) {
        entries.pop_back();
    }
    entries.insert(entries.begin(), TFontCache::TEntry{lf, ScaleX(), ScaleY(), info_.DpiY, realized});
    return realized;
}

// Entry i is where character i starts, in dots from the left, and one more entry at the end holds
// the full width, so back() is valid even for an empty text. With `dx`, which needs an entry for
// each character, the font's advances and the extra spacing are left out.
std::vector<double> TDC::Positions(const TRealizedFont& font, const QString& text, const int* dx) const {
    std::vector<double> positions(size_t(text.size()) + 1, 0.0);
    const double sx = std::abs(ScaleX());
    if (dx) {
        // Summed in logical units and mapped once per character, so that rounding
        // never drifts along the line.
        double logical = 0;
        // With advances of 3 at a scale of 0.5 the sums 3, 6 and 9 map to 2, 3 and 5; rounding
        // each advance by itself would end at 6.
        for (qsizetype i = 0; i < text.size(); ++i) {
            logical += dx[i];
            positions[size_t(i) + 1] = double(std::lround(logical * sx));
        }
        return positions;
    }
    const std::vector<int> advances = font.Metrics.Advances(text);
    // Rounded to whole dots once, then added after every character, the last one included.
    const double extra = double(std::lround(state_.CharExtra * sx));
    for (qsizetype i = 0; i < text.size(); ++i) {
        positions[size_t(i) + 1] = positions[size_t(i)] + advances[size_t(i)] + extra;
    }
    return positions;
}

bool TDC::TextOut(int x, int y, std::string_view text) {
    return ExtTextOut(x, y, 0, nullptr, text, nullptr);
}

// Computes where everything goes without painting, but is not free of effects: with TA_UPDATECP it
// also moves the current position.
TDC::TTextRun TDC::LayOutText(const TRealizedFont& font, int x, int y, std::string_view text, const int* dx) {
    TTextRun run;
    QString unicode = font.Metrics.Decode(text);
    if (state_.TextAlign & TA_RTLREADING) {
        // Right-to-left reading: the first character stands at the right end; `dx`
        // then holds the advances in the order the characters stand, from the left.
        std::reverse(unicode.begin(), unicode.end());
    }
    const std::vector<double> positions = Positions(font, unicode, dx);
    const double width = positions.back();
    const QRawFont& raw = font.Metrics.Outline();
    const double stretchX = font.Metrics.StretchX();
    const double em = font.Metrics.Em();
    const double ascent = font.Metrics.Ascent();
    const double descent = font.Metrics.Descent();

    const bool updateCp = (state_.TextAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the text starts at the current position, and `x` and `y` are ignored.
    const TPoint reference = updateCp ? state_.Position : TPoint(x, y);
    // Rounded to a whole dot, so equal texts get the same glyph positions relative to the dots
    // wherever they stand.
    const QPointF origin = QPointF(ToDevicePoint(reference.x, reference.y));

    // Where the text begins relative to the reference point: for a width of 40 it is 0, -40 or -20
    // for left, right and centred.
    double left = 0;
    switch (state_.TextAlign & TA_HORZMASK) {
    case TA_RIGHT:
        left = -width;
        break;
    case TA_CENTER:
        left = -width / 2;
        break;
    default:
        break;
    }
    // y grows downwards, so the default puts the baseline an ascent below the reference point,
    // which is then the cell's top. Bottom alignment puts it a descent above.
    double baseline = ascent;
    switch (state_.TextAlign & TA_VERTMASK) {
    case TA_BOTTOM:
        baseline = -descent;
        break;
    case TA_BASELINE:
        baseline = 0;
        break;
    default:
        break;
    }
    // Left-aligned text moves the position to its end, right-aligned text to its start, centred
    // text not at all. The width goes back to logical units: 30 dots at a scale of 0.5 move it by
    // 60. Only x changes, even for rotated text.
    if (updateCp) {
        const double advance = (state_.TextAlign & TA_HORZMASK) == TA_LEFT    ? width
                               : (state_.TextAlign & TA_HORZMASK) == TA_RIGHT ? -width
                                                                              : 0.0;
        state_.Position.x += int32_t(std::lround(advance / ScaleX()));
    }

    run.Glyphs = raw.glyphIndexesForString(unicode);
    for (qsizetype i = 0; i < unicode.size(); ++i) {
        run.Positions << QPointF((left + positions[size_t(i)]) / stretchX, baseline);
    }
    run.Cell = QRectF(left, baseline - ascent, width, ascent + descent);
    // At small sizes the font's line could be thinner than a dot; it is kept to at least one.
    const double thickness = std::max(1.0, raw.lineThickness());
    if (font.Underline) {
        run.Decorations.emplace_back(left, baseline + raw.underlinePosition(), width, thickness);
    }
    if (font.StrikeOut) {
        // Centred on half the height of a small letter: with an x-height of 10 and a thickness of
        // 2, the line's top is 6 above the baseline.
        run.Decorations.emplace_back(left, baseline - raw.xHeight() / 2 - thickness / 2, width, thickness);
    }

    // QTransform puts each further step before the earlier ones, so a point is rotated first, then
    // mirrored, then moved. Both turns thus take place about the reference point.
    run.Place.translate(origin.x(), origin.y());
    if (state_.TextMirrored) {
        run.Place.scale(-1, 1);
    }
    // Qt turns clockwise for positive angles where y grows downwards, hence the sign.
    run.Place.rotate(-font.Angle);
    // Italic and overhanging glyphs reach beyond the cell; half an em covers them.
    run.Bounds = run.Place.mapRect(run.Cell.adjusted(-em / 2, -em / 2, em / 2, em / 2)).toAlignedRect();
    return run;
}

bool TDC::ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text, const int* dx) {
    const TRealizedFont font = Realize();
    TTextRun run = LayOutText(font, x, y, text, dx);
    std::optional<QRect> box;
    // The rectangle matters only together with one of these options; otherwise it is ignored.
    if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
        box = ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    }
    const bool fillBox = box && (options & ETO_OPAQUE);
    const bool clipToBox = box && (options & ETO_CLIPPED);
    // An empty text with ETO_OPAQUE goes on, since the box is still filled.
    if (run.Glyphs.isEmpty() && !fillBox) {
        return true;
    }
    if (box) {
        // The clip cuts the text's bounds but not the filled box, so the box is joined in
        // afterwards.
        run.Bounds = clipToBox ? run.Bounds.intersected(*box) : run.Bounds;
        if (fillBox) {
            run.Bounds = run.Bounds.united(*box);
        }
    }
    return DrawText(font, run, fillBox ? box : std::nullopt, clipToBox ? box : std::nullopt);
}

bool TDC::PolyTextOut(const std::vector<TTextPiece>& pieces) {
    if (state_.BkMode == OPAQUE || (state_.TextAlign & TA_UPDATECP)) {
        // Each piece's cell covers the pieces drawn before it, and each moves the current
        // position, as separate calls do.
        bool drawn = true;
        for (const TTextPiece& piece : pieces) {
            // The call stands before `&& drawn`, so the remaining pieces are still drawn after one
            // has failed.
            drawn = ExtTextOut(piece.X, piece.Y, 0, nullptr, piece.Text) && drawn;
        }
        return drawn;
    }
    if (pieces.empty()) {
        return painter_.isActive();
    }
    // One font and one glyph run for all the pieces, which a page then takes as a single drawing.
    const TRealizedFont font = Realize();
    TTextRun run = LayOutPieces(font, pieces);
    if (run.Glyphs.isEmpty()) {
        return painter_.isActive();
    }
    return DrawText(font, run, std::nullopt, std::nullopt);
}

TDC::TTextRun TDC::LayOutPieces(const TRealizedFont& font, const std::vector<TTextPiece>& pieces) {
    // The first piece lays out as ExtTextOut would; the others are placed in its frame,
    // all characters decoded, measured and looked up in the font at once.
    TTextRun run = LayOutText(font, pieces.front().X, pieces.front().Y, {}, nullptr);
    const bool rtl = (state_.TextAlign & TA_RTLREADING) != 0;
    // The fonts' code pages have one character a byte, so the pieces decode as one text.
    std::string bytes;
    // Where each piece ends in the joined text: "ab" and "cde" give 2 and 5. An empty piece
    // repeats the end before it.
    std::vector<qsizetype> ends;
    ends.reserve(pieces.size());
    for (const TTextPiece& piece : pieces) {
        bytes += piece.Text;
        ends.push_back(qsizetype(bytes.size()));
    }
    QString all = font.Metrics.Decode(bytes);
    if (rtl) {
        qsizetype begin = 0;
        for (const qsizetype end : ends) {
            // Each piece is reversed within its own range, so characters never wander into another
            // piece.
            std::reverse(all.begin() + begin, all.begin() + end);
            begin = end;
        }
    }
    run.Glyphs = font.Metrics.Outline().glyphIndexesForString(all);
    run.Positions.reserve(all.size());
    // The bounds of the first, empty layout are dropped and built up again from the pieces' real
    // cells.
    run.Bounds = QRect();
    const std::vector<int> advances = font.Metrics.Advances(all);
    const double extra = double(std::lround(state_.CharExtra * std::abs(ScaleX())));
    const double stretchX = font.Metrics.StretchX();
    const double em = font.Metrics.Em();
    // Laid out without text, this cell has no width, but its top and height and the decorations'
    // heights serve as the pattern for each piece.
    const QRectF firstCell = run.Cell;
    const std::vector<QRectF> firstDecorations = run.Decorations;
    run.Decorations.clear();
    // LayOutText puts the cell's top an ascent above the baseline; this takes it back.
    const double baseline = firstCell.top() + font.Metrics.Ascent();
    // Takes device points into the first piece's frame, so rotation and mirroring apply to the
    // pieces' offsets without being worked out again.
    const QTransform toFrame = run.Place.inverted();
    qsizetype begin = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const qsizetype end = ends[i];
        double width = 0;
        for (qsizetype c = begin; c < end; ++c) {
            width += advances[size_t(c)] + extra;
        }
        const unsigned horizontal = state_.TextAlign & TA_HORZMASK;
        // Aligned by the piece's own width, as each piece has its own reference point.
        const double left = horizontal == TA_RIGHT ? -width : horizontal == TA_CENTER ? -width / 2 : 0.0;
        // The frame's origin is the first piece's reference point, so its shift is zero.
        const QPointF shift = toFrame.map(QPointF(ToDevicePoint(pieces[i].X, pieces[i].Y)));
        double at = left;
        for (qsizetype c = begin; c < end; ++c) {
            // Only x is divided by the stretch, as the painter is later scaled in that direction
            // alone.
            run.Positions << QPointF((at + shift.x()) / stretchX, baseline + shift.y());
            at += advances[size_t(c)] + extra;
        }
        const QRectF cell(left + shift.x(), firstCell.top() + shift.y(), width, firstCell.height());
        for (const QRectF& line : firstDecorations) {
            run.Decorations.emplace_back(cell.left(), line.top() + shift.y(), width, line.height());
        }
        run.Bounds |= run.Place.mapRect(cell.adjusted(-em / 2, -em / 2, em / 2, em / 2)).toAlignedRect();
        // The run has room for one cell. DrawText needs it only in the opaque background mode, and
        // PolyTextOut draws the pieces separately then.
        if (i == 0) {
            run.Cell = cell;
        }
        begin = end;
    }
    return run;
}

// `fillBox` is painted in the background colour before the text, and `clipBox` cuts the text but
// not that box. Both are in device dots.
bool TDC::DrawText(const TRealizedFont& font, const TTextRun& text, const std::optional<QRect>& fillBox,
                   const std::optional<QRect>& clipBox) {
    QGlyphRun run;
    run.setRawFont(font.Metrics.Outline());
    run.setGlyphIndexes(text.Glyphs);
    run.setPositions(text.Positions);
    const QColor colour = ToQColor(state_.TextColor);
    const QColor background = ToQColor(state_.BkColor);
    // The cell's background is filled only behind real glyphs, so an empty text with a filled box
    // leaves no stray cell.
    const bool opaqueCell = state_.BkMode == OPAQUE && !text.Glyphs.isEmpty();
    const double stretch = font.Metrics.StretchX();
    const QTransform place = text.Place;
    const QRectF cell = text.Cell;
    const std::vector<QRectF> decorations = text.Decorations;
    if (target_ == TTarget::Ink) {
        QRect ink = GlyphInk(font, text, clipBox);
        if (fillBox) {
            ink |= *fillBox;
        }
        // An opaque background counts as ink over the whole cell, whatever its colour.
        if (opaqueCell) {
            const QRect shown = place.mapRect(cell).toAlignedRect();
            ink |= clipBox ? shown.intersected(*clipBox) : shown;
        }
        return Draw(ink, QPainter::CompositionMode_SourceOver, {});
    }
    // Text is drawn in the ordinary way whatever the mix mode, as the devices do.
    return Draw(text.Bounds, QPainter::CompositionMode_SourceOver, [=](QPainter& painter) {
        // This branch changes clip, transform and pen without putting them back, so it relies on a
        // caller that saves the painter, as Run does.
        if (!PaintsVectors(painter)) {
            if (fillBox) {
                painter.fillRect(*fillBox, background);
            }
            if (clipBox) {
                painter.setClipRect(*clipBox, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            }
            // Combined with the painter's transform, not put in its place, so the shift of
            // Emulate's canvas is kept.
            painter.setTransform(place, true);
            if (opaqueCell) {
                painter.fillRect(cell, background);
            }
            // Drawn before the painter is scaled, since the lines' widths are already final.
            for (const QRectF& line : decorations) {
                painter.fillRect(line, colour);
            }
            painter.scale(stretch, 1.0);
            painter.setPen(colour);
            painter.drawGlyphRun(QPointF(0, 0), run);
            return;
        }
        // On a page, upright text of the font's own width is placed by its glyph
        // positions alone, which needs no change of the painter's frame.
        const bool framed = clipBox || place.type() > QTransform::TxTranslate || stretch != 1.0;
        // Only a changed frame or clip needs a save and restore on the page; the plain case
        // changes nothing but pen and brush, which the next drawing sets for itself.
        if (framed) {
            painter.save();
        }
        // Before the clip and the transform, as the box is neither clipped nor in the text's
        // frame.
        if (fillBox) {
            FillRectSolid(painter, QRectF(*fillBox), background);
        }
        if (clipBox) {
            painter.setClipRect(*clipBox, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        QPointF at(0, 0);
        if (framed) {
            painter.setTransform(place, true);
        } else {
            // The run's whole placement is a shift here, so it is added to each rectangle and to
            // the glyphs. In the other case the transform holds it and `at` stays zero.
            at = QPointF(place.dx(), place.dy());
        }
        if (opaqueCell) {
            FillRectSolid(painter, cell.translated(at), background);
        }
        for (const QRectF& line : decorations) {
            FillRectSolid(painter, line.translated(at), colour);
        }
        if (framed) {
            painter.scale(stretch, 1.0);
        }
        // After the rectangles, since filling those may have taken the pen off.
        if (painter.pen() != QPen(colour)) {
            painter.setPen(colour);
        }
        platform::DrawGlyphRunOnPage(painter, at, run);
        if (framed) {
            painter.restore();
        }
    });
}

// Returns the device dots that the glyphs and lines can reach, from the glyphs' own boxes rather
// than the cell, so blank margins do not count.
QRect TDC::GlyphInk(const TRealizedFont& font, const TTextRun& text, const std::optional<QRect>& clipBox) {
    const QRawFont& raw = font.Metrics.Outline();
    // Glyphs are stretched in the run's frame, its lines are not.
    const QTransform stretched = QTransform::fromScale(font.Metrics.StretchX(), 1) * text.Place;
    QRectF glyphs, cut;
    const QRectF clip = clipBox ? QRectF(*clipBox) : QRectF();
    QPainterPath within;
    within.addRect(clip);
    // Stops at the shorter list, so differing numbers of glyphs and positions do no harm.
    for (qsizetype i = 0; i < text.Glyphs.size() && i < text.Positions.size(); ++i) {
        const QRectF glyph = raw.boundingRect(text.Glyphs[i]).translated(text.Positions[i]);
        // Spaces have no outline and must not widen the ink.
        if (glyph.isEmpty()) {
            continue;
        }
        // A glyph wholly visible needs only its box, joined in the frame and mapped once at the
        // end. The costly outline is left for glyphs that the clip cuts.
        if (!clipBox || clip.contains(stretched.mapRect(glyph))) {
            glyphs |= glyph;
            continue;
        }
        // A clip through the glyph leaves only its outline within the clip: its box would
        // take in the part cut off.
        cut |= stretched.map(raw.pathForGlyph(text.Glyphs[i]).translated(text.Positions[i]))
                   .intersected(within)
                   .boundingRect();
    }
    // `cut` is in device dots already; only the joined boxes still need mapping.
    QRectF ink = glyphs.isNull() ? cut : stretched.mapRect(glyphs) | cut;
    for (const QRectF& line : text.Decorations) {
        ink |= text.Place.mapRect(line);
    }
    if (ink.isNull()) {
        return {};
    }
    const QRect dots = ink.toAlignedRect();
    // The lines were added unclipped, and rounding outwards may pass the edge, so the clip is
    // applied to the whole once more.
    return clipBox ? dots.intersected(*clipBox) : dots;
}

// Measured in whole dots, as the text would be drawn, and only then turned back into logical
// units: 31 dots at a scale of 0.2 report 155. Extra spacing is included.
TSize TDC::GetTextExtent(std::string_view text) const {
    const TRealizedFont font = Realize();
    const std::vector<double> positions = Positions(font, font.Metrics.Decode(text), nullptr);
    const double height = font.Metrics.Height();
    return TSize(int32_t(std::lround(positions.back() / std::abs(ScaleX()))),
                 int32_t(std::lround(height / std::abs(ScaleY()))));
}

TSize TDC::GetTextExtentExPoint(std::string_view text, int* partials) const {
    const TRealizedFont font = Realize();
    const std::vector<double> positions = Positions(font, font.Metrics.Decode(text), nullptr);
    const double sx = std::abs(ScaleX());
    // Starts at 1 because position 0 is always zero. `partials` needs room for one entry per
    // character, each holding the width up to and including that character.
    for (size_t i = 1; i < positions.size(); ++i) {
        partials[i - 1] = int(std::lround(positions[i] / sx));
    }
    return TSize(int32_t(std::lround(positions.back() / sx)),
                 int32_t(std::lround(font.Metrics.Height() / std::abs(ScaleY()))));
}

// Measures come from the realised font in dots and are returned in logical units; the style fields
// are passed on from the font as requested.
bool TDC::GetTextMetrics(TEXTMETRIC& metrics) const {
    const TRealizedFont font = Realize();
    const LOGFONT& lf = state_.Font.GetObject();
    const double sx = std::abs(ScaleX());
    const double sy = std::abs(ScaleY());
    const auto logicalY = [sy](double device) { return int32_t(std::lround(device / sy)); };
    const auto logicalX = [sx](double device) { return int32_t(std::lround(device / sx)); };
    metrics = TEXTMETRIC();
    const TFontMetrics& gdi = font.Metrics;
    metrics.tmAscent = logicalY(gdi.Ascent());
    metrics.tmDescent = logicalY(gdi.Descent());
    // Added up from the rounded parts, so height always equals ascent plus descent for the caller.
    metrics.tmHeight = metrics.tmAscent + metrics.tmDescent;
    metrics.tmInternalLeading = logicalY(gdi.InternalLeading());
    metrics.tmExternalLeading = 0;
    metrics.tmAveCharWidth = logicalX(gdi.AveCharWidth());
    metrics.tmMaxCharWidth = logicalX(gdi.MaxCharWidth());
    metrics.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    metrics.tmDigitizedAspectX = info_.DpiX;
    metrics.tmDigitizedAspectY = info_.DpiY;
    metrics.tmFirstChar = 32;
    metrics.tmLastChar = 255;
    metrics.tmDefaultChar = '?';
    metrics.tmBreakChar = ' ';
    metrics.tmItalic = lf.lfItalic;
    metrics.tmUnderlined = lf.lfUnderline;
    metrics.tmStruckOut = lf.lfStrikeOut;
    // Outline font bits; bit 0 set means variable pitch.
    metrics.tmPitchAndFamily = uint8_t((lf.lfPitchAndFamily & 0xF0) | 0x06 | (font.Metrics.IsFixedPitch() ? 0 : 1));
    metrics.tmCharSet = lf.lfCharSet;
    return true;
}

bool TDC::GetCharWidth(unsigned first, unsigned last, int* widths) const {
    // Codes are single bytes. The limit also keeps the loop's counter from wrapping around;
    // `widths` needs last - first + 1 entries.
    if (first > last || last > 255) {
        return false;
    }
    const TRealizedFont font = Realize();
    const double sx = std::abs(ScaleX());
    for (unsigned code = first; code <= last; ++code) {
        const char byte = char(code);
        // Goes through the same measuring as text, so the widths include the extra spacing.
        const std::vector<double> positions = Positions(font, font.Metrics.Decode(std::string_view(&byte, 1)), nullptr);
        widths[code - first] = int(std::lround(positions.back() / sx));
    }
    return true;
}

bool TDC::GetCharABCWidths(unsigned first, unsigned last, ABC* widths) const {
    if (first > last || last > 255) {
        return false;
    }
    const TRealizedFont font = Realize();
    const double sx = std::abs(ScaleX());
    for (unsigned code = first; code <= last; ++code) {
        const char byte = char(code);
        const QString unicode = font.Metrics.Decode(std::string_view(&byte, 1));
        const ABC dots = font.Metrics.GetABC(unicode.front());
        const double advance = Positions(font, unicode, nullptr).back();
        ABC& abc = widths[code - first];
        abc.abcA = int32_t(std::lround(dots.abcA / sx));
        abc.abcB = uint32_t(std::lround(dots.abcB / sx));
        // Taken as what is left of the advance, so the three parts add up to the drawn width
        // before rounding: A = 1 and B = 6 with an advance of 9 leave C = 2.
        abc.abcC = int32_t(std::lround((advance - dots.abcA - dots.abcB) / sx));
    }
    return true;
}

// ---- device capabilities ----

int TDC::Escape(int escape, int, const void*, void* output) {
    // NEXTBAND is the one escape supported; others, or a missing output, return 0.
    if (escape != NEXTBAND || !output) return 0;
    TRect& band = *static_cast<TRect*>(output);
    // The first call hands out the whole printable area as a single band and the next an empty
    // one, which ends a caller's band loop. The flag then starts over for the next page.
    band = bandGiven_ ? TRect() : TRect(0, 0, info_.Printable.width(), info_.Printable.height());
    bandGiven_ = !bandGiven_;
    return 1;
}

int TDC::GetDeviceCaps(int index) const {
    // An inch has 25.4 millimetres: 2480 dots at 300 per inch are 209.97, reported as 210.
    const auto millimetres = [](int dots, int dpi) { return int(std::lround(dots * 25.4 / dpi)); };
    switch (index) {
    case TECHNOLOGY:
        // Pages and ink contexts both answer as printers, so code that asks takes the same path
        // when measuring as when printing.
        return target_ == TTarget::Image ? DT_RASDISPLAY : DT_RASPRINTER;
    case HORZSIZE:
        return millimetres(info_.Printable.width(), info_.DpiX);
    case VERTSIZE:
        return millimetres(info_.Printable.height(), info_.DpiY);
    case HORZRES:
        return info_.Printable.width();
    case VERTRES:
        return info_.Printable.height();
    case BITSPIXEL:
        return 24;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // The customary answer for devices with more than 8 bits a dot, which have no table of
        // colours to count.
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_SCALING | RC_BITMAP64 | RC_DI_BITMAP | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
        return info_.DpiX;
    case LOGPIXELSY:
        return info_.DpiY;
    case PHYSICALWIDTH:
        return info_.Paper.width();
    case PHYSICALHEIGHT:
        return info_.Paper.height();
    // How far the printable area lies inside the paper. Drawing coordinates do not include it, as
    // they start at the printable corner.
    case PHYSICALOFFSETX:
        return info_.Printable.x();
    case PHYSICALOFFSETY:
        return info_.Printable.y();
    default:
        return 0;
    }
}
