#pragma once
// The fixed-length numeric retail symbologies of ISO/IEC 15420: EAN-13 (type 1) and,
// derived from it, EAN-8 (2), UPC-A (3, drawn as an EAN-13 whose first digit is 0) and
// UPC-E (4, the six-digit zero-suppressed form of number system 0). Digits only, a
// check digit computed or verified, guard bars that may reach below the data bars,
// and the human-readable digits placed one by one under their groups.
#include "TBarcodeBase.h"

#include <cstdint>

class TEanBarcode : public TBarcodeBase {
public:
    // Each class's shape: its type, the length of its data with the check digit, the
    // modules of its bars.
    struct TShape {
        int typeId;
        int fullLength;
        int modules;
        int textModules;  // x-axis value with text
        const char* sampleAuto;
        const char* sampleFull;
    };
    TEanBarcode();
    explicit TEanBarcode(const TBarcodeData& data);
    explicit TEanBarcode(const BarDialogXfer& xfer);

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
    bool AllowsContentsMask() override { return false; }
    virtual void CreateTextFont();
    // The check digit character of the symbology for the data's first digits.
    virtual char CalcCheckDigit(const char* text);

    bool GetAutoCheckDigit() const { return autoCD_; }
    void SetAutoCheckDigit(bool autoCD) { autoCD_ = autoCD; }
    int GetModuleWidth() const { return moduleWidth_; }
    int ModuleDots() const override { return moduleWidth_; }
    // UPC-E never draws its quiet zone.
    TSize QuietZoneDots() const override {
        return quietZone_ && shape_.typeId != 4 ? TSize() : TSize(10 * moduleWidth_, 0);
    }
    int GetBarHeight() const { return barHeight_; }
    bool GetQuietZoneMarks() const { return quietZoneMarks_; }
    // The encoded modules, most significant bit first.
    const uint8_t* GetPattern() const { return pattern_; }
    const uint8_t* GetGuardPattern() const { return guard_; }
    int GetModuleCount() const { return symbolModules_; }
    int GetDigitX(int i) const { return digitX_[i]; }
    int GetLeftMarkX() const { return leftMarkX_; }
    int GetRightMarkX() const { return rightMarkX_; }
    int GetBarsX() const { return barsX_; }
    int GetDataBarHeight() const { return dataBarHeight_; }
    int GetGuardExtension() const { return guardExtension_; }
    void SetQuietZoneMarks(bool marks) { quietZoneMarks_ = marks; }

protected:
    explicit TEanBarcode(const TShape& shape);
    TEanBarcode(const TShape& shape, const TBarcodeData& data);
    TEanBarcode(const TShape& shape, const BarDialogXfer& xfer);

    // The full and guard patterns of the data text; false when memory runs out.
    virtual bool MakePatterns();
    // Symbol size with text, after the common steps of SetDevice.
    virtual void SizeWithText(int m, int q, int h);
    virtual void PlaceDigits();
    // Clears the digit positions and lays bars and text out top to bottom; false when
    // there is no text, the bars then starting at barsX.
    bool StartDigitLayout(int barsX);
    virtual void PaintText(TDC& dc);
    // One character of the text at a digit position: a reduced one drawn at once, a
    // full-size one added to `line`, whose characters are drawn together.
    void PaintDigit(TDC& dc, std::vector<THumanText>& line, char c, int x, bool reduced);
    bool PaintsGuardsAlways() const { return shape_.typeId == 3 || shape_.typeId == 4; }
    char TextChar(size_t i) const { return i < humanText_.size() ? humanText_[i] : '\0'; }

    TShape shape_;
    int symbolModules_;
    bool autoCD_ = true;
    int moduleWidth_ = 4;
    int barHeight_ = 2000;
    uint8_t pattern_[12] = {};
    uint8_t guard_[12] = {};
    int16_t digitX_[13] = {};
    int barsX_ = 0;
    int descenderY_ = 0;
    int barsY_ = 0;
    int textY_ = 0;
    int dataBarHeight_ = 0;
    int guardExtension_ = 0;
    int fullBarHeight_ = 0;
    int16_t leftMarkX_ = 0;
    int16_t rightMarkX_ = 0;
    bool quietZoneMarks_ = false;
};

class TEan8Barcode : public TEanBarcode {
public:
    TEan8Barcode();
    explicit TEan8Barcode(const TBarcodeData& data);
    explicit TEan8Barcode(const BarDialogXfer& xfer);
    char CalcCheckDigit(const char* text) override;

protected:
    bool MakePatterns() override;
    void SizeWithText(int m, int q, int h) override;
    void PlaceDigits() override;
    void PaintText(TDC& dc) override;
};

class TUpcABarcode : public TEanBarcode {
public:
    TUpcABarcode();
    explicit TUpcABarcode(const TBarcodeData& data);
    explicit TUpcABarcode(const BarDialogXfer& xfer);
    char CalcCheckDigit(const char* text) override;

protected:
    bool MakePatterns() override;
    void SizeWithText(int m, int q, int h) override;
    void PlaceDigits() override;
    void PaintText(TDC& dc) override;
};

class TUpcEBarcode : public TEanBarcode {
public:
    TUpcEBarcode();
    explicit TUpcEBarcode(const TBarcodeData& data);
    explicit TUpcEBarcode(const BarDialogXfer& xfer);
    char CalcCheckDigit(const char* text) override;

protected:
    bool MakePatterns() override;
    void SizeWithText(int m, int q, int h) override;
    void PlaceDigits() override;
    void PaintText(TDC& dc) override;
};
