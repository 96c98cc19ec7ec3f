#include "TBooklandBarcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "ean_patterns.h"
#include "linear_stream.h"
#include "native_block.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"
#include "platform/TDC.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

#pragma pack(push, 1)
struct TBooklandBlock {
    int16_t Version;
    int32_t BarHeight;  // 0.01 mm
    int16_t ModuleWidth;
    int16_t ModuleCount;
    uint8_t Pattern[12];
    int16_t RatioIndex;
    int16_t TextCount;
    int16_t TextX[5];
    int16_t Width;
    int16_t Height;
    int16_t TextOriginX;
    int16_t BarsY;
    int16_t TextLineY;
    int16_t BarHeightDevice;
    int16_t BarHeightDeviceSet;
};
#pragma pack(pop)
static_assert(sizeof(TBooklandBlock) == 50);

constexpr int16_t BlockVersion = 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int16_t Narrow16(int value) { return static_cast<int16_t>(value); }

}  // namespace

TBooklandBarcode::TBooklandBarcode() {
    typeId_ = 17;
    name_ = TypeName(typeId_);
    humanPos_ = 2;
    handleMask_ = 255;
    rotateMask_ = 7;
    fixedLength_ = false;
    multiLine_ = false;
    dataLength_ = 5;
}

TBooklandBarcode::TBooklandBarcode(const TBarcodeData& data) : TBarcodeBase(data) {}

TBooklandBarcode::TBooklandBarcode(const BarDialogXfer& xfer) : TBarcodeBase(xfer) {
    handleMask_ = 255;
    rotateMask_ = 7;
    multiLine_ = false;
    fixedLength_ = false;
    barHeight_ = xfer.HeightHundredths;
    moduleWidth_ = xfer.ModuleX;
    ratioIndex_ = xfer.RatioIndex;
}

int TBooklandBarcode::Validate(const char* text, int length) {
    if (length < 1) return 24;
    if (length != 2 && length != 5) return 22;
    for (int i = 0; i < length; ++i)
        if (!IsDigit(text[i])) return 24;
    return 0;
}

int TBooklandBarcode::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return 0;
    if (Validate(text, length)) return 25;
    dataText_.assign(text, static_cast<size_t>(length));
    int modules = 0;
    HGLOBAL block = MakeAddOnPattern(dataText_.c_str(), 0, &modules);
    pattern_ = TakePattern(block, modules);
    moduleCount_ = pattern_.empty() ? 0 : modules;
    // A pattern that could not be made is never drawn.
    return moduleCount_ ? 0 : 25;
}

int TBooklandBarcode::SetSampleData() {
    SetData("12345", 5);
    return MakeHumanText("12345", 5);
}

int TBooklandBarcode::SetRawData(const char* text, int length) {
    const int n = length > 2 ? 5 : 2;
    const std::string zeros(static_cast<size_t>(n), '0');
    SetData(zeros.c_str(), n);
    return MakeHumanText(text, std::max(0, std::min(n, length)));
}

int TBooklandBarcode::MakeHumanText(const char* text, int length) {
    const size_t stringLength = strnlen(text, static_cast<size_t>(std::max(length, 0)));
    const size_t keep = std::min(stringLength, size_t(stringLength >= 5 ? 5 : 2));
    const int result = TBarcodeBase::MakeHumanText(text, static_cast<int>(keep));
    textCount_ = static_cast<int>(humanText_.size());
    textX_.assign(humanText_.size(), 0);
    CreateTextFont();
    PlaceTextCharacters();
    return result;
}

void TBooklandBarcode::CreateTextFont() {
    FitTextFont(moduleWidth_);
}

void TBooklandBarcode::SetDevice(TDeviceScale& device) {
    const int m = moduleWidth_;
    quietZoneSizeX_ = quietZone_ ? 10 * m : 0;
    barHeightDevice_ = barHeightDeviceSet_ = HeightToDevice(device, barHeight_);
    CreateTextFont();
    width_ = moduleCount_ * m + 2 * quietZoneSizeX_;
    height_ = barHeightDevice_ + (humanPos_ == 1 || humanPos_ == 2 ? FontHeight() : 0);
    PlaceTextCharacters();
}

