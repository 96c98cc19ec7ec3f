#pragma once
// POSTNET (types 13 to 16): a frame bar, five bars per digit (two tall), a check
// digit and a closing frame bar, drawn at a fixed size in units of 1/200 inch.
// Postnet-32 carries 5 digits, Postnet-37 6, Postnet-52 9 and Postnet-62 11, each
// with its check digit; the subclasses only set their type.
#include "TBarcodeBase.h"

#include <cstdint>
#include <vector>

class TPostnetBarcode : public TBarcodeBase {
public:
    TPostnetBarcode();
    explicit TPostnetBarcode(const TBarcodeData& data);
    explicit TPostnetBarcode(const BarDialogXfer& xfer);

    int Load(TIO& io, TBarcodeData& data) override;
    int Save(TIO& io, TBarcodeData& data) override;
    void SetDevice(TDeviceScale& device) override;
    // The symbol at 200 dots per inch, whatever the device.
    TSize GetSize(TDeviceScale& device) override;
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
    virtual char CalcCheckDigit(const char* digits, int length);

    // Digits of the symbol, the check digit included.
    int DigitCount() const;
    int Columns() const;
    bool GetAutoCheckDigit() const { return autoCD_; }
    void SetAutoCheckDigit(bool automatic) { autoCD_ = automatic; }
    const std::vector<uint8_t>& GetTallPattern() const { return tall_; }
    const std::vector<uint8_t>& GetBarPattern() const { return bars_; }

protected:
    // The type's own id and name, and the common fields of every Postnet type.
    void SetType(int typeId);

private:
    template <size_t PatternBytes>
    int WriteBlock(TBarcodeData& data);
    template <size_t PatternBytes>
    void ReadBlock(TBarcodeData& data);
    size_t PatternBytes() const;

    bool autoCD_ = true;
    std::vector<uint8_t> tall_;  // upper halves: frame bars and tall bars
    std::vector<uint8_t> bars_;  // lower halves: frame bars and every bar
    int barHeight_ = 25;         // units of 1/200 inch
};

class TPostnet37Barcode : public TPostnetBarcode {
public:
    TPostnet37Barcode() { SetType(14); }
    explicit TPostnet37Barcode(const TBarcodeData& data) : TPostnetBarcode(data) {}
    explicit TPostnet37Barcode(const BarDialogXfer& xfer) : TPostnetBarcode(xfer) {}
};

class TPostnet52Barcode : public TPostnetBarcode {
public:
    TPostnet52Barcode() { SetType(15); }
    explicit TPostnet52Barcode(const TBarcodeData& data) : TPostnetBarcode(data) {}
    explicit TPostnet52Barcode(const BarDialogXfer& xfer) : TPostnetBarcode(xfer) {}
};

class TPostnet62Barcode : public TPostnetBarcode {
public:
    TPostnet62Barcode() { SetType(16); }
    explicit TPostnet62Barcode(const TBarcodeData& data) : TPostnetBarcode(data) {}
    explicit TPostnet62Barcode(const BarDialogXfer& xfer) : TPostnetBarcode(xfer) {}
};
