#pragma once
// MSI (modified Plessey, type 30): digits only, each its four bits as wide and narrow
// bars, with an optional MSI modulo 10 or named check digit.
#include "TLinearSymbology.h"

class TMSIBarcode : public TLinearSymbology<205, 10> {
public:
    TMSIBarcode();
    using TLinearSymbology::TLinearSymbology;

    int Validate(const char* text, int length) override;
    // The named algorithm's digit, or the MSI modulo 10 digit.
    char CalcCheckDigit(const char* text, int length) override;

protected:
    std::string SampleText() const override { return "12345"; }
    HGLOBAL EncodeData(int* modules) override;
};
