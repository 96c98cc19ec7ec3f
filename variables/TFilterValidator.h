#pragma once
// The class library's filter validator: every character must be in the set.
#include "variables/TCharSet.h"
#include "variables/TValidator.h"

class TFilterValidator : public TValidator {
public:
    explicit TFilterValidator(const TCharSet& allowed) : allowed_(allowed) {}

    bool IsValidInput(std::string& text, bool suppressFill) override;
    bool IsValid(const std::string& text) override;

    const TCharSet& Allowed() const { return allowed_; }

protected:
    TCharSet allowed_;
};
