#pragma once
// The text tables of the language modules. Each line is "<key><TAB><text>" in UTF-8;
// the key is a text id (0 to 65535), "D<dialog>.<control>" for a text of a dialog
// template (control 0: its caption), the dialog given by number or by name,
// "V.<name>" for a value of the module's version information ("V.ProductName"), or
// "R<id>" for a raw data resource (RCDATA) of that id. Empty lines and lines beginning
// with '#' are skipped. In the text, "\n", "\r", "\t" and "\\" stand for a line feed, a
// carriage return, a tab and a backslash, and in raw data "\xHH" for the byte of the two
// hexadecimal digits HH. Texts and data come out in Windows-1252, as the model holds them.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct TextTable {
    std::map<int, std::string> strings;
    // By the template's key (TResId::Key: the number in decimal or the name in capitals) and control id.
    std::map<std::pair<std::string, int>, std::string> dialogTexts;
    // The version information by value name ("ProductName", "ProductVersion", "LegalCopyright").
    std::map<std::string, std::string> versionInfo;
    // The raw data resources by id, as their bytes.
    std::map<int, std::string> rcData;
    // Line numbers (from 1) of the lines that were neither skipped nor taken: no
    // key, a bad key, or a key given before. The first line for a key wins.
    std::vector<int> badLines;
};

inline constexpr std::string_view VersionKeyPrefix = "V.";

TextTable ParseTextTable(std::string_view table);

// The first line of `text` without its line end ("\n" or "\r\n"); `text` keeps what follows it.
std::string_view NextLine(std::string_view& text);
// The table in a file; nothing when the file cannot be opened.
std::optional<TextTable> ReadTextTable(const std::string& path);

}  // namespace platform
