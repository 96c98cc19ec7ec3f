/*
 * Sends Insert and Delete to the dialog instead of the list's own key handling, which gets the
 * other keys.
 */
#include "TIDListBox.h"

#include "platform/TDialog.h"

#include <QKeyEvent>

void TIDListBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Insert: TDialog::SendNotification(this, InsertCode); return;
        case Qt::Key_Delete: TDialog::SendNotification(this, DeleteCode); return;
        default: TListBox::keyPressEvent(event);
    }
}
