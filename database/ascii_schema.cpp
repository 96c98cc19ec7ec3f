/*
 * Maps between a list of fields and one table's section of a schema file. Writing happens in one
 * profile session: first the numbered field lines, then the removal of leftover field lines, then
 * the table's settings, and a flush at the end. Reading takes the section's items in order and
 * appends them as fields to the caller's array.
 */
#include "database/ascii_schema.h"

#include "database/TFieldArray.h"
#include "database/TVordDatabase.h"

#include "platform/db_engine.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include <QString>

namespace {

// Stands for "no such key" when CharSet is looked up; it is never written to a file.
constexpr char NoCharSet[] = "*****";
constexpr char DefaultCharSet[] = "DBWINUS0";

std::string fieldKey(int n) { return "Field" + std::to_string(n); }

// The server's text driver reads a tab as "\t" and a blank as "\s".
std::string separatorText(char separator, bool serverText) {
    if (serverText && separator == '\t') return "\\t";
    if (serverText && separator == ' ') return "\\s";
    return std::string(1, separator);
}

}  // namespace

std::string AsciiSchemaFile(const std::string& folder, const std::string& table) {
    QString name = QString::fromStdString(table);
    if (name.endsWith(QLatin1String(".TXT"), Qt::CaseInsensitive) ||
        name.endsWith(QLatin1String(".CSV"), Qt::CaseInsensitive)) {
        name.chop(4);
    }
    // An empty folder gets no separator, so the name stays relative instead of pointing at a root.
    // Folder "C:\data" and table "names.txt" give "C:\data\NAMES.SCH" before the path is made
    // native.
    const std::string separated = folder.empty() || folder.back() == '\\' || folder.back() == '/' ? folder : folder + "\\";
    return platform::NativePath(separated + name.toUpper().toStdString() + ".SCH");
}

void WriteAsciiSchema(const TVordDatabase& database, const TFieldArray& fields, const std::string& table) {
    if (fields.GetItemsInContainer() == 0) return;
    const std::string file = AsciiSchemaFile(database.GetResolvedPath(), table);
    const char* section = table.c_str();
    platform::ProfileSession session(file);
    int n = 0;
    int offset = 0;
    for (const TVordField& field : fields) {
        // Widths 10, 20 and 5 give a delimited table the offsets 0, 10 and 30, whatever the
        // fields' own offsets say.
        const std::string line = FormatSchemaLine(field.Name, field.Width, database.Delimited ? offset : field.Offset);
        WritePrivateProfileString(section, fieldKey(++n).c_str(), line.c_str(), file.c_str());
        offset += field.Width;
    }
    char buffer[255];
    // The field lines have to be contiguous, as the first missing or empty key ends the loop.
    // Writing a null value deletes a key: three fields over an earlier five remove Field4 and
    // Field5, and Field6 stops it.
    for (int stale = n + 1;
         GetPrivateProfileString(section, fieldKey(stale).c_str(), "", buffer, sizeof buffer, file.c_str()) > 0;
         ++stale) {
        WritePrivateProfileString(section, fieldKey(stale).c_str(), nullptr, file.c_str());
    }
    WritePrivateProfileString(section, "FileType", database.Delimited ? "VARYING" : "FIXED", file.c_str());
    WritePrivateProfileString(section, "Delimiter", std::string(1, database.Delimiter).c_str(), file.c_str());
    const std::string separator = separatorText(database.Separator, database.DriverType == "TEXT");
    WritePrivateProfileString(section, "Separator", separator.c_str(), file.c_str());
    GetPrivateProfileString(section, "CharSet", NoCharSet, buffer, sizeof buffer, file.c_str());
    if (std::string(buffer) == NoCharSet) WritePrivateProfileString(section, "CharSet", DefaultCharSet, file.c_str());
    session.Flush();
}

std::string ReadAsciiSchema(const std::string& file, const std::string& table, TFieldArray& fields) {
    std::string names;
    int n = 0;
    for (const TSchemaItem& item : ReadSchemaSection(file, table)) {
        // Numbers follow the position in the section, starting at 1 even when the array already
        // holds fields.
        fields.Add(TVordField(++n, item.name, item.width, item.offset, false, nullptr, -1, 1));
        if (!names.empty()) names += ',';
        names += item.name;
    }
    return names;
}
