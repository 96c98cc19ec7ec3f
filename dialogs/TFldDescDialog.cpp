/*
 * Edits the description of one table field on the caller's own data: the three edits are bound to
 * it, and closing is refused while the name is missing or taken or a number is out of range.
 */
#include "dialogs/TFldDescDialog.h"

#include "services/messages.h"
#include "controls/widgets/TExNumEdit.h"
#include "database/TFieldArray.h"

#include "platform/TEdit.h"

#include <algorithm>
#include <utility>

TFldDescDialog::TFldDescDialog(TWindow* parent, TFldDescData& data, TResId resId, const TModule* module)
    : THelpDialog(parent, std::move(resId), module), data_(data), name_(new TEdit(this, NameId, sizeof data.Name)),
      width_(new TExNumEdit(this, WidthId, 0, 1, 255, 1, 0, 4, 0)),
      offset_(new TExNumEdit(this, OffsetId, 0, 0, 1024, 1, 0, 5, 0)) {
    Bind(name_, data_.Name);
    Bind(width_, &data_.Width);
    Bind(offset_, &data_.Offset);
}

void TFldDescDialog::SetupWindow() {
    THelpDialog::SetupWindow();
    // CanClose searches Fields for the name only when it differs from this one; a field already in
    // that list would otherwise count as its own duplicate.
    openingName_ = name_->GetText();
    if (data_.NameFixed) name_->setEnabled(false);
    if (data_.NoOffset) {
        offset_->SetText("");
        offset_->setEnabled(false);
    }
}

bool TFldDescDialog::CanClose() {
    const std::string name = name_->GetText();
    if (name.empty()) {
        FocusControl(name_);
        ShowMessageById(this, NoNameMessage);
        return false;
    }
    if (name != openingName_ && data_.Fields &&
        std::any_of(data_.Fields->begin(), data_.Fields->end(),
                    [&](const TVordField& field) { return field.Name == name; })) {
        FocusControl(name_);
        ShowMessageById(this, DuplicateNameMessage);
        return false;
    }
    // A number typed out of range would otherwise be stored as it stands.
    if (!width_->CanClose()) return false;
    // The emptied column edit is not asked when no column applies.
    return data_.NoOffset || offset_->CanClose();
}
