#include "TVControlBar.h"

#include <QLayout>
#include <QPainter>

TVControlBar::TVControlBar(QWidget* parent, Qt::Orientation direction, const QFont& font) : QToolBar(parent) {
    setOrientation(direction);
    setFont(font);
    setMovable(false);
    setFloatable(false);
    setContentsMargins(2, 2, 2, 2);
    layout()->setSpacing(0);
}

void TVControlBar::Insert(QWidget* gadget) {
    gadget->setFont(font());
    addWidget(gadget);
}

void TVControlBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width(), h = height();
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, w - 1, 0);
    painter.drawLine(w - 2, 1, w - 2, h - 2);
    painter.drawLine(w - 2, h - 2, 1, h - 2);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(1, h - 2, 1, 1);
    painter.drawLine(1, 1, w - 3, 1);
    painter.drawLine(w - 1, 1, w - 1, h - 1);
    painter.drawLine(w - 1, h - 1, 0, h - 1);
}
