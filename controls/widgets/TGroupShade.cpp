/*
 * Paints a raised frame two lines thick and interrupts its top edge between two stored positions.
 * SetGap stores them and repaints only the top strip; paintEvent fills the background, then draws
 * the light edges and the dark ones over it.
 */
#include "TGroupShade.h"

#include <QPainter>

#include <algorithm>

TGroupShade::TGroupShade(TWindow* parent, int id) : TButton(parent, id) {
    setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through the frame to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TGroupShade::SetGap(int left, int right) {
    gapLeft_ = left;
    gapRight_ = right;
    // Only the top edge changes.
    update(0, 0, width(), 3);
}

void TGroupShade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Active, QPalette::Button));
    const int left = 0, top = 0, right = width() - 2, bottom = height() - 2;
    const QColor highlight = colours.color(QPalette::Active, QPalette::Light);
    const QColor light = colours.color(QPalette::Active, QPalette::Midlight);
    const QColor shadow = colours.color(QPalette::Active, QPalette::Dark);
    const QColor darkShadow = colours.color(QPalette::Active, QPalette::Shadow);
    // The top edges, left open between the gap's ends.
    auto topEdge = [&](int y, int from, int to, const QColor& colour) {
        painter.setPen(colour);
        // An empty or reversed gap, such as the initial 0 to 0, means a closed edge.
        if (gapRight_ <= gapLeft_) {
            painter.drawLine(from, y, to, y);
            return;
        }
        // With an edge from 0 to 98 and a gap from 20 to 50, lines run from 0 to 20 and from 50 to
        // 98.
        if (gapLeft_ > from) painter.drawLine(from, y, std::min(gapLeft_, to), y);
        if (gapRight_ < to) painter.drawLine(gapRight_, y, to, y);
    };
    topEdge(top, left, right, highlight);
    topEdge(top + 1, left + 1, right - 1, light);
    painter.setPen(highlight);
    painter.drawLine(left, top, left, bottom);
    painter.setPen(light);
    painter.drawLine(left + 1, top + 1, left + 1, bottom - 1);
    painter.setPen(darkShadow);
    // Drawn after the light edges, so the dark colour wins the corner pixels they share.
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(left, bottom, right, bottom);
    painter.setPen(shadow);
    painter.drawLine(right - 1, top + 1, right - 1, bottom - 1);
    painter.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
    // A gap that reaches the right edge needs no such corner, as the frame's own side is there.
    if (gapRight_ > gapLeft_ && gapRight_ < right) {
        // The selected tab's right side runs down into the frame.
        painter.setPen(darkShadow);
        painter.drawPoint(gapRight_ - 1, top);
        painter.setPen(shadow);
        painter.drawPoint(gapRight_ - 2, top);
        painter.drawPoint(gapRight_ - 2, top + 1);
    }
}
