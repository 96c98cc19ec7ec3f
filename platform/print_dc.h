#pragma once
// Device contexts for print jobs, made from a printer's setup data as the
// Windows-era code names a printer: driver, device, output (the port) and DEVMODE.
#include "TPrintDC.h"
#include "devmode.h"
#include "printers.h"

#include <memory>
#include <string_view>

namespace platform {

// A context on the printer `device`, laid out as `devMode` says (the printer's own
// settings when null). An `outputName` that is a file takes the job there; a job on
// "PDF" without one goes to "<jobTitle>.pdf" (ResolvePrintTarget). PDF contexts have
// no unprintable margin. Null when the printer is not installed or CUPS cannot open
// it. `target`, when given, receives where the job goes.
std::unique_ptr<TPrintDC> CreatePrintDC(std::string_view driver, std::string_view device, std::string_view port,
                                        const DEVMODE* devMode, std::string_view outputName = {},
                                        std::string_view jobTitle = {}, PrintTarget* target = nullptr);

// Paper, orientation and (on a system printer) copies anew from a DEVMODE, for the
// pages that follow.
bool ResetPrintDC(TPrintDC& dc, const DEVMODE& devMode);

// Lets code below this layer ask a printer's context for its resolution
// (PrinterContextResolution, printer_context.h).
void InstallPrinterContexts();

}  // namespace platform
