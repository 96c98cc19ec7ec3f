#pragma once
// The window library's printer object as the engine sees it: the print dialog's setup
// data (driver, device and port names, the DEVMODE). The designer's printer object
// derives from it and hands itself to the engine.
#include "platform/TPrintDialog.h"

class TPrinter {
public:
    virtual ~TPrinter() = default;
    virtual TPrintDialog::TData& GetSetup() = 0;
};
