/*
 * Converts file names and text between Windows-1252, UTF-8, Qt strings and the platform's native
 * paths, with NativePathFromAnsi going through UTF-8 on its way.
 */
#include "ansi_paths.h"

#include "platform/codepage.h"
#include "platform/paths.h"

#include <QFile>

std::string Utf8FromAnsi(std::string_view ansi) { return platform::AnsiToUnicode(ansi).toStdString(); }

std::string NativePathFromAnsi(std::string_view ansiPath) { return platform::NativePath(Utf8FromAnsi(ansiPath)); }

QString PathToQString(const std::string& nativePath) { return QFile::decodeName(nativePath.c_str()); }

std::string AnsiFromPath(const QString& path) { return platform::UnicodeToAnsi(path); }
