/*
 * Opens a menu at a split button and sends the picked item's id to the owner window. The menu
 * comes through the harbor of the bar holding the button, so ShowPopup needs that bar as its
 * parent. PopupPosition does the placing from plain rectangles.
 */
#include "TVarsGadgetEx.h"

#include "TDecoratedFrame.h"
#include "TDockableControlBarEx.h"
#include "THarborEx.h"

#include "services/commands.h"

#include <QMenu>
#include <QPointer>
#include <QScreen>

TVarsGadgetEx::TVarsGadgetEx(QWidget* owner, int menuId, int glyphId, int commandId, TType type, bool enabled,
                             TState state, QWidget* parent)
    : TMenuButtonGadgetEx(SplitButton, nullptr, owner, std::string(), GlyphOnly, glyphId, commandId, type, enabled,
                          state, parent),
      MenuId(menuId) {}

QPoint TVarsGadgetEx::PopupPosition(const QRect& button, const QSize& size, const QRect& screen) {
    QPoint at(button.left(), button.bottom() + 1);
    // A 100-high pop-up for a button in rows 700 to 719, on a screen ending at row 767, would
    // reach 820, so it opens at 600.
    if (at.y() + size.height() > screen.bottom() + 1 && button.top() - size.height() >= screen.top())
        at.setY(button.top() - size.height());
    return at;
}

void TVarsGadgetEx::ShowPopup() {
    auto* bar = dynamic_cast<TDockableControlBarEx*>(parentWidget());
    THarborEx* harbor = bar ? bar->GetHarbor() : nullptr;
    if (!harbor || !Owner) return;
    std::unique_ptr<QMenu> menu = harbor->GetFrame().LoadMenu(MenuId);
    QMenu* popup = menu ? THarborEx::FirstSubmenu(*menu) : nullptr;
    // exec runs its own event loop, in which the owner may be destroyed; the guarded pointer then
    // turns null and nothing is sent.
    QPointer<QWidget> owner = Owner;
    QAction* chosen = nullptr;
    if (popup) {
        const QRect button(mapToGlobal(QPoint(0, 0)), size());
        const QScreen* screen = this->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        chosen = popup->exec(PopupPosition(button, popup->sizeHint(), area));
    }
    EndPopup();
    if (chosen && owner) SendCommand(owner, chosen->data().toInt());
}
