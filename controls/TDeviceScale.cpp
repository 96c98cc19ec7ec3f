#include "TDeviceScale.h"

#include <cmath>
#include <limits>

#include "platform/TDC.h"

namespace {

// Dots per inch to dots per millimetre: 1/25.4.
constexpr double kInchesPerMillimetre = 0.03937007874015748;

// Truncated toward zero; beyond the 32-bit range the nearest end of it.
int Truncate(long double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<long double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<long double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int>(value);
}

}  // namespace

void TDeviceScale::SetFromDC(TDC& dc) {
    ResolutionX = dc.GetDeviceCaps(LOGPIXELSX);
    ResolutionY = dc.GetDeviceCaps(LOGPIXELSY);
    ScaleX = ResolutionX * kInchesPerMillimetre;
    ScaleY = ResolutionY * kInchesPerMillimetre;
}

// In extended precision, multiplied in this order, half added and truncated toward
// zero: -1.7 dots become -1, -0.5 becomes 0.
int TDeviceScale::LabelToDevice(int length, bool xAxis) const {
    if (ScaleX == 0.0) {
        return 0;
    }
    const long double scale = xAxis ? ScaleX : ScaleY;
    return Truncate(static_cast<long double>(length) * scale * 0.01 * Zoom * 0.01 + 0.5);
}

int TDeviceScale::DeviceToLabel(int length, bool xAxis) const {
    const long double scale = xAxis ? ScaleX : ScaleY;
    // A record without a scale, or one whose scale or zoom would be divided by 0.
    if (ScaleX == 0.0 || scale == 0.0L || Zoom == 0) {
        return 0;
    }
    return Truncate(static_cast<long double>(length) * 100 / scale * 100 / Zoom + 0.5);
}

TPoint TDeviceScale::LabelToDevicePoint(int x, int y) const {
    return TPoint(LabelToDevice(x, true), LabelToDevice(y, false));
}

TPoint TDeviceScale::DeviceToLabelPoint(int x, int y) const {
    return TPoint(DeviceToLabel(x, true), DeviceToLabel(y, false));
}

TSize TDeviceScale::LabelToDeviceSize(int cx, int cy) const {
    return TSize(LabelToDevice(cx, true), LabelToDevice(cy, false));
}

TSize TDeviceScale::DeviceToLabelSize(int cx, int cy) const {
    return TSize(DeviceToLabel(cx, true), DeviceToLabel(cy, false));
}

TRect TDeviceScale::LabelToDeviceRect(int left, int top, int right, int bottom) const {
    return TRect(LabelToDevice(left, true), LabelToDevice(top, false), LabelToDevice(right, true),
                 LabelToDevice(bottom, false));
}

TRect TDeviceScale::DeviceToLabelRect(int left, int top, int right, int bottom) const {
    return TRect(DeviceToLabel(left, true), DeviceToLabel(top, false), DeviceToLabel(right, true),
                 DeviceToLabel(bottom, false));
}
