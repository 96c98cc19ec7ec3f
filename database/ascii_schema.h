#pragma once
// Schema files of text tables (*.SCH): an INI file beside the tables with one section
// per table holding its fields ("Field1", "Field2", ...: name, type, width, decimals,
// offset), "FileType" (VARYING or FIXED), "Delimiter", "Separator" and "CharSet".
#include <string>

class TVordDatabase;
class TFieldArray;

// The schema file of a table in `folder`: the table's name with a trailing ".TXT" or
// ".CSV" (any case) taken off, in capitals, with ".SCH"; an existing file whose name
// differs only in case is that file.
std::string AsciiSchemaFile(const std::string& folder, const std::string& table);

// Writes the table's section from the fields and the database's settings, in the
// database's resolved folder: offsets run on for a delimited table and are the fields'
// own for a fixed one; keys of an earlier, longer field list are dropped; a CharSet
// already there stays. Nothing without fields.
void WriteAsciiSchema(const TVordDatabase& database, const TFieldArray& fields, const std::string& table);

// The fields of the section in `file`, each with its number, type 1, name, width and
// offset, added to `fields`; their names joined by ",".
std::string ReadAsciiSchema(const std::string& file, const std::string& table, TFieldArray& fields);
