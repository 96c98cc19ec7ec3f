/*
 * Handles the presses, releases and painting of a button that may carry a drop-down arrow. A left
 * press goes through BeginPressed, which either presses the button or calls ShowPopup; EndPopup
 * restores the look and has to be called once the pop-up is gone. Dropped marks the open pop-up of
 * a split button, MainPress a press that the button itself took. Both decide what a later press
 * does, and Dropped also changes the painting.
 */
#include "TPopupButtonGadgetEx.h"

#include <QMouseEvent>
#include <QPainter>

TPopupButtonGadgetEx::TPopupButtonGadgetEx(int popupKind, const std::string& text, int displayType, int glyphId,
                                           int commandId, TType type, bool enabled, TState state, QWidget* parent)
    : TButtonTextGadgetEx(text, displayType, glyphId, commandId, type, enabled, state, parent), PopupKind(popupKind) {}

QSize TPopupButtonGadgetEx::sizeHint() const {
    return TButtonTextGadgetEx::sizeHint() + QSize(PopupKind != NoPopup ? ArrowWidth : 0, 0);
}

void TPopupButtonGadgetEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        TButtonTextGadgetEx::mousePressEvent(event);
        return;
    }
    if (!BeginPressed(event)) MainPress = isDown();
}

void TPopupButtonGadgetEx::mouseReleaseEvent(QMouseEvent* event) {
    TButtonTextGadgetEx::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) MainPress = false;
}

bool TPopupButtonGadgetEx::BeginPressed(QMouseEvent* event) {
    if (PopupKind == SplitButton) {
        const QRect arrow(width() - ArrowWidth, 0, ArrowWidth, height());
        // While the button part is held or the pop-up is open, a press on the arrow counts as a
        // plain press, so the pop-up cannot open twice. At a width of 60 the arrow takes x from 52
        // to 59.
        if (MainPress || Dropped || !arrow.contains(event->position().toPoint())) {
            TButtonTextGadgetEx::mousePressEvent(event);
            return false;
        }
        setDown(false);
        Dropped = true;
        // Painted at once, not queued with update, so the arrow already looks sunken if ShowPopup
        // holds up the event loop.
        repaint();
        ShowPopup();
        return true;
    }
    TButtonTextGadgetEx::mousePressEvent(event);
    if (PopupKind == NoPopup) return false;
    ShowPopup();
    return true;
}

void TPopupButtonGadgetEx::CancelPressed() {
    if (isDown()) setDown(false);
    update();
}

void TPopupButtonGadgetEx::ShowPopup() {}

void TPopupButtonGadgetEx::EndPopup() {
    // A whole-button pop-up never sets Dropped; there it is the button itself that has to be let
    // up.
    if (!Dropped) {
        CancelPressed();
        return;
    }
    Dropped = false;
    repaint();
}

void TPopupButtonGadgetEx::Paint(QPainter& painter, const QRect& bounds) {
    PaintButton(painter, bounds);
    if (PopupKind == SplitButton) PaintSplitEdge(painter);
    if (PopupKind != NoPopup) PaintArrow(painter);
}

void TPopupButtonGadgetEx::PaintButton(QPainter& painter, const QRect& bounds) {
    // Only the button part of a split button looks pressed.
    if (isDown() && !Dropped && PopupKind == SplitButton)
        TButtonTextGadgetEx::Paint(painter, bounds.adjusted(0, 0, -ArrowWidth, 0));
    else
        TButtonTextGadgetEx::Paint(painter, bounds);
}

QPoint TPopupButtonGadgetEx::ArrowPoint() const {
    const QRect inner = InnerRect(rect());
    const int right = inner.left() + inner.width();
    // The triangle is 5 pixels wide and ends on the last inner pixel: with right at 57 it covers
    // 52 to 56. The height of 4 counts its three rows and the highlight row that a disabled button
    // adds below them.
    return QPoint(right - 5, inner.top() + (inner.height() - 4) / 2);
}

void TPopupButtonGadgetEx::PaintSplitEdge(QPainter& painter) {
    if (isDown() || Dropped || !isEnabled() || !Hot) return;
    const QRect inner = InnerRect(rect());
    const int top = inner.top(), bottom = inner.top() + inner.height();
    const QPoint p = ArrowPoint();
    // Lines end one pixel short of their end points, as the window system draws them.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(p.x() - 2, top - 2, p.x() - 2, bottom);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(p.x() - 1, top - 1, p.x() - 1, bottom);
}

void TPopupButtonGadgetEx::PaintArrow(QPainter& painter) {
    if (Dropped && !isDown()) {
        const QRect edge(width() - DroppedEdgeWidth, 0, DroppedEdgeWidth, height());
        TButtonGadget::PaintBorder(painter, Recessed, edge);
    }
    const QPoint p = ArrowPoint();
    const QPalette& colors = palette();
    painter.setPen(isEnabled() ? colors.color(QPalette::Active, QPalette::ButtonText) : colors.color(QPalette::Dark));
    // A downward triangle 5, 3 and 1 pixels wide.
    painter.drawLine(p.x(), p.y(), p.x() + 4, p.y());
    painter.drawLine(p.x() + 1, p.y() + 1, p.x() + 3, p.y() + 1);
    painter.drawPoint(p.x() + 2, p.y() + 2);
    // The light pixels along the lower right edge give the disabled arrow an embossed look.
    if (!isEnabled()) {
        painter.setPen(colors.color(QPalette::Light));
        painter.drawPoint(p.x() + 2, p.y() + 3);
        painter.drawPoint(p.x() + 3, p.y() + 2);
        painter.drawPoint(p.x() + 4, p.y() + 1);
    }
}
