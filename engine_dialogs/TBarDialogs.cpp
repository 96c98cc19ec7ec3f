/*
 * Runs the barcode property dialog modally on the caller's record; the record and the device
 * resolution are set before Execute, because the dialog's constructor receives neither the record
 * nor separate resolution values.
 */
#include "TBarDialogs.h"

#include "BarDialog.h"
#include "dialog_guard.h"

#include "barcode/BarDialogXfer.h"

int TBarDialogs::ExecuteBarDialog(TWindow* parent, BarDialogXfer& xfer, tagCATEGORYDEF* pages, int pageCount,
                                  int dialogUnit, const TDeviceScale& device, const TModule& module) {
    return RunGuarded([&] {
        BarDialog dialog(parent, pages, pageCount, 1, dialogUnit, &device, IDD_BARCODE, &module);
        dialog.SetTransferBuffer(xfer);
        dialog.SetResolution(device.ResolutionX, device.ResolutionY);
        return dialog.Execute();
    });
}
