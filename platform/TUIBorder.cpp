#include "TUIBorder.h"

#include <QPainter>
#include <QPalette>

namespace {

// One ring of the border: the top and left edges in one colour, the bottom and right in another.
void paintRing(QPainter& painter, const QRect& ring, const QColor& topLeft, const QColor& bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(ring.left(), ring.bottom() - 1, ring.left(), ring.top());
    painter.drawLine(ring.left(), ring.top(), ring.right() - 1, ring.top());
    painter.setPen(bottomRight);
    painter.drawLine(ring.right(), ring.top(), ring.right(), ring.bottom());
    painter.drawLine(ring.left(), ring.bottom(), ring.right() - 1, ring.bottom());
}

}  // namespace

void TUIBorder::Paint(QPainter& painter, const QPalette& palette) const {
    if (frame_.width() < 2 || frame_.height() < 2) return;
    switch (style_) {
        case ButtonUp:
            paintRing(painter, frame_, palette.color(QPalette::Light), palette.color(QPalette::Shadow));
            paintRing(painter, frame_.adjusted(1, 1, -1, -1), palette.color(QPalette::Midlight),
                      palette.color(QPalette::Mid));
            break;
    }
}
