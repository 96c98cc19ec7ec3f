#pragma once
// ITF-14 (type 36): a GTIN-14 as Interleaved 2 of 5, exactly 14 digits with the GS1
// check digit, inside a bearer frame, the text grouped 1, 6, 6 and 1.
#include "TLinearBarcode.h"

class TITF14Barcode : public TLinearBarcode {
public:
    TITF14Barcode();
    explicit TITF14Barcode(const TBarcodeData& data);
    explicit TITF14Barcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    void SetDevice(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    int WriteExtraData(TBarcodeData& data) override;
    // 13 digits (automatic check digit) or 14 with a correct one: BS_OK, BS_BAD_LENGTH,
    // BS_BAD_CHECK_DIGIT or BS_BAD_DATA.
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetRawData(const char* text, int length) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    // The GS1 check digit of the first 13 digits.
    char CalcCheckDigit(const char* text, int length) override;
    void PlaceTextCharacters() override;
    // The bearer frame holds the quiet zones.
    TSize QuietZoneDots() const override { return {}; }

    int GetBearerWidthX() const { return bearerX_; }
    int GetBearerWidthY() const { return bearerY_; }

protected:
    // The 14 digits, the check digit '?' while the value is a variable's.
    std::string HumanTextOf(const char* text, int length) override;
    std::string SampleText() const override { return autoCD_ ? "0123456789012" : "01234567890128"; }

private:
    // The bars begin eleven narrow elements inside the frame.
    int BarsInset() const { return 11 * NarrowModules() * moduleWidth_; }

    int bearerX_ = 0;
    int bearerY_ = 0;
};
