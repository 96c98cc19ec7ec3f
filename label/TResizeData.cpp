#include "TResizeData.h"

#include <algorithm>

namespace {

int32_t CurrentSize(const TWAxisData& axis) {
    if (axis.Steps.empty()) {
        return axis.Current;
    }
    // An index past the steps takes the nearest one.
    const int index = std::clamp(axis.Current, 0, axis.StepCount() - 1);
    return axis.Steps[size_t(index)];
}

}  // namespace

TResizeData::TResizeData(TLabel* label) : SizeX(true, label), SizeY(false, label), Label(label) {}

TResizeData::TResizeData(const TResizeData& other) : TResizeData(other.Label) {
    Assign(other);
}

TResizeData& TResizeData::operator=(const TResizeData& other) {
    if (this != &other) Assign(other);
    return *this;
}

void TResizeData::Assign(const TResizeData& other) {
    if (&other == this) {
        return;
    }
    KeepAspect = other.KeepAspect;
    KeepAspectAtCorners = other.KeepAspectAtCorners;
    AxesFollowRotation = other.AxesFollowRotation;
    AxisUnit = other.AxisUnit;
    Label = other.Label;
    AxisX.Assign(other.AxisX);
    AxisY.Assign(other.AxisY);
    SizeX.Assign(other.SizeX);
    SizeY.Assign(other.SizeY);
}

void TResizeData::SwapAxes() {
    const TAxisData axis(AxisX);
    AxisX.Assign(AxisY);
    AxisY.Assign(axis);
    TWAxisData size(true, nullptr);
    size.Assign(SizeX);
    SizeX.Assign(SizeY);
    SizeY.Assign(size);
}

TSize TResizeData::GetCurrentSize() const {
    return TSize(CurrentSize(SizeX), CurrentSize(SizeY));
}
