#pragma once
// The number, date and time conventions that pictures format and parse by. A
// picture starts from the built-in values and lays its own picture text over them;
// only the default texts of new pictures come from WIN.INI [Intl].
#include <string>
#include <string_view>

class TIntlSettings {
public:
    static constexpr int BuiltIn = 0;
    static constexpr int FromWinIni = 1;

    // BuiltIn fills the built-in values, FromWinIni reads WIN.INI; any other source
    // leaves the built-in values too (the record is never uninitialised here).
    explicit TIntlSettings(int source = BuiltIn);

    void LoadFromWinIni();

    void GetCurrencyFormat(int& placement, std::string& symbol, int& decimals, int& negative) const;
    void GetNumberFormat(std::string& thousands, std::string& decimal, int& decimals, int& leadingZero) const;
    // Separators are cut to 4 characters.
    void SetNumberFormat(std::string_view thousands, std::string_view decimal, int decimals, int leadingZero);
    // Separator cut to 2 characters, AM and PM texts to 4.
    void SetTimeFormat(int twentyFour, std::string_view separator, std::string_view am, std::string_view pm,
                       int leadingZero, int seconds);
    void GetDatePicture(std::string& out) const { out = datePicture_; }
    // The first 29 characters of picture with the date letters D, J, M, W, Y upper-cased.
    void NormalizeDatePicture(std::string_view picture);

    // 1 for x >= 0, -1 below; 0 when the text stays empty (no digits to write).
    // decimals -1 takes the record's decimals.
    int FormatNumber(std::string& out, double x, int decimals, bool withSign) const;
    int ParseNumber(std::string_view text, double& x) const;
    void BuildTimePicture(std::string& out, bool withSeconds) const;
    int FormatDate(std::string& out, int day, int month, int year, int dayOfYear, int week) const;
    // The length of the longest text FormatDate writes with the date picture.
    int GetMaxDateLength() const;
    // Missing parts are today's; see the .cpp for the rules.
    int ParseDate(std::string_view text, int& day, int& month, int& year) const;
    int FormatTime(std::string& out, int hour, int minute, int second) const;
    // Parts the text lacks keep the values the caller passed. A text without an AM or
    // PM mark is a 24-hour time; on a 12-hour clock a mark decides. -1 when the mark
    // contradicts the hour (21:15 AM), which then stays as written; else 0.
    int ParseTime(std::string_view text, int& hour, int& minute, int& second) const;

    bool IsTwentyFour() const { return twentyFour_ != 0; }
    const std::string& AmText() const { return am_; }
    const std::string& PmText() const { return pm_; }

private:
    std::string datePicture_;
    int twentyFour_ = 1;
    std::string timeSeparator_;
    std::string am_;
    std::string pm_;
    int hourLeadingZero_ = 1;
    std::string thousands_;
    std::string decimal_;
    int decimals_ = 2;
    int leadingZero_ = 1;
    int currencyPlacement_ = 0;
    int negativeCurrency_ = 0;
    std::string currencySymbol_;
    int currencyDecimals_ = 2;
    int seconds_ = 1;
};
