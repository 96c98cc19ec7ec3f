/*
 * Decides which language the installation runs in. ReadLanguages loads the script's languages,
 * then prefers the language recorded by an earlier installation, and otherwise takes the LANG
 * switch or the user's locale. A code is accepted only if the script's [Languages] section has a
 * non-empty value for it. The result goes into the engine's CurrentLanguage, which keeps its
 * former value when no candidate passes. Locale names reach a table row by way of numeric language
 * identifiers.
 */
#include "setup_languages.h"

#include "TScriptIni.h"
#include "install_engine.h"
#include "install_script.h"
#include "script_values.h"

#include <QLocale>

#include <cstdlib>

// A row's position is the number the LANG switch takes, counted from 0, so inserting or moving
// rows changes what existing command lines select: LANG=3 is GER.
const std::array<TSetupLanguage, 26> SetupLanguages = {{
    {"ENG", 0x0409, 0, "en_US"},  {"SLO", 0x0424, 1, "sl_SI"},  {"CRO", 0x041A, 2, "hr_HR"},
    {"GER", 0x0407, 3, "de_DE"},  {"DAN", 0x0406, 4, "da_DK"},  {"FRA", 0x040C, 7, "fr_FR"},
    {"ESP", 0x040A, 6, "es_ES"},  {"ITA", 0x0410, 8, "it_IT"},  {"FIN", 0x040B, 10, "fi_FI"},
    {"DUT", 0x0413, 0, "nl_NL"},  {"POR", 0x0416, 0, "pt_BR"},  {"CHE", 0x0405, 0, "cs_CZ"},
    {"POL", 0x0415, 11, "pl_PL"}, {"HUN", 0x040E, 9, "hu_HU"},  {"RUS", 0x0419, 5, "ru_RU"},
    {"GRE", 0x0408, 0, "el_GR"},  {"TUR", 0x041F, 0, "tr_TR"},  {"SWE", 0x041D, 0, "sv_SE"},
    {"HEB", 0x040D, 0, "he_IL"},  {"SVK", 0x041B, 12, "sk_SK"}, {"LIT", 0x0427, 13, "lt_LT"},
    {"CHI", 0x0404, 14, "zh_TW"}, {"SCH", 0x0804, 15, "zh_CN"}, {"TAI", 0x041E, 0, "th_TH"},
    {"KOR", 0x0412, 0, "ko_KR"},  {"JAP", 0x0411, 0, "ja_JP"},
}};

// Builds the name from the row's locale with Qt's English names, so 0x0407 gives "German
// (Germany)". An identifier without a row gives an empty text.
std::string LanguageDisplayName(uint16_t languageId) {
    for (const TSetupLanguage& language : SetupLanguages) {
        if (language.LanguageId != languageId) continue;
        QLocale locale(QString::fromLatin1(language.Locale));
        return (QLocale::languageToString(locale.language()) + " (" + QLocale::territoryToString(locale.territory()) +
                ")")
            .toStdString();
    }
    return {};
}

namespace {

// Locale names and the identifiers of their languages; a language's first row is the
// one its name alone gives.
struct TLocaleId {
    const char* Name;
    uint16_t LanguageId;
};
// Within a language the order matters: de_DE must stay ahead of de_CH, since a plain "de" or an
// unlisted German region takes the first match.
constexpr TLocaleId kLocaleIds[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_IE", 0x1809}, {"sl_SI", 0x0424},
    {"hr_HR", 0x041A}, {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007}, {"da_DK", 0x0406},
    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"es_ES", 0x0C0A}, {"es_MX", 0x080A},
    {"es_AR", 0x2C0A}, {"it_IT", 0x0410}, {"it_CH", 0x0810}, {"fi_FI", 0x040B}, {"nl_NL", 0x0413}, {"nl_BE", 0x0813},
    {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"cs_CZ", 0x0405}, {"pl_PL", 0x0415}, {"hu_HU", 0x040E}, {"ru_RU", 0x0419},
    {"el_GR", 0x0408}, {"tr_TR", 0x041F}, {"sv_SE", 0x041D}, {"sv_FI", 0x081D}, {"he_IL", 0x040D}, {"sk_SK", 0x041B},
    {"lt_LT", 0x0427}, {"zh_TW", 0x0404}, {"zh_CN", 0x0804}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"th_TH", 0x041E},
    {"ko_KR", 0x0412}, {"ja_JP", 0x0411},
};
constexpr uint16_t kEnglishUS = 0x0409;

