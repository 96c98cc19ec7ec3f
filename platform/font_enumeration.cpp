#include "font_enumeration.h"

#include "codepage.h"

#include <QFontDatabase>
#include <QRawFont>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace platform {

namespace {

// The character sets the code-page layer maps, with the writing system each needs and
// letters a font of that set must have beyond it (Latin covers four sets).
struct TCharSetScript {
    int CharSet;
    const char* Script;
    QFontDatabase::WritingSystem System;
    std::u16string_view Letters;
};

const TCharSetScript kScripts[] = {
    {ANSI_CHARSET, "Western", QFontDatabase::Latin, u"\u00e9\u00fc"},
    {238, "Central European", QFontDatabase::Latin, u"\u0150\u0159\u0142"},
    {204, "Cyrillic", QFontDatabase::Cyrillic, u"\u0416"},
    {161, "Greek", QFontDatabase::Greek, u"\u03a9"},
    {162, "Turkish", QFontDatabase::Latin, u"\u011f\u015f\u0131"},
    {HEBREW_CHARSET, "Hebrew", QFontDatabase::Hebrew, u"\u05d0"},
    {ARABIC_CHARSET, "Arabic", QFontDatabase::Arabic, u"\u0627"},
    {186, "Baltic", QFontDatabase::Latin, u"\u0173\u0117\u0101"},
};

template <size_t N>
void copyText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

struct TFoundFont {
    ENUMLOGFONTEX Font;
    TEXTMETRIC Metrics;
    int Type = 0;
};

TFoundFont makeFont(const std::string& face, int charSet, int type, bool fixedPitch) {
    TFoundFont found;
    LOGFONT& lf = found.Font.elfLogFont;
    copyText(lf.lfFaceName, face);
    lf.lfCharSet = uint8_t(charSet);
    lf.lfWeight = FW_NORMAL;
    lf.lfOutPrecision = uint8_t((type & TRUETYPE_FONTTYPE) ? OUT_TT_PRECIS : OUT_DEFAULT_PRECIS);
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = uint8_t(fixedPitch ? FIXED_PITCH : VARIABLE_PITCH);
    copyText(found.Font.elfFullName, face);
    copyText(found.Font.elfStyle, "Regular");
    copyText(found.Font.elfScript, CharSetScriptName(charSet));
    found.Metrics.tmCharSet = lf.lfCharSet;
    found.Metrics.tmWeight = FW_NORMAL;
    found.Metrics.tmPitchAndFamily = lf.lfPitchAndFamily;
    found.Type = type;
    return found;
}

int deviceFontType(const TDeviceFont& font) { return DEVICE_FONTTYPE | (font.FixedSizes() ? RASTER_FONTTYPE : 0); }

bool covers(const QRawFont& raw, std::u16string_view letters) {
    return std::all_of(letters.begin(), letters.end(), [&raw](char16_t c) { return raw.supportsCharacter(QChar(c)); });
}

// Every font of the printer in enumeration order: the families of the font database,
// each in the sets it covers, then the driver's own fonts in the Western set.
std::vector<TFoundFont> collectFonts(const std::vector<TDeviceFont>& deviceFonts) {
    std::vector<TFoundFont> fonts;
    std::vector<std::string> faces;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        // A family that several foundries make is listed once, under its face name alone.
        const std::string face = UnicodeToAnsi(FaceOfFamily(family));
        if (std::find(faces.begin(), faces.end(), face) != faces.end()) continue;
        faces.push_back(face);
        const int type = QFontDatabase::isSmoothlyScalable(family) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
        const bool fixed = QFontDatabase::isFixedPitch(family);
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        for (const TCharSetScript& script : kScripts)
            if (systems.contains(script.System) && covers(raw, script.Letters))
                fonts.push_back(makeFont(face, script.CharSet, type, fixed));
    }
    for (const TDeviceFont& font : deviceFonts)
        fonts.push_back(makeFont(font.Face, ANSI_CHARSET, deviceFontType(font), false));
    return fonts;
}

std::string faceOf(const LOGFONT& font) {
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
}

}  // namespace

QString FaceOfFamily(const QString& family) {
    // The font database names a family that more than one foundry makes "Face [Foundry]".
    if (!family.endsWith(']')) return family;
    const qsizetype open = family.lastIndexOf(" [");
    return open > 0 ? family.left(open) : family;
}

std::string CharSetScriptName(int charSet) {
    for (const TCharSetScript& script : kScripts)
        if (script.CharSet == charSet) return script.Script;
    return "Western";
}

int EnumFontFamiliesEx(const LOGFONT& wanted, FONTFAMEXENUMPROC proc, intptr_t data,
                       const std::vector<TDeviceFont>& deviceFonts) {
    const std::string face = faceOf(wanted);
    int result = 1;
    for (const TFoundFont& font : collectFonts(deviceFonts)) {
        const LOGFONT& lf = font.Font.elfLogFont;
        if (!face.empty() && faceOf(lf) != face) continue;
        if (wanted.lfCharSet != DEFAULT_CHARSET && lf.lfCharSet != wanted.lfCharSet) continue;
        result = proc(&font.Font, &font.Metrics, font.Type, data);
        if (result == 0) break;
    }
    return result;
}

int EnumFonts(const char* face, FONTENUMPROC proc, intptr_t data, const std::vector<TDeviceFont>& deviceFonts) {
    const std::string wanted = face ? face : "";
    std::vector<std::string> given;
    int result = 1;
    for (const TFoundFont& font : collectFonts(deviceFonts)) {
        const LOGFONT& lf = font.Font.elfLogFont;
        const std::string name = faceOf(lf);
        if ((!wanted.empty() && name != wanted) || std::find(given.begin(), given.end(), name) != given.end())
            continue;
        given.push_back(name);
        result = proc(&lf, &font.Metrics, font.Type, data);
        if (result == 0) break;
    }
    return result;
}

int EnumDeviceFonts(const char* face, FONTENUMPROC proc, intptr_t data, const std::vector<TDeviceFont>& deviceFonts) {
    const QString wanted = AnsiToUnicode(face ? face : "");
    int result = 1;
    for (const TDeviceFont& font : deviceFonts) {
        if (wanted.isEmpty() || AnsiToUnicode(font.Face).compare(wanted, Qt::CaseInsensitive) != 0) continue;
        TFoundFont found = makeFont(font.Face, ANSI_CHARSET, deviceFontType(font), false);
        const std::vector<TDeviceFontSize> sizes = font.FixedSizes() ? font.Sizes : std::vector<TDeviceFontSize>(1);
        for (const TDeviceFontSize& size : sizes) {
            found.Font.elfLogFont.lfHeight = size.Height;
            found.Font.elfLogFont.lfWidth = size.Width;
            found.Metrics.tmHeight = size.Height;
            found.Metrics.tmAveCharWidth = size.Width;
            result = proc(&found.Font.elfLogFont, &found.Metrics, found.Type, data);
            if (result == 0) return result;
        }
    }
    return result;
}

}  // namespace platform
