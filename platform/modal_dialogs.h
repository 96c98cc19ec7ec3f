#pragma once
// Runs the platform's own dialogs (file, colour and font choosers) modally. With
// nobody at the screen a dialog is not shown and counts as cancelled, unless a test
// has set a driver: the driver gets the live dialog and works it; a dialog still open
// when the driver returns is cancelled.
#include <QDialog>

#include <functional>

namespace platform {

// QDialog::Accepted or QDialog::Rejected.
int ExecModal(QDialog& dialog);

using ModalDriver = std::function<void(QDialog& dialog)>;
void SetModalDriver(ModalDriver driver);
// Whether a test drives the dialogs that nobody at the screen would see.
bool HasModalDriver();

}  // namespace platform
