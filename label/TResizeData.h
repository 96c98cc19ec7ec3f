#pragma once
// The size constraints of a label object along both axes, raw and in label units,
// with the anchoring flags that resizing uses. Copies are deep.
#include <cstdint>

#include "controls/TAxisData.h"
#include "TWAxisData.h"
#include "platform/geometry.h"

class TLabel;

class TResizeData {
public:
    int32_t AxisUnit = 6;  // unit of AxisX/AxisY: 2 printer dots, 5 thousandths of an inch, else label units
    TAxisData AxisX{true};
    TAxisData AxisY{false};
    bool KeepAspect = false;
    bool KeepAspectAtCorners = true;
    bool AxesFollowRotation = true;  // odd quarter turns apply x constraints to the height
    TWAxisData SizeX;
    TWAxisData SizeY;
    TLabel* Label = nullptr;  // the owning label, not owned

    explicit TResizeData(TLabel* label);
    TResizeData(const TResizeData& other);
    TResizeData& operator=(const TResizeData& other);

    void Assign(const TResizeData& other);
    // Exchanges the contents of the x and y records; each keeps its axis flag and label.
    void SwapAxes();
    // The size in use: per axis the step Current points at, or Current itself
    // without steps.
    TSize GetCurrentSize() const;
};
