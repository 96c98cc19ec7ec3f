#pragma once
// A pen: style, width in logical units (0 is one device dot whatever the mapping)
// and colour. A value; a device context keeps a copy of the one selected. The
// default is the stock black pen.
#include "TColor.h"
#include "gdi.h"

class TPen {
public:
    TPen() = default;
    explicit TPen(TColor color, int width = 1, int style = PS_SOLID) : color_(color), width_(width), style_(style) {}

    // The stock pens WHITE_PEN, BLACK_PEN and NULL_PEN; others give the black pen.
    static TPen Stock(int index);

    TColor GetColor() const { return color_; }
    int GetWidth() const { return width_; }
    int GetStyle() const { return style_; }
    bool IsNull() const { return style_ == PS_NULL; }

    bool operator==(const TPen&) const = default;

private:
    TColor color_{0, 0, 0};
    int width_ = 0;
    int style_ = PS_SOLID;
};
