#include "VarsTestSupport.h"
#include "platform/profile.h"
#include "variables/TIntlSettings.h"
#include "variables/datenames.h"

#include <string>

namespace {

class IntlTest : public VarsTest {};

TEST_F(IntlTest, BuiltInValuesFormatNumbers) {
    TIntlSettings intl;
    std::string out;
    EXPECT_EQ(intl.FormatNumber(out, -1234567.891, -1, true), -1);
    EXPECT_EQ(out, "-1,234,567.89");
    EXPECT_EQ(intl.FormatNumber(out, 1000, 0, true), 1);
    EXPECT_EQ(out, "1,000");
}

TEST_F(IntlTest, SeparatorsOfSeveralCharactersAndCommaDecimals) {
    TIntlSettings intl;
    intl.SetNumberFormat(". ", ",", 2, 1);
    std::string out;
    intl.FormatNumber(out, 1234567.5, -1, true);
    EXPECT_EQ(out, "1. 234. 567,50");
    double x = 0;
    intl.ParseNumber("1,5", x);
    EXPECT_DOUBLE_EQ(x, 1.5);
    intl.SetNumberFormat(".", ",", 2, 1);
    intl.ParseNumber("(1.234,50)", x);
    EXPECT_DOUBLE_EQ(x, -1234.5);
}

TEST_F(IntlTest, WithoutLeadingZeroOnlyNumbersThatRoundBelowOneLoseTheirZero) {
    TIntlSettings intl;
    intl.SetNumberFormat(",", ".", 2, 0);
    std::string out;
    intl.FormatNumber(out, 0.4, -1, true);
    EXPECT_EQ(out, ".40");
    EXPECT_EQ(intl.FormatNumber(out, 0.4, 0, true), 0);
    EXPECT_EQ(out, "");
    intl.FormatNumber(out, 0.999, -1, true);
    EXPECT_EQ(out, "1.00");
    intl.FormatNumber(out, 0.6, 0, true);
    EXPECT_EQ(out, "1");
}

TEST_F(IntlTest, FormatsDatesByPicture) {
    struct Case {
        const char* picture;
        int day, month, year, dayOfYear, week;
        const char* expected;
    };
    const Case cases[] = {
        {"DD.MM.YYYY", 5, 3, 2024, 65, 10, "05.03.2024"},
        {"D. MMMM YY", 5, 3, 2024, 65, 10, "5. March 24"},
        {"dddd d mmm yy", 5, 3, 2024, 65, 10, "Tuesday 5 Mar 24"},
        {"JJJ/YY", 29, 2, 2024, 60, 9, "060/24"},
        {"W-WW", 5, 3, 2024, 65, 7, "7-07"},
        {"Y|YYY|DDDDD", 5, 3, 2024, 65, 10, "||"},
        {"DD/MM/YYYY", 1, 1, 85, 1, 1, "01/01/1985"},
        {"DD/MM/YYYY", 1, 1, 5, 1, 1, "01/01/2005"},
    };
    for (const Case& c : cases) {
        TIntlSettings intl;
        intl.NormalizeDatePicture(c.picture);
        std::string out;
        intl.FormatDate(out, c.day, c.month, c.year, c.dayOfYear, c.week);
        EXPECT_EQ(out, c.expected) << c.picture;
    }
}

TEST_F(IntlTest, NamesComeFromTheConfiguredLanguageNotTheHost) {
    TIntlSettings intl;
    intl.NormalizeDatePicture("DDDD MMMM");
    std::string out;
    intl.FormatDate(out, 5, 3, 2024, 65, 10);
    EXPECT_EQ(out, "Tuesday March");
    SetDateNameLanguage("GER");
    intl.FormatDate(out, 5, 3, 2024, 65, 10);
    SetDateNameLanguage("ENG");
    EXPECT_EQ(out, "Dienstag M\xE4rz");  // converted to Windows-1252
}

TEST_F(IntlTest, ParsesDatesInThePictureOrder) {
    struct Case {
        const char* picture;
        const char* text;
        int day, month, year;
    };
    const Case cases[] = {
        {"DD.MM.YY", "7.3.24", 7, 3, 2024},
        {"DD.MM.YY", "7.3", 7, 3, 2030},
        {"DD.MM.YY", "", 5, 3, 2030},
        {"DD.MM.YY", "1.2.85", 1, 2, 1985},
        {"MM/DD/YYYY", "12-31-1999", 31, 12, 1999},
        {"YYYY-MM-DD", "2024-1-2", 2, 1, 2024},
        {"DD. MM. YYYY", "07. 03. 2024", 7, 3, 2024},
        {"DD.MM.YY", " 7.3.24", 7, 3, 2024},
        {"JJJ", "17.8.1999", 1, 1, 2030},
        {"DD.MM.YY", "0.0.0", 5, 3, 2000},
        {"DD.MM.YYYY", "99999999999.1.2024", 2147483647, 1, 2024},
    };
    for (const Case& c : cases) {
        TIntlSettings intl;
        intl.NormalizeDatePicture(c.picture);
        int day = -7, month = -7, year = -7;
        intl.ParseDate(c.text, day, month, year);
        EXPECT_EQ(day, c.day) << c.picture << " " << c.text;
        EXPECT_EQ(month, c.month) << c.picture << " " << c.text;
        EXPECT_EQ(year, c.year) << c.picture << " " << c.text;
    }
}

TEST_F(IntlTest, TimesInTwelveAndTwentyFourHourForm) {
    TIntlSettings intl;
    std::string out;
    intl.SetTimeFormat(1, ":", "", "", 1, 1);
    intl.FormatTime(out, 14, 5, 9);
    EXPECT_EQ(out, "14:05:09");
    intl.SetTimeFormat(0, ":", "AM", "PM", 0, 1);
    intl.FormatTime(out, 14, 5, 9);
    EXPECT_EQ(out, "2:05:09 PM");
    intl.FormatTime(out, 0, 5, 9);
    EXPECT_EQ(out, "12:05:09 AM");
    intl.FormatTime(out, 12, 0, 0);
    EXPECT_EQ(out, "12:00:00 PM");
    intl.BuildTimePicture(out, true);
    EXPECT_EQ(out, "h:mm:ss{AM,PM}");
    intl.SetTimeFormat(0, ":", "", "", 1, 0);
    intl.FormatTime(out, 0, 12, 0);
    EXPECT_EQ(out, "12:12");
    intl.SetTimeFormat(1, ".", "", "", 1, 0);
    intl.BuildTimePicture(out, false);
    EXPECT_EQ(out, "HH.mm");
}

// A time without a mark is a 24-hour time, on any clock; on a 12-hour clock a mark
// decides, and the clock's own texts are marks whatever letters they hold. A mark that
// contradicts the hour makes the text no time of the clock.
TEST_F(IntlTest, ReadsTwelveHourTimes) {
    struct Case {
        const char *am, *pm, *text;
        int hour, minute, result;
    };
    const Case cases[] = {
        {"AM", "PM", "2:05 PM", 14, 5, 0},
        {"AM", "PM", "12:30 PM", 12, 30, 0},
        {"AM", "PM", "12:30 AM", 0, 30, 0},
        {"AM", "PM", "0:30 AM", 0, 30, 0},
        {"AM", "PM", "9:15 am", 9, 15, 0},
        {"AM", "PM", "9:15 a.m.", 9, 15, 0},
        {"AM", "PM", "9:15PM", 21, 15, 0},
        {"AM", "PM", "21:15 PM", 21, 15, 0},
        {"AM", "PM", "21:15 AM", 21, 15, -1},
        {"AM", "PM", "11.59", 11, 59, 0},
        {"AM", "PM", "21:15", 21, 15, 0},
        {"AM", "PM", "00:12", 0, 12, 0},
        {"AM", "PM", "9:15.", 9, 15, 0},
        {"", "", "09:30", 9, 30, 0},
        {"", "", "9:30:15", 9, 30, 0},
        {"", "", "12:30", 12, 30, 0},
        {"", "", "21:30", 21, 30, 0},
        {"", "", "9:30 PM", 21, 30, 0},
        {"vorm", "nach", "2:05 nach", 14, 5, 0},
        {"vorm", "nach", "9:15 vorm", 9, 15, 0},
        {"vorm", "nach", "9:15", 9, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " {" + c.am + "," + c.pm + "}");
        TIntlSettings intl;
        intl.SetTimeFormat(0, ":", c.am, c.pm, 0, 1);
        int hour = 0, minute = 0, second = 0;
        EXPECT_EQ(intl.ParseTime(c.text, hour, minute, second), c.result);
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
    }
    // A 24-hour clock writes its PM text after every time: there it is no mark.
    TIntlSettings intl;
    intl.SetTimeFormat(1, ":", "AM", "PM", 1, 1);
    int hour = 0, minute = 0, second = 0;
    EXPECT_EQ(intl.ParseTime("09:30:00 PM", hour, minute, second), 0);
    EXPECT_EQ(hour, 9);
}

TEST_F(IntlTest, MissingTimePartsKeepTheCallersValues) {
    TIntlSettings intl;
    int hour = 1, minute = 2, second = 3;
    intl.ParseTime("7", hour, minute, second);
    EXPECT_EQ(hour, 7);
    EXPECT_EQ(minute, 2);
    EXPECT_EQ(second, 3);
}

TEST_F(IntlTest, WinIniWithoutIntlGivesItsDefaults) {
    TIntlSettings intl(TIntlSettings::FromWinIni);
    std::string picture, thousands, decimal, symbol, time;
    int decimals = 0, leadingZero = 0, placement = 0, negative = 0, currencyDecimals = 0;
    intl.GetDatePicture(picture);
    intl.GetNumberFormat(thousands, decimal, decimals, leadingZero);
    intl.GetCurrencyFormat(placement, symbol, currencyDecimals, negative);
    intl.BuildTimePicture(time, true);
    EXPECT_EQ(picture, "DD.MM.YY");
    EXPECT_EQ(time, "h:mm:ss{AM,PM}");
    EXPECT_EQ(thousands, ",");
    EXPECT_EQ(decimal, ".");
    EXPECT_EQ(decimals, 2);
    EXPECT_EQ(leadingZero, 0);
    EXPECT_EQ(symbol, "");
    EXPECT_FALSE(intl.IsTwentyFour());
}

TEST_F(IntlTest, WinIniValuesAreCutToTheirFields) {
    WriteProfileString("Intl", "sShortDate", "dd/mm/yyyy");
    WriteProfileString("Intl", "sCurrency", "EURO$");
    WriteProfileString("Intl", "iTime", "1");
    TIntlSettings intl(TIntlSettings::FromWinIni);
    std::string picture, symbol;
    int placement = 0, decimals = 0, negative = 0;
    intl.GetDatePicture(picture);
    intl.GetCurrencyFormat(placement, symbol, decimals, negative);
    EXPECT_EQ(picture, "DD/MM/YYYY");
    EXPECT_EQ(symbol, "EURO");
    EXPECT_TRUE(intl.IsTwentyFour());
}

}  // namespace
