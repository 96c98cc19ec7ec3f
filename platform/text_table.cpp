/*
 * Reads a language table into the maps of a TextTable. ParseTextTable takes lines off the front of
 * the input with NextLine, splits each at its first tab and stores raw data itself, while TakeLine
 * picks the map for other keys by their form. Both store with emplace, whose refusal of a key
 * already present is what sends a duplicate to badLines.
 */
#include "text_table.h"

#include "TResId.h"
#include "codepage.h"
#include "numbers.h"
#include "paths.h"

#include <QString>

#include <charconv>

namespace platform {

namespace {

constexpr int MaxId = 65535;  // string and dialog ids are 16-bit resource numbers

// The whole text must be a number in range: "12a" stops early and "-1" parses but is refused. On
// false, id may still have been changed.
bool ParseId(std::string_view text, int& id) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size() && id >= 0 && id <= MaxId;
}

// A dialog named rather than numbered: a letter or '_', then letters, digits and '_'.
bool IsTemplateName(std::string_view name) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// The text with its escapes replaced; with `bytes`, "\xHH" too.
std::string Unescape(std::string_view text, bool bytes) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and stays as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case 'x':
                // Here i stands on the 'x', so i + 2 must still lie inside the text. "\x41" gives
                // 4 * 16 + 1 = 65, the byte 'A'.
                if (bytes && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
                    out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
                    i += 2;
                    break;
                }
                [[fallthrough]];
            default:
                // An unknown escape keeps its backslash, as does "\x" in plain text or without two
                // hexadecimal digits.
                out += '\\';
                out += text[i];
        }
    }
    return out;
}

std::string ToAnsi(std::string_view utf8) {
    return UnicodeToAnsi(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// A raw data key "R<id>": its id, else -1.
int DataId(std::string_view key) {
    int id = -1;
    // "R70000" leaves 70000 in id although ParseId refuses it, hence the explicit -1.
    if (key.size() < 2 || key.front() != 'R' || !ParseId(key.substr(1), id)) return -1;
    return id;
}

// Takes one line's key and text into the table; false for a bad line.
bool TakeLine(TextTable& table, std::string_view key, const std::string& text) {
    int id = 0, control = 0;
    // A key that is wholly a number is settled here, so a duplicate id returns false without
    // trying the other forms.
    if (ParseId(key, id)) return table.strings.emplace(id, text).second;
    if (key.size() > VersionKeyPrefix.size() && key.substr(0, VersionKeyPrefix.size()) == VersionKeyPrefix)
        return table.versionInfo.emplace(std::string(key.substr(VersionKeyPrefix.size())), text).second;
    if (key.size() < 2 || key.front() != 'D') return false;
    const size_t dot = key.rfind('.');
    // "D100.5" has its dot at 4, giving dialog "100" and control 5. A dot before position 2 would
    // leave the dialog empty.
    if (dot == std::string_view::npos || dot < 2 || !ParseId(key.substr(dot + 1), control)) return false;
    const std::string_view dialog = key.substr(1, dot - 1);
    if (!ParseId(dialog, id) && !IsTemplateName(dialog)) return false;
    return table.dialogTexts.emplace(std::make_pair(TResId(dialog).Key(), control), text).second;
}

}  // namespace

std::string_view NextLine(std::string_view& text) {
    const size_t end = text.find('\n');
    // Without a line feed, end is npos: the line is all that remains and text becomes empty, which
    // ends the loop in ParseTextTable.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

TextTable ParseTextTable(std::string_view table) {
    TextTable result;
    int lineNumber = 0;
    while (!table.empty()) {
        const std::string_view line = NextLine(table);
        // Counted before the skip, so that blank lines and comments keep the numbers in badLines
        // true to the file.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        // Only the first tab separates; later ones belong to the text.
        const size_t tab = line.find('\t');
        bool taken = false;
        if (tab != std::string_view::npos) {
            const std::string_view key = line.substr(0, tab), text = line.substr(tab + 1);
            // Raw data are converted before their escapes are replaced, so that a byte
            // given as "\xHH" stays that byte.
            if (const int id = DataId(key); id >= 0)
                taken = result.rcData.emplace(id, Unescape(ToAnsi(text), true)).second;
            else
                taken = TakeLine(result, key, ToAnsi(Unescape(text, false)));
        }
        if (!taken) result.badLines.push_back(lineNumber);
    }
    return result;
}

std::optional<TextTable> ReadTextTable(const std::string& path) {
    const std::optional<std::string> table = ReadFileBytes(path);
    // Only a failed read gives nothing; bad lines still give a table, with their numbers in
    // badLines.
    if (!table) return std::nullopt;
    return ParseTextTable(*table);
}

}  // namespace platform
