#pragma once
// The framework's validator of whole numbers within a range: the characters
// "0-9+-" ('-' only while the minimum is negative), and the number read from the
// text within minimum and maximum.
#include "TFilterValidator.h"

#include <cstdint>

namespace platform {

class TRangeValidator : public TFilterValidator {
public:
    TRangeValidator(int32_t min, int32_t max);

    bool IsValid(const char* text) const override;
    // The value as a 32-bit integer.
    unsigned Transfer(std::string& text, void* buffer, TTransferDirection direction) override;

    int32_t GetMin() const { return min_; }
    int32_t GetMax() const { return max_; }
    void SetMin(int32_t min);
    void SetMax(int32_t max) { max_ = max; }

private:
    int32_t min_;
    int32_t max_;
};

}  // namespace platform
