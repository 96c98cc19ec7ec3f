/*
 * Gives the defaults of a validator that accepts any text and transfers nothing; Valid goes
 * through the virtual IsValid and Error, so overrides apply.
 */
#include "TValidator.h"

namespace platform {

bool TValidator::IsValidInput(const std::string&) const { return true; }

bool TValidator::IsValid(const char*) const { return true; }

void TValidator::Error(TWindow*) {}

unsigned TValidator::Transfer(std::string&, void*, TTransferDirection) { return 0; }

bool TValidator::Valid(const char* text, TWindow* owner) {
    if (IsValid(text)) return true;
    if (owner) Error(owner);
    return false;
}

}  // namespace platform
