#pragma once
// Interleaved 2 of 5 (type 5, ISO/IEC 16390): digits in pairs, the first in the bars
// and the second in the spaces, with an optional check digit by the built-in
// modulo-10 rule or a named algorithm of the check-digit set; and ITF-14 (type 36):
// exactly 14 digits with the GS1 check digit inside a bearer frame, the text grouped.
// The other linear symbologies with a free-running text line build on this class.
#include "TBarcodeBase.h"
#include "TBarcodeData.h"
#include "symbology_block.h"

#include <cstdint>
#include <vector>

class TI2of5Barcode : public TBarcodeBase {
public:
    TI2of5Barcode();
    explicit TI2of5Barcode(const TBarcodeData& data);
    explicit TI2of5Barcode(const BarDialogXfer& xfer);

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
    TBarcodeBase* GetBarcode() override { return this; }
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    int MakeHumanText(const char* text, int length) override;
    bool CanPrintNatively() override { return !includeCD_; }
    virtual void CreateTextFont();
    // The check character of the first `length` characters; character code 0 when a
    // named algorithm gives no digit.
    virtual char CalcCheckDigit(const char* text, int length);
    virtual void PlaceTextCharacters();

    bool GetIncludeCheckDigit() const { return includeCD_; }
    bool GetAutoCheckDigit() const { return autoCD_; }
    bool GetCheckDigitInText() const { return cdInText_; }
    void SetCheckDigitFlags(bool include, bool automatic, bool inText) {
        includeCD_ = include;
        autoCD_ = automatic;
        cdInText_ = inText;
    }
    int GetModuleWidth() const { return moduleWidth_; }
    int GetBarHeight() const { return barHeight_; }
    int GetRatioIndex() const { return ratioIndex_; }
    void SetRatioIndex(int ratioIndex) { ratioIndex_ = ratioIndex; }
    int GetModuleCount() const { return moduleCount_; }
    const std::vector<uint8_t>& GetPattern() const { return pattern_; }
    const std::vector<int16_t>& GetTextPositions() const { return textX_; }
    int GetTextOriginX() const { return textOriginX_; }

protected:
    // Narrow and wide element widths in modules by the ratio index.
    int NarrowModules() const;
    int WideModules() const;
    // The human text's count, zeroed positions, text font and placement.
    void LayOutText();
    // The height the text line adds to the symbol: the font height here; Code 128
    // and Code 93 count 120 % of it.
    virtual int TextLineHeight() const { return FontHeight(); }
    // The modulo-10 rule: from the right, odd positions weigh 3.
    static char Mod10FromRight(const char* text, int length);
    // The pattern of a new symbol out of the encoder's block: 0, or 25 (nothing to draw)
    // without one.
    int TakeSymbolPattern(HGLOBAL block, int modules);

    // The fields from the bar height on that the blocks of this family share (bar
    // height, module width, pattern, ratio index, text positions, device layout), from
    // the object into a block and back.
    template <class Block>
    void FillLinearFields(Block& block) const;
    template <class Block>
    void ReadLinearFields(const Block& block);
    // A block with the check-digit flags and those fields (its own fields set by the
    // caller) as the record's block, the record's check-digit flags set; and back
    // (false, nothing read, without a block).
    template <class Block>
    int WriteFlaggedBlock(TBarcodeData& data, Block& block);
    template <class Block>
    bool ReadFlaggedBlock(const TBarcodeData& data, Block& block);

    bool includeCD_ = false;
    bool autoCD_ = false;
    bool cdInText_ = false;
    int barHeight_ = 2000;
    int moduleWidth_ = 4;
    int moduleCount_ = 0;
    std::vector<uint8_t> pattern_;
    int ratioIndex_ = 3;
    int textCount_ = 0;
    std::vector<int16_t> textX_;
    int textOriginX_ = 0;
    int textOriginY_ = 0;
    int textLineY_ = 0;
    int barHeightDevice_ = 0;
    int barHeightDeviceSet_ = 0;
};

class TITF14Barcode : public TI2of5Barcode {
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
    int Validate(const char* text, int length) override;
    int SetData(const char* text, int length) override;
    int SetSampleData() override;
    int SetRawData(const char* text, int length) override;
    TBarcodeBase* GetBarcode() override { return this; }
    int Paint(TDC& dc, TDeviceScale& device) override;
    int MakeHumanText(const char* text, int length) override;
    // The GS1 check digit of the first 13 digits.
    char CalcCheckDigit(const char* text, int length) override;
    void PlaceTextCharacters() override;

    int GetBearerWidthX() const { return bearerX_; }
    int GetBearerWidthY() const { return bearerY_; }

private:
    int bearerX_ = 0;
    int bearerY_ = 0;
};

template <class Block>
void TI2of5Barcode::FillLinearFields(Block& block) const {
    block.BarHeight = barHeight_;
    block.ModuleWidth = static_cast<int16_t>(moduleWidth_);
    FillCommon(block, pattern_, moduleCount_, textX_, textCount_);
    block.RatioIndex = static_cast<int16_t>(ratioIndex_);
    block.Width = static_cast<int16_t>(width_);
    block.Height = static_cast<int16_t>(height_);
    block.TextOriginX = static_cast<int16_t>(textOriginX_);
    block.TextOriginY = static_cast<int16_t>(textOriginY_);
    block.TextLineY = static_cast<int16_t>(textLineY_);
    block.BarHeightDevice = static_cast<int16_t>(barHeightDevice_);
    block.BarHeightDeviceSet = static_cast<int16_t>(barHeightDeviceSet_);
}

template <class Block>
void TI2of5Barcode::ReadLinearFields(const Block& block) {
    barHeight_ = block.BarHeight;
    moduleWidth_ = block.ModuleWidth;
    ReadCommon(block, pattern_, moduleCount_, textX_, textCount_);
    ratioIndex_ = block.RatioIndex;
    width_ = block.Width;
    height_ = block.Height;
    textOriginX_ = block.TextOriginX;
    textOriginY_ = block.TextOriginY;
    textLineY_ = block.TextLineY;
    barHeightDevice_ = block.BarHeightDevice;
    barHeightDeviceSet_ = block.BarHeightDeviceSet;
}

template <class Block>
int TI2of5Barcode::WriteFlaggedBlock(TBarcodeData& data, Block& block) {
    block.IncludeCD = includeCD_;
    block.AutoCD = autoCD_;
    block.CDInText = cdInText_;
    FillLinearFields(block);
    const int result = WriteSymbologyBlock(data, block);
    data.HasCheckDigit = includeCD_;
    data.CheckDigitComputed = autoCD_;
    return result;
}

template <class Block>
bool TI2of5Barcode::ReadFlaggedBlock(const TBarcodeData& data, Block& block) {
    if (!FetchBlock(data.SymbologyBlock, block)) return false;
    includeCD_ = block.IncludeCD != 0;
    autoCD_ = block.AutoCD != 0;
    cdInText_ = block.CDInText != 0;
    ReadLinearFields(block);
    return true;
}
