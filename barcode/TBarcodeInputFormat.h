#pragma once
// One input-character format of the symbologies, as bsVordEnumFormats hands it out:
// the designer turns each into a character format for its edit fields.
#include <cstdint>

#pragma pack(push, 1)
struct TBarcodeInputFormat {
    int16_t Size = 52;
    char Name[16] = {};  // at most 15 characters, zero-terminated
    int16_t FormatId = 0;
    // One bit per character code c: byte c / 8, bit value 128 >> (c % 8).
    uint8_t CharSet[32] = {};
};
#pragma pack(pop)
static_assert(sizeof(TBarcodeInputFormat) == 52);
