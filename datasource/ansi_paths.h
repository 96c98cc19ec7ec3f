#pragma once
// Paths arrive as Windows-1252 text (the model's texts, maybe Windows paths); the file
// system takes them through the path layer as UTF-8, and names read from it go back.
#include <QString>

#include <string>
#include <string_view>

// The UTF-8 form of a Windows-1252 name, as the file system spells it.
std::string Utf8FromAnsi(std::string_view ansi);
// A path of this machine for a Windows-1252 path: mapped, matched without regard to case.
std::string NativePathFromAnsi(std::string_view ansiPath);
QString PathToQString(const std::string& nativePath);
// A file name or path of this machine as Windows-1252 text.
std::string AnsiFromPath(const QString& path);
