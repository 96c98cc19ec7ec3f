#pragma once
// The symbologies keep their state between engine calls in packed records stored in
// the definition record's movable memory blocks.
#include "TBarcodeData.h"
#include "pattern_block.h"
#include "controls/TSubStreamScope.h"

#include "platform/global_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class TIO;

// A new zero-filled movable block holding the record; 0 when memory runs out.
template <class T>
HGLOBAL StoreBlock(const T& record) {
    return StoreBytes(&record, sizeof(T));
}

// The record as the definition record's new SymbologyBlock, the old one freed first;
// 0, or -1 when memory runs out (the definition then has no block).
template <class T>
int WriteSymbologyBlock(TBarcodeData& data, const T& record) {
    data.FreeSymbologyBlock();
    data.SymbologyBlock = StoreBlock(record);
    return data.SymbologyBlock ? 0 : -1;
}

// A new block replaces the record's SymbologyBlock; -1 (the old one kept) when it
// could not be made.
int ReplaceSymbologyBlock(TBarcodeData& data, HGLOBAL block);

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

// Copies the first `count` bytes out of a block and frees it; false without a block
// or when it cannot be locked.
bool TakeBytes(HGLOBAL block, uint8_t* bytes, size_t count);

// Copies a pattern of `modules` modules out of its block and frees it; empty without a block.
std::vector<uint8_t> TakePattern(HGLOBAL block, int modules);

// The pattern and text positions of a linear symbology's block, filled from an
// object's values and read back.
template <class Block>
void FillCommon(Block& block, const std::vector<uint8_t>& pattern, int moduleCount, const std::vector<int16_t>& textX,
                int textCount) {
    constexpr size_t PatternBytes = sizeof block.Pattern;
    constexpr size_t Positions = sizeof block.TextX / sizeof block.TextX[0];
    // Never more than the block's fixed pattern bytes and position slots.
    const size_t bytes = std::min({pattern.size(), PatternBytes, size_t((std::max(moduleCount, 0) + 7) / 8)});
    if (bytes) std::memcpy(block.Pattern, pattern.data(), bytes);
    block.ModuleCount = static_cast<int16_t>(std::min<int>(moduleCount, int(bytes) * 8));
    const size_t positions = std::min({textX.size(), Positions, size_t(std::max(textCount, 0))});
    if (positions) std::memcpy(block.TextX, textX.data(), positions * sizeof(int16_t));
    block.TextCount = static_cast<int16_t>(textCount);
}

template <class Block>
void ReadCommon(const Block& block, std::vector<uint8_t>& pattern, int& moduleCount, std::vector<int16_t>& textX,
                int& textCount) {
    constexpr size_t PatternBytes = sizeof block.Pattern;
    constexpr size_t Positions = sizeof block.TextX / sizeof block.TextX[0];
    moduleCount = std::min<int>(block.ModuleCount, int(PatternBytes) * 8);
    pattern.clear();
    if (moduleCount > 0) pattern.assign(block.Pattern, block.Pattern + (moduleCount + 7) / 8);
    else moduleCount = 0;
    textCount = block.TextCount;
    textX.clear();
    if (textCount > 0) {
        textX.assign(size_t(textCount), 0);
        std::memcpy(textX.data(), block.TextX, std::min<size_t>(size_t(textCount), Positions) * sizeof(int16_t));
    } else {
        textCount = 0;
    }
}
