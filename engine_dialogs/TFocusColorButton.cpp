#include "TFocusColorButton.h"

#include <QPainter>

void TFocusColorButton::paintEvent(QPaintEvent* event) {
    TColorButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    const int right = width() - 1, bottom = height() - 1;
    painter.drawLine(0, 0, right, bottom);
    painter.drawLine(0, bottom, right, 0);
}
