#pragma once
// The printer's own properties dialog, as the printer setup and the label wizard show it.
#include "platform/devmode.h"

class QWidget;

// The printer's properties dialog for the printer that `settings` names, starting from
// them; on OK the result is written back when it has the same size (dmSize plus
// dmDriverExtra). False when the dialog was cancelled, the printer is not installed,
// or nobody is at the screen to answer it.
bool EditPrinterDevMode(QWidget* parent, DEVMODE* settings);
