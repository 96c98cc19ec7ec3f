#include "variables/TValidator.h"

#include "app/messages.h"

namespace {

// MB_TASKMODAL | MB_ICONEXCLAMATION: the style of a message with no owner window.
constexpr unsigned OwnerlessStyle = 8240;

}  // namespace

void TValidator::Error(QWidget*) {}

bool TValidator::IsValidInput(std::string&, bool) { return true; }

bool TValidator::IsValid(const std::string&) { return true; }

bool TValidator::Valid(const std::string& text, QWidget* owner) {
    if (IsValid(text)) return true;
    Error(owner);
    return false;
}

void TValidator::ShowError(QWidget* owner, int id) { ShowMessageById(owner, id, owner ? 0 : OwnerlessStyle); }
