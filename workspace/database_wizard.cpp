/*
 * Holds one wizard pointer, which it never deletes; null unregisters it.
 */
#include "database_wizard.h"

namespace {

TDatabaseWizard* registered = nullptr;

}  // namespace

void SetDatabaseWizard(TDatabaseWizard* wizard) { registered = wizard; }

TDatabaseWizard* GetDatabaseWizard() { return registered; }
