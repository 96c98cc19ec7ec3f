#pragma once
#include <QPainter>
#include <QRect>
#include <cstddef>

namespace platform {

// Fills rectangles with the painter's pen and brush, as QPainter::drawRects does. On a page
// of Qt's PDF writer the writer spends most of a symbol's time on its bars, writing every
// number and operator to the page by a call of its own; there the first rectangle goes
// through the painter, which brings the page's state up to date, and the others are written
// into the page's content in one piece, byte for byte as the writer writes them. Wherever the
// writer would write them otherwise (a pen, a turn, a clip that hides everything, a device
// other than the PDF writer) all of them go through the painter.
void FillRectsOnPage(QPainter& painter, const QRect* rects, size_t count);

}  // namespace platform
