/*
 * Carries settings between a DEVMODE and a QPrinter through the conversions of devmode.h; a page
 * size or resolution that the record lacks leaves the printer's own in place.
 */
#include "devmode_printer.h"

#include <QPrinter>

namespace platform {

void ApplyDevMode(const DEVMODE& dm, QPrinter& printer) {
    const QPageSize size = DevModePageSize(dm);
    if (size.isValid()) printer.setPageSize(size);
    printer.setPageOrientation(DevModeOrientation(dm));
    if (int dpi = DevModeResolution(dm)) printer.setResolution(dpi);
    printer.setCopyCount(DevModeCopies(dm));
}

void ReadDevMode(const QPrinter& printer, DEVMODE& dm) {
    const QPageLayout layout = printer.pageLayout();
    // An invalid page size leaves the record's paper fields untouched.
    SetDevModePageSize(dm, layout.pageSize());
    SetDevModeOrientation(dm, layout.orientation());
    SetDevModeResolution(dm, printer.resolution());
    SetDevModeCopies(dm, printer.copyCount());
}

}  // namespace platform
