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

// Text or an attribute value of an XML file: &, <, > and " as entities.
std::string EscapeXml(const std::string& text);

}  // namespace platform
