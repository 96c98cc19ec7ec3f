#pragma once
// One axis of an object's size constraints in label units, derived from the raw
// constraints of a TAxisData.
#include <cstdint>
#include <vector>

class TAxisData;
class TDeviceScale;
class TLabel;

class TWAxisData {
public:
    int32_t MinSize = 10;
    int32_t MaxSize = 0;            // 0 = no maximum
    std::vector<int32_t> Steps;     // the allowed sizes; none = any size from MinSize to MaxSize
    int32_t Current = 0;            // with steps the index of the one in use, else the size in use
    TLabel* Label = nullptr;        // the owning label, not owned
    bool IsX = false;

    TWAxisData(bool isX, TLabel* label);

    int StepCount() const { return int(Steps.size()); }

    // MinSize, MaxSize and Steps from `raw`, whose values are in `axisUnit`: 2 printer
    // dots (of `printerScale`, the label's printer scale), 5 thousandths of an inch,
    // anything else label units. Current stays. Printer dots without a printer
    // resolution leave the axis unconstrained.
    void Recompute(const TAxisData& raw, int axisUnit, const TDeviceScale& printerScale);
    // Copies the sizes and steps; Label and IsX stay.
    void Assign(const TWAxisData& other);
};
