#pragma once
// The 2- or 5-digit EAN/UPC add-on (type 17, "Bookland") as a symbol of its own: the
// engine does not join it to a main symbol, so a book's EAN-13 and its price add-on
// are two barcode objects side by side. Digits stand above the bars by default.
#include "TBarcodeBase.h"

#include <cstdint>
#include <vector>

class TBooklandBarcode : public TBarcodeBase {
public:
    TBooklandBarcode();
    explicit TBooklandBarcode(const TBarcodeData& data);
    explicit TBooklandBarcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    void SetDevice(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetSampleData() override;
    int SetRawData(const char* text, int length) override;
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    int MakeHumanText(const char* text, int length) override;
    virtual void CreateTextFont();
    // The add-on carries no check character.
    virtual char CalcCheckDigit(const char*, int) { return 0; }
    void PlaceTextCharacters();

    int GetModuleWidth() const { return moduleWidth_; }
    int GetBarHeight() const { return barHeight_; }
    int GetModuleCount() const { return moduleCount_; }
    const std::vector<uint8_t>& GetPattern() const { return pattern_; }
    int GetBarsY() const { return barsY_; }

private:
    int barHeight_ = 2000;
    int moduleWidth_ = 4;
    int moduleCount_ = 0;
    std::vector<uint8_t> pattern_;
    int ratioIndex_ = 3;
    int textCount_ = 0;
    std::vector<int16_t> textX_;
    int textOriginX_ = 0;
    int barsY_ = 0;
    int textLineY_ = 0;
    int barHeightDevice_ = 0;
    int barHeightDeviceSet_ = 0;
};
