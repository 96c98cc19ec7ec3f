#include "variables/TTimeValidator.h"

#include "variables/TTimePicture.h"

namespace {

TCharSet TimeChars(const std::string& picture) {
    TCharSet chars("0123456789:");
    std::string am, pm;
    TTimePicture::AmPmTexts(picture, am, pm);
    chars.Add(am);
    chars.Add(pm);
    return chars;
}

}  // namespace

TTimeValidator::TTimeValidator(const TTimePicture* picture)
    : TFilterValidator(TimeChars(picture->GetText())), picture_(picture) {}

bool TTimeValidator::IsValid(const std::string& text) {
    // The blank before the AM or PM text cannot be typed, but a whole text has it.
    std::string head = text.substr(0, 19);
    head = head.substr(0, head.find(' '));
    return TFilterValidator::IsValid(head) && picture_->IsValidText(text);
}

void TTimeValidator::Error(TValidatorOwner* owner) { ShowError(owner, ErrorTextId); }
