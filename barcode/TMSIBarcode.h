#pragma once
// MSI (modified Plessey, type 30): digits only, each its four bits as wide and narrow
// bars, with an optional MSI modulo 10 or named check digit. Fields, sizing, text
// layout and painting are those of Interleaved 2 of 5, without its padding.
#include "TLinearSymbology.h"

class TMSIBarcode : public TLinearSymbology<205, 10> {
public:
    TMSIBarcode();
    explicit TMSIBarcode(const TBarcodeData& data);
    explicit TMSIBarcode(const BarDialogXfer& xfer);

    int SetData(const char* text, int length) override;
    TBarcodeBase* GetBarcode() override { return this; }
    int MakeHumanText(const char* text, int length) override;
    // The named algorithm's digit, or the MSI modulo 10 digit.
    char CalcCheckDigit(const char* text, int length) override;
};
