#include "global_memory.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    int locks = 0;
};

// Slot i holds handle i + 1; freed slots are reused so the table stays small.
struct HandleTable {
    std::mutex mutex;
    std::vector<std::unique_ptr<Block>> slots;
    std::vector<uint32_t> freeSlots;

    Block* find(HGLOBAL h) {
        if (h == 0 || h > slots.size()) return nullptr;
        return slots[h - 1].get();
    }
};

// Never destroyed: statics that free their blocks at exit may be destroyed after it.
HandleTable& table() {
    static HandleTable& t = *new HandleTable;
    return t;
}

std::unique_ptr<uint8_t[]> zeroedBytes(size_t size) {
    // Zero-sized blocks still get a distinct address so Lock never returns null for a valid handle.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size ? size : 1]());
}

}  // namespace

HGLOBAL GlobalAlloc(unsigned, size_t size) {
    if (size > UINT32_MAX) return 0;
    auto block = std::make_unique<Block>();
    block->bytes = zeroedBytes(size);
    if (!block->bytes) return 0;
    block->size = size;

    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (!t.freeSlots.empty()) {
        uint32_t slot = t.freeSlots.back();
        t.freeSlots.pop_back();
        t.slots[slot] = std::move(block);
        return slot + 1;
    }
    if (t.slots.size() >= UINT32_MAX - 1) return 0;
    t.slots.push_back(std::move(block));
    return static_cast<HGLOBAL>(t.slots.size());
}

HGLOBAL GlobalReAlloc(HGLOBAL h, size_t size, unsigned) {
    if (size > UINT32_MAX) return 0;
    auto& t = table();
    std::lock_guard lock(t.mutex);
    Block* b = t.find(h);
    if (!b) return 0;
    if (size == b->size) return h;
    auto bytes = zeroedBytes(size);
    if (!bytes) return 0;
    std::copy_n(b->bytes.get(), std::min(size, b->size), bytes.get());
    b->bytes = std::move(bytes);
    b->size = size;
    return h;
}

size_t GlobalSize(HGLOBAL h) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    Block* b = t.find(h);
    return b ? b->size : 0;
}

void* GlobalLock(HGLOBAL h) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    Block* b = t.find(h);
    if (!b) return nullptr;
    ++b->locks;
    return b->bytes.get();
}

bool GlobalUnlock(HGLOBAL h) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    Block* b = t.find(h);
    if (!b || b->locks == 0) return false;
    return --b->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (!t.find(h)) return h;
    t.slots[h - 1].reset();
    t.freeSlots.push_back(h - 1);
    return 0;
}
