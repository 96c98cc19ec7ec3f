#pragma once
// The database wizard as the database bar runs it: a selection dialog made for the
// label, never shown, runs the wizard and stores the result in the label.
#include "workspace/database_wizard.h"

// The dialogs come from the language module current at the run.
class TDBWizardLink : public TDatabaseWizard {
public:
    bool IsDatabaseAvailable() override;
    bool RunDatabaseWizard(TLabel& label, QWidget* owner, QWidget* parent) override;
};
