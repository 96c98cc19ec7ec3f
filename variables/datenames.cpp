#include "variables/datenames.h"

#include "platform/codepage.h"

#include <QLocale>

#include <array>
#include <utility>

namespace {

constexpr std::array<const char*, 12> EnglishMonths = {"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};
constexpr std::array<const char*, 7> EnglishDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                    "Friday", "Saturday", "Sunday"};

// The language module's codes and the languages of Qt's built-in (CLDR) tables.
constexpr std::array<std::pair<std::string_view, QLocale::Language>, 26> Languages = {{
    {"ENG", QLocale::English},   {"SLO", QLocale::Slovenian},  {"CRO", QLocale::Croatian},
    {"GER", QLocale::German},    {"DAN", QLocale::Danish},     {"FRA", QLocale::French},
    {"ESP", QLocale::Spanish},   {"ITA", QLocale::Italian},    {"FIN", QLocale::Finnish},
    {"DUT", QLocale::Dutch},     {"POR", QLocale::Portuguese}, {"CHE", QLocale::Czech},
    {"POL", QLocale::Polish},    {"HUN", QLocale::Hungarian},  {"RUS", QLocale::Russian},
    {"GRE", QLocale::Greek},     {"TUR", QLocale::Turkish},    {"SWE", QLocale::Swedish},
    {"HEB", QLocale::Hebrew},    {"SVK", QLocale::Slovak},     {"LIT", QLocale::Lithuanian},
    {"CHI", QLocale::Chinese},   {"SCH", QLocale::Chinese},    {"TAI", QLocale::Thai},
    {"KOR", QLocale::Korean},    {"JAP", QLocale::Japanese},
}};

struct NameLanguage {
    std::string code = "ENG";
    QLocale::Language language = QLocale::English;
};

NameLanguage& Current() {
    static NameLanguage current;
    return current;
}

// English comes from our own table so that its names never change with Qt's data.
std::string EnglishName(const char* name, bool full) {
    std::string text(name);
    return full ? text : text.substr(0, 3);
}

}  // namespace

void SetDateNameLanguage(std::string_view languageCode) {
    for (const auto& [code, language] : Languages) {
        if (code == languageCode) {
            Current() = {std::string(code), language};
            return;
        }
    }
    Current() = {};
}

std::string DateNameLanguage() { return Current().code; }

std::string MonthName(int month, bool full) {
    if (month < 1 || month > 12) return {};
    if (Current().language == QLocale::English) return EnglishName(EnglishMonths[month - 1], full);
    const QLocale locale(Current().language);
    return platform::UnicodeToAnsi(locale.monthName(month, full ? QLocale::LongFormat : QLocale::ShortFormat));
}

std::string DayName(int weekday, bool full) {
    if (weekday < 1 || weekday > 7) return {};
    if (Current().language == QLocale::English) return EnglishName(EnglishDays[weekday - 1], full);
    const QLocale locale(Current().language);
    return platform::UnicodeToAnsi(locale.dayName(weekday, full ? QLocale::LongFormat : QLocale::ShortFormat));
}
