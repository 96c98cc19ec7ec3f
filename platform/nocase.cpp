/*
 * Compares text byte by byte through one folding function, without any locale, so equality, order
 * and prefix tests agree on what counts as the same letter.
 */
#include "nocase.h"

namespace platform {

unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // 0xC9 becomes 0xE9, but 0xD7 is the multiplication sign and would turn into the division sign
    // 0xF7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int ca = FoldCase(static_cast<unsigned char>(a[i])), cb = FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
    }
    // With the shared part equal, the shorter text sorts first.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace platform
