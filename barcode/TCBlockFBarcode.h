#pragma once
// Codablock F (type 31, AIM ISS-X-24): 2 to 44 stacked Code 128 rows of 4 to 62 data
// columns with separator bars between them and the symbol checks K1 and K2 at the end
// of the last row. The operator sets the rows and the columns or leaves either
// automatic (0). Never a human-readable text.
#include "TCode128Barcode.h"

class TCBlockFBarcode : public TCode128Barcode {
public:
    TCBlockFBarcode();
    explicit TCBlockFBarcode(const TBarcodeData& data);
    explicit TCBlockFBarcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    void SetDevice(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    int WriteExtraData(TBarcodeData& data) override;
    // BS_BAD_LENGTH for a length outside 1 to 5456 or data that no layout holds; no
    // byte is refused.
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    // As much of the sample as the settings' layout holds.
    int SetSampleData() override;
    int SetRawData(const char* text, int length) override;
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    int GetFormatId() override { return 0; }

    int GetColumnsSetting() const { return columnsSetting_; }
    int GetRowsSetting() const { return rowsSetting_; }
    int GetColumnsUsed() const { return columnsUsed_; }
    int GetRowsUsed() const { return rowsUsed_; }
    int GetRowHeightDevice() const { return barHeightDevice_; }

protected:
    std::string SampleText() const override { return "ABC123456FGH"; }

private:
    // Bytes of one row in the pattern.
    int RowBytes() const { return (moduleCount_ + 7) / 8; }
    // The longest prefix of `text` (from all of it down to one byte) that SetData takes.
    int SetLongestPrefix(const std::string& text);

    int columnsSetting_ = 0;
    int columnsUsed_ = 0;
    int rowsSetting_ = 0;
    int rowsUsed_ = 0;
};
