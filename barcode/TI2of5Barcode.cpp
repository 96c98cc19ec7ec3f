#include "TI2of5Barcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "custom_check_digit.h"
#include "i2of5_patterns.h"
#include "linear_stream.h"
#include "native_block.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"
#include "platform/TDC.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

#pragma pack(push, 1)
struct TITF14Block {
    int16_t Version;
    int16_t AutoCD;
    int32_t BarHeight;
    int16_t ModuleWidth;
    int16_t ModuleCount;
    uint8_t Pattern[37];
    int16_t RatioIndex;
    int16_t TextCount;
    int16_t TextX[16];
    int16_t Width;
    int16_t Height;
    int16_t TextOriginX;
    int16_t TextOriginY;
    int16_t TextLineY;
    int16_t BarHeightDevice;
    int16_t BarHeightDeviceSet;
    int16_t BearerX;
    int16_t BearerY;
};
#pragma pack(pop)
using TI2of5Block = TLinearBlock<109>;
static_assert(sizeof(TI2of5Block) == 247);
static_assert(sizeof(TITF14Block) == 103);

constexpr int16_t BlockVersion = 10;
// The longest content: 50 digits, 49 when a check digit is added.
constexpr int MaxDigits = 50;
// ITF-14's bearer frame is 4.5 mm on each side (GS1 General Specifications).
constexpr int BearerHundredths = 450;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int16_t Narrow16(int value) { return static_cast<int16_t>(value); }

// Positions x of c characters spread over n modules in c + extra steps, the real
// products summed step by step and rounded half up.
double Step(int modules, int steps) { return steps > 0 ? double(modules) / steps : 0.0; }

}  // namespace

// Construction

TI2of5Barcode::TI2of5Barcode() {
    typeId_ = 5;
    name_ = TypeName(typeId_);
    humanPos_ = 1;
    handleMask_ = 255;
    rotateMask_ = 7;
    fixedLength_ = false;
    multiLine_ = false;
    dataLength_ = MaxDigits;
}

TI2of5Barcode::TI2of5Barcode(const TBarcodeData& data) : TBarcodeBase(data) {}

TI2of5Barcode::TI2of5Barcode(const BarDialogXfer& xfer) : TBarcodeBase(xfer) {
    handleMask_ = 255;
    rotateMask_ = 7;
    multiLine_ = false;
    fixedLength_ = false;
    includeCD_ = xfer.IncludeCD;
    if (includeCD_) {
        autoCD_ = xfer.AutoCD;
        cdInText_ = xfer.CDInText;
    }
    barHeight_ = xfer.HeightHundredths;
    moduleWidth_ = xfer.ModuleX;
    ratioIndex_ = xfer.RatioIndex;
}

TITF14Barcode::TITF14Barcode() {
    typeId_ = 36;
    name_ = TypeName(typeId_);
    fixedLength_ = true;
    multiLine_ = false;
    dataLength_ = 14;
    includeCD_ = false;
    autoCD_ = true;
    cdInText_ = false;
}

TITF14Barcode::TITF14Barcode(const TBarcodeData& data) : TI2of5Barcode(data) {
    fixedLength_ = true;
    multiLine_ = false;
    includeCD_ = false;
    cdInText_ = false;
}

TITF14Barcode::TITF14Barcode(const BarDialogXfer& xfer) : TI2of5Barcode(xfer) {
    multiLine_ = false;
    fixedLength_ = true;
    includeCD_ = false;
    cdInText_ = false;
    autoCD_ = xfer.AutoCD;
    dataLength_ = autoCD_ ? 13 : 14;
}

// Check digits

char TI2of5Barcode::Mod10FromRight(const char* text, int length) {
    int sum = 0;
    for (int i = length - 1, position = 1; i >= 0; --i, ++position)
        sum += (text[i] - '0') * (position % 2 ? 3 : 1);
    const int r = ((sum % 10) + 10) % 10;
    return static_cast<char>('0' + (r == 0 ? 0 : 10 - r));
}

