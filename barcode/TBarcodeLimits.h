#pragma once
// One type slot of BARCODE.DEF: the size limits of a symbology in 0.01 mm
// (0: no limit). Packed: bsBarcodeStandard copies it into the caller's 21 bytes.
#include <cstdint>

#pragma pack(push, 1)
struct TBarcodeLimits {
    int32_t Slot = 0;  // the type id, 0 to 46
    uint8_t Defined = 0;
    int32_t MinX = 0;
    int32_t MinY = 0;
    int32_t MaxX = 0;
    int32_t MaxY = 0;
};
#pragma pack(pop)
static_assert(sizeof(TBarcodeLimits) == 21);

// BARCODE.DEF and the printer query know the type slots 0 to 46.
inline constexpr int BarcodeSlotCount = 47;
