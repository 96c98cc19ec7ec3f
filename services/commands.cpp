/*
 * Delivers command ids by climbing the chain of QObject parents, at once or from a zero timer.
 */
#include "commands.h"

#include "TCommandTarget.h"

#include <QPointer>
#include <QTimer>

bool SendCommand(QObject* window, int id) {
    for (QObject* object = window; object; object = object->parent()) {
        // The frame's answer is final; its own parents are not asked.
        if (auto* frame = dynamic_cast<TCommandWindow*>(object)) return frame->RouteCommand(id);
        if (auto* target = dynamic_cast<TCommandTarget*>(object); target && target->DispatchCommand(id)) return true;
    }
    return false;
}

void PostCommand(QObject* window, int id) {
    if (!window) return;
    // Becomes null when the window is destroyed.
    QPointer<QObject> guard(window);
    QTimer::singleShot(0, window, [guard, id] {
        if (guard) SendCommand(guard, id);
    });
}
