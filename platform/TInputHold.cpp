#include "TInputHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Keys, the pointer, the wheel, touch and tablets, and what they become: shortcuts and drops.
bool IsInput(const QEvent& event) {
    switch (event.type()) {
        case QEvent::Shortcut:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return true;
        default: return dynamic_cast<const QInputEvent*>(&event) != nullptr;
    }
}

bool IsWithin(const QObject* object, const QObject* outer) {
    for (; object; object = object->parent())
        if (object == outer) return true;
    return false;
}

// Whether `window` is the window system's window of the top-level window holding `widget`.
bool Holds(const QWindow* window, const QWidget* widget) {
    return widget && widget->window()->windowHandle() == window;
}

}  // namespace

TInputHold::TInputHold(const QWidget* open, const QWidget* viewed) : Open(open), Viewed(viewed) {
    QCoreApplication::instance()->installEventFilter(this);
}

TInputHold::~TInputHold() { QCoreApplication::instance()->removeEventFilter(this); }

bool TInputHold::eventFilter(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Close) {
        const auto* widget = qobject_cast<const QWidget*>(receiver);
        if (!Viewed || !widget || !(widget == Viewed || widget->isAncestorOf(Viewed))) return false;
        event->ignore();
        return true;
    }
    if (!IsInput(*event) || LetThrough(receiver, *event)) return false;
    // Taken here, the key is no shortcut of a window behind the one that takes input.
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    return true;
}

bool TInputHold::LetThrough(const QObject* receiver, const QEvent& event) const {
    if (Open && IsWithin(receiver, Open)) return true;
    // A window system's event for a window that takes some of its input reaches the
    // window's widgets next, and is judged there.
    if (receiver->isWindowType()) {
        const auto* window = static_cast<const QWindow*>(receiver);
        return Holds(window, Open) || Holds(window, Viewed);
    }
    return Viewed && IsWithin(receiver, Viewed) && IsLookOver(receiver, event);
}

// The wheel anywhere on the view; the pointer on its scroll bars.
bool TInputHold::IsLookOver(const QObject* receiver, const QEvent& event) const {
    if (event.type() == QEvent::Wheel) return true;
    if (!dynamic_cast<const QPointerEvent*>(&event)) return false;
    for (const QObject* object = receiver; object && object != Viewed; object = object->parent())
        if (qobject_cast<const QScrollBar*>(object)) return true;
    return false;
}

}  // namespace platform
