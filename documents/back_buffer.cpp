#include "back_buffer.h"

#include <QPainter>

QRegion ScrollBackBuffer(QImage& buffer, const TPoint& moved, const QColor& background, int scrollUnit) {
    QImage shifted(buffer.size(), buffer.format());
    shifted.fill(background);
    QPainter(&shifted).drawImage(-moved.x, -moved.y, buffer);
    buffer = shifted;
    QRegion exposed(buffer.rect());
    exposed -= buffer.rect().translated(-moved.x, -moved.y);
    const int strip = buffer.height() / 20 * 12 + scrollUnit;
    exposed += QRect(0, 0, strip, buffer.height());
    return exposed;
}
