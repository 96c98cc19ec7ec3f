#pragma once
// Code 93 (type 19): every byte 0 to 127, those outside the 43 data characters as full
// ASCII shift pairs, always with the two check characters C and K: the check-digit
// flags say so in every object (included, computed, not in the text).
#include "TLinearBarcode.h"

class TCode93Barcode : public TLinearBarcode {
public:
    TCode93Barcode();
    explicit TCode93Barcode(const TBarcodeData& data);
    explicit TCode93Barcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    // BS_OK, BS_BAD_LENGTH (length outside 1 to 200) or BS_BAD_DATA (a byte from 128).
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetRawData(const char* text, int length) override;
    int GetFormatId() override { return 4; }
    bool CanPrintNatively() override { return true; }
    // The encoder makes the check characters: 0.
    char CalcCheckDigit(const char*, int) override { return 0; }

protected:
    // Printable ASCII up to the first zero byte; no shift or check characters.
    std::string HumanTextOf(const char* text, int length) override;
    std::string SampleText() const override { return "123456"; }
    int TextLineHeight() const override { return TextLineOf120Percent(); }
    bool PaintsPlacedCharacters() const override { return true; }
};
