#pragma once
// The movable blocks in which the pattern encoders hand out their module bits.
#include "platform/global_memory.h"

#include <cstddef>
#include <cstdint>

// A new zero-filled movable block of `size` bytes, locked once: *bits points at its
// bytes. 0 (and *bits null) when memory runs out. The caller unlocks it when drawn.
HGLOBAL NewLockedPatternBlock(size_t size, uint8_t** bits);
