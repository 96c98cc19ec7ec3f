#include "TMSIBarcode.h"

#include "msi_patterns.h"

#include <algorithm>

static_assert(sizeof(TMSIBarcode::Block) == 343);

TMSIBarcode::TMSIBarcode() : TLinearSymbology(30, MaxCharacters) { ratioIndex_ = 1; }

char TMSIBarcode::CalcCheckDigit(const char* text, int length) {
    if (customCD_) return CustomCheckDigit(text, length);
    return MSIMod10(text, std::max(length, 0));
}

int TMSIBarcode::Validate(const char* text, int length) { return ValidateDigits(text, length); }

HGLOBAL TMSIBarcode::EncodeData(int* modules) {
    return MakeMSIPattern(dataText_.data(), static_cast<int>(dataText_.size()), NarrowModules(), WideModules(),
                          modules);
}
