/*
 * Paints the raised, hatched and disabled looks on a device context. The frames are built from
 * FillColorRect strips, and PaintDisabled uses it for its ground. PaintDisabled works on a copy of
 * the pixels: it derives a mask from them, clears the area and stamps the masked shape twice.
 */
#include "drawing.h"

#include "platform/TDC.h"

#include <QColor>
#include <QImage>

#include <algorithm>

namespace {

QRgb rgbOf(TColor color) { return qRgb(color.Red(), color.Green(), color.Blue()); }

}  // namespace

TColor ToTColor(const QColor& color) {
    return TColor(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                  static_cast<uint8_t>(color.blue()));
}

void FillColorRect(TDC& dc, int x, int y, int width, int height, TColor color) {
    // Puts the corners in order for negative extents: x 10 with width -1 covers 9 up to, but not
    // including, 10.
    const TRect rect(std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                     std::max(y, y + height));
    const TColor previous = dc.SetBkColor(color);
    // An empty text drawn opaque fills the rectangle with the background colour, which is why that
    // colour is changed and then put back.
    dc.ExtTextOut(x, y, ETO_OPAQUE, &rect, "");
    dc.SetBkColor(previous);
}

void Draw3DFrame(TDC& dc, int x, int y, int width, int height, TColor topLeft, TColor bottomRight) {
    // The top and left strips stop one dot short, leaving the top right and bottom left corners to
    // the other colour. At x 0 and width 10 the top covers dots 0 to 8 and the right edge is dot
    // 9.
    FillColorRect(dc, x, y, width - 1, 1, topLeft);
    FillColorRect(dc, x, y, 1, height - 1, topLeft);
    FillColorRect(dc, x + width, y, -1, height, bottomRight);
    FillColorRect(dc, x, y + height, width, -1, bottomRight);
}

void Draw3DFrame(TDC& dc, const TRect& rect, TColor topLeft, TColor bottomRight) {
    Draw3DFrame(dc, rect.left, rect.top, rect.Width(), rect.Height(), topLeft, bottomRight);
}

void FillHatched(TDC& dc, const TRect& rect, TColor highlight, TColor face) {
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, (x + y) % 2 == 0 ? rgbOf(highlight) : rgbOf(face));
    dc.FillRect(rect, TBrush(pattern));
}

void PaintDisabled(TDC& dc, const TRect& rect, TColor face, TColor highlight, TColor shadow) {
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0 || !dc.GetImage()) return;
    // The dots must be copied first, since the ground fill below wipes them from the destination.
    QImage copy(w, h, QImage::Format_RGB32);
    {
        TDC memory(copy);
        memory.BitBlt(0, 0, w, h, dc, rect.left, rect.top, SRCCOPY);
    }
    // The mask is white where the ground shows (face or highlight), black on the image.
    QImage mask(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Drops the alpha byte so that only red, green and blue are compared.
            const QRgb dot = copy.pixel(x, y) & 0xFFFFFF;
            const bool ground = dot == (rgbOf(face) & 0xFFFFFF) || dot == (rgbOf(highlight) & 0xFFFFFF);
            mask.setPixel(x, y, ground ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    // The brush where the mask is black, the destination elsewhere: AND the mask, then
    // OR the brush's colour on the black dots.
    auto stamp = [&](int x, int y, TColor color) {
        QImage ink(w, h, QImage::Format_RGB32);
        for (int my = 0; my < h; ++my)
            for (int mx = 0; mx < w; ++mx)
                ink.setPixel(mx, my, mask.pixel(mx, my) == qRgb(0, 0, 0) ? rgbOf(color) : qRgb(0, 0, 0));
        // AND with white keeps a dot and with black clears it; OR then adds the colour to the
        // cleared dots and black to the rest, which changes nothing.
        dc.StretchBlt(x, y, w, h, mask, 0, 0, w, h, SRCAND);
        dc.StretchBlt(x, y, w, h, ink, 0, 0, w, h, SRCPAINT);
    };
    FillColorRect(dc, rect.left, rect.top, w, h, face);
    dc.SetBkColor(TColor(0, 0, 0));
    dc.SetTextColor(TColor(255, 255, 255));
    // The highlight goes first, so the shadow covers it where the two overlap.
    stamp(rect.left + 1, rect.top + 1, highlight);
    stamp(rect.left, rect.top, shadow);
}
