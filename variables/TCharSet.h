#pragma once
// A set of character codes 0 to 255, as the filter validators take it.
#include <bitset>
#include <string_view>

class TCharSet {
public:
    TCharSet() = default;
    // Every character of `chars`, taken literally.
    explicit TCharSet(std::string_view chars) { Add(chars); }

    void Add(std::string_view chars) {
        for (const char c : chars) Add(static_cast<unsigned char>(c));
    }
    void Add(unsigned code) {
        if (code < 256) bits_.set(code);
    }
    void AddRange(unsigned first, unsigned last) {
        for (unsigned c = first; c <= last && c < 256; ++c) bits_.set(c);
    }
    void Remove(unsigned code) {
        if (code < 256) bits_.reset(code);
    }
    bool Has(unsigned char c) const { return bits_.test(c); }
    bool HasAll(std::string_view text) const {
        for (const char c : text) {
            if (!Has(static_cast<unsigned char>(c))) return false;
        }
        return true;
    }
    bool operator==(const TCharSet&) const = default;

private:
    std::bitset<256> bits_;
};
