#include "variables/TDateValidator.h"

#include "variables/TDatePicture.h"

namespace {

TCharSet DateChars(const std::string& picture) {
    TCharSet chars("0123456789");
    if (picture.find('/') != std::string::npos) {
        chars.Add('/');
    } else if (picture.find('.') != std::string::npos) {
        chars.Add('.');
    } else {
        chars.Add('-');
    }
    return chars;
}

}  // namespace

TDateValidator::TDateValidator(const TDatePicture* picture)
    : TFilterValidator(DateChars(picture->GetText())), picture_(picture) {}

bool TDateValidator::IsValid(const std::string& text) {
    return TFilterValidator::IsValid(text) && picture_->IsValidText(text);
}

void TDateValidator::Error(TValidatorOwner* owner) { ShowError(owner, ErrorTextId); }
