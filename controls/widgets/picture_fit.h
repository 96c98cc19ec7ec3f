#pragma once
// Where a picture goes in an area: at its own size or scaled with its aspect ratio
// kept, centred. A picture or area without width or height gets an empty rectangle:
// nothing is drawn.
#include <QRect>
#include <QSize>

// At its own size, centred (offsets halved toward zero, negative when it is larger).
QRect CentredRect(const QSize& picture, const QSize& area);
// Filling the area along the side where picture / area is larger, centred along the
// other; the scaled side truncated.
QRect FittedRect(const QSize& picture, const QSize& area);
// Filling the area along the width when area height / width is the larger ratio,
// else along the height; the scaled side rounded to the nearest pixel.
QRect RoundedFitRect(const QSize& picture, const QSize& area);
