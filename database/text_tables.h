#pragma once
// The text tables of the engine's text driver ("ASCIIDRV"): a file of the database's
// folder read by its schema file into the engine's tables in memory, where the cursor
// and queries read it.
#include <cstdint>
#include <string>
#include <vector>

class TVordDatabase;

// A delimited table (FileType VARYING in the schema, or no schema and the database
// delimited) has a column per schema field, or Field1, Field2... without schema fields;
// a fixed-width one has one column, "Line", holding the whole line, which the cursor
// cuts by its layout. Lines keep the characters their file holds (UTF-8 or Windows-1252);
// an empty last line is no record.
uint16_t LoadTextTable(const TVordDatabase& database, const std::string& table);

// The columns a delimited table has as LoadTextTable reads it, without reading it into
// the engine: none for a fixed-width table or a file that cannot be read.
std::vector<std::string> TextTableColumns(const TVordDatabase& database, const std::string& table);
