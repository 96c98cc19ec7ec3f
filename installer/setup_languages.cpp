#include "setup_languages.h"

#include <QLocale>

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
