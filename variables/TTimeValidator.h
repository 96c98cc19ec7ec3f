#pragma once
// Digits, ':' and the characters of a time picture's AM and PM texts; a whole text
// must be a real time.
#include "variables/TFilterValidator.h"

class TTimePicture;

class TTimeValidator : public TFilterValidator {
public:
    static constexpr int ErrorTextId = 1058;

    // The picture is not owned and must outlive the validator.
    explicit TTimeValidator(const TTimePicture* picture);

    void Error(TValidatorOwner* owner) override;
    bool IsValid(const std::string& text) override;

private:
    const TTimePicture* picture_;
};
