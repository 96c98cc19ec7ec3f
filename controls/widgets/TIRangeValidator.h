#pragma once
// The whole-number validator of the number edits: the framework's range validator
// with the bounds given as decimals (truncated), no range when both are 0, and an
// owner that is an edit corrected to the nearest bound instead of being told.
#include "platform/TRangeValidator.h"

class TIRangeValidator : public platform::TRangeValidator {
public:
    TIRangeValidator(double min, double max, int errorId);

    bool IsValid(const char* text) const override;
    // An edit gets the nearest bound; any other owner a message: the error text as
    // it stands, or without one text 32522 of the owner's module with the bounds.
    void Error(TWindow* owner) override;

private:
    int errorId_;
};
