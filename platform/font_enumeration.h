#pragma once
// Font enumeration as the designer's bars ask it of a printer: every family of the
// printer's fonts (fontconfig's, as the printers here draw with them) once per
// character set whose writing system it covers, among the sets the code-page layer
// maps, followed by the fonts that the printer's own driver holds itself.
#include "gdi.h"
#include "own_driver.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Font types of an enumerated font.
inline constexpr int RASTER_FONTTYPE = 1, DEVICE_FONTTYPE = 2, TRUETYPE_FONTTYPE = 4;
inline constexpr int MAC_CHARSET = 77;

// A font of the family enumeration: its record, full name, style and script name.
struct ENUMLOGFONTEX {
    LOGFONT elfLogFont;
    char elfFullName[64] = {};
    char elfStyle[32] = {};
    char elfScript[32] = {};
};

// Return nonzero to go on with the next font.
using FONTENUMPROC = int (*)(const LOGFONT* font, const TEXTMETRIC* metrics, int fontType, intptr_t data);
using FONTFAMEXENUMPROC = int (*)(const ENUMLOGFONTEX* font, const TEXTMETRIC* metrics, int fontType, intptr_t data);

namespace platform {

// The face name of a family of the font database, without the foundry that the database
// adds to a family several foundries make ("C059 [UKWN]" is the face "C059").
QString FaceOfFamily(const QString& family);

// The script name of a character set as Windows names it ("Western", "Cyrillic"...).
std::string CharSetScriptName(int charSet);

// Calls `proc` for each font that `wanted` selects: an empty face name gives every
// family, character set 1 every set; the last value `proc` returned (1 when it was
// never called).
int EnumFontFamiliesEx(const LOGFONT& wanted, FONTFAMEXENUMPROC proc, intptr_t data,
                       const std::vector<TDeviceFont>& deviceFonts = {});
// The older enumeration: each face once (null or empty `face`: every face), in its
// first character set. The printer's device fonts are listed as device fonts, raster
// ones when they have fixed sizes.
int EnumFonts(const char* face, FONTENUMPROC proc, intptr_t data, const std::vector<TDeviceFont>& deviceFonts = {});
// The device fonts of one face (its name without regard to case), as a printer's
// device context gives them for that face: a font of fixed sizes once in each size
// (the record's and the metrics' width and height), any other once with no size.
int EnumDeviceFonts(const char* face, FONTENUMPROC proc, intptr_t data, const std::vector<TDeviceFont>& deviceFonts);

}  // namespace platform
