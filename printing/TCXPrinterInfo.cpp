/*
 * Frees the global memory block a printer entry holds when it is replaced, cleared or destroyed.
 */
#include "TCXPrinterInfo.h"

TCXPrinterInfo::~TCXPrinterInfo() { SetDevMode(0); }

void TCXPrinterInfo::SetDevMode(HGLOBAL block) {
    // Handing in the block already held keeps it alive.
    if (DevMode && DevMode != block) GlobalFree(DevMode);
    DevMode = block;
}

void TCXPrinterInfo::Clear() {
    PrinterName.clear();
    DriverName.clear();
    PortName.clear();
    Access = 0;
    IsDefault = 0;
    SetDevMode(0);
}
