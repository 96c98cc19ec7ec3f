#pragma once
// Texts inside the model are Windows-1252 byte strings; they become Unicode only
// at the edges (painting, widgets, PDF, file names shown to the user).
#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString AnsiToUnicode(std::string_view ansi);
// Characters that Windows-1252 lacks become '?'.
std::string UnicodeToAnsi(const QString& text);

}  // namespace platform
