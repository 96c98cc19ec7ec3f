#pragma once
// The language module: the designer's user texts and dialog templates in one
// language, a resource module (platform/TModule.h) in the program folder's
// resources/lang folder, named by the module name (LEXRES3.dll reads LEXRES3.txt and
// LEXRES3.dlg, without regard to case). Texts are handed out in Windows-1252, as the
// model holds them.
#include "platform/TModule.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

class TLanguageModule : public TModule {
public:
    // The 26 language codes in their fixed order; English is the first.
    static constexpr std::array<std::string_view, 26> LanguageCodes = {
        "ENG", "SLO", "CRO", "GER", "DAN", "FRA", "ESP", "ITA", "FIN", "DUT", "POR", "CHE", "POL",
        "HUN", "RUS", "GRE", "TUR", "SWE", "HEB", "SVK", "LIT", "CHI", "SCH", "TAI", "KOR", "JAP"};
    // The module of the English texts, the one the default settings name.
    static constexpr std::string_view EnglishModule = "LEXRES3.dll";

    // The module that a "Current Module" setting names: its first six characters
    // followed by "3.dll" (a shorter value is used whole).
    static std::string ModuleName(std::string_view currentModule);
    // The folder of the text tables: resources/lang in the program folder.
    static std::string DefaultFolder();

    // Loads the named module from `folder` (the default folder when empty); null when
    // its table does not exist or cannot be read. Malformed lines and templates are
    // skipped with a trace line each.
    static std::unique_ptr<TLanguageModule> Load(std::string_view moduleName, const std::string& folder = {});
    // A module from table text (and templates text), as Load reads them from files.
    static std::unique_ptr<TLanguageModule> FromText(std::string_view moduleName, std::string_view table,
                                                     std::string_view templates = {});

private:
    explicit TLanguageModule(std::string name) : TModule(std::move(name)) {}
    void TraceProblems() const;
};
