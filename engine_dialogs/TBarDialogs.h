#pragma once
// The barcode property dialog as the engine asks for it. A dialog that cannot be made
// shows the library's message and counts as not made: no exception leaves here.
#include "barcode/TBarDialogProvider.h"

class TBarDialogs : public TBarDialogProvider {
public:
    static constexpr int IDD_BARCODE = 501;

    int ExecuteBarDialog(TWindow* parent, BarDialogXfer& xfer, tagCATEGORYDEF* pages, int pageCount, int dialogUnit,
                         const TDeviceScale& device, const TModule& module) override;
};
