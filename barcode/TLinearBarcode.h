#pragma once
// The base of the linear symbologies with a free-running text line: Interleaved 2 of
// 5, ITF-14, the Code 39 family, Code 93, the Code 128 family, Codabar, MSI and the
// EAN/UPC add-on. They share the check-digit flags, the bar height, module width and
// ratio of narrow to wide elements, the pattern, the text spread along the bars, their
// sizing and painting, and the fields of their blocks from the bar height on. Each
// symbology gives its characters, check character, sample and encoder.
#include "TBarcodeBase.h"
#include "TBarcodeData.h"
#include "symbology_block.h"

#include <cstdint>
#include <string>
#include <vector>

class TLinearBarcode : public TBarcodeBase {
public:
    // From a record (its block read by ReadData) or from the dialog's choices.
    explicit TLinearBarcode(const TBarcodeData& data);
    explicit TLinearBarcode(const BarDialogXfer& xfer);

    void SetDevice(TDeviceScale& device) override;
    int ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) override;
    // The native block with the data text, the element widths by the ratio.
    int WriteExtraData(TBarcodeData& data) override;
    // The sample value with its check character where the operator gives it, which the
    // text shows where it is to.
    int SetSampleData() override;
    // The placeholder of a value of that length (at most MaxCharacters), the text as given.
    int SetRawData(const char* text, int length) override;
    void GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) override;
    int Paint(TDC& dc, TDeviceScale& device) override;
    int Scale(TDeviceScale& device, TSize& size) override;
    // The text the symbol shows for the value (HumanTextOf), masked, framed and laid out.
    int MakeHumanText(const char* text, int length) final;
    bool CanPrintNatively() override { return !includeCD_; }
    // A check character by a named algorithm that the check-digit set does not hold: no
    // value of the symbol prints, and the text names the algorithm.
    int UnmadeSetting() const override;
    std::string UnmadeSettingText() const override;
    virtual void CreateTextFont();
    // The check character of the first `length` characters; character code 0 when there
    // is none (a named algorithm that gives no digit).
    virtual char CalcCheckDigit(const char* text, int length) = 0;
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
    // The narrow bar: one module, or two at the ratio 2:5.
    int ModuleDots() const override { return moduleWidth_ * NarrowModules(); }
    int GetBarHeight() const { return barHeight_; }
    int GetRatioIndex() const { return ratioIndex_; }
    void SetRatioIndex(int ratioIndex) { ratioIndex_ = ratioIndex; }
    int GetModuleCount() const { return moduleCount_; }
    const std::vector<uint8_t>& GetPattern() const { return pattern_; }
    const std::vector<int16_t>& GetTextPositions() const { return textX_; }
    int GetTextOriginX() const { return textOriginX_; }

