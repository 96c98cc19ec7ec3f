#include "TWAxisData.h"

#include <cmath>
#include <limits>

#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"

namespace {

constexpr int kUnitPrinterDots = 2;
constexpr int kUnitThousandthInch = 5;

// (value + lead + trail) x factor, truncated toward zero within the 32-bit range.
int32_t Convert(int64_t value, const TAxisData& raw, double factor) {
    const double size = double(value + raw.FixedLead + raw.FixedTrail) * factor;
    if (std::isnan(size)) {
        return 0;
    }
    if (size >= double(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (size <= double(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return int32_t(size);
}

}  // namespace

TWAxisData::TWAxisData(bool isX, TLabel* label) : Label(label), IsX(isX) {}

void TWAxisData::Recompute(const TAxisData& raw, int axisUnit, const TDeviceScale& printerScale) {
    double factor = 1.0;
    if (axisUnit == kUnitPrinterDots) {
        const int resolution = IsX ? printerScale.ResolutionX : printerScale.ResolutionY;
        if (resolution <= 0) {
            // No printer bound yet: no dots to convert from.
            MinSize = 0;
            MaxSize = 0;
            Steps.clear();
            return;
        }
        factor = 2540.0 / resolution;
    } else if (axisUnit == kUnitThousandthInch) {
        factor = 2.54;
    }
    MinSize = raw.StepUnit > 0 ? Convert(raw.StepUnit, raw, factor) : 0;
    MaxSize = raw.MaxValue > 0 ? Convert(raw.MaxValue, raw, factor) : 0;
    const std::vector<int32_t> multiples = raw.GetValues();
    Steps.resize(multiples.size());
    for (size_t i = 0; i < multiples.size(); ++i) {
        Steps[i] = Convert(int64_t(multiples[i]) * raw.StepUnit, raw, factor);
    }
}

void TWAxisData::Assign(const TWAxisData& other) {
    MinSize = other.MinSize;
    MaxSize = other.MaxSize;
    Current = other.Current;
    Steps = other.Steps;
}
