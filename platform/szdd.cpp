/*
 * Expands and produces SZDD data, an LZSS scheme with a 4096-byte window, in memory, and expands
 * whole files on top of that. After the header come groups of one control byte and up to eight
 * items, each a literal byte or a two-byte match. Neither direction keeps a separate window
 * buffer: window offsets are translated to distances back in the data already handled, counted
 * from kStart, so both must share the same constants.
 */
#include "szdd.h"

#include "paths.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace platform {
namespace {

constexpr char kSignature[8] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
constexpr char kMethod = 'A';
constexpr size_t kWindow = 4096;
// The window's first write position: 16 bytes before its end.
constexpr size_t kStart = kWindow - 16;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
// Candidates tried per position when compressing.
constexpr int kChainLimit = 48;

void fail(std::string* reason, const char* text) {
    if (reason) *reason = text;
}

// A failed expansion leaves no partial output.
bool failExpansion(std::string& out, std::string* reason, const char* text) {
    out.clear();
    fail(reason, text);
    return false;
}

uint32_t readU32(std::string_view data, size_t at) {
    uint32_t value = 0;
    // Little-endian: the highest byte is taken first and shifted up, so 10 27 00 00 (hex) gives
    // 10000.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(data[at + static_cast<size_t>(i)]);
    return value;
}

bool readWhole(const std::string& path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    data = std::move(s).str();
    return !in.bad();
}

}  // namespace

