#pragma once
// MaxiCode (type 25, ISO/IEC 16023). The outside encoders return the finished symbol
// as a one-bit bitmap at printer resolution: DLLMaxiCode for printers up to 249 dots
// per inch, DLLMaxiCode300 from 250. The engine paints it one device unit a pixel and
// reports its size at the encoder's resolution; it cannot be scaled.
#include "TMatrixSymbology.h"
#include "matrix_records.h"

class TMaxiCodeBarcode : public TMatrixSymbology<sMaxiCodeData, 1> {
public:
    TMaxiCodeBarcode();
    explicit TMaxiCodeBarcode(const TBarcodeData& data);
    explicit TMaxiCodeBarcode(const BarDialogXfer& xfer);

    void SetDevice(TDeviceScale& device) override;
    TSize GetSize(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    int WriteExtraData(TBarcodeData& data) override;
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    void GetProperty(std::string& out, const std::string& name) override;

    // The printer resolution that chooses the encoder.
    int GetPrinterResolution() const { return printerDpi_; }

protected:
    // The bitmap's size, one device unit a pixel.
    void SizeFromMatrix() override;
    void ClearMatrix() override;
    // The message as typed, without padding; the record carries it zero-terminated.
    int PutData(sMaxiCodeData& record, const char* text, int length) const override;
    void SaveSettings(TIO& io, const sMaxiCodeData& record) override;
    void LoadSettings(TIO& io, const TBarcodeData& data, sMaxiCodeData& record) override;

private:
    // The text read into a record's message fields, structured or not: BS_OK, or
    // BS_BAD_DATA for non-digits where digits belong, BS_BAD_LENGTH for a text too
    // short or too long.
    int ReadText(sMaxiCodeData& record, const char* text, int length) const;
    bool HasBitmap() const;

    int printerDpi_ = 0;
};
