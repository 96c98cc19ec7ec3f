#pragma once
// Values of freedesktop files: desktop entries (.desktop and .directory files) and the
// XML of menus and MIME packages.
#include <string>

namespace platform {

// An Exec field's argument: the path in double quotes, with the characters that the
// format reserves inside quotes escaped by a backslash.
std::string QuoteExecArgument(const std::string& path);
// A string or locale-string value: backslash, line breaks and tabs escaped, so that a
// value stays on its line.
std::string EscapeEntryValue(const std::string& text);

// A shortcut as a desktop entry: an "Application" started by Exec in Path, or a "Link"
// to URL. Name is the entry's shown name; an empty field is left out.
struct TDesktopShortcut {
    std::string Type;
    std::string Name;
    std::string Exec;
    std::string Path;
    std::string Url;
    std::string Icon;
};
// The file a shortcut path names here: ".lnk" replaced by ".desktop" (added when the
// path has no ".lnk").
std::string DesktopShortcutFile(const std::string& shortcutPath);
// An Exec line: the program, then the parameters split as a command line splits them
// (blanks apart, double quotes keeping blanks), each quoted.
std::string ExecLine(const std::string& program, const std::string& parameters);
// Writes the entry to DesktopShortcutFile(shortcutPath), whole or not at all, into a
// folder that exists. Throws std::runtime_error naming the file when it cannot be written.
void WriteDesktopShortcut(const std::string& shortcutPath, const TDesktopShortcut& shortcut);

// Text or an attribute value of an XML file: &, <, > and " as entities.
std::string EscapeXml(const std::string& text);

}  // namespace platform
