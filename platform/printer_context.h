#pragma once
// The resolution of a printer's device context, for code that stands below the
// printer layer (the barcode engine): the printer layer answers once it is installed
// (InstallPrinterContexts, print_dc.h).
#include "TPrintDialog.h"

namespace platform {

using PrinterResolutionQuery = int (*)(const TPrintDialog::TData& setup);

// Set by the printer layer; null takes the answer away.
void SetPrinterResolutionQuery(PrinterResolutionQuery query);

// Dots per inch of a device context made from the setup's names and DEVMODE: across,
// or down when across is below 100. 0 when no context can be made or no printer layer
// is installed.
int PrinterContextResolution(const TPrintDialog::TData& setup);

}  // namespace platform
