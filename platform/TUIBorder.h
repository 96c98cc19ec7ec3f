#pragma once
// The framework's 3D borders, two pixels wide, inside a rectangle, in the colours of
// a palette: highlight Light, light Midlight, shadow Mid, dark shadow Shadow.
#include <QRect>

class QPainter;
class QPalette;

class TUIBorder {
public:
    // ButtonUp: the border of a raised button. Etched: a sunken outer ring and a raised
    // inner one, the edge of docked bars and slips.
    enum TStyle { ButtonUp = 6, Etched };

    TUIBorder(const QRect& frame, TStyle style) : frame_(frame), style_(style) {}

    void Paint(QPainter& painter, const QPalette& palette) const;

private:
    QRect frame_;
    TStyle style_;
};
