#pragma once
// A control object of a dialog: the widget that stands for one control id. A control
// made for a template's id is placed where the template puts that id when the dialog
// (or its page) is made; a control made with a position is a window of its own.
// Either kind takes part in the dialog's close check and, bound to a field, in its
// data transfer, in the order the controls were made.
#include "transfer.h"

#include <QRect>

class QWidget;

class TControl {
public:
    // For the template's control `id`; the widget's parent is the dialog.
    TControl(QWidget* self, int id);
    // A window of its own at `rect` (pixels in the dialog).
    TControl(QWidget* self, int id, const QRect& rect);
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    QWidget* Widget() const { return self_; }
    int GetId() const { return id_; }
    // Made by a template entry (true) or at a position of its own.
    bool FromTemplate() const { return fromTemplate_; }
    const QRect& OwnRect() const { return ownRect_; }

    // Moves the control's value to or from `buffer`; the size of the field.
    virtual unsigned Transfer(void* buffer, TTransferDirection direction);
    // The control's own close check.
    virtual bool CanClose();
    // Called once the dialog's windows exist, before the data transfer.
    virtual void SetupWindow() {}

    void EnableTransfer() { transfer_ = true; }
    void DisableTransfer() { transfer_ = false; }
    bool IsTransferEnabled() const { return transfer_; }

private:
    QWidget* self_;
    int id_;
    bool fromTemplate_;
    QRect ownRect_;
    bool transfer_ = true;
};