bool IsSzdd(std::string_view data) {
    return data.size() >= SZDD_HEADER_SIZE && std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

bool ReadSzddHeader(std::string_view data, uint32_t& size, char& missing) {
    // IsSzdd must come first, since its length check is what allows the fixed positions below to
    // be read.
    if (!IsSzdd(data) || data[8] != kMethod) return false;
    missing = data[9];
    size = readU32(data, 10);
    return true;
}

bool ExpandSzdd(std::string_view data, std::string& out, std::string* reason) {
    out.clear();
    uint32_t size = 0;
    char missing = 0;
    if (!ReadSzddHeader(data, size, missing)) return failExpansion(out, reason, "no SZDD header");
    // The declared size bounds the output; a lying header cannot make it grow past the
    // data's own reach (18 bytes from each 2 input bytes).
    if (size / kMaxMatch > data.size()) return failExpansion(out, reason, "declared size beyond what the data can hold");
    out.reserve(size);
    size_t at = SZDD_HEADER_SIZE;
    while (out.size() < size) {
        if (at >= data.size()) return failExpansion(out, reason, "truncated stream");
        uint8_t control = static_cast<uint8_t>(data[at++]);
        // The size test also ends the group early, so the unused bits of the last control byte are
        // ignored.
        for (int bit = 0; bit < 8 && out.size() < size; ++bit) {
            // Bits are used from the lowest up: a set bit means a literal, a clear one a match.
            if (control & (1u << bit)) {
                if (at >= data.size()) return failExpansion(out, reason, "truncated stream");
                out += data[at++];
                continue;
            }
            if (at + 2 > data.size()) return failExpansion(out, reason, "truncated stream");
            uint8_t low = static_cast<uint8_t>(data[at]), high = static_cast<uint8_t>(data[at + 1]);
            at += 2;
            // The offset's upper four bits sit in the high nibble of the second byte, whose low
            // nibble is the length less 3. After "abc", the bytes F0 F3 (hex) give offset 4080 and
            // length 6; the write position is 4083, so the distance is 3 and the output becomes
            // "abcabcabc".
            size_t offset = low | (static_cast<size_t>(high & 0xF0) << 4);
            size_t length = (high & 0x0F) + kMinMatch;
            size_t position = (kStart + out.size()) % kWindow;
            size_t distance = (position - offset + kWindow) % kWindow;
            // An offset equal to the write position names the oldest byte in the window, a full
            // 4096 back, not the byte about to be written.
            if (distance == 0) distance = kWindow;
            if (distance > out.size()) return failExpansion(out, reason, "a match reaches before the start of the output");
            if (out.size() + length > size) return failExpansion(out, reason, "output beyond the declared size");
            // Copied byte by byte because source and destination may overlap: distance 1 with
            // length 5 repeats the last byte five times.
            for (size_t i = 0; i < length; ++i) out += out[out.size() - distance];
        }
    }
    if (at != data.size()) return failExpansion(out, reason, "data after the declared size");
    return true;
}

std::string CompressSzdd(std::string_view data, char missing) {
    std::string out(kSignature, sizeof kSignature);
    out += kMethod;
    out += missing;
    uint32_t size = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) out += static_cast<char>(size >> (8 * i) & 0xFF);

    // Hash chains over three-byte prefixes: the last position of each hash, and for each
    // position of the window the one before it with the same hash.
    constexpr size_t kHashSize = 1 << 14;
    std::vector<int64_t> head(kHashSize, -1);
    // A ring indexed by position modulo the window; the stored positions themselves are absolute,
    // and -1 ends a chain.
    std::vector<int64_t> previous(kWindow, -1);
    auto hashAt = [&](size_t i) {
        // Different prefixes can share a hash; that costs only time, as candidates are compared
        // byte by byte before use.
        return (static_cast<uint8_t>(data[i]) << 6 ^ static_cast<uint8_t>(data[i + 1]) << 3 ^
                static_cast<uint8_t>(data[i + 2])) &
               (kHashSize - 1);
    };
    auto insert = [&](size_t i) {
        // The last two positions have no full three-byte prefix to hash, so they are never offered
        // as candidates.
        if (i + kMinMatch > data.size()) return;
        size_t h = hashAt(i);
        previous[i % kWindow] = head[h];
        head[h] = static_cast<int64_t>(i);
    };

    size_t i = 0;
    while (i < data.size()) {
        // The control byte precedes its items but is known only after them, so its place is
        // reserved here and filled in at the end of the group.
        size_t controlAt = out.size();
        out += '\0';
        uint8_t control = 0;
        for (int bit = 0; bit < 8 && i < data.size(); ++bit) {
            size_t bestLength = 0, bestDistance = 0;
            if (i + kMinMatch <= data.size()) {
                size_t limit = std::min(kMaxMatch, data.size() - i);
                int64_t candidate = head[hashAt(i)];
                for (int tries = 0; candidate >= 0 && tries < kChainLimit; ++tries) {
                    size_t distance = i - static_cast<size_t>(candidate);
                    // Chains run from newest to oldest, so all further candidates are too far as
                    // well. Within this distance a candidate's slot in the ring has not been
                    // reused yet, which keeps the step to its predecessor valid.
                    if (distance >= kWindow) break;
                    // The comparison may run past position i, giving a match that overlaps its own
                    // output; the expander's bytewise copy reproduces it.
                    size_t length = 0;
                    while (length < limit && data[static_cast<size_t>(candidate) + length] == data[i + length]) ++length;
                    if (length > bestLength) {
                        bestLength = length;
                        bestDistance = distance;
                        if (length == limit) break;
                    }
                    candidate = previous[static_cast<size_t>(candidate) % kWindow];
                }
            }
            if (bestLength >= kMinMatch) {
                // The inverse of the expander's calculation: at i = 3 with distance 3 the offset
                // is 4080. Adding kStart + i before subtracting keeps the unsigned value from
                // wrapping.
                size_t offset = (kStart + i - bestDistance) % kWindow;
                out += static_cast<char>(offset & 0xFF);
                // Lengths 3 to 18 are stored as 0 to 15, which exactly fills the low nibble.
                out += static_cast<char>((offset >> 4 & 0xF0) | (bestLength - kMinMatch));
                // Positions inside the match are entered too, so later matches can begin in the
                // middle of it.
                for (size_t k = 0; k < bestLength; ++k) insert(i + k);
                i += bestLength;
            } else {
                control |= static_cast<uint8_t>(1u << bit);
                out += data[i];
                insert(i);
                ++i;
            }
        }
        out[controlAt] = static_cast<char>(control);
    }
    return out;
}

LzResult ExpandFile(const std::string& source, const std::string& target, std::string* reason) {
    std::string data;
    if (!readWhole(source, data)) {
        fail(reason, "cannot read the source");
        return LzResult::CannotReadSource;
    }
    std::string expanded;
    // A source without the signature is passed on unchanged. One that has it but fails to expand
    // returns before the target is touched.
    if (IsSzdd(data)) {
        if (!ExpandSzdd(data, expanded, reason)) return LzResult::Corrupt;
    } else {
        expanded = std::move(data);
    }
    if (!WriteFileAtomically(target, expanded)) {
        fail(reason, "cannot write the target");
        return LzResult::CannotWriteTarget;
    }
    return LzResult::Ok;
}

}  // namespace platform
