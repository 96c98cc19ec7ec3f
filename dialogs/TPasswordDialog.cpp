/*
 * Asks for the database password in a masked edit; the prompt that Register installs runs a new
 * dialog for each request and answers true when it ends with OK.
 */
#include "dialogs/TPasswordDialog.h"

#include "database/database_errors.h"

#include "platform/TEdit.h"
#include "platform/message_service.h"

#include <cstring>

TPasswordDialog::TPasswordDialog(TWindow* parent, char* buffer, TResId resId, const TModule* module)
    : THelpDialog(parent, std::move(resId), module), password_(new TEdit(this, PasswordEditId, PasswordBufferSize)),
      buffer_(buffer) {
    password_->setEchoMode(QLineEdit::Password);
}

bool TPasswordDialog::CanClose() {
    const std::string text = password_->GetText();
    if (text.empty()) return false;
    std::strncpy(buffer_, text.c_str(), PasswordBufferSize - 1);
    // strncpy leaves out the zero when the text fills all the characters it may copy.
    buffer_[PasswordBufferSize - 1] = '\0';
    return true;
}

void TPasswordDialog::Register() {
    SetPasswordPrompt([](QWidget* parent, char* buffer) {
        TPasswordDialog dialog(parent, buffer);
        return dialog.Execute() == platform::IDOK;
    });
}
