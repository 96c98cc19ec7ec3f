#pragma once
// A font for drawing on the screen from a LOGFONT's face, height and weight: a
// negative height is the character height (em) in pixels, a positive one the cell
// height, as the graphics interface reads them.
#include "gdi.h"

#include <QFont>

#include <string_view>

namespace platform {

QFont ScreenFont(std::string_view face, int height, int weight);
// The screen font of a LOGFONT: face (Windows-1252), height, weight (0: normal),
// italic, underline and strike-out.
QFont ScreenFont(const LOGFONT& logFont);
// The LOGFONT of a font at the screen's resolution: the character height in pixels
// as a negative height.
LOGFONT ScreenLogFont(const QFont& font);

}  // namespace platform