protected:
    // The longest content of Interleaved 2 of 5, MSI, Code 39 and Codabar: 50
    // characters, 49 when a check character is added.
    static constexpr int MaxCharacters = 50;

    // A new symbol of the type with the text below the bars.
    TLinearBarcode(int typeId, int dataLength);

    // The value as the text shows it, before the contents mask: here the value with the
    // computed check character where the text is to show it ('?' while the value is a
    // variable's).
    virtual std::string HumanTextOf(const char* text, int length);
    // The text as the contents mask made it, with the start and stop marks the symbology
    // shows around the value: none here. They take no place of the mask.
    virtual std::string FramedText(const std::string& masked) { return masked; }
    // The value with its check character in the symbology's place: at the end here.
    virtual std::string WithCheckCharacter(const std::string& text, char check) const;
    // The sample value, and the value that stands for a variable's of n characters
    // (here n zeros).
    virtual std::string SampleText() const = 0;
    virtual std::string PlaceholderText(int n) const;
    // The height the text line adds to the symbol: the font height here.
    virtual int TextLineHeight() const { return FontHeight(); }
    // Each character of the text painted at its own position (Code 128, Code 93), not
    // the whole line centred on the bars as here.
    virtual bool PaintsPlacedCharacters() const { return false; }
    // The text line of Code 128 and Code 93: 120 % of the font height.
    int TextLineOf120Percent() const;

    // Narrow and wide element widths in modules by the ratio index.
    int NarrowModules() const;
    int WideModules() const;
    // Too long for MaxCharacters, the check character counted when it is added.
    bool ExceedsMaxCharacters(int length) const;
    // The checks of the all-digit symbologies (Interleaved 2 of 5, MSI): 1 to
    // MaxCharacters digits, a given check digit verified: BS_OK, BS_BAD_LENGTH,
    // BS_BAD_CHECK_DIGIT or BS_BAD_DATA.
    int ValidateDigits(const char* text, int length);
    // The checks of a GTIN-14 (ITF-14, EAN-14): 13 digits with the check digit to be
    // computed, or 14 whose last is the right one. BS_OK with the 14 digits in
    // `digits`, or BS_BAD_LENGTH, BS_BAD_CHECK_DIGIT or BS_BAD_DATA.
    int ValidateGtin14(const char* text, int length, std::string& digits);
    // The digit of the named check-digit algorithm; character code 0 when it gives
    // none or no digit, '0' when it fails.
    char CustomCheckDigit(const char* text, int length) const;
    // The symbol carries a check character by a named algorithm that is not installed.
    bool LacksAlgorithm() const;
    // Its check character may come from a named algorithm of the check-digit set.
    virtual bool TakesNamedAlgorithm() const { return false; }
    // The human text's count, zeroed positions, text font and placement.
    void LayOutText();
    // The pattern of a new symbol out of the encoder's block: BS_OK, or
    // BS_ENCODING_FAILED (nothing to draw) without one.
    int TakeSymbolPattern(HGLOBAL block, int modules);
    // The native block's fields with the element widths by the ratio.
    TNativeFields LinearNativeFields(int headerSize, int printerType, int barHeight) const;
    // The native block of the fields with the text as its data: 0, or -1 when memory
    // runs out.
    static int WriteNativeText(TBarcodeData& data, const TNativeFields& fields, const std::string& text);

    // The shared fields of a block, from the object and back.
    template <class Fields>
    void FillLinearFields(Fields& fields) const;
    template <class Fields>
    void ReadLinearFields(const Fields& fields);
    // A block with the check-digit flags and the shared fields (its own fields set by
    // the caller) as the record's block, the record's check-digit flags set; and back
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

template <class Fields>
void TLinearBarcode::FillLinearFields(Fields& fields) const {
    fields.BarHeight = barHeight_;
    fields.ModuleWidth = static_cast<int16_t>(moduleWidth_);
    FillCommon(fields, pattern_, moduleCount_, textX_, textCount_);
    fields.RatioIndex = static_cast<int16_t>(ratioIndex_);
    fields.Width = static_cast<int16_t>(width_);
    fields.Height = static_cast<int16_t>(height_);
    fields.TextOriginX = static_cast<int16_t>(textOriginX_);
    fields.TextOriginY = static_cast<int16_t>(textOriginY_);
    fields.TextLineY = static_cast<int16_t>(textLineY_);
    fields.BarHeightDevice = static_cast<int16_t>(barHeightDevice_);
    fields.BarHeightDeviceSet = static_cast<int16_t>(barHeightDeviceSet_);
}

template <class Fields>
void TLinearBarcode::ReadLinearFields(const Fields& fields) {
    barHeight_ = fields.BarHeight;
    moduleWidth_ = fields.ModuleWidth;
    ReadCommon(fields, pattern_, moduleCount_, textX_, textCount_);
    ratioIndex_ = fields.RatioIndex;
    width_ = fields.Width;
    height_ = fields.Height;
    textOriginX_ = fields.TextOriginX;
    textOriginY_ = fields.TextOriginY;
    textLineY_ = fields.TextLineY;
    barHeightDevice_ = fields.BarHeightDevice;
    barHeightDeviceSet_ = fields.BarHeightDeviceSet;
}

template <class Block>
int TLinearBarcode::WriteFlaggedBlock(TBarcodeData& data, Block& block) {
    block.IncludeCD = includeCD_;
    block.AutoCD = autoCD_;
    block.CDInText = cdInText_;
    FillLinearFields(block.Linear);
    const int result = WriteSymbologyBlock(data, block);
    data.HasCheckDigit = includeCD_;
    data.CheckDigitComputed = autoCD_;
    return result;
}

template <class Block>
bool TLinearBarcode::ReadFlaggedBlock(const TBarcodeData& data, Block& block) {
    if (!FetchBlock(data.SymbologyBlock, block)) return false;
    includeCD_ = block.IncludeCD != 0;
    autoCD_ = block.AutoCD != 0;
    cdInText_ = block.CDInText != 0;
    ReadLinearFields(block.Linear);
    return true;
}
