#pragma once
// The barcode property dialog lives with the designer's widgets; the engine reaches it
// through this interface, which the designer registers with TBarServer::SetDialogProvider.
#include "platform/TWindow.h"

class TDeviceScale;
class TModule;
struct BarDialogXfer;
struct tagCATEGORYDEF;

class TBarDialogProvider {
public:
    virtual ~TBarDialogProvider() = default;

    // Runs the dialog (template 501 of `module`) on `xfer` with the pages of the table,
    // which it may rewrite; `dialogUnit` 0 cm, 1 inch, 2 dots, 3 mm. Returns the
    // dialog's end code, 1 for OK; -1 when it cannot be made (its message shown).
    virtual int ExecuteBarDialog(TWindow* parent, BarDialogXfer& xfer, tagCATEGORYDEF* pages, int pageCount,
                                 int dialogUnit, const TDeviceScale& device, const TModule& module) = 0;
};