void TBooklandBarcode::PlaceTextCharacters() {
    const int m = moduleWidth_;
    quietZoneSizeX_ = quietZone_ ? 10 * m : 0;
    if (textCount_ <= 0) return;
    textX_.assign(static_cast<size_t>(textCount_), 0);
    textOriginX_ = quietZoneSizeX_;
    if (humanPos_ == 1 || humanPos_ == 2) {
        // The text always stands above the bars.
        SpreadTextPositions(textX_, moduleCount_, m, quietZoneSizeX_);
        barsY_ = height_ - barHeightDevice_;
    } else {
        barsY_ = 0;
    }
    textLineY_ = 0;
}

int TBooklandBarcode::Scale(TDeviceScale& device, TSize& size) {
    return FitToSize(device, size, barHeight_, moduleWidth_);
}

void TBooklandBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    const std::vector<int> steps = ModuleWidthChoices(driver, ratioIndex_, 12);
    x.SetValues(steps.data(), static_cast<int>(steps.size()));
    y.SetValues(nullptr, 0);
    x.StepUnit = moduleCount_;
    y.StepUnit = (humanPos_ == 1 || humanPos_ == 2) ? 18 * moduleWidth_ : 10;
}

int TBooklandBarcode::Paint(TDC& dc, TDeviceScale&) {
    return PaintBarsAndText(dc, pattern_, moduleCount_, moduleWidth_, TPoint(textOriginX_, barsY_), barHeightDevice_,
                            textCount_, textLineY_);
}

int TBooklandBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.RatioIndex = ratioIndex_;
    xfer.ModuleHeight = HeightInUnit(barHeight_, unit, dpiX, dpiY);
    xfer.HeightHundredths = barHeight_;
    xfer.ModuleX = moduleWidth_;
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.CDInText = 0;
    xfer.IncludeCD = 1;
    xfer.AutoCD = 1;
    xfer.VerifyCD = 0;
    return 0;
}

int TBooklandBarcode::WriteData(TBarcodeData& data) {
    TBooklandBlock block{};
    block.Version = BlockVersion;
    block.BarHeight = barHeight_;
    block.ModuleWidth = Narrow16(moduleWidth_);
    FillCommon(block, pattern_, moduleCount_, textX_, textCount_);
    block.RatioIndex = Narrow16(ratioIndex_);
    block.Width = Narrow16(width_);
    block.Height = Narrow16(height_);
    block.TextOriginX = Narrow16(textOriginX_);
    block.BarsY = Narrow16(barsY_);
    block.TextLineY = Narrow16(textLineY_);
    block.BarHeightDevice = Narrow16(barHeightDevice_);
    block.BarHeightDeviceSet = Narrow16(barHeightDeviceSet_);
    return WriteSymbologyBlock(data, block);
}

void TBooklandBarcode::ReadData(TBarcodeData& data) {
    TBooklandBlock block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return;
    barHeight_ = block.BarHeight;
    moduleWidth_ = block.ModuleWidth;
    ReadCommon(block, pattern_, moduleCount_, textX_, textCount_);
    ratioIndex_ = block.RatioIndex;
    width_ = block.Width;
    height_ = block.Height;
    textOriginX_ = block.TextOriginX;
    barsY_ = block.BarsY;
    textLineY_ = block.TextLineY;
    barHeightDevice_ = block.BarHeightDevice;
    barHeightDeviceSet_ = block.BarHeightDeviceSet;
}

int TBooklandBarcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    if (dataText_.empty()) return -1;
    // Narrow 1 and wide 3 whatever the ratio index.
    const TNativeFields fields = NativeFieldsOf(CachedNativeHeaderSize(), 17, barHeightDeviceSet_, 1, 3, moduleWidth_);
    data.NativeBlock = MakeNativeBlock(fields, dataText_, static_cast<int>(dataText_.size()));
    return data.NativeBlock ? 0 : -1;
}

int TBooklandBarcode::Save(TIO& io, TBarcodeData& data) {
    TBooklandBlock block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return 25;
    io.Write(short(BlockVersion));
    WriteLinearStreamFields(io, block);
    return 0;
}

int TBooklandBarcode::Load(TIO& io, TBarcodeData& data) {
    TBooklandBlock block{};
    short value = 0;
    io.Read(value);
    block.Version = BlockVersion;
    // The older layout's pattern and counts lay from block offset 10 (19 bytes), its
    // text positions took 7 bytes.
    ReadLinearStreamFields(io, data, block, 19, 7);
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
