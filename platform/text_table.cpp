#include "text_table.h"

#include "codepage.h"

#include <QString>

#include <charconv>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

constexpr int MaxId = 65535;  // string and dialog ids are 16-bit resource numbers

bool ParseId(std::string_view text, int& id) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size() && id >= 0 && id <= MaxId;
}

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            default:
                out += '\\';
                out += text[i];
        }
    }
    return out;
}

// Takes one line's key and text into the table; false for a bad line.
bool TakeLine(TextTable& table, std::string_view key, const std::string& text) {
    int id = 0, control = 0;
    if (ParseId(key, id)) return table.strings.emplace(id, text).second;
    if (key.size() < 2 || key.front() != 'D') return false;
    const size_t dot = key.find('.');
    if (dot == std::string_view::npos || !ParseId(key.substr(1, dot - 1), id) || !ParseId(key.substr(dot + 1), control))
        return false;
    return table.dialogTexts.emplace(std::make_pair(id, control), text).second;
}

}  // namespace

TextTable ParseTextTable(std::string_view table) {
    TextTable result;
    int lineNumber = 0;
    while (!table.empty()) {
        const size_t end = table.find('\n');
        std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const size_t tab = line.find('\t');
        bool taken = false;
        if (tab != std::string_view::npos) {
            const std::string utf8 = Unescape(line.substr(tab + 1));
            taken = TakeLine(result, line.substr(0, tab),
                             UnicodeToAnsi(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))));
        }
        if (!taken) result.badLines.push_back(lineNumber);
    }
    return result;
}

std::optional<TextTable> ReadTextTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream table;
    table << in.rdbuf();
    return ParseTextTable(table.str());
}

}  // namespace platform
