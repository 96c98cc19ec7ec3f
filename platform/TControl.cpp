/*
 * Records a control's widget, id and origin, and registers it with the parent when that is a
 * TDialog.
 */
#include "TControl.h"

#include "TDialog.h"
#include "window_ids.h"

#include <QWidget>

TControl::TControl(QWidget* self, int id) : self_(self), id_(id), fromTemplate_(true) {
    // Hidden until the template places it.
    self->hide();
    if (auto* dialog = qobject_cast<TDialog*>(self->parentWidget())) dialog->AddControl(this);
}

TControl::TControl(QWidget* self, int id, const QRect& rect)
    : self_(self), id_(id), fromTemplate_(false), ownRect_(rect) {
    platform::SetWindowId(self, id);
    self->setGeometry(rect);
    if (auto* dialog = qobject_cast<TDialog*>(self->parentWidget())) dialog->AddControl(this);
}

// The default has no field: it leaves the buffer alone and reports a size of 0.
unsigned TControl::Transfer(void*, TTransferDirection) { return 0; }

bool TControl::CanClose() { return true; }
