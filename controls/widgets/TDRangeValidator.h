#pragma once
// The decimal validator of the number edits: the characters "0-9,.+-" ('-' only
// where the range allows negative numbers), the value read with the decimal
// separator of the regional settings ("sDecimal" of WIN.INI's "Intl"), written with
// the fewest decimals that show it, and an owner that is an edit corrected to the
// nearest bound instead of being told. No range when both bounds are 0.
#include "platform/TFilterValidator.h"

#include <string>

class TDRangeValidator : public platform::TFilterValidator {
public:
    TDRangeValidator(double min, double max, int decimals, int errorId);

    void SetRange(double min, double max);
    double GetMin() const { return min_; }
    double GetMax() const { return max_; }
    char GetSeparator() const { return separator_; }

    // The leading number of the text, a ',' read as '.' unless the separator is '.';
    // 0 when there is none.
    double GetFloat(const std::string& text) const;
    // The value with at most the validator's decimals, as few as show it to a
    // hundredth of the last place; ',' for '.' when that is the separator.
    void SetFloat(std::string& text, double value) const;

    bool IsValid(const char* text) const override;
    // An edit gets the nearest bound; any other owner a message: the error text, or
    // without one text 32524 of the owner's module, with the bounds where it has '%'.
    void Error(TWindow* owner) override;
    // The value as a double: 8.
    unsigned Transfer(std::string& text, void* buffer, TTransferDirection direction) override;

private:
    double min_;
    double max_;
    int decimals_;
    int errorId_;
    char separator_;
};
