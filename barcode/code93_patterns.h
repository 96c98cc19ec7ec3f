#pragma once
// Code 93 (AIM USS Code 93): 47 symbol values of nine modules each, every byte 0 to 127
// through the full ASCII shift pairs, and the two check characters C and K.
#include "platform/global_memory.h"

#include <cstdint>
#include <vector>

// The symbol values of the content followed by C and K; empty when a byte is above 127.
std::vector<uint8_t> EncodeCode93(const char* data, int length);

// Modules of `count` values between the start and stop characters and the closing bar.
inline int Code93ModuleCount(int count) {
    return 9 * count + 19;
}

// The pattern as a zero-filled movable block of (*modules + 7) / 8 bytes, most
// significant bit first, set = bar; 0 when memory runs out. The caller copies the
// bytes and frees the block.
HGLOBAL MakeCode93Pattern(const uint8_t* values, int count, int* modules);
// Sets the bars of start, values, stop and closing bar; returns the module count.
int DrawCode93Values(const uint8_t* values, uint8_t* bits, int count);
