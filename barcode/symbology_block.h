#pragma once
// The symbologies keep their state between engine calls in packed records stored in
// the definition record's movable memory blocks.
#include "platform/global_memory.h"

#include <cstring>

class TIO;

// A new zero-filled movable block holding the record; 0 when memory runs out.
template <class T>
HGLOBAL StoreBlock(const T& record) {
    HGLOBAL block = GlobalAlloc(GHND, sizeof(T));
    void* bytes = block ? GlobalLock(block) : nullptr;
    if (!bytes) {
        if (block) GlobalFree(block);
        return 0;
    }
    std::memcpy(bytes, &record, sizeof(T));
    GlobalUnlock(block);
    return block;
}

// Copies the record out of a block; false (record untouched) when the block is
// missing or too small to be one.
template <class T>
bool FetchBlock(HGLOBAL block, T& record) {
    if (!block || GlobalSize(block) < sizeof(T)) return false;
    const void* bytes = GlobalLock(block);
    if (!bytes) return false;
    std::memcpy(&record, bytes, sizeof(T));
    GlobalUnlock(block);
    return true;
}

// Selects a numbered sub-stream of the stream for the lifetime of the object, also
// when a read throws.
class TSubStreamScope {
public:
    TSubStreamScope(TIO& io, int n);
    ~TSubStreamScope();
    TSubStreamScope(const TSubStreamScope&) = delete;
    TSubStreamScope& operator=(const TSubStreamScope&) = delete;

private:
    TIO& io_;
};
