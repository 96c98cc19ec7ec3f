#pragma once
// Month and day names for written dates. They come from a fixed table in one
// configured language (English unless set otherwise), never from the host's
// locale, and are handed out in the model's code page (Windows-1252).
#include <string>
#include <string_view>

// One of the language module's codes ("ENG", "GER", "FRA", ...); an unknown code
// keeps English.
void SetDateNameLanguage(std::string_view languageCode);
std::string DateNameLanguage();

// month 1 to 12; weekday 1 (Monday) to 7 (Sunday). Out of range gives an empty text.
std::string MonthName(int month, bool full);
std::string DayName(int weekday, bool full);
