#include "TMyUIHandle.h"

#include "platform/TDC.h"

#include <QImage>

namespace {

// The handle positions that are drawn, in drawing order; the middle is never a handle.
constexpr TMyUIHandle::TWhere kHandlePositions[] = {
    TMyUIHandle::TopLeft,    TMyUIHandle::TopCenter,    TMyUIHandle::TopRight,    TMyUIHandle::MidLeft,
    TMyUIHandle::MidRight,   TMyUIHandle::BottomLeft,   TMyUIHandle::BottomCenter, TMyUIHandle::BottomRight,
};

// The 8 x 8 hatch of the border band: one white dot in four along lines that step
// one dot per row, on black. Under PATINVERT only the white dots change the picture.
QImage HatchPattern() {
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, (x + y) % 4 == 0 ? 0xFFFFFFFFu : 0xFF000000u);
    return pattern;
}

// Made on first use and kept for the life of the library.
const TBrush& HatchBrush() {
    static const TBrush brush(HatchPattern());
    return brush;
}

void InvertWithHatch(TDC& dc, int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    dc.PatBlt(left, top, right - left, bottom - top, PATINVERT);
}

}  // namespace

TMyUIHandle::TMyUIHandle(const TRect& rect, unsigned flags, int handleSize, unsigned char handleMask,
                         int activeHandle)
    : Rect(rect), Flags(flags), HandleSize(handleSize, handleSize), HandleMask(handleMask),
      ActiveHandle(activeHandle) {}

TRect TMyUIHandle::GetBoundingRect() const {
    return (Flags & HandlesOutside) ? Rect.InflatedBy(HandleSize.cx, HandleSize.cy) : Rect;
}

TMyUIHandle::TWhere TMyUIHandle::HitTest(const TPoint& point) const {
    const TRect bounds = GetBoundingRect();
    if (!bounds.Contains(point)) return Outside;
    const TRect inner = bounds.InflatedBy(-HandleSize.cx, -HandleSize.cy);
    if (inner.Contains(point)) return (Flags & SpecialInside) ? InsideSpecial : MidCenter;
    if (!(Flags & Handles)) return MidCenter;

    // Side handles answer only within half a handle of the side's centre, bounds included.
    int column;
    if (point.x < inner.left) {
        column = 0;
    } else if (point.x >= inner.right) {
        column = 2;
    } else {
        const int centre = inner.left + inner.Width() / 2;
        if (point.x < centre - HandleSize.cx / 2 || point.x > centre + HandleSize.cx / 2) return MidCenter;
        column = 1;
    }
    if (point.y < inner.top) return TWhere(column);
    if (point.y >= inner.bottom) return TWhere(column + 6);
    const int centre = inner.top + inner.Height() / 2;
    if (point.y < centre - HandleSize.cy / 2 || point.y > centre + HandleSize.cy / 2) return MidCenter;
    return TWhere(column + 3);
}

unsigned char TMyUIHandle::WhereToFlag(TWhere where) {
    switch (where) {
    case TopLeft:
        return 1;
    case TopCenter:
        return 2;
    case TopRight:
        return 4;
    case MidRight:
        return 8;
    case BottomRight:
        return 16;
    case BottomCenter:
        return 32;
    case BottomLeft:
        return 64;
    case MidLeft:
        return 128;
    default:
        return 0;
    }
}

uint16_t TMyUIHandle::GetCursorId(TWhere where) {
    switch (where) {
    case InsideSpecial:
        return IDC_IBEAM;
    case TopLeft:
    case BottomRight:
        return IDC_SIZENWSE;
    case TopCenter:
    case BottomCenter:
        return IDC_SIZENS;
    case TopRight:
    case BottomLeft:
        return IDC_SIZENESW;
    case MidLeft:
    case MidRight:
        return IDC_SIZEWE;
    case MidCenter:
        return IDC_ARROW;
    default:
        return 0;
    }
}

TPoint TMyUIHandle::HandleOrigin(int where, const TRect& bounds, const TSize& size) const {
    const int mx = bounds.Width() / 2 - size.cx / 2;
    const int my = bounds.Height() / 2 - size.cy / 2;
    const int x[3] = {bounds.left, bounds.left + mx, bounds.right - HandleSize.cx};
    const int y[3] = {bounds.top, bounds.top + my, bounds.bottom - HandleSize.cy};
    return {x[where % 3], y[where / 3]};
}

void TMyUIHandle::Paint(TDC& dc) const {
    TRect bounds = GetBoundingRect();
    const int savedRop = dc.GetROP2();

    if (Flags & (SolidFrame | DashedFrame)) {
        dc.SetROP2(R2_XORPEN);
        const TBrush oldBrush = dc.SelectObject(TBrush::Null());
        const TPen oldPen =
            dc.SelectObject((Flags & SolidFrame) ? TPen::Stock(WHITE_PEN) : TPen(TColor::White, 1, PS_DASH));
        const TColor oldBackground = dc.SetBkColor(TColor::Black);
        dc.Rectangle(Rect);
        dc.SetBkColor(oldBackground);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        dc.SetROP2(savedRop);
        // Inside handles sit within the frame line.
        if (!(Flags & HandlesOutside)) bounds = bounds.InflatedBy(-1, -1);
    }

    const TSize size = (Flags & Handles) ? HandleSize : TSize();
    if (Flags & Handles) {
        for (const TWhere where : kHandlePositions) {
            if (!(HandleMask & WhereToFlag(where)) || where == ActiveHandle) continue;
            const TPoint origin = HandleOrigin(where, bounds, size);
            dc.PatBlt(origin.x, origin.y, HandleSize.cx, HandleSize.cy, DSTINVERT);
        }
    }

    if (ActiveHandle >= TopLeft && ActiveHandle <= BottomRight) {
        const TPen oldPen = dc.SelectObject(TPen(TColor::Black, 1));
        const TBrush oldBrush = dc.SelectObject(TBrush::Null());
        dc.Rectangle(TRect(HandleOrigin(ActiveHandle, bounds, size), size));
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }

    if (Flags & (HatchedBorder | HatchedWhole)) PaintHatching(dc, bounds, size);
}

void TMyUIHandle::PaintHatching(TDC& dc, const TRect& bounds, const TSize& size) const {
    const TBrush oldBrush = dc.SelectObject(HatchBrush());
    if (Flags & HatchedBorder) {
        const int cx = HandleSize.cx;
        const int cy = HandleSize.cy;
        const int mx = bounds.Width() / 2 - size.cx / 2;
        const int my = bounds.Height() / 2 - size.cy / 2;
        for (const int top : {bounds.top, bounds.bottom - cy}) {
            InvertWithHatch(dc, bounds.left + size.cx, top, bounds.left + mx, top + cy);
            InvertWithHatch(dc, bounds.left + mx + size.cx, top, bounds.right - size.cx, top + cy);
        }
        for (const int left : {bounds.left, bounds.right - cx}) {
            InvertWithHatch(dc, left, bounds.top + cy, left + cx, bounds.top + my);
            InvertWithHatch(dc, left, bounds.top + my + size.cy, left + cx, bounds.bottom - cy);
        }
    } else {
        InvertWithHatch(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    }
    dc.SelectObject(oldBrush);
}

void TMyUIHandle::Move(int dx, int dy) { Rect = Rect.OffsetBy(dx, dy); }

void TMyUIHandle::MoveTo(int x, int y) { Rect = Rect.OffsetBy(x - Rect.left, y - Rect.top); }

void TMyUIHandle::Size(int w, int h) {
    Rect.right = Rect.left + w;
    Rect.bottom = Rect.top + h;
}
