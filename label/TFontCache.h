#pragma once
// The measured character widths of the last 32 fonts, keyed by printer and font, so
// that a text is measured on the printer once and laid out from the cache after.
// One cache serves the whole process (GetFontCache); it is used from the user
// interface thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "TFCInfo.h"

class TFontCache {
public:
    static constexpr uint32_t Capacity = 32;

    TFontCache() = default;
    ~TFontCache() { Clear(); }
    TFontCache(const TFontCache&) = delete;
    TFontCache& operator=(const TFontCache&) = delete;

    // Deletes every entry, the newest first.
    void Clear();
    // Takes the entry over; when the ring is full it replaces the oldest entry.
    void Add(std::unique_ptr<TFCInfo> entry);
    // The entry measured on this device at this resolution for this font: names
    // compared with regard to case, sizes (PtSizeX, PtSizeY), character set, bold and
    // italic equal. Null when there is none. The entry lives until the next Add or Clear.
    TFCInfo* Find(const char* deviceName, const int resolution[2], const char* faceName, const int sizes[2],
                  int characterSet, bool bold, bool italic) const;

    uint32_t GetCount() const { return count_; }
    uint32_t GetPosition() const { return position_; }

private:
    std::array<std::unique_ptr<TFCInfo>, Capacity> entries_;
    uint32_t count_ = 0;
    uint32_t position_ = 0;  // where the next entry goes; with a full ring the oldest
};

// The process's cache, made on first use and destroyed at exit.
TFontCache& GetFontCache();
