#include "variables/TIntlSettings.h"

#include "platform/nocase.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "variables/clock.h"
#include "variables/datenames.h"
#include "variables/textnumbers.h"

#include <QDate>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

constexpr int DatePictureChars = 29;

std::string Cut(std::string_view text, size_t max) { return std::string(text.substr(0, max)); }

std::string ReadIntl(const char* key, const char* defaultValue, uint32_t maxChars) {
    std::string buffer(maxChars + 1, '\0');
    const uint32_t n = GetProfileString("Intl", key, defaultValue, buffer.data(), maxChars + 1);
    buffer.resize(n);
    return buffer;
}

bool IsDateLetter(char c) {
    switch (c) {
    case 'D': case 'J': case 'M': case 'W': case 'Y':
    case 'd': case 'j': case 'm': case 'w': case 'y':
        return true;
    default:
        return false;
    }
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Printf(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

int FullYear(int year) {
    if (year >= 0 && year < 100) return year >= 80 ? 1900 + year : 2000 + year;
    return year;
}

std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// One run of a repeated date letter written for the date.
std::string DateToken(char letter, size_t count, int day, int month, int year, int dayOfYear, int week) {
    const QDate date(year, month, day);
    const int weekday = date.isValid() ? date.dayOfWeek() : 0;
    switch (letter) {
    case 'D':
        if (count == 1) return Printf("%d", day);
        if (count == 2) return Printf("%02d", day);
        if (count == 3) return DayName(weekday, false);
        if (count == 4) return DayName(weekday, true);
        return {};
    case 'M':
        if (count == 1) return Printf("%d", month);
        if (count == 2) return Printf("%02d", month);
        if (count == 3) return MonthName(month, false);
        if (count == 4) return MonthName(month, true);
        return {};
    case 'Y':
        if (count == 2) return Printf("%02d", ((year % 100) + 100) % 100);
        if (count == 4) return Printf("%04d", year);
        return {};
    case 'J':
        if (count == 1) return Printf("%d", dayOfYear);
        if (count == 2) return Printf("%02d", dayOfYear);
        if (count == 3) return Printf("%03d", dayOfYear);
        return {};
    case 'W':
        if (count == 1) return Printf("%d", week);
        if (count == 2) return Printf("%02d", week);
        return {};
    default:
        return {};
    }
}

// The longest text DateToken writes for the run: names at their longest, numbers at
// their widest (days of the year have three digits, years four).
size_t DateTokenWidth(char letter, size_t count) {
    const auto longest = [](std::string (*name)(int, bool), int last, bool full) {
        size_t width = 0;
        for (int i = 1; i <= last; ++i) width = std::max(width, name(i, full).size());
        return width;
    };
    switch (letter) {
        case 'D': return count <= 2 ? 2 : count <= 4 ? longest(DayName, 7, count == 4) : 0;
        case 'M': return count <= 2 ? 2 : count <= 4 ? longest(MonthName, 12, count == 4) : 0;
        case 'Y': return count == 2 || count == 4 ? count : 0;
        case 'J': return count <= 3 ? 3 : 0;
        case 'W': return count <= 2 ? 2 : 0;
        default: return 0;
    }
}

// Walks a normalised date picture: token(letter, count) for every run of one repeated
// date letter, literal(c) for every other character.
template <class Token, class Literal>
void WalkDatePicture(const std::string& picture, Token&& token, Literal&& literal) {
    size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (!IsDateLetter(c)) {
            literal(c);
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        token(c, run);
        i += run;
    }
}

}  // namespace

TIntlSettings::TIntlSettings(int source)
    : datePicture_("MM/DD/YY"), timeSeparator_(":"), am_("AM"), pm_("PM"), thousands_(","), decimal_("."),
      currencySymbol_("$") {
    if (source == FromWinIni) LoadFromWinIni();
}

void TIntlSettings::LoadFromWinIni() {
    NormalizeDatePicture(ReadIntl("sShortDate", "DD.MM.YY", DatePictureChars));
    // The stored picture is upper-cased as a whole, not only its date letters.
    std::transform(datePicture_.begin(), datePicture_.end(), datePicture_.begin(), Upper);
    twentyFour_ = GetProfileInt("Intl", "iTime", 0);
    timeSeparator_ = ReadIntl("sTime", ":", 2);
    am_ = ReadIntl("s1159", "AM", 4);
    pm_ = ReadIntl("s2359", "PM", 4);
    hourLeadingZero_ = GetProfileInt("Intl", "iTLZero", 0);
    thousands_ = ReadIntl("sThousand", ",", 4);
    decimal_ = ReadIntl("sDecimal", ".", 4);
    decimals_ = GetProfileInt("Intl", "iDigits", 2);
    leadingZero_ = GetProfileInt("Intl", "iLzero", 0);
    currencyPlacement_ = GetProfileInt("Intl", "iCurrency", 0);
    negativeCurrency_ = GetProfileInt("Intl", "iNegCurr", 0);
    currencySymbol_ = ReadIntl("sCurrency", "", 4);
    currencyDecimals_ = GetProfileInt("Intl", "iCurrDigits", 2);
    seconds_ = 1;
}

void TIntlSettings::GetCurrencyFormat(int& placement, std::string& symbol, int& decimals, int& negative) const {
    placement = currencyPlacement_;
    symbol = currencySymbol_;
    decimals = currencyDecimals_;
    negative = negativeCurrency_;
}

void TIntlSettings::GetNumberFormat(std::string& thousands, std::string& decimal, int& decimals,
                                    int& leadingZero) const {
    thousands = thousands_;
    decimal = decimal_;
    decimals = decimals_;
    leadingZero = leadingZero_;
}

void TIntlSettings::SetNumberFormat(std::string_view thousands, std::string_view decimal, int decimals,
                                    int leadingZero) {
    thousands_ = Cut(thousands, 4);
    decimal_ = Cut(decimal, 4);
    decimals_ = decimals;
    leadingZero_ = leadingZero;
}

void TIntlSettings::SetTimeFormat(int twentyFour, std::string_view separator, std::string_view am,
                                  std::string_view pm, int leadingZero, int seconds) {
    twentyFour_ = twentyFour;
    timeSeparator_ = Cut(separator, 2);
    am_ = Cut(am, 4);
    pm_ = Cut(pm, 4);
    hourLeadingZero_ = leadingZero;
    seconds_ = seconds;
}

void TIntlSettings::NormalizeDatePicture(std::string_view picture) {
    datePicture_ = Cut(picture, DatePictureChars);
    for (char& c : datePicture_) {
        if (IsDateLetter(c)) c = Upper(c);
    }
}

int TIntlSettings::FormatNumber(std::string& out, double x, int decimals, bool withSign) const {
    out.clear();
    int places = decimals == -1 ? decimals_ : decimals;
    // A picture text can ask for any number of decimals; printf has no use beyond this.
    places = std::clamp(places, 0, 340);
    const double magnitude = std::isfinite(x) ? std::fabs(x) : 0.0;
    std::string s = platform::FormatFixed(magnitude, places);
    const size_t point = s.find('.');
    // Numbers that round to below 1 lose their zero before the point; testing the
    // rounded text (not |x| < 1) keeps 0.999 from being written as .00.
    if (!leadingZero_ && s.compare(0, point == std::string::npos ? s.size() : point, "0") == 0) {
        if (point == std::string::npos) return 0;
        s.erase(0, point);
    }
    const size_t intEnd = s.find('.');
    std::string fraction;
    if (intEnd != std::string::npos) fraction = decimal_ + s.substr(intEnd + 1);
    const std::string digits = s.substr(0, intEnd);
    std::string integer;
    for (size_t i = 0; i < digits.size(); ++i) {
        integer += digits[i];
        const size_t following = digits.size() - i - 1;
        if (following > 0 && following % 3 == 0) integer += thousands_;
    }
    out = integer + fraction;
    if (withSign && x < 0) out.insert(0, "-");
    return x >= 0 ? 1 : -1;
}

int TIntlSettings::ParseNumber(std::string_view text, double& x) const {
    const bool negative = text.find('-') != std::string_view::npos || text.find('(') != std::string_view::npos;
    std::string kept;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] >= '0' && text[i] <= '9') {
            kept += text[i++];
        } else if (!decimal_.empty() && text.substr(i, decimal_.size()) == decimal_) {
            kept += '.';
            i += decimal_.size();
        } else {
            ++i;
        }
    }
    x = platform::ParseDouble(kept);
    if (negative) x = -x;
    return 0;
}

