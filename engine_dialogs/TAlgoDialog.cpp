/*
 * Runs the edit form for one algorithm: SetTransferBuffer ties the controls to the caller's
 * record, SetupWindow remembers the name shown at the start, and CanClose tests the modulus and
 * then the name. A failed test shows a message, puts the focus on the field at fault and keeps the
 * dialog open. SetTransferBuffer must come before the dialog is executed.
 */
#include "TAlgoDialog.h"

#include "checkdigit/TAlgo.h"
#include "checkdigit/TAlgoDialogProvider.h"
#include "controls/widgets/TNumEdit.h"
#include "controls/widgets/range_messages.h"

#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TRadioButton.h"
#include "platform/message_service.h"
#include "platform/numbers.h"

#include <cstring>

namespace {

// What the close check reads of the name and the modulus edits.
constexpr size_t kNameRead = 31, kModulusRead = 9;

}  // namespace

TAlgoDialog::TAlgoDialog(TWindow* parent, tagAlgoStr* firstRecord, TResId templateId, const TModule* module)
    : THelpDialog(parent, std::move(templateId), module), firstRecord_(firstRecord),
      name_(new TEdit(this, IDC_NAME, sizeof TAlgoXfer::Name)),
      description_(new TEdit(this, IDC_DESCRIPTION, sizeof TAlgoXfer::Description)),
      modulus_(new TNumEdit(this, IDC_MODULUS, 0, 0, 10000, 0, 5, 0, GetModule())),
      weights_(new TEdit(this, IDC_WEIGHTS, sizeof TAlgoXfer::Weights)),
      products_(new TRadioButton(this, IDC_PRODUCTS)), digits_(new TRadioButton(this, IDC_DIGITS)),
      complements_(new TCheckBox(this, IDC_COMPLEMENTS)), oneDigit_(new TCheckBox(this, IDC_ONEDIGIT)) {}

void TAlgoDialog::SetTransferBuffer(TAlgoXfer& xfer) {
    Bind(name_, xfer.Name);
    Bind(description_, xfer.Description);
    Bind(modulus_, &xfer.Modulus);
    Bind(weights_, xfer.Weights);
    Bind(products_, &xfer.Products);
    Bind(digits_, &xfer.Digits);
    Bind(complements_, &xfer.Complements);
    Bind(oneDigit_, &xfer.OneDigit);
}

void TAlgoDialog::SetupWindow() {
    THelpDialog::SetupWindow();
    // Read after the base set-up and cut to the same length as in CanClose, so an unedited name
    // compares equal there.
    openingName_ = name_->GetText().substr(0, kNameRead);
}

bool TAlgoDialog::NameTaken(const std::string& name) const {
    for (const tagAlgoStr* record = firstRecord_; record; record = record->Next)
        if (std::strncmp(record->Name, name.c_str(), sizeof record->Name) == 0) return true;
    return false;
}

void TAlgoDialog::Refuse(int textId, QWidget* control) {
    platform::MessageBox(OwnerText(this, textId), OwnerText(this, IDS_CAPTION), platform::MB_OK);
    FocusControl(control);
}

bool TAlgoDialog::CanClose() {
    if (!THelpDialog::CanClose()) return false;
    // At most 9 characters are parsed, so the largest value, 999999999, still fits a 32-bit
    // integer.
    if (platform::ParseInteger(modulus_->GetText().substr(0, kModulusRead)) <= 0) {
        Refuse(IDS_BAD_MODULUS, modulus_);
        return false;
    }
    const std::string name = name_->GetText().substr(0, kNameRead);
    // The opening name passes before the search, since the edited algorithm may itself be in the
    // list and would match its own record.
    if (!firstRecord_ || name == openingName_ || !NameTaken(name)) return true;
    Refuse(IDS_NAME_IN_USE, name_);
    return false;
}
