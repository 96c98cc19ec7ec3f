#include "variables/TListValidator.h"

void TListValidator::Error(TValidatorOwner* owner) { ShowError(owner, ErrorTextId); }
