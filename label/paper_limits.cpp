#include "paper_limits.h"

TPoint PaperLimitFromAnswer(int32_t answer, const int32_t (&buffer)[2], TPoint fallback) {
    if (answer < 0 || (buffer[0] == PaperLimitUnset && buffer[1] == PaperLimitUnset)) return fallback;
    if (buffer[1] == PaperLimitUnset) {
        const auto packed = uint32_t(buffer[0]);
        return TPoint(int32_t(packed & 0xFFFF), int32_t(packed >> 16));
    }
    return TPoint(buffer[0], buffer[1]);
}
