#pragma once
// The character sets of font records: which code page a font's text bytes are in.
// Measuring, width tables and drawing all map bytes to characters through these, so
// a Central European or Cyrillic label measures and draws the letters it shows.
#include <QString>
#include <string_view>

namespace platform {

// 238 -> 1250, 204 -> 1251, 161 -> 1253, 162 -> 1254, 177 -> 1255, 178 -> 1256,
// 186 -> 1257; 0, 1 and every other set -> 1252.
int CharSetCodePage(int charSet);
// Hebrew (177) and Arabic (178) text reads from right to left.
bool IsRightToLeftCharSet(int charSet);
// Whether a byte starts a double-byte character; every set above is single-byte.
bool IsLeadByte(unsigned char byte, int charSet);
// The byte of `charSet` that stands for a character; false when the set has none.
bool UnicodeToCharSet(char16_t character, int charSet, unsigned char& byte);

char16_t CharSetToUnicode(unsigned char byte, int charSet);
QString CharSetToUnicode(std::string_view bytes, int charSet);

}  // namespace platform
