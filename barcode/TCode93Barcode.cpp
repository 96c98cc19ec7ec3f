#include "TCode93Barcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "TCode128Barcode.h"
#include "code93_patterns.h"
#include "linear_stream.h"
#include "native_block.h"
#include "symbology_block.h"

#include "controls/TIO.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

#pragma pack(push, 1)
struct TCode93Block {
    int16_t Version;
    int32_t BarHeight;  // 0.01 mm
    int16_t ModuleWidth;
    int16_t ModuleCount;
    uint8_t Pattern[229];
    int16_t RatioIndex;
    int16_t TextCount;
    int16_t TextX[200];
    int16_t Width;
    int16_t Height;
    int16_t TextOriginX;
    int16_t TextOriginY;
    int16_t TextLineY;
    int16_t BarHeightDevice;
    int16_t BarHeightDeviceSet;
};
#pragma pack(pop)
static_assert(sizeof(TCode93Block) == 657);

constexpr int16_t BlockVersion = 10;
constexpr int TextPositions = 200;
constexpr int MaxLength = 200;

int16_t Narrow16(int value) {
    return static_cast<int16_t>(value);
}

// The content up to its first zero byte.
std::string UpToZero(const char* text, int length) {
    return std::string(text, strnlen(text, static_cast<size_t>(std::max(length, 0))));
}

}  // namespace

TCode93Barcode::TCode93Barcode() {
    typeId_ = 19;
    name_ = TypeName(typeId_);
    humanPos_ = 1;
    fixedLength_ = false;
    dataLength_ = MaxLength;
    multiLine_ = true;
    SetCheckDigitFlags(true, true, false);
    ratioIndex_ = 1;
    barHeight_ = 2000;
    moduleWidth_ = 4;
}

TCode93Barcode::TCode93Barcode(const TBarcodeData& data) : TI2of5Barcode(data) {}

TCode93Barcode::TCode93Barcode(const BarDialogXfer& xfer) : TI2of5Barcode(xfer) {
    fixedLength_ = false;
    dataLength_ = MaxLength;
    multiLine_ = true;
    SetCheckDigitFlags(true, true, false);
}

int TCode93Barcode::Validate(const char* text, int length) {
    if (length < 1 || length > MaxLength) return 22;
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) > 127) return 24;
    return 0;
}

int TCode93Barcode::SetData(const char* text, int length) {
    if (preEncoded_) {
        dataText_.assign(text, static_cast<size_t>(std::max(length, 0)));
        return 0;
    }
    if (int result = Validate(text, length)) return result;
    const std::vector<uint8_t> values = EncodeCode93(text, length);
    int modules = 0;
    HGLOBAL block = MakeCode93Pattern(values.data(), static_cast<int>(values.size()), &modules);
    std::vector<uint8_t> pattern = TakePattern(block, modules);
    if (pattern.empty()) return 25;
    // The printer's own Code 93 takes the content as text.
    dataText_ = UpToZero(text, length);
    pattern_ = std::move(pattern);
    moduleCount_ = modules;
    return 0;
}

int TCode93Barcode::SetSampleData() {
    SetData("123456", 6);
    return MakeHumanText("123456", 6);
}

int TCode93Barcode::SetRawData(const char* text, int length) {
    const std::string zeros(static_cast<size_t>(std::clamp(length, 0, MaxLength)), '0');
    SetData(zeros.c_str(), static_cast<int>(zeros.size()));
    MakeHumanText(text, length);
    return 0;
}

int TCode93Barcode::MakeHumanText(const char* text, int length) {
    std::string printable;
    for (char c : UpToZero(text, length))
        if (c >= 32 && c <= 126) printable += c;
    const int result = TBarcodeBase::MakeHumanText(printable.data(), static_cast<int>(printable.size()));
    LayOutText();
    return result;
}

int TCode93Barcode::TextLineHeight() const {
    return TextLineOf120Percent(GetFont());
}

int TCode93Barcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    TI2of5Barcode::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.IncludeCD = 1;
    xfer.AutoCD = 1;
    xfer.VerifyCD = 0;
    xfer.CDInText = 0;
    return 0;
}

int TCode93Barcode::WriteData(TBarcodeData& data) {
    TCode93Block block{};
    block.Version = BlockVersion;
    // The block caches what fits of a long pattern; every call draws it anew.
    FillLinearFields(block);
    block.TextCount = Narrow16(std::clamp(textCount_, 0, TextPositions));
    return WriteSymbologyBlock(data, block);
}

void TCode93Barcode::ReadData(TBarcodeData& data) {
    SetCheckDigitFlags(true, true, false);
    TCode93Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return;
    ReadLinearFields(block);
}

int TCode93Barcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    if (dataText_.empty()) return -1;
    const TNativeFields fields = NativeFieldsOf(CachedNativeHeaderSize(), typeId_, barHeightDeviceSet_, NarrowModules(),
                                                WideModules(), moduleWidth_);
    data.NativeBlock = MakeNativeBlock(fields, dataText_, static_cast<int>(dataText_.size()));
    return data.NativeBlock ? 0 : -1;
}

int TCode93Barcode::Save(TIO& io, TBarcodeData& data) {
    TCode93Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return 25;
    io.Write(short(BlockVersion));
    WriteLinearStreamFields(io, block);
    return 0;
}

int TCode93Barcode::Load(TIO& io, TBarcodeData& data) {
    TCode93Block block{};
    short version = 0;
    io.Read(version);
    block.Version = BlockVersion;
    // The older layouts kept 100 text positions.
    ReadLinearStreamFields(io, data, block, int(sizeof block.Pattern), 200);
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
