/*
 * Holds one function pointer that the printer layer sets and lower code calls, 0 when unset.
 */
#include "printer_context.h"

namespace platform {
namespace {

PrinterResolutionQuery installedQuery = nullptr;

}  // namespace

void SetPrinterResolutionQuery(PrinterResolutionQuery query) { installedQuery = query; }

int PrinterContextResolution(const TPrintDialog::TData& setup) { return installedQuery ? installedQuery(setup) : 0; }

}  // namespace platform
