/*
 * Keeps a window's id, style and extended style as dynamic Qt properties on the widget itself, so
 * the values go away with it and no table has to follow. The setters record bits and do not act on
 * them: setting WS_DISABLED disables nothing.
 */
#include "window_ids.h"

#include "window_styles.h"

#include <QVariant>
#include <QWidget>

namespace platform {
namespace {

constexpr char kWindowIdProperty[] = "vordWindowId";
constexpr char kWindowStyleProperty[] = "vordWindowStyle";
constexpr char kWindowExStyleProperty[] = "vordWindowExStyle";

}  // namespace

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
    // A child without an id counts as 0, so asking for id 0 gives the first such child.
    for (QWidget* child : parent->findChildren<QWidget*>())
        if (GetWindowId(child) == id) return child;
    return nullptr;
}

void SetWindowStyle(QWidget* window, uint32_t style) { window->setProperty(kWindowStyleProperty, style); }

uint32_t GetWindowStyle(const QWidget* window) {
    // The stored copies of the two state bits are dropped first, so a style set with WS_VISIBLE
    // reads back without it while the window is hidden.
    uint32_t style = window->property(kWindowStyleProperty).toUInt() & ~(WS_VISIBLE | WS_DISABLED);
    if (!window->isHidden()) style |= WS_VISIBLE;
    if (!window->isEnabled()) style |= WS_DISABLED;
    return style;
}

void SetWindowExStyle(QWidget* window, uint32_t exStyle) { window->setProperty(kWindowExStyleProperty, exStyle); }

uint32_t GetWindowExStyle(const QWidget* window) { return window->property(kWindowExStyleProperty).toUInt(); }

}  // namespace platform
