/*
 * Paints the button as a plain rectangle filled with the current Color.
 */
#include "TColorButton.h"

#include <QPainter>

TColorButton::TColorButton(TWindow* parent, int id, TModule*) : TButton(parent, id) {}

TColorButton::TColorButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault,
                           TModule*)
    : TButton(parent, id, text ? text : "", x, y, w, h, isDefault) {}

void TColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(Color.Red(), Color.Green(), Color.Blue()));
    // The one-pixel outline adds a column and a row: at width 20 it covers columns 0 to 19.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
