#pragma once
// How a counter steps: a number or text by StepInt, a date by days, months and
// years, a time by hours, minutes and seconds. 23 bytes, as the record is held.
#include <cstdint>

#pragma pack(push, 1)
struct TVarStep {
    static constexpr int32_t NumberOrText = 0;
    static constexpr int32_t DateKind = 1;
    static constexpr int32_t TimeKind = 2;

    int32_t StepKind = 0;
    int32_t StepInt = 1;
    int32_t StepDay = 1;
    int32_t StepMon = 0;
    int32_t StepYear = 0;
    uint8_t StepHour = 1;
    uint8_t StepMin = 0;
    uint8_t StepSec = 0;

    void Init(int32_t kind) { *this = TVarStep{kind}; }
};
#pragma pack(pop)

static_assert(sizeof(TVarStep) == 23, "the step block is 23 bytes");
