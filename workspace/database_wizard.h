#pragma once
// The database wizard as the database bar reaches it: the dialogs layer registers it
// at start-up; until then database access counts as unavailable and the bar's wizard
// commands do nothing.
class QWidget;
class TLabel;

class TDatabaseWizard {
public:
    virtual ~TDatabaseWizard() = default;

    // Whether database access can be offered (an engine or a data-source driver).
    virtual bool IsDatabaseAvailable() = 0;
    // Runs the wizard on the label's first database look-up, or a new one, with the
    // selection dialog's parent `owner` and the wizard's `parent` (null: the owner);
    // whether it was finished, and so changed the label, rather than cancelled.
    virtual bool RunDatabaseWizard(TLabel& label, QWidget* owner, QWidget* parent) = 0;
};

void SetDatabaseWizard(TDatabaseWizard* wizard);
TDatabaseWizard* GetDatabaseWizard();
