#pragma once
// A filter validator that refuses with the program's own message (32521).
#include "variables/TFilterValidator.h"

class TVordFilterValidator : public TFilterValidator {
public:
    static constexpr int ErrorTextId = 32521;

    explicit TVordFilterValidator(const TCharSet& allowed) : TFilterValidator(allowed) {}

    void Error(TValidatorOwner* owner) override;
};
