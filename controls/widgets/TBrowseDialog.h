#pragma once
// Lets the user pick a folder for an edit of a dialog: the chooser starts at the
// folder the edit holds (empty: the working directory), and a chosen folder is
// written into the edit without a trailing separator. A cancel leaves the edit.
#include "platform/TFileOpenDialog.h"

#include <string>

class TEdit;
class TModule;

class TBrowseDialog : public TFileOpenDialog {
    Q_OBJECT

public:
    // The edit's window must exist: its text is read here.
    TBrowseDialog(TWindow* parent, TEdit* target, const char* title, TModule* module);

    // IDOK when a folder was chosen and written into the edit, else IDCANCEL.
    int Execute() override;
    // The start folder, then the chosen one, in the code page as the edit holds it.
    const std::string& GetFolder() const { return folder_; }

private:
    TEdit* target_;
    std::string folder_;
};
