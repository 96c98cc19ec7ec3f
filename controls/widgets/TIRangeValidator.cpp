/*
 * Checks whole numbers against two inclusive bounds, and corrects an edit or shows its owner a
 * message when a text is refused. The base class keeps the bounds.
 */
#include "TIRangeValidator.h"

#include "controls/message_ids.h"
#include "range_messages.h"

#include "platform/numbers.h"

#include <QLineEdit>

namespace {

// "Value is not in the range %ld to %ld."

}  // namespace

TIRangeValidator::TIRangeValidator(double min, double max, int errorId)
    : TRangeValidator(static_cast<int32_t>(min), static_cast<int32_t>(max)), errorId_(errorId) {
    SetOption(voTransfer);
}

bool TIRangeValidator::IsValid(const char* text) const {
    // Calls the character filter directly, past TRangeValidator's own check, because the range
    // rule is applied below.
    if (!TFilterValidator::IsValid(text)) return false;
    if (GetMin() == 0 && GetMax() == 0) return true;
    // Held in 64 bits, wider than the 32-bit bounds it is compared with.
    const int64_t value = platform::ParseInteger(text ? text : "");
    return value >= GetMin() && value <= GetMax();
}

void TIRangeValidator::Error(TWindow* owner) {
    if (auto* edit = qobject_cast<QLineEdit*>(owner)) {
        const int64_t value = platform::ParseInteger(edit->text().left(255).toStdString());
        // A value already within the bounds leaves the text untouched.
        if (value < GetMin()) edit->setText(QString::number(GetMin()));
        if (value > GetMax()) edit->setText(QString::number(GetMax()));
        return;
    }
    ShowRangeMessage(owner, errorId_ ? OwnerText(owner, errorId_)
                                     : FormatRange(OwnerText(owner, TextRange), GetMin(), GetMax()));
}
