#pragma once
// The selection frame and sizing handles drawn around a selected label object or a
// drag rectangle. Everything it draws is an exclusive-or or an inversion, so drawing
// the same handle twice leaves the device context as it was. A value made for one
// drawing or hit test and then dropped.
#include "platform/geometry.h"

class TDC;

class TMyUIHandle {
public:
    // Style flags.
    enum : unsigned {
        HandlesOutside = 1,  // the handles lie outside the rectangle, which grows by the handle size
        SolidFrame = 2,
        DashedFrame = 4,     // used when SolidFrame is clear
        Handles = 8,         // draw the handles and let HitTest report them
        HatchedBorder = 16,  // hatch the border band between the handles
        HatchedWhole = 32,   // hatch the whole bounding rectangle (when HatchedBorder is clear)
        SpecialInside = 64,  // a point inside reports InsideSpecial instead of MidCenter
    };

    // Where a point lies; callers add 3 to a handle position for the view's hit code.
    enum TWhere : int {
        InsideSpecial = -2,
        Outside = -1,
        TopLeft = 0,
        TopCenter = 1,
        TopRight = 2,
        MidLeft = 3,
        MidCenter = 4,
        MidRight = 5,
        BottomLeft = 6,
        BottomCenter = 7,
        BottomRight = 8,
    };

    // `activeHandle` (0 to 8) is drawn outlined instead of inverted; -1 for none.
    TMyUIHandle(const TRect& rect, unsigned flags, int handleSize, unsigned char handleMask, int activeHandle);

    // The rectangle, grown by the handle size with HandlesOutside.
    TRect GetBoundingRect() const;
    // Does not consult the handle mask: callers test the handle with WhereToFlag.
    TWhere HitTest(const TPoint& point) const;
    // The handle's bit in a handle mask; 0 for MidCenter, Outside and InsideSpecial.
    static unsigned char WhereToFlag(TWhere where);
    // The system cursor for that place (0: none).
    static uint16_t GetCursorId(TWhere where);
    void Paint(TDC& dc) const;

    void Move(int dx, int dy);
    void MoveTo(int x, int y);
    void Size(int w, int h);

    const TRect& GetRect() const { return Rect; }

private:
    TPoint HandleOrigin(int where, const TRect& bounds, const TSize& size) const;
    void PaintHatching(TDC& dc, const TRect& bounds, const TSize& size) const;

    TRect Rect;
    unsigned Flags;
    TSize HandleSize;
    unsigned char HandleMask;
    int ActiveHandle;
};

// The system cursor ids GetCursorId gives.
inline constexpr uint16_t IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_SIZENWSE = 32642, IDC_SIZENESW = 32643,
                          IDC_SIZEWE = 32644, IDC_SIZENS = 32645;
