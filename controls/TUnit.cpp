#include "TUnit.h"

#include "TIO.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double InchPerCm = 0.39370078740157477;  // the nearest double to 1/2.54
constexpr double PointPerInch = 72.0;
constexpr double InchPerPoint = 0.013888888888888888;  // 1/72

}  // namespace

void TUnit::Setup(int unitCode, int32_t internal, int dotsPerInch) {
    unit = unitCode;
    if (dotsPerInch > 0) resolution = dotsPerInch;
    SetIntValue(internal);
}

void TUnit::SetIntValue(int32_t internal) {
    double cm = internal * 0.001;
    double inch = cm * InchPerCm;
    switch (unit) {
    case Centimetre: value = cm; break;
    case Inch: value = inch; break;
    case Dot: value = inch * resolution; break;
    case Millimetre: value = cm * 10; break;
    case Point: value = inch * PointPerInch; break;
    default: break;
    }
}

int32_t TUnit::GetIntValue() const {
    double internal = 0.0;
    switch (unit) {
    case Centimetre: internal = value * 1000; break;
    case Inch: internal = value * 1000 * 2.54; break;
    case Dot:
        if (resolution <= 0) return 0;
        internal = value * 1000 * 2.54 / resolution;
        break;
    case Millimetre: internal = value * 1000 * 0.1; break;
    case Point: internal = value * 2.54 * 1000 * InchPerPoint; break;
    default: return 0;
    }
    internal += 0.5;
    if (std::isnan(internal)) return 0;
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return int32_t(std::clamp(internal, lowest, highest));
}

void TUnit::ConvertTo(int unitCode) {
    if (unitCode != unit) Setup(unitCode, GetIntValue(), resolution);
}

void TUnit::ChangeRes(int dotsPerInch) {
    if (dotsPerInch == resolution) return;
    if (unit == Dot && resolution > 0) {
        int32_t internal = GetIntValue();
        Setup(unit, internal, dotsPerInch);
    } else {
        resolution = dotsPerInch;
    }
}

void TUnit::ReadValue(TIO& io) {
    double read = 0;
    io.Read(read);
    value = read;
}
