#pragma once
// The answer of one of the suite's own printer drivers for one barcode type slot.
#include <cstdint>

#pragma pack(push, 1)
struct TRatioRow {
    uint8_t Narrow;
    uint8_t Wide;
    uint8_t ModuleWidths[12];  // dots; 0: none
};

struct TPrinterCapability {
    int16_t Size;  // 164
    int16_t Slot;  // the slot asked; the record answers for an id when it equals the id (11 for 26, 29, 34)
    uint8_t Reserved1[8];
    TRatioRow Rows[10];
    int16_t FlagsA;  // text flags: bits 0-1 and 4-5
    int16_t FlagsB;  // bits 0 and 1
    uint32_t ValueMask;  // bit n-1 offers the value n (1 to 32)
    uint8_t Reserved2;
    uint8_t FlagsC;  // bit 7 clear: printed natively; bits 5 and 6
    uint8_t FlagsD;  // bit 0 text left-aligned, bit 1 right-aligned, bit 2
    uint8_t Reserved3;
};
#pragma pack(pop)
static_assert(sizeof(TRatioRow) == 14);
static_assert(sizeof(TPrinterCapability) == 164);
// Drivers below version 4 answer only up to the text flags.
inline constexpr int OldCapabilitySize = 152;
