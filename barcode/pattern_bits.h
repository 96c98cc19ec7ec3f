#pragma once
// Module patterns: one bit per module, set = bar. Module i lives in byte i / 8;
// within that byte it is bit 7 - i % 8 when the pattern runs most significant bit
// first, else bit i % 8. Every bar-pattern encoder of the engine goes through these.
#include <cstdint>

inline bool TestPatternBit(const uint8_t* pattern, int index, bool msbFirst) {
    const int bit = msbFirst ? 7 - index % 8 : index % 8;
    return (pattern[index / 8] >> bit) & 1;
}

inline void SetPatternBit(uint8_t* pattern, int index, bool msbFirst) {
    const int bit = msbFirst ? 7 - index % 8 : index % 8;
    pattern[index / 8] |= uint8_t(1u << bit);
}
