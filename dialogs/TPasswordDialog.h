#pragma once
// The password prompt of the database access: one edit (id 4090) of at most 50
// characters; OK refuses an empty one and copies the text into the caller's buffer.
#include "controls/widgets/THelpDialog.h"

class TEdit;

class TPasswordDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int TemplateId = 36;
    static constexpr int PasswordEditId = 4090;

    // `buffer` holds PasswordBufferSize characters and receives the password on OK.
    TPasswordDialog(TWindow* parent, char* buffer, TResId resId = TemplateId, const TModule* module = nullptr);

    bool CanClose() override;

    // Makes the database access ask through this dialog.
    static void Register();

private:
    TEdit* password_;
    char* buffer_;
};
