#include "TPharmacodeBarcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "device_units.h"
#include "engine_results.h"
#include "native_block.h"
#include "pharmacode_patterns.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

#pragma pack(push, 1)
struct TPharmacodeBlock {
    int16_t Version;
    int16_t TrackMode;
    int16_t ModuleWidth;
    int32_t BarHeight;  // 0.01 mm
    int16_t Columns;
    int16_t Rows;
    uint8_t Pattern[36];
    int16_t Width;
    int16_t Height;
    int16_t BarHeightDevice;
};
#pragma pack(pop)
static_assert(sizeof(TPharmacodeBlock) == 56);

constexpr int16_t BlockVersion = 2;
constexpr int MaxTextLength = 10;

// The value of a text of digits (at most ten, checked by the caller).
int64_t ValueOf(const char* text, int length) {
    int64_t value = 0;
    for (int i = 0; i < length; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

TPharmacodeBarcode::TPharmacodeBarcode() {
    typeId_ = 32;
    name_ = TypeName(typeId_);
    humanPos_ = 0;
    SetCommonFields();
}

TPharmacodeBarcode::TPharmacodeBarcode(const TBarcodeData& data) : TBarcodeBase(data) {}

TPharmacodeBarcode::TPharmacodeBarcode(const BarDialogXfer& xfer)
    : TBarcodeBase(xfer), trackMode_(xfer.PharmaSize), barHeight_(xfer.HeightHundredths), moduleWidth_(xfer.ModuleX) {
    SetCommonFields();
}

void TPharmacodeBarcode::SetCommonFields() {
    dataLength_ = MaxTextLength;
    multiLine_ = false;
    fixedLength_ = false;
    handleMask_ = 255;
    rotateMask_ = 7;
}

// Validation and encoding

int TPharmacodeBarcode::Validate(const char* text, int length) {
    if (length <= 0 || PharmacodeWidth(text, trackMode_, length) < 0) return BS_BAD_DATA;
    // Smaller values are no codes of the symbology (one track from 3, two from 4).
    if (ValueOf(text, length) < PharmacodeMinimum(trackMode_)) return BS_BAD_DATA;
    return BS_OK;
}

int TPharmacodeBarcode::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return BS_OK;
    if (Validate(text, length)) return BS_ENCODING_FAILED;
    dataText_.assign(text, static_cast<size_t>(length));
    int columns = 0, rows = 1;
    HGLOBAL block = MakePharmacodePattern(text, length, trackMode_, &columns, &rows);
    if (!block) return BS_ENCODING_FAILED;
    // Each row starts on a byte of its own.
    std::vector<uint8_t> pattern = TakePattern(block, (columns + 7) / 8 * rows * 8);
    if (pattern.empty()) return BS_ENCODING_FAILED;
    pattern_ = std::move(pattern);
    columns_ = columns;
    rows_ = rows;
    return BS_OK;
}

int TPharmacodeBarcode::SetSampleData() {
    SetData("105", 3);
    return MakeHumanText("105", 3);
}

int TPharmacodeBarcode::SetRawData(const char* text, int length) {
    // The longest run of '1' that makes a code, else the smallest code.
    std::string placeholder(size_t(std::clamp(length, 0, MaxTextLength)), '1');
    while (!placeholder.empty() && SetData(placeholder.data(), static_cast<int>(placeholder.size())) != 0)
        placeholder.pop_back();
    if (placeholder.empty()) {
        const std::string minimum = std::to_string(PharmacodeMinimum(trackMode_));
        SetData(minimum.data(), static_cast<int>(minimum.size()));
    }
    MakeHumanText(text, std::max(length, 0));
    return BS_OK;
}

// Sizes and painting

void TPharmacodeBarcode::SetDevice(TDeviceScale& device) {
    quietZoneSizeX_ = quietZone_ ? 10 * moduleWidth_ : 0;
    barHeightDevice_ = HeightToDevice(device, barHeight_);
    width_ = columns_ * moduleWidth_ + 2 * quietZoneSizeX_;
    height_ = barHeightDevice_;
}

int TPharmacodeBarcode::Paint(TDC& dc, TDeviceScale&) {
    if (columns_ <= 0 || pattern_.empty()) return 0;
    const int q = quietZoneSizeX_, h = barHeightDevice_;
    if (rows_ < 2) {
        PaintBars(dc, pattern_.data(), columns_, TPoint(q, 0), h, moduleWidth_, true);
        return 0;
    }
    const size_t rowBytes = size_t((columns_ + 7) / 8);
    PaintBars(dc, pattern_.data(), columns_, TPoint(q, 0), h / 2, moduleWidth_, true);
    PaintBars(dc, pattern_.data() + rowBytes, columns_, TPoint(q, h / 2), h - h / 2, moduleWidth_, true);
    return 0;
}

int TPharmacodeBarcode::Scale(TDeviceScale& device, TSize& size) {
    barHeight_ += HeightToLabel(device, size.cy - height_);
    moduleWidth_ = std::max(1, MulDiv(size.cx, moduleWidth_, width_));
    SetDevice(device);
    return 0;
}

void TPharmacodeBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    const std::vector<int> steps = ModuleWidthChoices(driver, 1, 24);
    x.SetValues(steps.data(), static_cast<int>(steps.size()));
    x.StepUnit = columns_;
    y.SetValues(nullptr, 0);
    y.StepUnit = 2;
    y.MaxValue = 0;
}

