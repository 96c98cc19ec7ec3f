#pragma once
// Names compared as the system compares them: Windows-1252 text without regard to
// case, the ASCII letters and the accented Latin-1 letters folding.
#include <string_view>

namespace platform {

unsigned char FoldCase(unsigned char c);
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace platform
