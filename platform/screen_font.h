#pragma once
// A font for drawing on the screen from a LOGFONT's face, height and weight: a
// negative height is the character height (em) in pixels, a positive one the cell
// height, as the graphics interface reads them.
#include <QFont>

#include <string_view>

namespace platform {

QFont ScreenFont(std::string_view face, int height, int weight);

}  // namespace platform
