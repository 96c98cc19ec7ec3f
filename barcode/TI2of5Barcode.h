#pragma once
// Interleaved 2 of 5 (type 5, ISO/IEC 16390): digits in pairs, the first in the bars
// and the second in the spaces, with an optional check digit by the built-in
// modulo-10 rule or a named algorithm of the check-digit set.
#include "TLinearSymbology.h"

class TI2of5Barcode : public TLinearSymbology<109, 10> {
public:
    TI2of5Barcode();
    using TLinearSymbology::TLinearSymbology;

    int Validate(const char* text, int length) override;
    // The named algorithm's digit, or the modulo-10 digit.
    char CalcCheckDigit(const char* text, int length) override;

protected:
    // The digits the bars carry: padded to pairs, the appended check digit only where
    // the text is to show it.
    std::string HumanTextOf(const char* text, int length) override;
    std::string SampleText() const override { return "12345"; }
    // Pads the data text to pairs first: the printer gets the padded digits too.
    HGLOBAL EncodeData(int* modules) override;
};
