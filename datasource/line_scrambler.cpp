/*
 * Scrambles and restores lines byte by byte with a running key: each scrambled value becomes the
 * key of the next byte, so both directions step through the same keys.
 */
#include "line_scrambler.h"

namespace {

// The base code and the alphabet size; fixed, so that every build reads every file.
constexpr int kBase = 32;
constexpr int kAlphabet = 224;
static_assert(kBase + kAlphabet <= 256);

// The second remainder lifts a negative C++ remainder into 0 to 223: -42 becomes 182.
int modulo(int value) { return ((value % kAlphabet) + kAlphabet) % kAlphabet; }

}  // namespace

unsigned char LineKey(std::string_view password, size_t index) {
    return static_cast<unsigned char>(password[index % password.size()]);
}

std::string ScrambleLine(std::string_view line, unsigned char key) {
    std::string out(line);
    int k = key;
    for (char& c : out) {
        const int v = static_cast<unsigned char>(c) - kBase;
        if (v < 0) continue;
        const int s = modulo(v - k);
        c = static_cast<char>(kBase + s);
        k = s;
    }
    return out;
}

std::string UnscrambleLine(std::string_view line, unsigned char key) {
    std::string out(line);
    int k = key;
    for (char& c : out) {
        const int v = static_cast<unsigned char>(c) - kBase;
        if (v < 0) continue;
        c = static_cast<char>(kBase + modulo(v + k));
        // v is still the scrambled value, taken before c was overwritten.
        k = v;
    }
    return out;
}
