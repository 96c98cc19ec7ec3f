#pragma once
// Names compared as the system compares them: Windows-1252 text without regard to
// case, the ASCII letters and the accented Latin-1 letters folding.
#include <string_view>

namespace platform {

unsigned char FoldCase(unsigned char c);
bool EqualNoCase(std::string_view a, std::string_view b);
// Below zero, zero or above zero as a sorts before, with or after b.
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace platform
