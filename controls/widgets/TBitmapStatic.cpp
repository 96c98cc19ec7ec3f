#include "TBitmapStatic.h"

#include "picture_fit.h"

#include <QPainter>

TBitmapStatic::TBitmapStatic(TWindow* parent, int id, const QImage* bitmap) : TStatic(parent, id) {
    if (bitmap) picture_ = bitmap->copy();
}

void TBitmapStatic::Update(const QImage* bitmap) {
    picture_ = bitmap ? bitmap->copy() : QImage();
    update();
}

void TBitmapStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, QColor(192, 192, 192));
    if (picture_.isNull()) {
        painter.setPen(Qt::black);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        // Both diagonals, corner to corner.
        painter.drawLine(0, 0, area.width() - 1, area.height() - 1);
        painter.drawLine(area.width() - 1, 0, 0, area.height() - 1);
        return;
    }
    const QRect target = RoundedFitRect(picture_.size(), area.size());
    if (target.isEmpty()) return;
    // COLORONCOLOR: pixels are dropped or repeated, never blended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, picture_);
}
