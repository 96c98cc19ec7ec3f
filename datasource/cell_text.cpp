/*
 * Turns cell values into text that does not depend on the locale. SerialDateText reduces an Excel
 * serial number to days since 30 December 1899 and seconds of the day, which DateText formats;
 * IsDateFormat tells from the number format whether a cell shows a date or time. The functions
 * keep no state.
 */
#include "cell_text.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstdio>

std::string NumberText(double value) {
    char text[64];
    std::to_chars_result result{};
    // Without the fixed form 1000000 would come out as "1e+06". Negative zero is written as plain
    // 0.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e21)
        result = std::to_chars(text, text + sizeof text, value == 0 ? 0.0 : value, std::chars_format::fixed, 0);
    else
        result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string DateText(int64_t days, int32_t seconds) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (days == 0) return time;
    const QDate date = QDate(1899, 12, 30).addDays(days);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month(), date.day(), date.year());
    return seconds == 0 ? std::string(text) : std::string(text) + " " + time;
}

std::string SerialDateText(double serial, bool date1904) {
    // floor keeps the time part from going negative: -0.25 becomes day -1 and 64800 seconds.
    int64_t days = static_cast<int64_t>(std::floor(serial));
    auto seconds = static_cast<int32_t>(std::llround((serial - static_cast<double>(days)) * 86400.0));
    // Rounding can fill a whole day: 1.999999 gives 86400 seconds, carried into serial day 2 at
    // 00:00:00. The carry precedes the calendar shift, which depends on the final day.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    if (date1904)
        days += 1462;  // 1 January 1904 is day 1462 of the 1900 system
    else if (days >= 1 && days < 61)
        days += 1;  // before March 1900 the 1900 system counts a 29 February that never was
    // Serial 1.5 of the 1900 system arrives as day 2 and 43200 seconds and reads "01/01/1900
    // 12:00:00".
    return DateText(days, seconds);
}

std::string BooleanText(bool value) { return value ? "True" : "False"; }

std::string ErrorText(uint8_t code) {
    switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        case 0x2A: return "#N/A";
        case 0x2B: return "#GETTING_DATA";
        default: return "#N/A";
    }
}

bool IsDateFormat(int formatId, std::string_view code) {
    if ((formatId >= 14 && formatId <= 22) || (formatId >= 45 && formatId <= 47)) return true;
    bool quoted = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // an escaped, spacing or filling character
        } else if (c == '[') {
            const size_t close = code.find(']', i);
            if (close == std::string_view::npos) return false;
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            // [h], [mm], [ss]: elapsed time; anything else is a colour, condition or locale
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
            // Jumping past the bracket keeps the d of [Red] from counting as a day.
            i = close;
        } else if (std::string_view("dmyhsDMYHS").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}
