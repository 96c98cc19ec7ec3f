#pragma once
// Pharmacode (type 32): a number from 3 to 131070 as narrow and wide bars on one
// track, or from 4 to 64570080 as top, bottom and full bars on two tracks.
#include "TBarcodeBase.h"

#include <cstdint>
#include <vector>

class TPharmacodeBarcode : public TBarcodeBase {
public:
    TPharmacodeBarcode();
    explicit TPharmacodeBarcode(const TBarcodeData& data);
    explicit TPharmacodeBarcode(const BarDialogXfer& xfer);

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
    bool CanPrintNatively() override { return true; }
    TSize QuietZoneDots() const override { return quietZone_ ? TSize() : TSize(10 * moduleWidth_, 0); }

    int GetTrackMode() const { return trackMode_; }
    void SetTrackMode(int mode) { trackMode_ = mode; }
    int GetModuleWidth() const { return moduleWidth_; }
    int GetBarHeight() const { return barHeight_; }
    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    const std::vector<uint8_t>& GetPattern() const { return pattern_; }

private:
    void SetCommonFields();

    int trackMode_ = 1;  // 3 two tracks; 1, 2 and 4 one track
    int barHeight_ = 2000;
    int moduleWidth_ = 8;
    int columns_ = 0;
    int rows_ = 1;
    int barHeightDevice_ = 0;
    std::vector<uint8_t> pattern_;  // rows of (columns + 7) / 8 bytes, row 0 the top track
};