char TI2of5Barcode::CalcCheckDigit(const char* text, int length) {
    length = std::max(length, 0);
    if (!customCD_) return Mod10FromRight(text, length);
    unsigned char out[10];
    const int result = RunCustomAlgorithm(customCDName_, text, length, out);
    if (result < 0) return '0';
    if (result < 1) return '\0';
    return IsDigit(char(out[0])) ? char(out[0]) : '\0';
}

char TITF14Barcode::CalcCheckDigit(const char* text, int) {
    int sum = 0;
    for (int i = 0; i < 13 && text[i]; ++i) sum += (text[i] - '0') * (i % 2 == 0 ? 3 : 1);
    const int r = ((sum % 10) + 10) % 10;
    return static_cast<char>('0' + (r == 0 ? 0 : 10 - r));
}

// Validation and encoding

int TI2of5Barcode::Validate(const char* text, int length) {
    if (length < 1) return 24;
    if (length > MaxDigits || (includeCD_ && length > MaxDigits - 1)) return 22;
    if (includeCD_ && !autoCD_ && CalcCheckDigit(text, length - 1) != text[length - 1]) return 23;
    for (int i = 0; i < length; ++i)
        if (!IsDigit(text[i])) return 24;
    // A named algorithm that gives no digit has nothing the symbol could carry.
    if (includeCD_ && autoCD_ && CalcCheckDigit(text, length) == '\0') return 24;
    return 0;
}

int TITF14Barcode::Validate(const char* text, int length) {
    const int stringLength = static_cast<int>(strnlen(text, static_cast<size_t>(std::max(length, 0))));
    std::string copy(text, static_cast<size_t>(stringLength));
    if (autoCD_ && length != 14) {
        if (length != 13 || stringLength != 13) return 22;
        copy += CalcCheckDigit(copy.c_str(), 13);
    } else {
        if (length != 14 || stringLength != 14) return 22;
        if (CalcCheckDigit(text, 13) != text[13]) return 23;
    }
    for (int i = 0; i < length; ++i)
        if (!IsDigit(text[i])) return 24;
    return TI2of5Barcode::Validate(copy.c_str(), static_cast<int>(copy.size()));
}

int TI2of5Barcode::NarrowModules() const { return ratioIndex_ == 3 ? 2 : 1; }
int TI2of5Barcode::WideModules() const { return ratioIndex_ == 2 ? 2 : ratioIndex_ == 3 ? 5 : 3; }

int TI2of5Barcode::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return 0;
    if (Validate(text, length)) return 25;
    dataText_.assign(text, static_cast<size_t>(length));
    if (includeCD_ && autoCD_) dataText_ += CalcCheckDigit(text, length);
    if (dataText_.size() % 2) dataText_.insert(dataText_.begin(), '0');
    int modules = 0;
    HGLOBAL block = MakeI2of5Pattern(dataText_.c_str(), static_cast<int>(dataText_.size()), NarrowModules(),
                                     WideModules(), &modules);
    return TakeSymbolPattern(block, modules);
}

int TI2of5Barcode::TakeSymbolPattern(HGLOBAL block, int modules) {
    pattern_ = TakePattern(block, modules);
    moduleCount_ = pattern_.empty() ? 0 : modules;
    // A pattern that could not be made is never drawn.
    return pattern_.empty() ? 25 : 0;
}

int TITF14Barcode::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return 0;
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    if (autoCD_ && length < 14) copy += CalcCheckDigit(copy.c_str(), 13);
    return TI2of5Barcode::SetData(copy.c_str(), static_cast<int>(copy.size()));
}

int TI2of5Barcode::SetSampleData() {
    if (includeCD_ && !autoCD_) {
        const std::string full = std::string("12345") + CalcCheckDigit("12345", 5);
        SetData(full.c_str(), 6);
        return cdInText_ ? MakeHumanText(full.c_str(), 6) : MakeHumanText("12345", 5);
    }
    SetData("12345", 5);
    return MakeHumanText("12345", 5);
}

