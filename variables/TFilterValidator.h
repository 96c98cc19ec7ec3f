#pragma once
// The class library's filter validator: every character must be in the set.
#include "variables/TCharSet.h"
#include "variables/TValidator.h"

#include <string>

class TFilterValidator : public TValidator {
public:
    explicit TFilterValidator(const TCharSet& allowed) : allowed_(allowed) {}

    bool IsValidInput(std::string& text, bool suppressFill) override;
    bool IsValid(const std::string& text) override;
    // Names the first character of `text` outside the set, and the character format the
    // set is when it is one.
    std::string RefusalText(const std::string& text) const override;

    const TCharSet& Allowed() const { return allowed_; }
    void SetFormatName(const std::string& name) { formatName_ = name; }

protected:
    TCharSet allowed_;

private:
    std::string formatName_;
};
