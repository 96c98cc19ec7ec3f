#include "TSessionSheets.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Quantities add up over a whole session: they saturate instead of wrapping.
int32_t saturated(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void TSessionSheets::Start() {
    SessionFirstPrint = true;
    SessionPending = 0;
    SessionStartOffset = 0;
}

TSessionSheets::TStep TSessionSheets::Print(int32_t quantity, int32_t startPosition, int32_t perSheet,
                                            const TStep& request) {
    TStep step = request;
    step.Print = false;
    if (SessionFirstPrint) {
        SessionStartOffset = SessionPending = startPosition;
        step.Quantity = 0;
        SessionFirstPrint = false;
    }
    if (quantity == -1) {
        step.Mode = 1;
    } else if (quantity == -2) {
        step.Mode = 2;
    } else if (quantity > 0) {
        step.Mode = 0;
    } else {
        return step;
    }
    if (quantity > 0) {
        // A sheet holds at least one label, so the remainder is always defined.
        const int64_t sheet = std::max<int32_t>(perSheet, 1);
        const int64_t collected = int64_t{SessionPending} + quantity;
        if (collected < sheet) {
            SessionPending = static_cast<int32_t>(collected);
            return step;
        }
        const int64_t rest = collected % sheet;
        step.Quantity = saturated(int64_t{step.Quantity} + collected - SessionStartOffset - rest);
        SessionPending = static_cast<int32_t>(rest);
        step.StartPosition = SessionStartOffset;
        SessionStartOffset = 0;
    }
    step.Print = true;
    return step;
}

TSessionSheets::TStep TSessionSheets::End(const TStep& request) const {
    TStep step = request;
    step.Print = SessionPending > 0;
    if (!step.Print) return step;
    step.Quantity = saturated(int64_t{step.Quantity} + SessionPending - SessionStartOffset);
    step.StartPosition = SessionStartOffset;
    return step;
}

int32_t TSessionSheets::QueuedLifetime(int32_t lifetime, int32_t quantity) {
    if (quantity < 1) return -1;
    if (lifetime < 0) return quantity;
    return saturated(int64_t{lifetime} + quantity);
}
