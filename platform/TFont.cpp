#include "TFont.h"

#include <algorithm>
#include <cstring>

TFont::TFont(std::string_view face, int height, int width, int escapement, int weight, bool italic, bool underline,
             bool strikeOut, int charSet) {
    logFont_.lfHeight = height;
    logFont_.lfWidth = width;
    logFont_.lfEscapement = escapement;
    logFont_.lfOrientation = escapement;
    logFont_.lfWeight = weight;
    logFont_.lfItalic = italic ? 1 : 0;
    logFont_.lfUnderline = underline ? 1 : 0;
    logFont_.lfStrikeOut = strikeOut ? 1 : 0;
    logFont_.lfCharSet = uint8_t(charSet);
    SetFaceName(logFont_, face);
}

TFont TFont::Stock() {
    return TFont("MS Sans Serif", -13, 0, 0, FW_NORMAL);
}

std::string TFont::GetFaceName() const {
    const char* face = logFont_.lfFaceName;
    return std::string(face, strnlen(face, sizeof logFont_.lfFaceName));
}

void SetFaceName(LOGFONT& logFont, std::string_view face) {
    std::memset(logFont.lfFaceName, 0, sizeof logFont.lfFaceName);
    std::memcpy(logFont.lfFaceName, face.data(), std::min(face.size(), sizeof logFont.lfFaceName - 1));
}
