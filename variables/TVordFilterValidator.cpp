#include "variables/TVordFilterValidator.h"

#include "services/messages.h"

// This message always goes to the owner, as the edit that hosts the filter shows it.
void TVordFilterValidator::Error(TValidatorOwner* owner) {
    if (owner)
        owner->ShowMessage(ErrorTextId, 0);
    else
        ShowMessageById(nullptr, ErrorTextId);
}
