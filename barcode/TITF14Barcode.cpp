#include "TITF14Barcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "engine_results.h"
#include "i2of5_patterns.h"
#include "linear_stream.h"
#include "symbology_block.h"

#include "controls/TDeviceScale.h"
#include "controls/TIO.h"
#include "platform/TDC.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

#pragma pack(push, 1)
struct TITF14Block {
    int16_t Version;
    int16_t AutoCD;
    TLinearFields<37, 16> Linear;
    int16_t BearerX;
    int16_t BearerY;
};
#pragma pack(pop)
static_assert(sizeof(TITF14Block) == 103);

constexpr int16_t BlockVersion = 10;
constexpr int Digits = 14;
// ITF-14's bearer frame is 4.5 mm on each side (GS1 General Specifications).
constexpr int BearerHundredths = 450;
// The native block's form and printer type, whatever the driver.
constexpr int NativeHeaderBytes = 30;
constexpr int NativeType = 36;

int16_t Narrow16(int value) { return static_cast<int16_t>(value); }

}  // namespace

// Construction

TITF14Barcode::TITF14Barcode() : TLinearBarcode(36, Digits) {
    fixedLength_ = true;
    autoCD_ = true;
}

TITF14Barcode::TITF14Barcode(const TBarcodeData& data) : TLinearBarcode(data) {
    fixedLength_ = true;
    multiLine_ = false;
}

TITF14Barcode::TITF14Barcode(const BarDialogXfer& xfer) : TLinearBarcode(xfer) {
    fixedLength_ = true;
    // The check digit is one of the 14 digits, not one added: only whether it is
    // computed is a choice.
    SetCheckDigitFlags(false, xfer.AutoCD, false);
    dataLength_ = autoCD_ ? Digits - 1 : Digits;
}

// Check digit, validation and encoding

char TITF14Barcode::CalcCheckDigit(const char* text, int) {
    int sum = 0;
    for (int i = 0; i < 13 && text[i]; ++i) sum += (text[i] - '0') * (i % 2 == 0 ? 3 : 1);
    const int r = ((sum % 10) + 10) % 10;
    return static_cast<char>('0' + (r == 0 ? 0 : 10 - r));
}

int TITF14Barcode::Validate(const char* text, int length) {
    std::string digits;
    if (const int result = ValidateGtin14(text, length, digits)) return result;
    return ValidateDigits(digits.c_str(), static_cast<int>(digits.size()));
}

int TITF14Barcode::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return BS_OK;
    std::string digits(text, static_cast<size_t>(std::max(length, 0)));
    if (autoCD_ && length < Digits) digits += CalcCheckDigit(digits.c_str(), 13);
    if (Validate(digits.c_str(), static_cast<int>(digits.size()))) return BS_ENCODING_FAILED;
    dataText_ = digits;
    int modules = 0;
    HGLOBAL block = MakeI2of5Pattern(dataText_.c_str(), static_cast<int>(dataText_.size()), NarrowModules(),
                                     WideModules(), &modules);
    return TakeSymbolPattern(block, modules);
}

int TITF14Barcode::SetRawData(const char* text, int length) {
    const std::string zeros(autoCD_ ? Digits - 1 : Digits, '0');
    SetData(zeros.c_str(), static_cast<int>(zeros.size()));
    return MakeHumanText(text, length);
}

std::string TITF14Barcode::HumanTextOf(const char* text, int length) {
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    if (!preEncoded_ && autoCD_) {
        if (copy.size() > 13) copy.resize(13);
        copy += KnownValue(copy) ? CalcCheckDigit(copy.c_str(), 13) : '?';
    }
    return copy;
}

// Sizes and layout

void TITF14Barcode::SetDevice(TDeviceScale& device) {
    const int m = moduleWidth_;
    quietZoneSizeX_ = 0;  // the bearer frame holds the quiet zones
    barHeightDevice_ = barHeightDeviceSet_ = HeightToDevice(device, barHeight_);
    CreateTextFont();
    // Each bearer width is an even number of dots, so the frame's pen centres on it.
    bearerX_ = device.LabelToDevice(BearerHundredths, true) / 2 * 2;
    bearerY_ = device.LabelToDevice(BearerHundredths, false) / 2 * 2;
    // Taken before the width so that a changed module width is sized with its own margin.
    textOriginX_ = BarsInset();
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
        static constexpr int Slots[Digits] = {0, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16};
        // The positions of the text's characters and the gaps spread over the modules,
        // the real products rounded half up.
        const int steps = textCount_ + 4;
        const double d = steps > 0 ? double(moduleCount_) / steps : 0.0;
        for (int i = 0; i < std::min(textCount_, Digits); ++i)
            textX_[size_t(i)] = Narrow16(static_cast<int>(std::floor((Slots[i] + 1) * d + 0.5)) * m);
    }
    textOriginX_ = BarsInset();
    textOriginY_ = 0;
    textLineY_ = barHeightDevice_;
}

// Painting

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

int TITF14Barcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    TLinearBarcode::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.CDInText = 1;
    xfer.IncludeCD = 1;
    return 0;
}

// The record's blocks

int TITF14Barcode::WriteData(TBarcodeData& data) {
    TITF14Block block{};
    block.Version = BlockVersion;
    block.AutoCD = autoCD_;
    FillLinearFields(block.Linear);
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
    ReadLinearFields(block.Linear);
    bearerX_ = block.BearerX;
    bearerY_ = block.BearerY;
}

int TITF14Barcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    if (dataText_.empty()) return -1;
    // The bar height without the text line.
    return WriteNativeText(data, LinearNativeFields(NativeHeaderBytes, NativeType, barHeightDevice_), dataText_);
}

// The stream part

int TITF14Barcode::Save(TIO& io, TBarcodeData& data) {
    TITF14Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(BlockVersion));
    io.Write(static_cast<unsigned short>(block.AutoCD));
    WriteLinearStreamFields(io, block.Linear);
    return BS_OK;
}

int TITF14Barcode::Load(TIO& io, TBarcodeData& data) {
    TITF14Block block{};
    short version = 0;
    unsigned short automatic = 0;
    io.Read(version);
    block.Version = BlockVersion;
    io.Read(automatic);
    block.AutoCD = static_cast<int16_t>(automatic);
    ReadLinearStreamFields(io, block.Linear);
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
