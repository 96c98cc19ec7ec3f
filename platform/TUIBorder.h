#pragma once
// The framework's 3D borders, two pixels wide, inside a rectangle, in the colours of
// a palette: highlight Light, light Midlight, shadow Mid, dark shadow Shadow.
#include <QRect>

class QPainter;
class QPalette;

class TUIBorder {
public:
    // ButtonUp: the border of a raised button.
    enum TStyle { ButtonUp = 6 };

    TUIBorder(const QRect& frame, TStyle style) : frame_(frame), style_(style) {}

    void Paint(QPainter& painter, const QPalette& palette) const;

private:
    QRect frame_;
    TStyle style_;
};
