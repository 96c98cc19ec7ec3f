#include "TFilterValidator.h"

namespace platform {

TFilterValidator::TFilterValidator(std::string_view charSet) {
    for (size_t i = 0; i < charSet.size(); ++i) {
        const auto first = static_cast<unsigned char>(charSet[i]);
        if (i + 2 < charSet.size() && charSet[i + 1] == '-') {
            const auto last = static_cast<unsigned char>(charSet[i + 2]);
            for (unsigned c = first; c <= last; ++c) validChars_[c] = true;
            i += 2;
        } else {
            validChars_[first] = true;
        }
    }
}

bool TFilterValidator::IsValidInput(const std::string& text) const {
    for (char c : text)
        if (!Allows(static_cast<unsigned char>(c))) return false;
    return true;
}

bool TFilterValidator::IsValid(const char* text) const { return IsValidInput(text ? text : ""); }

}  // namespace platform
