#pragma once
// Collects the fonts of a label's printer for the text bar's font-name list: one entry
// per face, or per face and character set ("Arial (Cyrillic)") when a face comes in
// several sets, each with its item value (character set, face length, font type).
// In find mode it keeps the first font it is given instead. Device fonts that the
// label's own driver does not want offered are left out.
#include "platform/font_enumeration.h"

#include <cstdint>
#include <string>
#include <vector>

class TSVisor;

class TFontEnumer {
public:
    // `visor`: the label's own-driver interface, or null (find mode never has one).
    TFontEnumer(TSVisor* visor, bool findMode);

    // An entry's item value: bits 0-7 the character set, 8-15 the face length when
    // the text carries a script name (else 0), 16-31 the font type.
    static uint32_t ItemValue(int charSet, size_t faceLength, int fontType);

    bool FindMode;
    bool Found = false;
    LOGFONT FoundFont;
    std::vector<std::string> Names;
    std::vector<uint32_t> Values;

    // The callbacks' work; false stops the enumeration.
    bool TakeFamilyFont(const LOGFONT& font, const std::string& script, int fontType);
    bool TakeFont(const LOGFONT& font, int fontType);

private:
    // Whether the own driver refuses a device font; the query goes to the driver.
    bool DriverRefuses(const LOGFONT& font, int fontType) const;
    void Append(const std::string& text, uint32_t value);

    TSVisor* Visor;
    std::string LastFace;
    std::string LastEntry;
    std::string LastScript;
    int LastCharSet = -1;
};

// Enumeration callbacks; `data` is the TFontEnumer.
int FontEnumer(const LOGFONT* font, const TEXTMETRIC* metrics, int fontType, intptr_t data);
int FontFamilyEnumer(const ENUMLOGFONTEX* font, const TEXTMETRIC* metrics, int fontType, intptr_t data);
