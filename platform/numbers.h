#pragma once
// Numbers in INI files, settings, definition files and the profile text form are
// written and read in the C locale, whatever the process locale says.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// printf("%.*f") in the C locale.
std::string FormatFixed(double value, int decimals);
// atof in the C locale: leading blanks, then the longest number; 0 when there is none.
double ParseDouble(std::string_view text);
// atol in the C locale, saturated to the 64-bit range: leading blanks, a sign, decimal digits.
int64_t ParseInteger(std::string_view text);
// ParseInteger clamped to the 32-bit range.
int32_t ParseInt32(std::string_view text);
// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigit(char c);

// std::lround (halves away from zero) without its library call, for the device
// coordinates drawing rounds by the hundred per label; `value` is within int's range.
inline int RoundHalfAway(double value) {
    const auto whole = static_cast<long long>(value);  // toward zero
    const double rest = value - double(whole);         // exact
    return int(whole + (rest >= 0.5) - (rest <= -0.5));
}

}  // namespace platform
