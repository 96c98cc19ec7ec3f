#pragma once
// The 2- or 5-digit EAN/UPC add-on (type 17, "Bookland") as a symbol of its own: the
// engine does not join it to a main symbol, so a book's EAN-13 and its price add-on
// are two barcode objects side by side. Digits stand above the bars by default.
#include "TLinearBarcode.h"

class TBooklandBarcode : public TLinearBarcode {
public:
    TBooklandBarcode();
    explicit TBooklandBarcode(const TBarcodeData& data);
    explicit TBooklandBarcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    // Narrow 1 and wide 3 whatever the ratio index.
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetRawData(const char* text, int length) override;
    // The add-on carries no check character.
    char CalcCheckDigit(const char*, int) override { return 0; }
    // The text always stands above the bars, which begin at GetBarsY.
    void PlaceTextCharacters() override;

    int GetBarsY() const { return textOriginY_; }

protected:
    // The first five digits, or two of a shorter value.
    std::string HumanTextOf(const char* text, int length) override;
    std::string SampleText() const override { return "12345"; }
};
