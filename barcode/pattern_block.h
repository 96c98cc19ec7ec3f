#pragma once
// The movable blocks that the engine fills and hands out: the pattern encoders' module
// bits, the symbologies' records and the printer-native blocks.
#include "platform/global_memory.h"

#include <cstddef>
#include <cstdint>

// A new zero-filled movable block of `size` bytes, locked once: *bits points at its
// bytes. 0 (and *bits null) when memory runs out. The caller unlocks it when filled.
HGLOBAL NewLockedPatternBlock(size_t size, uint8_t** bits);

// A new zero-filled movable block holding a copy of the bytes; 0 when memory runs out.
HGLOBAL StoreBytes(const void* bytes, size_t size);
