/*
 * Gives owner-drawn controls their rectangles, inversions and lines. The focus rectangle and the
 * inversion use a raster operation that flips the pixels already there, so they need no saved
 * background, and both restore the painter's state before they return.
 */
#include "owner_draw.h"

#include <QPainter>

#include <cstdlib>

QRect EdgeRect(int left, int top, int right, int bottom) {
    // QRect counts its second point as inside, hence the - 1: edges 0, 0, 10, 5 give a rectangle
    // 10 wide and 5 high.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void DrawFocusRect(QPainter& painter, const QRect& rect) {
    if (rect.isEmpty()) return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const auto dot = [&painter](int x, int y) { painter.fillRect(x, y, 1, 1, Qt::black); };
    // Along the edge clockwise from the top left, one pixel in two.
    int step = 0;
    for (int x = rect.left(); x <= rect.right(); ++x, ++step)
        if (step % 2 == 0) dot(x, rect.top());
    for (int y = rect.top() + 1; y <= rect.bottom(); ++y, ++step)
        if (step % 2 == 0) dot(rect.right(), y);
    // Without the height test a one-row rectangle would have its only row walked twice, and dots
    // inverted a second time would vanish.
    for (int x = rect.right() - 1; x >= rect.left() && rect.height() > 1; --x, ++step)
        if (step % 2 == 0) dot(x, rect.bottom());
    for (int y = rect.bottom() - 1; y > rect.top() && rect.width() > 1; --y, ++step)
        if (step % 2 == 0) dot(rect.left(), y);
    painter.restore();
}

void InvertRect(QPainter& painter, const QRect& rect) {
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(rect, Qt::black);
    painter.restore();
}

void DrawLineTo(QPainter& painter, const QPoint& from, const QPoint& to) {
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
    int x = from.x(), y = from.y(), error = dx + dy;
    const QColor colour = painter.pen().color();
    while (x != to.x() || y != to.y()) {
        painter.fillRect(x, y, 1, 1, colour);
        // `error` decides which axis steps. From (0, 0) to (3, 1) the pixels are (0, 0), (1, 0)
        // and (2, 1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}
