#pragma once
// Global memory blocks addressed by 32-bit handles.
//
// Records that are stored or passed between the libraries hold block handles in
// 32-bit fields, so a handle is an index into a process-wide table rather than a
// pointer. The operations keep the semantics the stream and engine code rely on:
// a block can grow with its new bytes zeroed, reports its size, and is reached
// through Lock/Unlock. Handle 0 is never a valid block.
#include <cstddef>
#include <cstdint>

using HGLOBAL = uint32_t;

inline constexpr unsigned GMEM_FIXED = 0x0000;
inline constexpr unsigned GMEM_MOVEABLE = 0x0002;
inline constexpr unsigned GMEM_ZEROINIT = 0x0040;
inline constexpr unsigned GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new block of `size` bytes; 0 when the size cannot be had. The bytes are zero
// with GMEM_ZEROINIT (blocks here are always zeroed, so callers may rely on it).
HGLOBAL GlobalAlloc(unsigned flags, size_t size);
// Resizes the block; bytes beyond the old size are zero. Returns the handle of the
// resized block (the same handle here) or 0 on failure, leaving the block as it was.
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t size, unsigned flags);
// The block's size in bytes; 0 for an invalid handle.
size_t GlobalSize(HGLOBAL block);
// The block's bytes; null for an invalid handle. Locks nest.
void* GlobalLock(HGLOBAL block);
// Ends one lock; returns true while further locks remain.
bool GlobalUnlock(HGLOBAL block);
// Frees the block; returns 0 on success and the handle when it was invalid.
HGLOBAL GlobalFree(HGLOBAL block);
