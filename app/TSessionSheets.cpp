#include "TSessionSheets.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// A session's labels add up over all its prints: the count saturates instead of wrapping.
int32_t saturated(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void TSessionSheets::Start() {
    SessionFirstPrint = true;
    SessionStartOffset = 0;
}

void TSessionSheets::Print(int32_t startPosition, int32_t perSheet) {
    if (!SessionFirstPrint) return;
    SessionFirstPrint = false;
    SessionStartOffset = startPosition > 0 && startPosition < perSheet ? startPosition : 0;
}

int32_t TSessionSheets::Ready(int64_t made, int32_t perSheet) const {
    // A sheet holds at least one label, so the remainder is always defined.
    const int64_t sheet = std::max<int32_t>(perSheet, 1);
    const int64_t filled = int64_t{SessionStartOffset} + std::max<int64_t>(made, 0);
    return saturated(filled - filled % sheet - SessionStartOffset);
}

int32_t TSessionSheets::AtEnd(int64_t made) { return saturated(made); }