// The dialog

int TPharmacodeBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.PharmaSize = trackMode_;
    xfer.HeightHundredths = barHeight_;
    xfer.ModuleHeight = HeightInUnit(barHeight_, unit, dpiX, dpiY);
    xfer.ModuleX = moduleWidth_;
    return TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
}

// The record's blocks

int TPharmacodeBarcode::WriteData(TBarcodeData& data) {
    TPharmacodeBlock block{};
    block.Version = BlockVersion;
    block.TrackMode = static_cast<int16_t>(trackMode_);
    block.ModuleWidth = static_cast<int16_t>(moduleWidth_);
    block.BarHeight = barHeight_;
    block.Columns = static_cast<int16_t>(columns_);
    block.Rows = static_cast<int16_t>(rows_);
    if (!pattern_.empty()) std::memcpy(block.Pattern, pattern_.data(), std::min(pattern_.size(), sizeof block.Pattern));
    block.Width = static_cast<int16_t>(width_);
    block.Height = static_cast<int16_t>(height_);
    block.BarHeightDevice = static_cast<int16_t>(barHeightDevice_);
    return WriteSymbologyBlock(data, block);
}

void TPharmacodeBarcode::ReadData(TBarcodeData& data) {
    TPharmacodeBlock block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return;
    trackMode_ = block.TrackMode;
    moduleWidth_ = block.ModuleWidth;
    barHeight_ = block.BarHeight;
    width_ = block.Width;
    height_ = block.Height;
    barHeightDevice_ = block.BarHeightDevice;
    columns_ = 0;
    rows_ = 1;
    pattern_.clear();
    const int rows = block.Rows == 2 ? 2 : 1;
    const size_t bytes = size_t((block.Columns + 7) / 8 * rows);
    // A block whose pattern would not fit its room holds none.
    if (block.Columns < 1 || bytes > sizeof block.Pattern) return;
    columns_ = block.Columns;
    rows_ = rows;
    pattern_.assign(block.Pattern, block.Pattern + bytes);
}

int TPharmacodeBarcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    if (dataText_.empty()) return -1;
    TNativeFields fields = NativeFieldsOf(30, typeId_, barHeightDevice_, 1, 3, moduleWidth_);
    fields.Setting = trackMode_;
    data.NativeBlock = MakeNativeBlock(fields, dataText_, static_cast<int>(dataText_.size()));
    return data.NativeBlock ? 0 : -1;
}

// The stream part

int TPharmacodeBarcode::Save(TIO& io, TBarcodeData& data) {
    TPharmacodeBlock block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(BlockVersion));
    io.Write(short(block.TrackMode));
    io.Write(Long32(block.BarHeight));
    io.Write(short(block.ModuleWidth));
    return BS_OK;
}

int TPharmacodeBarcode::Load(TIO& io, TBarcodeData& data) {
    TPharmacodeBlock block{};
    short version = 0, value = 0;
    Long32 height;
    io.Read(version);
    block.Version = BlockVersion;
    io.Read(value);
    block.TrackMode = value;
    io.Read(height);
    block.BarHeight = height;
    io.Read(value);
    // Streams before version 2 hold half the module width.
    block.ModuleWidth = static_cast<int16_t>(version < 2 ? 2 * value : value);
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
