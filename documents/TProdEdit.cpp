#include "TProdEdit.h"

#include "APXProdDialog.h"

#include <QKeyEvent>
#include <QTimer>

TProdEdit::TProdEdit(TWindow* parent, int id, const QRect& rect)
    : TEdit(parent, id, std::string(), rect.x(), rect.y(), rect.width(), rect.height(), 0) {}

int TProdEdit::TabCommand(bool back) const {
    const bool below = LastVisible && Index < Last;
    const bool above = FirstVisible && Index > 0;
    if (back) {
        if (above) return APXProdDialog::CmScrollUp;
        if (below) return APXProdDialog::CmFocusSecondToLast;
    } else {
        if (below) return APXProdDialog::CmScrollDown;
        if (above) return APXProdDialog::CmFocusSecond;
    }
    return 0;
}

bool TProdEdit::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const bool back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && !tab);
        if (tab || back) {
            if (const int command = TabCommand(back)) {
                // Posted, so that the key is done with before the rows move under it.
                auto* dialog = qobject_cast<APXProdDialog*>(window());
                if (dialog) QTimer::singleShot(0, dialog, [dialog, command] { dialog->EvCommand(command, 0); });
                key->accept();
                return true;
            }
        }
    }
    return TEdit::event(event);
}
