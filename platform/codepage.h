#pragma once
// Texts inside the model are Windows-1252 byte strings; they become Unicode only
// at the edges (painting, widgets, PDF, file names, the standard output and error,
// logs), each through one of these conversions.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString AnsiToUnicode(std::string_view ansi);
// One Windows-1252 character in Unicode.
char16_t AnsiCharToUnicode(char ansi);
// The text composed (NFC): a letter written with a combining accent (e and U+0301)
// becomes the one character that Windows-1252 may hold.
QString Composed(const QString& text);
// The text composed; characters that Windows-1252 lacks then become '?'.
std::string UnicodeToAnsi(const QString& text);
// Where the first character that Windows-1252 lacks starts in `text` composed; -1 when
// it holds them all.
qsizetype FirstNotInAnsi(const QString& text);
// As UnicodeToAnsi; `unheld` is the text in UTF-8 when it holds a character that
// Windows-1252 lacks, and empty when it holds them all.
std::string UnicodeToAnsi(const QString& text, std::string& unheld);

// A Windows-1252 text in UTF-8, as file names, the standard output and error and logs take it.
std::string AnsiToUtf8(std::string_view ansi);
// A UTF-8 text (a file name, a system's message) in Windows-1252; what it lacks becomes '?'.
std::string Utf8ToAnsi(std::string_view utf8);

// Text of the DOS code page 850, in which job files were written.
QString OemToUnicode(std::string_view oem);

}  // namespace platform
