#pragma once
// The base of the library's dialogs: takes its template from the resource module
// that serves its parent's module, opens help on the Help button (id 9) and F1, and
// centres itself on the screen.
#include "platform/TDialog.h"

class THelpDialog : public TDialog {
    Q_OBJECT

public:
    static constexpr int IDHELP = 9;

    // Without `module`: the resource module paired with the parent's module, else the
    // default resource module; raises TXOwl when there is none.
    THelpDialog(TWindow* parent, TResId resId, const TModule* module = nullptr);

    // The help context of the dialog: its help id.
    virtual int GetHelpTopic();
    void HelpClicked();
    void EvHelp(const HELPINFO& info) override;
    void SetupWindow() override;

    int GetHelpId() const { return HelpId; }
    bool IsSettingUp() const { return SettingUp; }
    bool IsClosing() const { return Closing; }

protected:
    // The dialog's number (0 for a named template): the base of its help contexts.
    int HelpId;
    bool Centre = true;
    bool SettingUp = true;
    // Set when a modal close has passed its check and the dialog is being closed.
    bool Closing = false;
};
