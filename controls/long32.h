#pragma once
// The 4-byte integers of the stored formats. The formats' `long` was 32 bits while
// C++ `long` is 64 bits here, and its `int` goes to disk in 2 bytes; fields and
// stream calls that move a 4-byte value use these types so that overload
// resolution picks the 4-byte form and a C++ `long` never reaches a stream call.
#include <cstdint>

struct Long32 {
    int32_t value = 0;
    constexpr Long32() = default;
    constexpr Long32(int32_t v) : value(v) {}
    constexpr operator int32_t() const { return value; }
};

struct ULong32 {
    uint32_t value = 0;
    constexpr ULong32() = default;
    constexpr ULong32(uint32_t v) : value(v) {}
    constexpr operator uint32_t() const { return value; }
};

static_assert(sizeof(Long32) == 4 && sizeof(ULong32) == 4, "stored in packed records as 4 bytes");
