#include "variables/TVordFilterValidator.h"

#include "app/messages.h"

// This message always goes to the owner, as the edit that hosts the filter shows it.
void TVordFilterValidator::Error(QWidget* owner) { ShowMessageById(owner, ErrorTextId); }
