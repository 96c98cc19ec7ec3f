#include "TI2of5Barcode.h"

#include "i2of5_patterns.h"

#include <algorithm>

static_assert(sizeof(TI2of5Barcode::Block) == 247);

namespace {

// The modulo-10 rule: from the right, odd positions weigh 3.
char Mod10FromRight(const char* text, int length) {
    int sum = 0;
    for (int i = length - 1, position = 1; i >= 0; --i, ++position)
        sum += (text[i] - '0') * (position % 2 ? 3 : 1);
    const int r = ((sum % 10) + 10) % 10;
    return static_cast<char>('0' + (r == 0 ? 0 : 10 - r));
}

}  // namespace

TI2of5Barcode::TI2of5Barcode() : TLinearSymbology(5, MaxCharacters) {}

char TI2of5Barcode::CalcCheckDigit(const char* text, int length) {
    return customCD_ ? CustomCheckDigit(text, length) : Mod10FromRight(text, std::max(length, 0));
}

int TI2of5Barcode::Validate(const char* text, int length) { return ValidateDigits(text, length); }

HGLOBAL TI2of5Barcode::EncodeData(int* modules) {
    if (dataText_.size() % 2) dataText_.insert(dataText_.begin(), '0');
    return MakeI2of5Pattern(dataText_.c_str(), static_cast<int>(dataText_.size()), NarrowModules(), WideModules(),
                            modules);
}

std::string TI2of5Barcode::HumanTextOf(const char* text, int length) {
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    const bool appended = !preEncoded_ && includeCD_ && autoCD_;
    if (appended) copy += KnownValue(copy) ? CalcCheckDigit(copy.c_str(), static_cast<int>(copy.size())) : '?';
    // The text shows the digits the bars carry: padded as the data is, the appended
    // check digit only where the text is to show it.
    if (copy.size() % 2) copy.insert(copy.begin(), '0');
    if (appended && !cdInText_) copy.pop_back();
    return copy;
}
