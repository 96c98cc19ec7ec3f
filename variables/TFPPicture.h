#pragma once
// Numbers in the form the picture text gives: '9' and '#' digit places with ',' and
// '.' as separators; the later of the two kinds is the decimal separator
// (999,999.99 or 999.999,99), and a '9' anywhere asks for a zero before the point.
#include "variables/TPicture.h"

class TIntlSettings;

class TFPPicture : public TPicture {
public:
    // The text follows the number settings of WIN.INI, as 999,999,999.99.
    TFPPicture();

    bool IsValidText(const std::string& value) const override;
    bool IsValidPicture(std::string& picture, bool strict) const override;
    int GetSampleText(std::string& out) override;
    int Compare(const std::string& a, const std::string& b) override;
    int Step(std::string& value, const TVarStep& step, int incrementType) override;
    int ParseInput(const std::string& text, std::string& out) override;
    int StoredForm(const std::string& text, std::string& out) const override;
    int Format(const std::string& value, std::string& out, TPicture* input) override;
    std::unique_ptr<TValidator> MakeEditValidator() const override;
    int GetMaxTextLength() const override;

    // Reads the value into the number.
    void Parse(const std::string& value);
    // The number a value holds.
    virtual double ReadValue(const std::string& value) const;
    // Writes x in the picture's form.
    virtual void SetFromNumber(std::string& out, double x) const;
    double GetNumber() const { return number_; }

    // The settings the picture text gives.
    TIntlSettings Settings() const;

protected:
    explicit TFPPicture(int type);
    double ReadNumber(const std::string& value) const;
    // The separator rule shared with money values: a value holding both separators
    // may not put its last decimal separator before its last thousands separator, and
    // in a picture with both separators each thousands separator is followed by a group of
    // three digits.
    bool SeparatorsInOrder(const std::string& value) const;
    // Characters a value may hold.
    virtual std::string AllowedChars() const;

    double number_ = 0;
};
