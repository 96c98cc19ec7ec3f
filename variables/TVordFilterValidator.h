#pragma once
// A filter validator that refuses with the program's own message (32521).
#include "controls/message_ids.h"
#include "variables/TFilterValidator.h"

class TVordFilterValidator : public TFilterValidator {
public:
    static constexpr int ErrorTextId = TextNotAllowedHere;

    explicit TVordFilterValidator(const TCharSet& allowed) : TFilterValidator(allowed) {}

    void Error(TValidatorOwner* owner) override;
};
