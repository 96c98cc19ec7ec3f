/*
 * Makes a dialog for the length of one call: with a parent window it runs as from a property
 * dialog, without one on the label's own window.
 */
#include "TDBWizardLink.h"

#include "TDBSelDialog.h"

#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "database/driver_list.h"

bool TDBWizardLink::IsDatabaseAvailable() { return ::IsDatabaseAvailable(false); }

bool TDBWizardLink::RunDatabaseWizard(TLabel& label, QWidget* owner, QWidget* parent) {
    TDBSelDialog dialog(owner, &label, TDBSelDialog::TemplateId, GetLanguageModule());
    return parent ? dialog.RunDatabaseWizardIn(parent) : dialog.RunDatabaseWizard();
}
