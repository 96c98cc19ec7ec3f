#include "TFontCache.h"

#include <cstring>

void TFontCache::Clear() {
    for (uint32_t i = 0; i < count_; ++i) {
        entries_[(position_ + Capacity - 1 - i) % Capacity].reset();
    }
    count_ = 0;
    position_ = 0;
}

void TFontCache::Add(std::unique_ptr<TFCInfo> entry) {
    if (count_ < Capacity) {
        ++count_;
    }
    entries_[position_] = std::move(entry);
    position_ = (position_ + 1) % Capacity;
}

TFCInfo* TFontCache::Find(const char* deviceName, const int resolution[2], const char* faceName, const int sizes[2],
                          int characterSet, bool bold, bool italic) const {
    for (uint32_t i = 0; i < count_; ++i) {
        TFCInfo* entry = entries_[i].get();
        if (entry && entry->DeviceName == (deviceName ? deviceName : "") &&
            std::strncmp(entry->FaceName, faceName ? faceName : "", sizeof entry->FaceName) == 0 &&
            entry->ResolutionX == resolution[0] && entry->ResolutionY == resolution[1] && entry->SizeX == sizes[0] &&
            entry->SizeY == sizes[1] && entry->Bold == uint8_t(bold) && entry->Italic == uint8_t(italic) &&
            entry->CharSet == characterSet) {
            return entry;
        }
    }
    return nullptr;
}

TFontCache& GetFontCache() {
    static TFontCache cache;
    return cache;
}
