#include "TBrush.h"

TBrush TBrush::Stock(int index) {
    switch (index) {
    case LTGRAY_BRUSH:
        return TBrush(TColor(192, 192, 192));
    case GRAY_BRUSH:
        return TBrush(TColor(128, 128, 128));
    case DKGRAY_BRUSH:
        return TBrush(TColor(64, 64, 64));
    case BLACK_BRUSH:
        return TBrush(TColor::Black);
    case NULL_BRUSH:
        return Null();
    default:
        return TBrush(TColor::White);
    }
}

TBrush TBrush::Null() {
    TBrush brush;
    brush.style_ = BS_NULL;
    return brush;
}