int TITF14Barcode::SetSampleData() {
    const char* sample = autoCD_ ? "0123456789012" : "01234567890128";
    const int length = static_cast<int>(std::strlen(sample));
    SetData(sample, length);
    return MakeHumanText(sample, length);
}

int TI2of5Barcode::SetRawData(const char* text, int length) {
    const int n = std::clamp(length, 0, MaxDigits);
    const std::string zeros(static_cast<size_t>(n), '0');
    SetData(zeros.c_str(), n);
    MakeHumanText(text, n);
    return 0;
}

int TITF14Barcode::SetRawData(const char* text, int length) {
    const std::string zeros(autoCD_ ? 13 : 14, '0');
    SetData(zeros.c_str(), static_cast<int>(zeros.size()));
    return MakeHumanText(text, length);
}

// Human-readable text

int TI2of5Barcode::MakeHumanText(const char* text, int length) {
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    const bool appended = !preEncoded_ && includeCD_ && autoCD_;
    if (appended) copy += variable_ ? '?' : CalcCheckDigit(copy.c_str(), static_cast<int>(copy.size()));
    // The text shows the digits the bars carry: padded as the data is, the appended
    // check digit only where the text is to show it.
    if (copy.size() % 2) copy.insert(copy.begin(), '0');
    if (appended && !cdInText_) copy.pop_back();
    const int result = TBarcodeBase::MakeHumanText(copy.data(), static_cast<int>(copy.size()));
    LayOutText();
    return result;
}

int TITF14Barcode::MakeHumanText(const char* text, int length) {
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    if (!preEncoded_ && autoCD_) {
        if (copy.size() > 13) copy.resize(13);
        copy += variable_ ? '?' : CalcCheckDigit(copy.c_str(), 13);
    }
    const int result = TBarcodeBase::MakeHumanText(copy.data(), static_cast<int>(copy.size()));
    LayOutText();
    return result;
}

void TI2of5Barcode::LayOutText() {
    textCount_ = static_cast<int>(humanText_.size());
    textX_.assign(humanText_.size(), 0);
    CreateTextFont();
    PlaceTextCharacters();
}

void TI2of5Barcode::CreateTextFont() {
    FitTextFont(moduleWidth_);
}

// Sizes and layout

void TI2of5Barcode::SetDevice(TDeviceScale& device) {
    const int m = moduleWidth_;
    quietZoneSizeX_ = quietZone_ ? 10 * m : 0;
    barHeightDevice_ = barHeightDeviceSet_ = HeightToDevice(device, barHeight_);
    CreateTextFont();
    width_ = moduleCount_ * m + 2 * quietZoneSizeX_;
    height_ = barHeightDevice_ + (humanPos_ == 1 || humanPos_ == 2 ? TextLineHeight() : 0);
    PlaceTextCharacters();
}

void TI2of5Barcode::PlaceTextCharacters() {
    const int m = moduleWidth_;
    quietZoneSizeX_ = quietZone_ ? 10 * m : 0;
    if (textCount_ <= 0) return;
    textX_.resize(static_cast<size_t>(textCount_), 0);
    if (humanPos_ == 1 || humanPos_ == 2) {
        SpreadTextPositions(textX_, moduleCount_, m, quietZoneSizeX_);
    } else {
        std::fill(textX_.begin(), textX_.end(), int16_t(0));
    }
    textOriginX_ = quietZoneSizeX_;
    textOriginY_ = 0;
    textLineY_ = barHeightDevice_;
}

void TITF14Barcode::SetDevice(TDeviceScale& device) {
    const int m = moduleWidth_;
    quietZoneSizeX_ = 0;  // the bearer frame holds the quiet zones
    barHeightDevice_ = barHeightDeviceSet_ = HeightToDevice(device, barHeight_);
    CreateTextFont();
    // Each bearer width is an even number of dots, so the frame's pen centres on it.
    bearerX_ = device.LabelToDevice(BearerHundredths, true) / 2 * 2;
    bearerY_ = device.LabelToDevice(BearerHundredths, false) / 2 * 2;
    // The bars begin eleven narrow elements inside the frame; taken before the width
    // so that a changed module width is sized with its own margin.
    textOriginX_ = 11 * (ratioIndex_ == 3 ? 2 : 1) * m;
    width_ = moduleCount_ * m + 2 * (textOriginX_ + bearerX_);
    if (humanPos_ == 1 || humanPos_ == 2) barHeightDeviceSet_ += FontHeight();
    height_ = 2 * bearerY_ + barHeightDeviceSet_;
    PlaceTextCharacters();
}

