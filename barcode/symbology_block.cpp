#include "symbology_block.h"

#include "controls/TIO.h"

TSubStreamScope::TSubStreamScope(TIO& io, int n) : io_(io) { io_.SetCurrentStream(n); }

TSubStreamScope::~TSubStreamScope() { io_.ResetCurrentStream(); }

std::vector<uint8_t> TakePattern(HGLOBAL block, int modules) {
    std::vector<uint8_t> pattern;
    if (!block) return pattern;
    if (const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block))) {
        pattern.assign(bytes, bytes + (modules + 7) / 8);
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return pattern;
}
