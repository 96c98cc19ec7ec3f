#pragma once
// Module patterns of Interleaved 2 of 5 (ISO/IEC 16390): digits in pairs, the first
// of a pair in the bars, the second in the spaces, each element narrow or wide.
#include "platform/global_memory.h"

#include <cstdint>

// Modules of a symbol of `length` digits (odd lengths count one more) at these widths.
int I2of5ModuleCount(int length, int narrow, int wide);

// The pattern of the digits as a zero-filled movable block of (*modules + 7) / 8
// bytes, most significant bit first; an odd length gets a '0' in front. 0 when
// memory runs out. The caller copies the bytes and frees the block.
HGLOBAL MakeI2of5Pattern(const char* digits, int length, int narrow, int wide, int* modules);
// Draws an even number of digits; returns the module count.
int DrawI2of5Pattern(const char* digits, int length, uint8_t* bits, int narrow, int wide);
