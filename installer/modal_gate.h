#pragma once
// Runs the installer's dialogs modally. With nobody at the screen a dialog is not shown:
// it ends at once as cancelled, with a line on the standard error, unless a test has
// registered a driver, which gets the live dialog to work it as a person would.
#include <functional>

class QDialog;

// Gets the shown dialog; a dialog the driver leaves open is cancelled.
using TDialogDriver = std::function<void(QDialog& dialog)>;
void SetDialogDriver(TDialogDriver driver);

// The dialog's result (its modal result; 2, Cancel, when it was closed otherwise).
int RunModalDialog(QDialog& dialog);
