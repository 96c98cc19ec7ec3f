#pragma once
// MaxiCode (type 25, ISO/IEC 16023). The outside encoders return the finished symbol
// as a one-bit bitmap at printer resolution: DLLMaxiCode for printers up to 249 dots
// per inch, DLLMaxiCode300 from 250. The engine paints it one device unit a pixel and
// reports its size at the encoder's resolution; it cannot be scaled.
#include "TBarcodeBase.h"
#include "matrix_records.h"

#include <memory>

class TMaxiCodeBarcode : public TBarcodeBase {
public:
    TMaxiCodeBarcode();
    explicit TMaxiCodeBarcode(const TBarcodeData& data);
    explicit TMaxiCodeBarcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    void SetDevice(TDeviceScale& device) override;
    TSize GetSize(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteData(TBarcodeData& data) override;
    void ReadData(TBarcodeData& data) override;
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetSampleData() override;
    int SetRawData(const char* text, int length) override;
    TBarcodeBase* GetBarcode() override { return this; }
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    int MakeHumanText(const char* text, int length) override;
    int GetFormatId() override { return 0; }
    void GetProperty(std::string& out, const std::string& name) override;

    const sMaxiCodeData& GetRecord() const { return *record_; }
    sMaxiCodeData& GetRecord() { return *record_; }
    // The printer resolution that chooses the encoder.
    int GetPrinterResolution() const { return printerDpi_; }

private:
    // The text read into a record's message fields, structured or not: 0, or 24 for
    // non-digits where digits belong, 22 for a text too short or too long.
    int ReadText(sMaxiCodeData& record, const char* text, int length) const;
    void SizeFromBitmap();
    bool HasBitmap() const;

    std::unique_ptr<sMaxiCodeData> record_;
    int printerDpi_ = 0;
};