void TIntlSettings::BuildTimePicture(std::string& out, bool withSeconds) const {
    const std::string ampm = (!am_.empty() && !pm_.empty()) ? "{" + am_ + "," + pm_ + "}" : std::string();
    std::string hours;
    if (twentyFour_) {
        hours = hourLeadingZero_ ? "HH" : "H";
    } else {
        hours = hourLeadingZero_ ? "hh" : "h";
    }
    out = hours + timeSeparator_ + "mm";
    if (withSeconds) out += timeSeparator_ + "ss";
    out += ampm;
}

int TIntlSettings::FormatDate(std::string& out, int day, int month, int year, int dayOfYear, int week) const {
    TIntlSettings normalized(*this);
    normalized.NormalizeDatePicture(datePicture_);
    year = FullYear(year);
    out.clear();
    WalkDatePicture(
        normalized.datePicture_,
        [&](char letter, size_t count) { out += DateToken(letter, count, day, month, year, dayOfYear, week); },
        [&](char c) { out += c; });
    return 0;
}

int TIntlSettings::GetMaxDateLength() const {
    TIntlSettings normalized(*this);
    normalized.NormalizeDatePicture(datePicture_);
    size_t width = 0;
    WalkDatePicture(
        normalized.datePicture_, [&](char letter, size_t count) { width += DateTokenWidth(letter, count); },
        [&](char) { ++width; });
    return static_cast<int>(width);
}

