#include "variables/TListValidator.h"

void TListValidator::Error(QWidget* owner) { ShowError(owner, ErrorTextId); }
