#pragma once
// Code 93 (type 19): every byte 0 to 127, those outside the 43 data characters as full
// ASCII shift pairs, always with the two check characters C and K.
#include "TI2of5Barcode.h"

class TCode93Barcode : public TI2of5Barcode {
public:
    TCode93Barcode();
    explicit TCode93Barcode(const TBarcodeData& data);
    explicit TCode93Barcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    int WriteExtraData(TBarcodeData& data) override;
    // 0, 22 (length outside 1 to 200) or 24 (a byte from 128).
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetSampleData() override;
    int SetRawData(const char* text, int length) override;
    TBarcodeBase* GetBarcode() override { return this; }
    // Printable ASCII up to the first zero byte; no shift or check characters.
    int MakeHumanText(const char* text, int length) override;
    int GetFormatId() override { return 4; }
    bool CanPrintNatively() override { return true; }
    // The encoder makes the check characters: 0.
    char CalcCheckDigit(const char*, int) override { return 0; }

protected:
    int TextLineHeight() const override;
};
