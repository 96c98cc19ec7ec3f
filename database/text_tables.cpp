/*
 * Reads a text table's file, cuts its lines into values and hands the rows to the engine as a
 * table in memory. LoadTextTable and TextTableColumns take the same path: readLines gets the
 * lines, layoutOf settles separator, quote and schema columns, and nameColumns fills in names when
 * the schema gave none. That shared order keeps the column names of both in agreement. splitLine
 * depends on it too, because the number of columns decides how many values it cuts from a line.
 */
#include "database/text_tables.h"

#include "database/TVordDatabase.h"
#include "database/ascii_schema.h"

#include "services/delimited.h"

#include "platform/codepage.h"
#include "platform/db_engine.h"
#include "platform/nocase.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "platform/profile.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

constexpr char WholeLineColumn[] = "Line";

// The separator and delimiter are Windows-1252 characters, converted before they are compared with
// a line; empty columns mean that no schema field was found.
struct TextLayout {
    bool delimited = true;
    char separator = ',';
    char delimiter = '"';
    std::vector<std::string> columns;
};

char firstChar(const std::string& text, char fallback) { return text.empty() ? fallback : text.front(); }

// Starts from the connection's settings and lets the schema file's section for this table override
// them one by one.
TextLayout layoutOf(const TVordDatabase& database, const std::string& table) {
    TextLayout layout;
    layout.delimited = database.Delimited;
    layout.separator = database.Separator;
    layout.delimiter = database.Delimiter;
    const std::string schema = AsciiSchemaFile(database.GetResolvedPath(), table);
    if (!QFileInfo::exists(QString::fromStdString(schema))) return layout;
    char buffer[255];
    GetPrivateProfileString(table.c_str(), "FileType", database.Delimited ? "VARYING" : "FIXED", buffer, sizeof buffer,
                            schema.c_str());
    layout.delimited = platform::EqualNoCase(buffer, "VARYING");
    // A missing entry reads as empty text, for which firstChar falls back to the database's
    // character.
    GetPrivateProfileString(table.c_str(), "Separator", "", buffer, sizeof buffer, schema.c_str());
    layout.separator = firstChar(buffer, database.Separator);
    GetPrivateProfileString(table.c_str(), "Delimiter", "", buffer, sizeof buffer, schema.c_str());
    layout.delimiter = firstChar(buffer, database.Delimiter);
    for (const TSchemaItem& item : ReadSchemaSection(schema, table)) layout.columns.push_back(item.name);
    return layout;
}

std::vector<QString> splitLine(const QString& line, const TextLayout& layout, size_t columns) {
    const std::u16string text = line.toStdU16String();
    std::vector<QString> values;
    // Fields count from 1. Each row gets exactly `columns` values, so values past the last column
    // are dropped.
    for (size_t n = 1; n <= columns; ++n)
        values.push_back(QString::fromStdU16String(ExtractDelimitedField(
            text, static_cast<int>(n), platform::AnsiCharToUnicode(layout.delimiter),
            platform::AnsiCharToUnicode(layout.separator))));
    return values;
}

// The number of fields of the widest line, for a delimited table without a schema.
size_t countFields(const std::vector<QString>& lines, const TextLayout& layout) {
    const QChar delimiter(platform::AnsiCharToUnicode(layout.delimiter)),
        separator(platform::AnsiCharToUnicode(layout.separator));
    size_t widest = 1;
    for (const QString& line : lines) {
        size_t fields = 1;
        // A separator between quotes does not count: a,"b,c",d gives 3 fields, not 4. A doubled
        // quote flips the flag twice and so leaves it unchanged.
        bool quoted = false;
        for (QChar c : line) {
            if (c == delimiter) quoted = !quoted;
            else if (c == separator && !quoted) ++fields;
        }
        widest = std::max(widest, fields);
    }
    return widest;
}

// The table's lines as the file holds them, in Unicode, so that a value that Windows-1252
// cannot hold is refused where it is read, not printed as '?'; false when its file cannot
// be read. A table named without its extension is its ".TXT" file, as the table is found
// when the database opens.
bool readLines(const TVordDatabase& database, const std::string& table, std::vector<QString>& lines) {
    const std::string path = platform::NativePath(platform::JoinPath(database.GetResolvedPath(), table));
    QFile file(QString::fromStdString(path));
    // The name as given wins; .TXT is tried only when no such file exists and the name has no
    // extension.
    if (!file.exists() && QFileInfo(file).suffix().isEmpty())
        file.setFileName(QString::fromStdString(platform::NativePath(path + ".TXT")));
    QFile opened;
    if (!platform::OpenFileToRead(opened, QFile::encodeName(file.fileName()).toStdString())) return false;
    const QByteArray bytes = opened.readAll();
    const std::string_view raw(bytes.constData(), static_cast<size_t>(bytes.size()));
    const QString text = platform::TextFileToUnicode(raw);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        // The last line may lack its newline: for "a\r\nb" the second search finds none, so the
        // line ends at the text's size, 4.
        if (end < 0) end = text.size();
        QString line = text.mid(at, end - at);
        while (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        lines.push_back(std::move(line));
        at = end + 1;
    }
    // Drops one empty line at most: "a\n\n" gives "a" and "", of which "a" stays.
    if (!lines.empty() && lines.back().isEmpty()) lines.pop_back();
    return true;
}

// The columns of a delimited table: its schema's fields, else one per value of its widest line.
void nameColumns(TextLayout& layout, const std::vector<QString>& lines) {
    if (!layout.columns.empty()) return;
    for (size_t n = 1, count = countFields(lines, layout); n <= count; ++n)
        layout.columns.push_back("Field" + std::to_string(n));
}

}  // namespace

uint16_t LoadTextTable(const TVordDatabase& database, const std::string& table) {
    std::vector<QString> lines;
    if (!readLines(database, table, lines)) {
        hDBICur none = 0;
        // The engine says in its own words that the table is missing.
        return DbiOpenTable(database.GetHandle(), table, "ASCIIDRV", true, none);
    }
    TextLayout layout = layoutOf(database, table);
    std::vector<std::vector<QString>> rows;
    rows.reserve(lines.size());
    if (!layout.delimited) {
        // Replaces columns the schema may have named, as each row here has a single value.
        layout.columns = {WholeLineColumn};
        for (QString& line : lines) rows.push_back({std::move(line)});
    } else {
        nameColumns(layout, lines);
        for (const QString& line : lines) rows.push_back(splitLine(line, layout, layout.columns.size()));
    }
    return DbiLoadMemTable(database.GetHandle(), table, layout.columns, rows);
}

// Reads the whole file, since without schema fields the widest line sets the number of columns.
std::vector<std::string> TextTableColumns(const TVordDatabase& database, const std::string& table) {
    std::vector<QString> lines;
    if (!readLines(database, table, lines)) return {};
    TextLayout layout = layoutOf(database, table);
    if (!layout.delimited) return {};
    nameColumns(layout, lines);
    return layout.columns;
}
