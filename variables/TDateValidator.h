#pragma once
// Digits and the one separator of a date picture; a whole text must be a real date.
#include "variables/TFilterValidator.h"

class TDatePicture;

class TDateValidator : public TFilterValidator {
public:
    static constexpr int ErrorTextId = 1057;

    // The picture is not owned and must outlive the validator.
    explicit TDateValidator(const TDatePicture* picture);

    void Error(TValidatorOwner* owner) override;
    bool IsValid(const std::string& text) override;

private:
    const TDatePicture* picture_;
};
