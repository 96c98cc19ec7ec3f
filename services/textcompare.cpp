/*
 * Compares Windows-1252 texts byte by byte, either as they stand or with both sides folded to
 * small letters. Zero-terminated texts share one template, and texts with a length have their own
 * loop.
 */
#include "textcompare.h"

#include <algorithm>

namespace {

unsigned char foldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    // Small letters lie 0x20 above their capitals: 0xC4 (Ä) becomes 0xE4 (ä). The capitals in the
    // switch below do not follow this offset.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);  // À..Þ, not ×
    switch (c) {
        case 0x8A: return 0x9A;  // Š
        case 0x8C: return 0x9C;  // Œ
        case 0x8E: return 0x9E;  // Ž
        case 0x9F: return 0xFF;  // Ÿ
        default: return c;
    }
}

template <typename Fold>
int compare(const char* a, const char* b, Fold fold) {
    // Read as unsigned, so that accented letters do not turn negative.
    const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++x, ++y) {
        const int cx = fold(*x), cy = fold(*y);
        // Equal zeros end both texts; a shorter text differs here at its terminator.
        if (cx != cy || cx == 0) return cx - cy;
    }
}

}  // namespace

int CompareText(const char* a, const char* b) {
    return compare(a, b, [](unsigned char c) { return c; });
}

int CompareTextNoCase(const char* a, const char* b) { return compare(a, b, foldCase); }

int CompareTextNoCase(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const int cx = foldCase(static_cast<unsigned char>(a[i])), cy = foldCase(static_cast<unsigned char>(b[i]));
        if (cx != cy) return cx - cy;
    }
    // With the common part equal, the shorter text comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && CompareTextNoCase(text.substr(0, prefix.size()), prefix) == 0;
}
