#pragma once
// A validator that allows only the characters of a set, written as the framework
// writes character sets: single characters and ranges "a-z"; a '-' at either end
// stands for itself ("0-9,.+-" is the digits, ',', '.', '+' and '-').
#include "TValidator.h"

#include <bitset>
#include <string_view>

namespace platform {

class TFilterValidator : public TValidator {
public:
    explicit TFilterValidator(std::string_view charSet);

    bool IsValidInput(const std::string& text) const override;
    bool IsValid(const char* text) const override;

protected:
    bool Allows(unsigned char c) const { return validChars_[c]; }
    void Allow(unsigned char c, bool allowed) { validChars_[c] = allowed; }

private:
    std::bitset<256> validChars_;
};

}  // namespace platform