// "de_CH.UTF-8@euro" gives "de_CH".
std::string localeName(const char* value) {
    std::string name = value ? value : "";
    return name.substr(0, name.find_first_of(".@"));
}

// The first row with the identifier; else the first row of its primary language (low
// 10 bits) with sublanguage 1.
const TSetupLanguage* rowOfLanguageId(uint16_t id) {
    for (const TSetupLanguage& language : SetupLanguages)
        if (language.LanguageId == id) return &language;
    // For 0x0807 (de_CH) no row is equal; its low 10 bits are 7, as in 0x0407, whose upper bits
    // are 1, so GER is found. Testing for sublanguage 1 also sends 0x0C04 (zh_HK) to CHI rather
    // than SCH.
    for (const TSetupLanguage& language : SetupLanguages)
        if ((language.LanguageId & 0x3FF) == (id & 0x3FF) && (language.LanguageId >> 10) == 1) return &language;
    return nullptr;
}

// The [Languages] value of a code.
std::string languageValue(const std::string& code) {
    const TScriptIni* script = GetScriptIni();
    // Without a loaded script the value is empty, so ReadLanguages rejects the code.
    return script ? script->ReadString("Languages", code, "") : std::string();
}

}  // namespace

// Takes the first variable that is not empty, tries the full locale name and then the language
// alone. "de_LI" has no row and falls back to de_DE; "C" matches nothing and gives US English.
uint16_t UserDefaultLanguageId() {
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = localeName(std::getenv(variable));
        if (!name.empty()) break;
    }
    for (const TLocaleId& entry : kLocaleIds)
        if (name == entry.Name) return entry.LanguageId;
    const std::string language = name.substr(0, name.find('_'));
    for (const TLocaleId& entry : kLocaleIds)
        if (std::string(entry.Name).starts_with(language + "_")) return entry.LanguageId;
    return kEnglishUS;
}

// Returns 0 when nothing was chosen, 1 for the user's locale and 2 for the LANG switch, which
// overrides the locale.
int ChooseSetupLanguage(std::string& code) {
    int result = 0;
    if (const TSetupLanguage* row = rowOfLanguageId(UserDefaultLanguageId())) {
        code = row->Code;
        result = 1;
    }
    if (int index = FindSwitch("LANG"); index > 0) {
        // FindSwitch counts positions from 1, the parameter vector from 0.
        const std::string& parameter = Engine().Parameters[static_cast<size_t>(index - 1)];
        const size_t equals = parameter.find('=');
        const int64_t row = equals == std::string::npos ? -1 : StrToIntDef(parameter.substr(equals + 1), -1);
        // A missing, non-numeric or out-of-range number leaves the locale's choice and its result
        // of 1 in place.
        if (row >= 0 && row < static_cast<int64_t>(SetupLanguages.size())) {
            code = SetupLanguages[static_cast<size_t>(row)].Code;
            result = 2;
        }
    }
    return result;
}

// Looks for the first FIRSTINSTALL action in the main section; its first parameter names the
// registry key whose LANGUAGE value holds the code. Without such an action the engine's current
// language is the answer.
bool QueryInstalledLanguage(std::string& code) {
    const TInstallEngine& e = Engine();
    const TScriptIni* script = GetScriptIni();
    if (!script) return false;
    const int64_t count = script->ReadInteger(e.MainSection, "NOACTIONS", 0);
    for (int64_t i = 1; i <= count; ++i) {
        const std::string action = Trim(script->ReadString(e.MainSection, "ACTION" + std::to_string(i), ""));
        if (!UpperCase(action).starts_with("FIRSTINSTALL")) continue;
        std::vector<std::string> params;
        // A malformed FIRSTINSTALL ends the search with false; later actions are not tried.
        if (!ParseParam(action, params) || params.empty()) return false;
        return ReadRegistryString(params[0], "LANGUAGE", code);
    }
    code = e.CurrentLanguage;
    return true;
}

void ReadLanguages() {
    TInstallEngine& e = Engine();
    LoadScriptLanguages();
    std::string code;
    // Returning here means the LANG switch is not looked at and LanguageForced stays as it was.
    if (QueryInstalledLanguage(code) && !languageValue(code).empty()) {
        e.CurrentLanguage = code;
        return;
    }
    const int chosen = ChooseSetupLanguage(code);
    if (chosen != 0 && !languageValue(code).empty()) {
        e.CurrentLanguage = code;
        // Set only together with an accepted code, and true only when it came from the switch.
        e.LanguageForced = chosen == 2;
    }
}
