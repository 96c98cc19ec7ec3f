#include "commands.h"

#include "TCommandTarget.h"

#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kWindowIdProperty[] = "vordWindowId";

}  // namespace

bool SendCommand(QObject* window, int id) {
    for (QObject* object = window; object; object = object->parent()) {
        if (auto* frame = dynamic_cast<TCommandWindow*>(object)) return frame->RouteCommand(id);
        if (auto* target = dynamic_cast<TCommandTarget*>(object); target && target->DispatchCommand(id)) return true;
    }
    return false;
}

void PostCommand(QObject* window, int id) {
    if (!window) return;
    QPointer<QObject> guard(window);
    QTimer::singleShot(0, window, [guard, id] {
        if (guard) SendCommand(guard, id);
    });
}

void SetWindowId(QWidget* window, int id) {
    window->setProperty(kWindowIdProperty, id);
    window->setObjectName(QString::number(id));
}

int GetWindowId(const QWidget* window) {
    const QVariant id = window ? window->property(kWindowIdProperty) : QVariant();
    return id.isValid() ? id.toInt() : 0;
}

QWidget* FindWindowById(const QWidget* parent, int id) {
    if (!parent) return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>())
        if (GetWindowId(child) == id) return child;
    return nullptr;
}
