#include "TRangeValidator.h"

#include "numbers.h"

#include <cstring>

namespace platform {

TRangeValidator::TRangeValidator(int32_t min, int32_t max) : TFilterValidator("0-9+-"), min_(min), max_(max) {
    SetMin(min);
}

void TRangeValidator::SetMin(int32_t min) {
    min_ = min;
    Allow('-', min < 0);
}

bool TRangeValidator::IsValid(const char* text) const {
    if (!TFilterValidator::IsValid(text)) return false;
    const int64_t value = platform::ParseInteger(text ? text : "");
    return value >= min_ && value <= max_;
}

unsigned TRangeValidator::Transfer(std::string& text, void* buffer, TTransferDirection direction) {
    if (!HasOption(voTransfer)) return 0;
    int32_t value = 0;
    if (direction == tdGetData) {
        value = platform::ParseInt32(text);
        std::memcpy(buffer, &value, sizeof value);
    } else if (direction == tdSetData) {
        std::memcpy(&value, buffer, sizeof value);
        text = std::to_string(value);
    }
    return sizeof(int32_t);
}

}  // namespace platform
