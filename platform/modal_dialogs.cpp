/*
 * Picks between a dialog's own event loop and, when unattended, one process-wide driver that
 * stands in for the user.
 */
#include "modal_dialogs.h"

#include "message_service.h"
#include "trace.h"

namespace platform {
namespace {

ModalDriver modalDriver;

}  // namespace

void SetModalDriver(ModalDriver driver) { modalDriver = std::move(driver); }

bool HasModalDriver() { return bool(modalDriver); }

int ExecModal(QDialog& dialog) {
    if (!IsUnattended()) return dialog.exec();
    if (!modalDriver) {
        TraceLine("Dialog \"" + dialog.windowTitle().toStdString() + "\" not shown: nobody at the screen");
        return QDialog::Rejected;
    }
    // Set before the driver runs, so a driver that merely hides the dialog leaves a cancelled
    // result.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    modalDriver(dialog);
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

}  // namespace platform
