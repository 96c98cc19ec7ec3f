#pragma once
// One axis of an object's raw size constraints, as the barcode engine and the
// own-driver font query deliver them: a step, a maximum, two fixed parts and the
// allowed multiples of the step. The engine fills these records, so the layout is
// fixed: packed, 25 bytes, the multiples in a global memory block that the record owns.
#include <cstdint>
#include <vector>

#include "platform/global_memory.h"

#pragma pack(push, 1)
class TAxisData {
public:
    int32_t StepUnit = 100;   // size of one step
    int32_t MaxValue = 0;     // largest size without the fixed parts; 0 = no maximum
    int32_t FixedLead = 0;    // fixed part added to every size
    int32_t FixedTrail = 0;   // second fixed part added to every size
    HGLOBAL Multiples = 0;    // int32 multiples of StepUnit; 0 when there are none
    int32_t MultipleCount = 0;
    uint8_t IsX = 0;          // 1 for the horizontal axis

    explicit TAxisData(bool isX);
    // A deep copy, axis flag included.
    TAxisData(const TAxisData& other);
    TAxisData& operator=(const TAxisData&) = delete;
    ~TAxisData();

    // Frees the old list and keeps a copy of `count` values (none when count <= 0).
    void SetValues(const int* values, int count);
    // Copies the values and a fresh copy of the list; the axis flag stays.
    void Assign(const TAxisData& other);

    // The multiples held, as far as the block really holds them.
    std::vector<int32_t> GetValues() const;
};
#pragma pack(pop)
static_assert(sizeof(TAxisData) == 25, "TAxisData is shared with the barcode engine");
