#pragma once
// The stream parts of the linear symbologies with a free-running text line: after the
// version (and the symbology's own leading fields) come the bar height, the module
// width and the ratio index; record layouts before version 7 also stored the pattern
// and the text layout between them.
#include "TBarcodeData.h"
#include "platform/global_memory.h"

#include "controls/TIO.h"

#include <cstdint>

// Record layouts before this version also stored the pattern and the layout.
inline constexpr uint32_t FirstCompactRecordVersion = 7;

// Reads the fields from the bar height on into a block with the fields BarHeight,
// ModuleWidth, ModuleCount, Pattern, RatioIndex, TextCount, TextX and the device layout.
template <class Block>
void ReadLinearStreamFields(TIO& io, const TBarcodeData& data, Block& block) {
    short value = 0;
    Long32 height;
    io.Read(height);
    block.BarHeight = height;
    io.Read(value);
    block.ModuleWidth = value;
    const bool older = data.Version < FirstCompactRecordVersion;
    if (older) {
        io.Read(value);
        block.ModuleCount = value;
        io.Read(block.Pattern, int(sizeof block.Pattern));
    }
    io.Read(value);
    block.RatioIndex = value;
    if (older) {
        io.Read(value);
        block.TextCount = value;
        io.Read(block.TextX, 200);  // the older layouts kept 100 positions
        for (int16_t* field : {&block.Width, &block.Height, &block.TextOriginX, &block.TextOriginY, &block.TextLineY,
                               &block.BarHeightDevice, &block.BarHeightDeviceSet}) {
            io.Read(value);
            *field = value;
        }
    }
}