void TITF14Barcode::PlaceTextCharacters() {
    const int m = moduleWidth_;
    quietZoneSizeX_ = 0;
    if (textCount_ <= 0) return;
    textX_.assign(static_cast<size_t>(textCount_), 0);
    if (humanPos_ == 1 || humanPos_ == 2) {
        // Slots 1, 8 and 15 are the gaps of the grouped line 0 123456 789012 3.
        static constexpr int Slots[14] = {0, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16};
        const double d = Step(moduleCount_, textCount_ + 4);
        for (int i = 0; i < std::min(textCount_, 14); ++i)
            textX_[size_t(i)] = Narrow16(static_cast<int>(std::floor((Slots[i] + 1) * d + 0.5)) * m);
    }
    textOriginX_ = 11 * (ratioIndex_ == 3 ? 2 : 1) * m;
    textOriginY_ = 0;
    textLineY_ = barHeightDevice_;
}

int TI2of5Barcode::Scale(TDeviceScale& device, TSize& size) { return FitToSize(device, size, barHeight_, moduleWidth_); }

void TI2of5Barcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    const std::vector<int> steps = ModuleWidthChoices(driver, ratioIndex_, 12);
    x.SetValues(steps.data(), static_cast<int>(steps.size()));
    y.SetValues(nullptr, 0);
    x.StepUnit = moduleCount_;
    y.StepUnit = (humanPos_ == 1 || humanPos_ == 2) ? 18 * moduleWidth_ : 10;
}

// Painting

int TI2of5Barcode::Paint(TDC& dc, TDeviceScale&) {
    return PaintBarsAndText(dc, pattern_, moduleCount_, moduleWidth_, TPoint(textOriginX_, textOriginY_),
                            barHeightDevice_, textCount_, textLineY_);
}

int TITF14Barcode::Paint(TDC& dc, TDeviceScale&) {
    if (moduleCount_ <= 0 || pattern_.empty()) return 0;
    const int n = moduleCount_, m = moduleWidth_;
    const int W = 2 * (textOriginX_ + bearerX_) + n * m;
    const int H = 2 * bearerY_ + barHeightDevice_ - 2;
    const int t = barHeightDeviceSet_ - barHeightDevice_;  // the text line's height
    TRect frame(0, 0, W, H);
    switch (orientation_) {
        case 1: frame = TRect(0, 0, H, W); break;
        case 2: frame = TRect(0, t, W, H + t); break;
        case 3: frame = TRect(t, 0, H + t, W); break;
        default: break;
    }
    // The bearer frame: an outline as wide as the bearer inside the rectangle.
    const TBrush brush(barColor_);
    const int p = bearerY_;
    dc.FillRect(TRect(frame.left, frame.top, frame.right, frame.top + p), brush);
    dc.FillRect(TRect(frame.left, frame.bottom - p, frame.right, frame.bottom), brush);
    dc.FillRect(TRect(frame.left, frame.top, frame.left + p, frame.bottom), brush);
    dc.FillRect(TRect(frame.right - p, frame.top, frame.right, frame.bottom), brush);

    const TColor oldText = dc.SetTextColor(barColor_);
    PaintBars(dc, pattern_.data(), n, TPoint(textOriginX_ + bearerX_, textOriginY_ + bearerY_), barHeightDevice_, m,
              true);
    if ((humanPos_ == 1 || humanPos_ == 2) && font_) {
        // Grouped 1, 6, 6 and 1 digits.
        std::string line;
        const int count = std::min(textCount_, static_cast<int>(humanText_.size()));
        for (int i = 0; i < count; ++i) {
            if (i == 1 || i == 7 || i == 13) line += ' ';
            line += humanText_[size_t(i)];
        }
        PaintHumanText(dc, line.data(), static_cast<int>(line.size()),
                       TPoint(HumanTextX(n, m) + textOriginX_ + bearerX_, 2 * bearerY_ + textLineY_));
    }
    dc.SetTextColor(oldText);
    return 0;
}

