#pragma once
// Where a colour stands in a grab: the smallest rectangle holding every pixel of it.
#include <QImage>
#include <QRect>

namespace pixel_areas {

inline QRect AreaOf(const QImage& image, QRgb colour) {
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) area |= QRect(x, y, 1, 1);
    return area;
}

}  // namespace pixel_areas
