#pragma once
// Dates in the form the picture text gives, such as DD.MM.YY.
#include "variables/TPicture.h"

class TIntlSettings;

class TDatePicture : public TPicture {
public:
    // The text is the short-date picture of WIN.INI.
    TDatePicture();

    void AllocHistory(int labels) override;
    void SaveState(int index) override;
    void RestoreState(int index) override;
    bool IsValidText(const std::string& value) const override;
    bool IsValidPicture(std::string& picture, bool strict) const override;
    int GetSampleText(std::string& out) override;
    int Compare(const std::string& a, const std::string& b) override;
    int Step(std::string& value, const TVarStep& step, int incrementType) override;
    int SetFromClock(std::string& out, const QDateTime& when) override;
    int ParseInput(const std::string& text, std::string& out) override;
    int StoredForm(const std::string& text, std::string& out) const override;
    int Format(const std::string& value, std::string& out, TPicture* input) override;
    std::unique_ptr<TValidator> MakeEditValidator() const override;
    int GetMaxTextLength() const override;

    // Reads day, month and year from the value into the parsed parts.
    void Parse(const std::string& value);
    int Day() const { return day_; }
    int Month() const { return month_; }
    int Year() const { return year_; }

    // Week of the year with weeks starting on Monday; week 1 is the first week with
    // at least four days in the year, days before it are in week 0.
    static int WeekNumber(int day, int month, int year);
    // A real calendar date (years 1 to 9999).
    static bool IsValidDate(int day, int month, int year);

private:
    TIntlSettings Settings() const;
    void ReadDate(const std::string& value, int& day, int& month, int& year) const;
    void WriteDate(std::string& out, int day, int month, int year) const;
    // Writes the parts in the picture's form; they then stand for that text.
    void WriteParts(std::string& out);

    int day_ = 0;
    int month_ = 0;
    int year_ = 0;
};
