#include "pattern_block.h"

#include <cstring>

HGLOBAL NewLockedPatternBlock(size_t size, uint8_t** bits) {
    *bits = nullptr;
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block) return 0;
    *bits = static_cast<uint8_t*>(GlobalLock(block));
    if (!*bits) {
        GlobalFree(block);
        return 0;
    }
    return block;
}

HGLOBAL StoreBytes(const void* bytes, size_t size) {
    uint8_t* target = nullptr;
    HGLOBAL block = NewLockedPatternBlock(size, &target);
    if (!block) return 0;
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    return block;
}
