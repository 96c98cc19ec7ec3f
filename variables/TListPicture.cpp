#include "variables/TListPicture.h"

#include "variables/TListValidator.h"

#include <cstring>

namespace {

bool IsSeparator(char c) { return c == ',' || c == ' '; }

}  // namespace

TListPicture::TListPicture() : TPicture(List) {}

bool TListPicture::IsValidText(const std::string& value) const {
    size_t at = text_.find(value);
    while (at != std::string::npos) {
        const size_t end = at + value.size();
        const bool startOk = at == 0 || IsSeparator(text_[at - 1]);
        const bool endOk = end == text_.size() || IsSeparator(text_[end]);
        if (startOk && endOk) return true;
        at = text_.find(value, at + 1);
    }
    return false;
}

bool TListPicture::IsValidPicture(std::string& picture, bool strict) const { return !(strict && picture.empty()); }

std::string TListPicture::ValidatorPicture() const {
    // Blanks separate items as commas do, so they become alternatives too (dropping
    // them would join "B C" into BC); characters of the picture syntax stand for
    // themselves.
    std::string picture = "[";
    bool pendingSeparator = false;
    for (const char c : text_) {
        if (IsSeparator(c)) {
            pendingSeparator = picture.size() > 1;
            continue;
        }
        if (pendingSeparator) picture += ',';
        pendingSeparator = false;
        if (std::strchr("#?&@!;*[]{},", c)) picture += ';';
        picture += c;
    }
    return picture + "]";
}

std::unique_ptr<TValidator> TListPicture::MakeEditValidator() const {
    return std::make_unique<TListValidator>(ValidatorPicture(), AutoFill);
}
