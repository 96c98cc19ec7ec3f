#include "TBmpMenuStyle.h"

#include "TBmpMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// Room the window system gives a menu line beyond its font.
constexpr int kMenuLineExtra = 6;

QAction* actionAt(const QWidget* widget, const QRect& rect) {
    if (auto* menu = qobject_cast<const QMenu*>(widget)) return menu->actionAt(rect.center());
    if (auto* bar = qobject_cast<const QMenuBar*>(widget)) return bar->actionAt(rect.center());
    return nullptr;
}

// A menu entry is measured before it has a place: it is known by its text.
QAction* actionWithText(const QWidget* widget, const QString& text) {
    if (!widget) return nullptr;
    for (QAction* action : widget->actions())
        if (action->text() == text || text.startsWith(action->text() + '\t')) return action;
    return nullptr;
}

}  // namespace

TBmpMenuStyle::TBmpMenuStyle(TBmpMenu& menus) : Menus(menus) {}

void TBmpMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const TBmpMenuItem* record = nullptr;
    if (item && (element == CE_MenuItem || element == CE_MenuBarItem) && item->menuItemType != QStyleOptionMenuItem::Separator)
        record = Menus.Find(actionAt(widget, option->rect));
    if (!record) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    TBmpMenu::TItemState state;
    state.Enabled = option->state.testFlag(State_Enabled);
    state.Selected = option->state.testFlag(State_Selected) ||
                     (element == CE_MenuBarItem && option->state.testFlag(State_Sunken));
    state.Checked = item->checked;
    state.Radio = item->checkType == QStyleOptionMenuItem::Exclusive;
    state.Default = item->menuItemType == QStyleOptionMenuItem::DefaultItem;
    Menus.DrawBmpMenuItem(*painter, option->rect, *record, state, option->palette, item->font);
}

QSize TBmpMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item || (type != CT_MenuItem && type != CT_MenuBarItem) ||
        item->menuItemType == QStyleOptionMenuItem::Separator)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const TBmpMenuItem* record = Menus.Find(actionWithText(widget, item->text));
    if (!record) return QProxyStyle::sizeFromContents(type, option, size, widget);
    const QSize measured =
        Menus.MeasureBmpMenuItem(*record, item->font, QFontMetrics(item->font).height() + kMenuLineExtra);
    if (type == CT_MenuBarItem) return QProxyStyle::sizeFromContents(type, option, measured, widget);
    // The menu adds the widest accelerator itself.
    return QSize(std::max(measured.width() - item->reservedShortcutWidth, 0), measured.height());
}

int TBmpMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    if (hint == SH_Menu_KeyboardSearch) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void TBmpMenuStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (qobject_cast<QMenu*>(widget)) widget->installEventFilter(this);
}

void TBmpMenuStyle::unpolish(QWidget* widget) {
    widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool TBmpMenuStyle::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || event->type() != QEvent::KeyPress) return QProxyStyle::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->text().isEmpty() || !key->text()[0].isPrint() ||
        (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return QProxyStyle::eventFilter(watched, event);
    const int position = Menus.MenuChar(key->text()[0], *menu);
    if (position < 0) return QProxyStyle::eventFilter(watched, event);
    menu->setActiveAction(menu->actions()[position]);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
    return true;
}
