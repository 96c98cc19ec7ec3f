/*
 * Turns clicks, hovering and command enablers into the state and look of a bar button. A click
 * reaches Clicked through Qt's clicked signal, latches State as the button type asks and then
 * sends the command. An enabler starts in CommandEnable, is routed to the bar or a command window,
 * and its answer comes back through setEnabled and SetCheck. Both paths meet in SetButtonState,
 * which also releases exclusive neighbours. PaintBorder and PaintFace take the look as arguments,
 * so the caller decides what a state looks like.
 */
#include "TButtonGadget.h"

#include "TGadgetWindow.h"

#include "services/TCommandEnabler.h"
#include "services/TCommandTarget.h"
#include "services/commands.h"

#include <QIcon>
#include <QPainter>
#include <qdrawutil.h>

TButtonGadget::TButtonGadget(int commandId, TType type, bool enabled, TState state, bool repeat, QWidget* parent)
    : QAbstractButton(parent), CommandId(commandId), Type(type), State(state) {
    setEnabled(enabled);
    setAutoRepeat(repeat || type == RepeatCmd);
    // A click must leave the keyboard focus in the window being worked in.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // The lambda calls the virtual Clicked, so an override in a derived class takes the click.
    connect(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
}

void TButtonGadget::SetButtonState(TState state) {
    if (State == state) return;
    // State changes before the neighbours are released, and they are passed Up, which skips the
    // loop, so the recursion ends one level down. With A down and B clicked, B goes down, A goes
    // up, and a third button already up returns at once.
    State = state;
    if (state == Down && Type == Exclusive && parentWidget())
        for (auto* other : parentWidget()->findChildren<TButtonGadget*>(Qt::FindDirectChildrenOnly))
            if (other != this && other->Type == Exclusive) other->SetButtonState(Up);
    update();
}

void TButtonGadget::CommandEnable() {
    TCommandEnabler enabler(CommandId);
    RouteEnabler(enabler);
    // Read even if nobody took the enabler; its initial values then decide.
    setEnabled(enabler.IsEnabled());
    if (enabler.HasCheck()) SetCheck(enabler.GetCheck());
}

void TButtonGadget::SetCheck(int check) {
    SetButtonState(check == TCommandEnabler::Checked         ? Down
                   : check == TCommandEnabler::Indeterminate ? Indeterminate
                                                             : Up);
}

void TButtonGadget::RouteEnabler(TCommandEnabler& enabler) {
    // The search up the parents starts only if the bar is no command target or declines, and it
    // ends at the nearest command window.
    if (auto* bar = dynamic_cast<TCommandTarget*>(parentWidget()); !bar || !bar->DispatchEnabler(enabler))
        for (QObject* window = parentWidget(); window; window = window->parent())
            if (auto* frame = dynamic_cast<TCommandWindow*>(window)) {
                frame->RouteEnabler(enabler);
                return;
            }
}

void TButtonGadget::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    MouseEnter();
}

void TButtonGadget::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    MouseLeave();
}

void TButtonGadget::MouseEnter() {
    Hot = true;
    if (TGadgetWindow* bar = TGadgetWindow::Of(this); bar && bar->GetHintMode() == TGadgetWindow::EnterHints)
        bar->SetHintCommand(parentWidget(), CommandId);
    repaint();
}

void TButtonGadget::MouseLeave() {
    Hot = false;
    if (TGadgetWindow* bar = TGadgetWindow::Of(this); bar && bar->GetHintMode() == TGadgetWindow::EnterHints)
        bar->SetHintCommand(parentWidget(), -1);
    repaint();
}

// Empty so that Qt's own check flag stays out of it; the latch lives in State and is set in
// Clicked.
void TButtonGadget::nextCheckState() {}

// A non-exclusive button toggles, and Indeterminate goes to Down. An exclusive or semi-exclusive
// one stays down when clicked again, yet still sends its command.
void TButtonGadget::Clicked() {
    if (Type == NonExclusive)
        SetButtonState(State == Down ? Up : Down);
    else if (Type == Exclusive || Type == SemiExclusive)
        SetButtonState(Down);
    // Sent last, so a handler that reads the button sees the new state.
    SendCommand(this, CommandId);
}

void TButtonGadget::PaintBorder(QPainter& painter, TBorderStyle style, const QRect& r) const {
    if (style == None) return;
    const QPalette& colors = palette();
    auto frame = [&](const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn second, so this colour takes the two corners that both pairs of lines share.
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    if (style == Raised && isEnabled()) {
        frame(colors.color(QPalette::Light), colors.color(QPalette::Dark));
    } else if (style == Recessed && isEnabled()) {
        frame(colors.color(QPalette::Dark), colors.color(QPalette::Light));
    } else if (style == ButtonDn && isEnabled()) {
        qDrawWinButton(&painter, r, colors, true);
    } else {
        // Plain, and any other style on a disabled button, ends here. The pen is 2 wide and the
        // rectangle is moved in by 1, so in a 20 pixel wide area it covers columns 0 to 1 and 18
        // to 19, the whole border room.
        painter.setPen(QPen(colors.color(QPalette::Button), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

void TButtonGadget::PaintFace(QPainter& painter, const QRect& inner, const QPixmap* cel, const QString& text,
                              TFaceState face, bool drawPressed) const {
    if (face == FaceDown || face == FaceIndeterminate)
        painter.fillRect(inner, QBrush(palette().color(QPalette::Light), Qt::Dense4Pattern));
    const QPoint offset = drawPressed ? QPoint(1, 1) : QPoint();
    if (!cel) {
        painter.setPen(palette().color(face == FaceDisabled ? QPalette::Disabled : QPalette::Active,
                                       QPalette::ButtonText));
        painter.drawText(inner.translated(offset), Qt::AlignCenter, text);
        return;
    }
    const bool grey = face == FaceDisabled || face == FaceIndeterminate;
    const QPixmap image = grey ? QIcon(*cel).pixmap(cel->size(), QIcon::Disabled) : *cel;
    // The odd pixel goes to the right and bottom: a 15 pixel image in 20 pixels starts at 2 and
    // leaves 3 after it.
    const QPoint origin = inner.topLeft() + QPoint((inner.width() - image.width()) / 2,
                                                   (inner.height() - image.height()) / 2);
    painter.drawPixmap(origin + offset, image);
}