// The dialog

int TI2of5Barcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.RatioIndex = ratioIndex_;
    xfer.ModuleHeight = HeightInUnit(barHeight_, unit, dpiX, dpiY);
    xfer.HeightHundredths = barHeight_;
    xfer.ModuleX = moduleWidth_;
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.CDInText = cdInText_;
    xfer.IncludeCD = includeCD_;
    xfer.AutoCD = autoCD_;
    xfer.VerifyCD = !autoCD_;
    return 0;
}

int TITF14Barcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    TI2of5Barcode::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.AutoCD = autoCD_;
    xfer.VerifyCD = !autoCD_;
    xfer.CDInText = 1;
    xfer.IncludeCD = 1;
    return 0;
}

// The record's blocks

int TI2of5Barcode::WriteData(TBarcodeData& data) {
    TI2of5Block block{};
    block.Version = BlockVersion;
    return WriteFlaggedBlock(data, block);
}

void TI2of5Barcode::ReadData(TBarcodeData& data) {
    TI2of5Block block{};
    ReadFlaggedBlock(data, block);
}

int TITF14Barcode::WriteData(TBarcodeData& data) {
    TITF14Block block{};
    block.Version = BlockVersion;
    block.AutoCD = autoCD_;
    FillLinearFields(block);
    block.BearerX = Narrow16(bearerX_);
    block.BearerY = Narrow16(bearerY_);
    const int result = WriteSymbologyBlock(data, block);
    data.CheckDigitComputed = autoCD_;
    return result;
}

void TITF14Barcode::ReadData(TBarcodeData& data) {
    TITF14Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return;
    autoCD_ = block.AutoCD != 0;
    ReadLinearFields(block);
    bearerX_ = block.BearerX;
    bearerY_ = block.BearerY;
}

int TI2of5Barcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    if (dataText_.empty()) return -1;
    const TNativeFields fields = NativeFieldsOf(CachedNativeHeaderSize(), typeId_, barHeightDeviceSet_, NarrowModules(),
                                                WideModules(), moduleWidth_);
    data.NativeBlock = MakeNativeBlock(fields, dataText_, static_cast<int>(dataText_.size()));
    return data.NativeBlock ? 0 : -1;
}

int TITF14Barcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    if (dataText_.empty()) return -1;
    // The bar height without the text line.
    const TNativeFields fields = NativeFieldsOf(30, 36, barHeightDevice_, NarrowModules(), WideModules(), moduleWidth_);
    data.NativeBlock = MakeNativeBlock(fields, dataText_, static_cast<int>(dataText_.size()));
    return data.NativeBlock ? 0 : -1;
}

// The stream parts

int TI2of5Barcode::Save(TIO& io, TBarcodeData& data) { return SaveLinearBlock<109>(io, data, BlockVersion); }

int TI2of5Barcode::Load(TIO& io, TBarcodeData& data) { return LoadLinearBlock<109>(io, data, BlockVersion); }

int TITF14Barcode::Save(TIO& io, TBarcodeData& data) {
    TITF14Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return 25;
    io.Write(short(BlockVersion));
    io.Write(static_cast<unsigned short>(block.AutoCD));
    WriteLinearStreamFields(io, block);
    return 0;
}

int TITF14Barcode::Load(TIO& io, TBarcodeData& data) {
    TITF14Block block{};
    short version = 0;
    unsigned short automatic = 0;
    io.Read(version);
    block.Version = BlockVersion;
    io.Read(automatic);
    block.AutoCD = static_cast<int16_t>(automatic);
    ReadLinearStreamFields(io, block);
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
