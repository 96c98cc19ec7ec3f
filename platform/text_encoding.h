#pragma once
// Text files made elsewhere (tables, their schema files) come in UTF-8 or in
// Windows-1252; the model reads Windows-1252. A file is UTF-8 when it starts with its
// byte-order mark, or when its bytes are valid UTF-8 and hold a character beyond ASCII.
#include <QString>

#include <string>
#include <string_view>

namespace platform {

enum class TextEncoding { Ansi, Utf8, Utf8WithMark };

TextEncoding DetectTextEncoding(std::string_view bytes);
// The file's bytes as Windows-1252 text, the byte-order mark dropped; what
// Windows-1252 lacks becomes '?'.
std::string TextFileToAnsi(std::string_view bytes, TextEncoding encoding);
// Windows-1252 text in the file's encoding, without the mark.
std::string AnsiToTextFile(std::string_view ansi, TextEncoding encoding);
// The file's text as it stands, in whichever of the two encodings it came: an accent
// written as a letter and a combining mark stays two characters, as the file counts them.
QString TextFileToUnicode(std::string_view bytes);
// The byte-order mark of UTF-8.
inline constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
// The bytes after the byte-order mark, or all of them when they have none.
std::string_view WithoutMark(std::string_view bytes);
// The first bytes of a file as Windows-1252 text, in the encoding they tell; a UTF-8
// character that the cut left unfinished is left out.
std::string TextFileHeadToAnsi(std::string_view head);

}  // namespace platform
