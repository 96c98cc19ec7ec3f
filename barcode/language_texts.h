#pragma once
// The engine's texts and templates by id. The engine's own module is the English
// language module built in; a language module is a text table and its templates
// (platform/TModule.h) in the program folder's resources/lang folder, beside the
// designer's (LXM3_ENG for English, and so on).
#include <string>

class TModule;

// The built-in files of the engine's own module.
extern const char* const EngineOwnTable;
extern const char* const EngineOwnTemplates;

// The engine's own module ("LINUM.DLL"): every text and dialog template in English.
const TModule& EngineOwnModule();

// The engine's own English text of an id, Windows-1252; null when it has none.
const char* EngineOwnText(int id);

// The file of a language module ("LXM3_ENG.DLL") in the folder: its text table,
// "<folder>/resources/lang/LXM3_ENG.txt". Empty for a name that is no module name.
std::string LanguageModulePath(const std::string& folder, const std::string& moduleName);

// "Unknown string %d." with the id.
std::string UnknownStringText(int id);