int TIntlSettings::ParseDate(std::string_view text, int& day, int& month, int& year) const {
    // Every run of other characters separates the numbers, so a picture with blanks
    // ("DD. MM. YY") reads its own output back.
    std::vector<int> numbers = DigitRuns(text, 3);
    numbers.resize(3, -1);

    // The parts stand in the order of the first D, M and Y of the picture.
    const std::string_view picture = std::string_view(datePicture_).substr(0, 19);
    struct Part {
        size_t position;
        int* target;
        char letter;
    };
    std::vector<Part> parts;
    for (const char letter : {'D', 'M', 'Y'}) {
        const size_t at = picture.find(letter);
        int* target = letter == 'D' ? &day : letter == 'M' ? &month : &year;
        if (at != std::string_view::npos) parts.push_back({at, target, letter});
    }
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.position < b.position; });

    const QDate today = ClockToday();
    day = 1;
    month = 1;
    year = 0;
    for (size_t n = 0; n < parts.size(); ++n) {
        int value = numbers[n];
        const char letter = parts[n].letter;
        if (value < 0) {
            value = letter == 'D' ? today.day() : letter == 'M' ? today.month() : today.year();
        } else if (letter == 'Y' && value < 100) {
            value = FullYear(value);
        }
        *parts[n].target = value;
    }
    if (day == 0) day = today.day();
    if (month == 0) month = today.month();
    if (year == 0) year = today.year();
    return 0;
}

int TIntlSettings::FormatTime(std::string& out, int hour, int minute, int second) const {
    std::string suffix;
    int shown = hour;
    if (twentyFour_) {
        if (!pm_.empty()) suffix = " " + pm_;
    } else {
        // A 12-hour clock has no hour 0: the hour after midnight is 12 AM, as noon is 12 PM.
        shown = hour % 12 == 0 ? 12 : hour % 12;
        const std::string& mark = hour >= 0 && hour < 12 ? am_ : pm_;
        if (!mark.empty()) suffix = " " + mark;
    }
    char buffer[96];
    const char* hourFormat = hourLeadingZero_ ? "%02d" : "%d";
    int n = std::snprintf(buffer, sizeof buffer, hourFormat, shown);
    if (seconds_) {
        std::snprintf(buffer + n, sizeof buffer - n, "%s%02d%s%02d", timeSeparator_.c_str(), minute,
                      timeSeparator_.c_str(), second);
    } else {
        std::snprintf(buffer + n, sizeof buffer - n, "%s%02d", timeSeparator_.c_str(), minute);
    }
    out = std::string(buffer) + suffix;
    return 0;
}

int TIntlSettings::ParseTime(std::string_view text, int& hour, int& minute, int& second) const {
    size_t end = text.size();
    while (end > 0 && (text[end - 1] < '0' || text[end - 1] > '9')) --end;
    const std::vector<int> numbers = DigitRuns(text.substr(0, end), 3);
    if (numbers.size() > 0) hour = numbers[0];
    if (numbers.size() > 1) minute = numbers[1];
    if (numbers.size() > 2) second = numbers[2];
    // A 24-hour clock writes its PM text after every time, so there it says nothing.
    if (twentyFour_) return 0;
    // The mark is what follows the last digit. The clock's own texts are marks whatever
    // letters they hold ("nach" holds an 'a' and is after noon); any other mark is before
    // noon when it holds an 'a'. Without a letter there is no mark, and the time is read as
    // a 24-hour time: 21:15 is in the evening and 09:30 in the morning.
    const std::string_view tail = text.substr(end);
    const std::string mark = Trimmed(tail);
    bool am;
    if (!mark.empty() && platform::EqualNoCase(mark, am_)) {
        am = true;
    } else if (!mark.empty() && platform::EqualNoCase(mark, pm_)) {
        am = false;
    } else if (std::any_of(tail.begin(), tail.end(),
                           [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) {
        am = tail.find_first_of("Aa") != std::string_view::npos;
    } else {
        return 0;
    }
    if (am) {
        // 12:30 AM is half past midnight; 0:30 AM, as older labels wrote it, too.
        if (hour == 12) hour = 0;
        // 21:15 AM is no time of the day.
        return hour > 12 ? -1 : 0;
    }
    if (hour >= 0 && hour < 12) hour += 12;
    return 0;
}
