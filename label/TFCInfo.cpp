#include "TFCInfo.h"

#include <cstring>

TFCInfo::TFCInfo(const char* deviceName) : DeviceName(deviceName ? deviceName : "") {
    for (size_t code = 32; code < Widths.size(); ++code) {
        Widths[code].B = NotMeasured;
    }
}

void TFCInfo::SetFaceName(const char* face) {
    std::memset(FaceName, 0, sizeof FaceName);
    if (face) {
        std::strncpy(FaceName, face, sizeof FaceName - 1);
    }
}
