#pragma once
// A brush: solid, hollow, hatched or an 8x8 pattern. The pattern's dots are laid
// from the device's origin, so patterns of neighbouring fills meet seamlessly.
#include <QImage>

#include "TColor.h"
#include "gdi.h"

class TBrush {
public:
    TBrush() = default;
    explicit TBrush(TColor color) : color_(color) {}
    TBrush(TColor color, int hatchStyle) : style_(BS_HATCHED), color_(color), hatch_(hatchStyle) {}
    explicit TBrush(const QImage& pattern) : style_(BS_PATTERN), pattern_(pattern) {}

    // The stock brushes WHITE_BRUSH .. NULL_BRUSH; others give the white brush.
    static TBrush Stock(int index);
    static TBrush Null();

    int GetStyle() const { return style_; }
    TColor GetColor() const { return color_; }
    int GetHatch() const { return hatch_; }
    const QImage& GetPattern() const { return pattern_; }
    bool IsNull() const { return style_ == BS_NULL; }

private:
    int style_ = BS_SOLID;
    TColor color_{255, 255, 255};
    int hatch_ = 0;
    QImage pattern_;
};
