#include "variables/TFilterValidator.h"

#include "controls/message_ids.h"
#include "services/messages.h"

#include <algorithm>

bool TFilterValidator::IsValidInput(std::string& text, bool) { return allowed_.HasAll(text); }

bool TFilterValidator::IsValid(const std::string& text) { return allowed_.HasAll(text); }

std::string TFilterValidator::RefusalText(const std::string& text) const {
    const auto refused =
        std::find_if(text.begin(), text.end(), [this](char c) { return !allowed_.Has(static_cast<unsigned char>(c)); });
    if (refused == text.end()) return {};
    if (formatName_.empty()) return LoadResString(TextNotAllowedHere);
    return FormatText(LoadResString(TextFormatRefuses), {formatName_, std::string(1, *refused)});
}
