/*
 * Paints the plain button first, then stretches the chosen top-left part of a borrowed image over
 * the whole face, covering what was painted.
 */
#include "TLabelButton.h"

#include <QImage>
#include <QPainter>

TLabelButton::TLabelButton(TWindow* parent, int id) : TButton(parent, id) {}

void TLabelButton::SetBitmap(const QImage* source, TSize size) {
    Source = source;
    Size = size;
}

void TLabelButton::paintEvent(QPaintEvent* event) {
    TButton::paintEvent(event);
    if (!Source || Size.cx <= 0 || Size.cy <= 0) return;
    QPainter painter(this);
    painter.drawImage(rect(), *Source, QRect(0, 0, Size.cx, Size.cy));
}
