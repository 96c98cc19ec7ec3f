/*
 * Turns script text and file times into 100-nanosecond counts and back, by way of broken-down
 * Fields that valid() checks in both directions. Text and count hold the same wall-clock digits;
 * the time zone enters just where a count meets a time_t, through localtime_r and mktime. What
 * cannot be converted becomes the zero stamp, or -1 as a time_t, so callers test for these values.
 */
#include "file_stamps.h"

#include "script_values.h"

#include <cstdio>

namespace {

constexpr int64_t kUnitsPerSecond = 10'000'000;
// Days from 1 January 1601 to 1 January 1970.
constexpr int64_t kDaysTo1970 = 134774;

struct Fields {
    int year, month, day, hour, minute, second;
};

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// The range a file time holds as a system time.
bool valid(const Fields& f) {
    return f.year >= 1601 && f.year <= 30827 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
           f.day <= daysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 &&
           f.second >= 0 && f.second <= 59;
}

// Days since 1 January 1601 (the civil-calendar count of proleptic Gregorian days).
int64_t daysSince1601(int year, int month, int day) {
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the end of the counted year. For 1 January 1970: y 1969, era 4, yoe 369, doy 306, doe
    // 135080; 584388 + 135080 - 719468 gives 0, and kDaysTo1970 makes it 134774.
    int64_t y = year - (month <= 2);
    int64_t era = y / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + kDaysTo1970;
}

TFileStamp fromFields(const Fields& f) {
    if (!valid(f)) return {};
    int64_t seconds = daysSince1601(f.year, f.month, f.day) * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
    return {seconds * kUnitsPerSecond};
}

bool toFields(TFileStamp stamp, Fields& f) {
    // Negative stamps are refused here; valid() at the end refuses year 30828, which the largest
    // int64_t can still reach.
    if (stamp.Value <= 0) return false;
    int64_t seconds = stamp.Value / kUnitsPerSecond;
    int64_t days = seconds / 86400 - kDaysTo1970 + 719468;
    int64_t rest = seconds % 86400;
    int64_t era = days / 146097;
    int64_t doe = days - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    f.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    f.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    f.year = static_cast<int>(yoe + era * 400 + (f.month <= 2));
    f.hour = static_cast<int>(rest / 3600);
    f.minute = static_cast<int>(rest / 60 % 60);
    f.second = static_cast<int>(rest % 60);
    return valid(f);
}

int field(std::string_view text, size_t at, size_t length, int def) {
    return static_cast<int>(StrToIntDef(text.substr(at, length), def));
}

}  // namespace

TFileStamp ParseFileStamp(std::string_view text) {
    std::string t = Trim(text);
    // The last field ends at character 19; in a shorter text substr could throw.
    if (t.size() < 19) return {};
    Fields f{field(t, 0, 4, 1997), field(t, 5, 2, 1), field(t, 8, 2, 1),
             field(t, 11, 2, 12),  field(t, 14, 2, 0), field(t, 17, 2, 0)};
    // File times on FAT volumes count in steps of two seconds.
    if (f.second % 2 != 0) --f.second;
    return fromFields(f);
}

std::string FormatFileStamp(TFileStamp stamp) {
    if (stamp.IsZero()) return {};
    Fields f{};
    if (!toFields(stamp, f)) return "1997-01-01 12:00:00";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return text;
}

int CompareFileStamps(TFileStamp a, TFileStamp b) {
    // Exactly two seconds still counts as equal. Equality does not carry over: 0 s equals 2 s and
    // 2 s equals 4 s, yet 0 s is less than 4 s, so this cannot serve as a sort order.
    int64_t difference = a.Value - b.Value;
    if (difference > 2 * kUnitsPerSecond) return 1;
    if (difference < -2 * kUnitsPerSecond) return -1;
    return 0;
}

bool SameFileStamp(TFileStamp a, TFileStamp b) { return CompareFileStamps(a, b) == 0; }

void ClearFileStamp(TFileStamp& stamp) { stamp.Value = 0; }

TFileStamp StampFromFileTime(std::time_t time) {
    std::tm local{};
    if (!localtime_r(&time, &local)) return {};
    // A leap second arrives as 60, which valid() would refuse, so it is lowered to 59.
    return fromFields({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec > 59 ? 59 : local.tm_sec});
}

std::time_t FileTimeFromStamp(TFileStamp stamp) {
    Fields f{};
    if (!toFields(stamp, f)) return -1;
    std::tm local{};
    local.tm_year = f.year - 1900;
    local.tm_mon = f.month - 1;
    local.tm_mday = f.day;
    local.tm_hour = f.hour;
    local.tm_min = f.minute;
    local.tm_sec = f.second;
    // -1 lets mktime decide whether daylight saving time applied then.
    local.tm_isdst = -1;
    return std::mktime(&local);
}
