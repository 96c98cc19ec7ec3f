#include "symbology_block.h"

#include "controls/TIO.h"

#include <cstring>

bool TakeBytes(HGLOBAL block, uint8_t* bytes, size_t count) {
    if (!block) return false;
    const void* source = GlobalLock(block);
    if (source) {
        if (count) std::memcpy(bytes, source, count);
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return source != nullptr;
}

int ReplaceSymbologyBlock(TBarcodeData& data, HGLOBAL block) {
    if (!block) return -1;
    data.FreeSymbologyBlock();
    data.SymbologyBlock = block;
    return 0;
}

std::vector<uint8_t> TakePattern(HGLOBAL block, int modules) {
    std::vector<uint8_t> pattern(size_t((modules + 7) / 8));
    if (!TakeBytes(block, pattern.data(), pattern.size())) pattern.clear();
    return pattern;
}
