#include "TFontEnumer.h"

#include "printing/TSVisor.h"
#include "printing/own_driver_records.h"

#include <algorithm>
#include <cstring>

namespace {

std::string faceOf(const LOGFONT& font) {
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
}

}  // namespace

TFontEnumer::TFontEnumer(TSVisor* visor, bool findMode) : FindMode(findMode), Visor(visor) {
    Names.reserve(100);
    Values.reserve(100);
}

uint32_t TFontEnumer::ItemValue(int charSet, size_t faceLength, int fontType) {
    return uint32_t(charSet & 0xFF) + uint32_t((faceLength * 256) % 65536) + uint32_t(fontType) * 65536;
}

bool TFontEnumer::DriverRefuses(const LOGFONT& font, int fontType) const {
    if (!(fontType & DEVICE_FONTTYPE) || !Visor || !Visor->IsDriverPresent()) return false;
    std::vector<uint8_t> record = MakeFontQuery(Visor->GetDriverVersion(), faceOf(font));
    int32_t answer = 0;
    // The driver's answer word: negative when it does not want the font offered.
    const int result = Visor->DriverEscape(sdFontQuery, int(record.size()), record.data(), &answer);
    return result > 0 && answer < 0;
}

void TFontEnumer::Append(const std::string& text, uint32_t value) {
    if (std::find(Names.begin(), Names.end(), text) != Names.end()) return;
    Names.push_back(text);
    Values.push_back(value);
}

bool TFontEnumer::TakeFamilyFont(const LOGFONT& font, const std::string& script, int fontType) {
    if (font.lfCharSet == MAC_CHARSET) return true;
    if (DriverRefuses(font, fontType)) return true;
    if (FindMode) {
        FoundFont = font;
        Found = true;
        return false;
    }
    const std::string face = faceOf(font);
    std::string entry = face;
    size_t faceLength = 0;
    if (face == LastFace && font.lfCharSet != LastCharSet) {
        // The face comes in a second set: the first entry gets its script name too.
        if (LastEntry == face) {
            auto it = std::find(Names.begin(), Names.end(), face);
            if (it != Names.end()) {
                const size_t index = size_t(it - Names.begin());
                Names[index] = LastFace + " (" + LastScript + ")";
                Values[index] = ItemValue(LastCharSet, face.size(), fontType);
            }
        }
        entry = face + " (" + script + ")";
        faceLength = face.size();
    }
    Append(entry, ItemValue(font.lfCharSet, faceLength, fontType));
    LastFace = face;
    LastEntry = entry;
    LastScript = script;
    LastCharSet = font.lfCharSet;
    return true;
}

bool TFontEnumer::TakeFont(const LOGFONT& font, int fontType) {
    if (DriverRefuses(font, fontType)) return true;
    if (FindMode) {
        FoundFont = font;
        Found = true;
        return false;
    }
    Append(faceOf(font), ItemValue(font.lfCharSet, 0, fontType));
    return true;
}

int FontEnumer(const LOGFONT* font, const TEXTMETRIC*, int fontType, intptr_t data) {
    return reinterpret_cast<TFontEnumer*>(data)->TakeFont(*font, fontType) ? 1 : 0;
}

int FontFamilyEnumer(const ENUMLOGFONTEX* font, const TEXTMETRIC*, int fontType, intptr_t data) {
    const std::string script(font->elfScript, strnlen(font->elfScript, sizeof font->elfScript));
    return reinterpret_cast<TFontEnumer*>(data)->TakeFamilyFont(font->elfLogFont, script, fontType) ? 1 : 0;
}
