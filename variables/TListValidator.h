#pragma once
// The validator of list pictures: the list as a picture validator's alternatives,
// completed automatically where only one item can follow what was typed.
#include "variables/TPXPictureValidator.h"

class TListValidator : public TPXPictureValidator {
public:
    static constexpr int ErrorTextId = 1152;

    TListValidator(std::string_view picture, bool autoFill) : TPXPictureValidator(picture, autoFill) {}

    void Error(TValidatorOwner* owner) override;
};
