#pragma once
// One entry of the printer table: an installed printer as the printer check found
// it. The entry owns its DEVMODE copy (a movable global memory block).
#include "platform/global_memory.h"

#include <cstdint>
#include <string>

class TCXPrinterInfo {
public:
    TCXPrinterInfo() = default;
    ~TCXPrinterInfo();
    TCXPrinterInfo(const TCXPrinterInfo&) = delete;
    TCXPrinterInfo& operator=(const TCXPrinterInfo&) = delete;

    // Takes over `block` as the entry's DEVMODE copy, freeing the one it held.
    void SetDevMode(HGLOBAL block);
    // Back to a fresh entry: empty names, access 0, not the default, no DEVMODE.
    void Clear();

    std::string PrinterName;
    std::string DriverName;
    std::string PortName;
    int32_t Access = 0;  // 0 not determined, 1 full control, 2 may print, 3 no use
    uint8_t IsDefault = 0;
    HGLOBAL DevMode = 0;
};
