#pragma once
// A length in the unit the user works in, beside the internal length the label
// stores and computes with (1/1000 cm; 1 inch = 2540). Conversions round through
// the internal unit. 16 bytes, as transfer buffers of dialogs hold it.
#include <cstdint>

class TIO;

#pragma pack(push, 4)
class TUnit {
public:
    enum : int32_t { Centimetre = 0, Inch = 1, Dot = 2, Millimetre = 3, Point = 4 };

    int32_t unit = Centimetre;
    double value = 0.0;
    int32_t resolution = 0;  // dots per inch; used by the dot unit only

    TUnit() = default;
    TUnit(int unitCode, int32_t internal, int dotsPerInch) { Setup(unitCode, internal, dotsPerInch); }

    // Sets the unit, the resolution when the given one is above 0, and the value
    // from the internal length. An unknown unit keeps the value.
    void Setup(int unitCode, int32_t internal, int dotsPerInch);
    void SetIntValue(int32_t internal);
    // The internal length, plus 0.5 and truncated toward zero, within the 32-bit
    // range; 0 for a dot length without a resolution.
    int32_t GetIntValue() const;
    // The same length in another unit.
    void ConvertTo(int unitCode);
    // In the dot unit with a resolution set, keeps the physical length; otherwise
    // only stores the new resolution.
    void ChangeRes(int dotsPerInch);
    // Reads the value as files store it (a double); the record is packed, so not in place.
    void ReadValue(TIO& io);
};
#pragma pack(pop)

static_assert(sizeof(TUnit) == 16, "dialog transfer buffers hold a TUnit in 16 bytes");
