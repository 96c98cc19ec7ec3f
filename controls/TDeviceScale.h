#pragma once
// Converts label units (1/100 mm) to the dots of one device at one zoom and back.
// The barcode engine reads the same record, so its layout is fixed: packed, 28 bytes.
#include <cstdint>

#include "platform/geometry.h"

class TDC;

#pragma pack(push, 1)
class TDeviceScale {
public:
    int32_t Zoom = 100;    // percent
    double ScaleX = 0.0;   // device dots per millimetre
    double ScaleY = 0.0;
    int32_t ResolutionX = 0;  // device dots per inch
    int32_t ResolutionY = 0;

    TDeviceScale() = default;

    // The device's resolution (LOGPIXELSX/Y) and the scales derived from it; Zoom stays.
    void SetFromDC(TDC& dc);

    // One length; the flag picks the x or the y scale. A record never set from a
    // device (ScaleX 0) converts everything to 0.
    int LabelToDevice(int length, bool xAxis) const;
    int DeviceToLabel(int length, bool xAxis) const;

    TPoint LabelToDevicePoint(int x, int y) const;
    TPoint DeviceToLabelPoint(int x, int y) const;
    TSize LabelToDeviceSize(int cx, int cy) const;
    TSize DeviceToLabelSize(int cx, int cy) const;
    TRect LabelToDeviceRect(int left, int top, int right, int bottom) const;
    TRect DeviceToLabelRect(int left, int top, int right, int bottom) const;
};
#pragma pack(pop)
static_assert(sizeof(TDeviceScale) == 28, "TDeviceScale is shared with the barcode engine");
