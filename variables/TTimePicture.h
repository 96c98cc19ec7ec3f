#pragma once
// Times in the form the picture text gives: H or HH for a 24-hour clock, h or hh
// for a 12-hour clock, mm, ss, and the AM and PM texts in braces: hh:mm{AM,PM}.
#include "variables/TPicture.h"

class TIntlSettings;

class TTimePicture : public TPicture {
public:
    // The text is the time picture of WIN.INI's settings, with seconds.
    TTimePicture();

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

    void Parse(const std::string& value);
    int Hour() const { return hour_; }
    int Minute() const { return minute_; }
    int Second() const { return second_; }

    // The AM and PM texts written in braces in a picture text (each at most 4
    // characters); false, with both empty, when the braces or the comma are missing.
    static bool AmPmTexts(const std::string& picture, std::string& am, std::string& pm);

private:
    TIntlSettings Settings() const;
    // False when the value's AM or PM mark contradicts its hour.
    bool ReadTime(const std::string& value, int& hour, int& minute, int& second) const;
    // Writes the parts in the picture's form; they then stand for that text.
    void WriteParts(std::string& out);

    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
};
