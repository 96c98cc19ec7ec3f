#pragma once
// The engine's texts by id. The engine's own module holds the English texts of the
// symbology names and the dialog; a language module is a text table in the program
// folder's resources (LXM3_ENG for English, and so on), one "id=text" a line in UTF-8,
// ';' starting a comment line.
#include <map>
#include <string>

// The engine's own English text of an id, Windows-1252; null when it has none.
const char* EngineOwnText(int id);

// The file of a language module ("LXM3_ENG.DLL") in the folder: its text table,
// "<folder>/resources/LXM3_ENG.txt". Empty for a name that is no module name.
std::string LanguageModulePath(const std::string& folder, const std::string& moduleName);

// Reads a text table into id -> Windows-1252 text; false when the file cannot be read.
bool LoadTextTable(const std::string& path, std::map<int, std::string>& texts);

// "Unknown string %d." with the id.
std::string UnknownStringText(int id);
