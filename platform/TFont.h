#pragma once
// A font described by its LOGFONT record; a device context realises it when it
// draws or measures, at the mapping then in force.
#include <string>
#include <string_view>

#include "gdi.h"

class TFont {
public:
    TFont() = default;
    explicit TFont(const LOGFONT& logFont) : logFont_(logFont) {}
    // Face in the label's code page (cut to 31 bytes), height and width in logical
    // units, escapement in tenths of a degree.
    TFont(std::string_view face, int height, int width = 0, int escapement = 0, int weight = FW_NORMAL,
          bool italic = false, bool underline = false, bool strikeOut = false, int charSet = ANSI_CHARSET);

    // The font the stock font indices give: the proportional screen font here.
    static TFont Stock();

    const LOGFONT& GetObject() const { return logFont_; }
    std::string GetFaceName() const;

private:
    LOGFONT logFont_{};
};

// Copies a face name into the record, cut so that the terminator fits.
void SetFaceName(LOGFONT& logFont, std::string_view face);
