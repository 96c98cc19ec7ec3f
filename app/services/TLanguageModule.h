#pragma once
// The language module: the designer's user texts in one language, by number.
//
// A module is a text table (platform/text_table.h) in the program folder's
// resources/lang folder, named by the module name (LEXRES3.dll reads LEXRES3.txt,
// without regard to case). Texts are handed out in Windows-1252, as the model holds them.
#include "platform/text_table.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class TLanguageModule {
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
    // its table does not exist or cannot be read. Malformed lines are skipped with a
    // trace line.
    static std::unique_ptr<TLanguageModule> Load(std::string_view moduleName, const std::string& folder = {});
    // A module from table text, as Load reads it from a file.
    static std::unique_ptr<TLanguageModule> FromText(std::string_view moduleName, std::string_view table);

    const std::string& Name() const { return name_; }
    // The text with that id; null when the module has none or an empty one.
    const std::string* GetString(int id) const;
    // The text of a dialog's control (control 0: the dialog's caption).
    std::optional<std::string> GetDialogText(int dialogId, int controlId) const;

private:
    explicit TLanguageModule(std::string name) : name_(std::move(name)) {}
    // Malformed lines of the table leave a trace line each.
    static std::unique_ptr<TLanguageModule> FromTable(std::string_view moduleName, platform::TextTable table);

    std::string name_;
    std::map<int, std::string> strings_;
    std::map<std::pair<int, int>, std::string> dialogTexts_;
};
