/*
 * Finds a text table's schema file and reads its layout through the profile functions.
 * ReadSchemaFile takes the path from SchemaFilePath, reads the file-wide settings first, since the
 * type decides how strictly fields are checked, and then the numbered field entries.
 */
#include "schema_file.h"

#include "comma_text.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace {

std::string profileText(const std::string& file, const std::string& section, const char* key, const char* fallback) {
    // Room for 255 characters and the closing null; a longer entry is cut.
    char buffer[256] = {};
    GetPrivateProfileString(section.c_str(), key, fallback, buffer, sizeof buffer, file.c_str());
    return buffer;
}

// An entry that is present but empty means tab, while a missing one arrives here as the caller's
// default comma. Longer texts other than the two escapes also give a comma.
char separatorOf(const std::string& value) {
    if (value.empty()) return '\t';
    if (value.size() == 1) return value[0];
    if (value == "\\t") return '\t';
    if (value == "\\s") return ' ';
    return ',';
}

std::string withBackslash(const std::string& folder) {
    return folder.empty() || folder.back() == '\\' || folder.back() == '/' ? folder : folder + "\\";
}

}  // namespace

// For orders.txt it tries orders.txt.SCH first and then returns orders.SCH, without checking that
// this second file exists.
std::string SchemaFilePath(const std::string& folder, const std::string& table) {
    std::string literal = platform::NativePath(withBackslash(folder) + table + ".SCH");
    std::error_code ec;
    if (std::filesystem::exists(literal, ec)) return literal;
    std::string bare = table;
    if (bare.size() > 4) {
        std::string ext = bare.substr(bare.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".TXT" || ext == ".CSV") bare.resize(bare.size() - 4);
    }
    return platform::NativePath(withBackslash(folder) + bare + ".SCH");
}

TTextSchema ReadSchemaFile(const std::string& folder, const std::string& table) {
    const std::string file = SchemaFilePath(folder, table);
    TTextSchema schema;
    schema.Delimited = profileText(file, table, "FileType", "FIXED") == "VARYING";
    const std::string delimiter = profileText(file, table, "Delimiter", "\"");
    schema.Delimiter = delimiter.empty() ? '"' : delimiter[0];
    schema.Separator = separatorOf(profileText(file, table, "Separator", ","));
    for (int n = 1;; ++n) {
        const std::string entry = profileText(file, table, ("Field" + std::to_string(n)).c_str(), "");
        // The first missing number ends the list: with Field1 and Field3 only, one field is read.
        if (entry.empty()) break;
        const std::vector<std::string> items = SplitCommaText(entry);
        if (!schema.Delimited && items.size() < 5)
            throw std::runtime_error("The schema entry Field" + std::to_string(n) + " of " + file +
                                     " needs a name, type, size, decimals and offset.");
        TSchemaField field;
        field.Name = items.empty() ? std::string() : items[0];
        // Delimited entries may leave out the size, which then is 0.
        field.Size = items.size() > 2 ? CommaItemToInt(items[2]) : 0;
        if (!schema.Delimited) field.Offset = CommaItemToInt(items[4]);
        schema.Fields.push_back(field);
    }
    return schema;
}
