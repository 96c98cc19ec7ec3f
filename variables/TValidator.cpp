#include "variables/TValidator.h"

#include "services/messages.h"

namespace {

// MB_TASKMODAL | MB_ICONEXCLAMATION: the style of a message with no owner window.
constexpr unsigned OwnerlessStyle = 8240;

}  // namespace

void TValidator::Error(TValidatorOwner*) {}

bool TValidator::IsValidInput(std::string&, bool) { return true; }

bool TValidator::IsValid(const std::string&) { return true; }

std::string TValidator::RefusalText(const std::string&) const { return {}; }

bool TValidator::Valid(const std::string& text, TValidatorOwner* owner) {
    if (IsValid(text)) return true;
    Error(owner);
    return false;
}

void TValidator::ShowError(TValidatorOwner* owner, int id) {
    if (owner)
        owner->ShowMessage(id, 0);
    else
        ShowMessageById(nullptr, id, OwnerlessStyle);
}
