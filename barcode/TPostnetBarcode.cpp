#include "TPostnetBarcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "engine_results.h"
#include "native_block.h"
#include "postal_patterns.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

#pragma pack(push, 1)
template <size_t PatternBytes>
struct TPostnetBlock {
    int16_t Reserved1;
    int16_t AutoCD;
    int16_t Reserved2;
    uint8_t Tall[PatternBytes];
    uint8_t Bars[PatternBytes];
    int16_t Width;
    int16_t Height;
    int16_t BarHeight;
};
#pragma pack(pop)
// 72 pattern bytes hold up to 11 digits; Postnet-62's 12 need 77.
constexpr size_t StandardPatternBytes = 72;
constexpr size_t LongPatternBytes = 77;
static_assert(sizeof(TPostnetBlock<StandardPatternBytes>) == 156);
static_assert(sizeof(TPostnetBlock<LongPatternBytes>) == 166);

constexpr int16_t StreamVersion = 1;
constexpr int BarHeightUnits = 25;   // 1/8 inch
constexpr int QuietZoneUnits = 10;
constexpr int ModuleHeightHundredths = 26;
// The native block holds the header and 13 bytes of data.
constexpr int NativeDataRoom = 13;

}  // namespace

// Construction

TPostnetBarcode::TPostnetBarcode() { SetType(13); }

TPostnetBarcode::TPostnetBarcode(const TBarcodeData& data) : TBarcodeBase(data) {}

TPostnetBarcode::TPostnetBarcode(const BarDialogXfer& xfer) : TBarcodeBase(xfer), autoCD_(xfer.AutoCD) {
    fixedLength_ = true;
    multiLine_ = false;
    handleMask_ = 0;
    rotateMask_ = 7;
    dataLength_ = autoCD_ ? DigitCount() - 1 : DigitCount();
}

void TPostnetBarcode::SetType(int typeId) {
    typeId_ = typeId;
    name_ = TypeName(typeId_);
    fixedLength_ = true;
    multiLine_ = false;
    handleMask_ = 0;
    rotateMask_ = 7;
    descenderBars_ = false;
    humanPos_ = 0;
    dataLength_ = 5;
    autoCD_ = true;
}

int TPostnetBarcode::DigitCount() const {
    switch (typeId_) {
        case 14: return 7;
        case 15: return 10;
        case 16: return 12;  // eleven digits and the check digit: 62 bars
        default: return 6;
    }
}

int TPostnetBarcode::Columns() const { return PostnetColumns(DigitCount()); }

size_t TPostnetBarcode::PatternBytes() const {
    return std::max(StandardPatternBytes, size_t((Columns() + 7) / 8));
}

// Check digit, validation and encoding

char TPostnetBarcode::CalcCheckDigit(const char* digits, int length) {
    return PostnetCheckDigit(digits, std::max(length, 0));
}

int TPostnetBarcode::Validate(const char* text, int length) {
    const int n = DigitCount();
    // The text's own length, never read beyond the given length.
    const int stringLength = static_cast<int>(strnlen(text, size_t(std::max(length, 0))));
    if (autoCD_) {
        if (length != n - 1 || stringLength != n - 1) return BS_BAD_LENGTH;
    } else {
        if (length != n || stringLength != n) return BS_BAD_LENGTH;
        if (CalcCheckDigit(text, n - 1) != text[n - 1]) return BS_BAD_CHECK_DIGIT;
    }
    return AllDigits(text, length) ? BS_OK : BS_BAD_DATA;
}

int TPostnetBarcode::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return BS_OK;
    if (Validate(text, length)) return BS_ENCODING_FAILED;
    dataText_.assign(text, static_cast<size_t>(length));
    if (autoCD_) dataText_ += CalcCheckDigit(text, length);
    int columns = 0;
    HGLOBAL tallBlock = MakePostnetTallPattern(dataText_.c_str(), &columns);
    std::vector<uint8_t> tall = TakePattern(tallBlock, columns);
    HGLOBAL barBlock = MakePostnetBarPattern(dataText_.c_str(), &columns);
    std::vector<uint8_t> bars = TakePattern(barBlock, columns);
    if (tall.empty() || bars.empty()) return BS_ENCODING_FAILED;
    tall_ = std::move(tall);
    bars_ = std::move(bars);
    return BS_OK;
}

int TPostnetBarcode::SetSampleData() {
    std::string digits;
    for (int i = 0; i < DigitCount() - 1; ++i) digits += char('0' + i % 10);
    if (!autoCD_) digits += CalcCheckDigit(digits.data(), static_cast<int>(digits.size()));
    SetData(digits.data(), static_cast<int>(digits.size()));
    return BS_OK;
}

int TPostnetBarcode::SetRawData(const char*, int) {
    const std::string zeros(size_t(autoCD_ ? DigitCount() - 1 : DigitCount()), '0');
    SetData(zeros.data(), static_cast<int>(zeros.size()));
    return BS_OK;
}

// Sizes and painting

void TPostnetBarcode::SetDevice(TDeviceScale&) {
    quietZoneSizeX_ = quietZone_ ? QuietZoneUnits : 0;
    barHeight_ = BarHeightUnits;
    width_ = Columns() + 2 * quietZoneSizeX_;
    height_ = BarHeightUnits;
}

TSize TPostnetBarcode::GetSize(TDeviceScale& device) {
    TSize size = TBarcodeBase::GetSize(device);
    size.cx = static_cast<int>(size.cx * (orientation_ % 2 ? device.ResolutionY : device.ResolutionX) * 0.005);
    size.cy = static_cast<int>(size.cy * (orientation_ % 2 ? device.ResolutionX : device.ResolutionY) * 0.005);
    return size;
}

int TPostnetBarcode::Paint(TDC& dc, TDeviceScale&) {
    if (tall_.empty() || bars_.empty()) return 0;
    // Tall bars fill both halves, short bars the lower one; the 25th row stays empty.
    const int half = barHeight_ / 2;
    PaintBars(dc, tall_.data(), Columns(), TPoint(quietZoneSizeX_, 0), half, 1, true);
    PaintBars(dc, bars_.data(), Columns(), TPoint(quietZoneSizeX_, half), half, 1, true);
    return 0;
}

int TPostnetBarcode::Scale(TDeviceScale&, TSize&) { return 0; }

void TPostnetBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver*) {
    const int one = 1;
    x.SetValues(&one, 1);
    x.StepUnit = x.MaxValue = Columns();
    y.SetValues(nullptr, 0);
    y.StepUnit = y.MaxValue = ModuleHeightHundredths;
}

// The dialog

int TPostnetBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.RatioIndex = 1;
    xfer.HeightHundredths = ModuleHeightHundredths;
    // Whole dots, as the printer places them.
    const int heightDots = ModuleHeightHundredths * (orientation_ % 2 ? dpiX : dpiY) / 2540;
    xfer.ModuleHeight = heightDots;
    xfer.ModuleX = 1;
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.IncludeCD = 1;
    xfer.CDInText = 1;
    xfer.AutoCD = autoCD_;
    xfer.VerifyCD = !autoCD_;
    return 0;
}

// The record's blocks

template <size_t N>
int TPostnetBarcode::WriteBlock(TBarcodeData& data) {
    TPostnetBlock<N> block{};
    block.AutoCD = autoCD_;
    if (!tall_.empty()) std::memcpy(block.Tall, tall_.data(), std::min(tall_.size(), N));
    if (!bars_.empty()) std::memcpy(block.Bars, bars_.data(), std::min(bars_.size(), N));
    block.Width = static_cast<int16_t>(width_);
    block.Height = static_cast<int16_t>(height_);
    block.BarHeight = static_cast<int16_t>(barHeight_);
    return WriteSymbologyBlock(data, block);
}

template <size_t N>
void TPostnetBarcode::ReadBlock(TBarcodeData& data) {
    TPostnetBlock<N> block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return;
    autoCD_ = block.AutoCD != 0;
    const size_t bytes = size_t((Columns() + 7) / 8);
    tall_.assign(block.Tall, block.Tall + bytes);
    bars_.assign(block.Bars, block.Bars + bytes);
    width_ = block.Width;
    height_ = block.Height;
    barHeight_ = block.BarHeight;
}

int TPostnetBarcode::WriteData(TBarcodeData& data) {
    const int result = PatternBytes() > StandardPatternBytes ? WriteBlock<LongPatternBytes>(data)
                                                             : WriteBlock<StandardPatternBytes>(data);
    data.HasCheckDigit = 1;
    data.CheckDigitComputed = autoCD_;
    return result;
}

void TPostnetBarcode::ReadData(TBarcodeData& data) {
    if (PatternBytes() > StandardPatternBytes) ReadBlock<LongPatternBytes>(data);
    else ReadBlock<StandardPatternBytes>(data);
}

int TPostnetBarcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    // One printer type for every Postnet.
    const TNativeFields fields = NativeFieldsOf(CachedNativeHeaderSize(), 13, BarHeightUnits, 1, 3, 1);
    const int length = preEncoded_ ? static_cast<int>(dataText_.size()) : DigitCount();
    HGLOBAL block = MakeNativeBlock(fields, dataText_, length);
    const size_t room = size_t(fields.HeaderSize + NativeDataRoom);
    if (block && !preEncoded_ && GlobalSize(block) < room && !GlobalReAlloc(block, room, GHND)) {
        GlobalFree(block);
        block = 0;
    }
    data.NativeBlock = block;
    return data.NativeBlock ? 0 : -1;
}

// The stream part

int TPostnetBarcode::Save(TIO& io, TBarcodeData& data) {
    TPostnetBlock<StandardPatternBytes> block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(StreamVersion));
    io.Write(short(block.AutoCD));
    return BS_OK;
}

int TPostnetBarcode::Load(TIO& io, TBarcodeData& data) {
    short value = 0;
    io.Read(value);  // the version, not used
    io.Read(value);
    autoCD_ = value != 0;
    tall_.clear();
    bars_.clear();
    width_ = height_ = 0;
    barHeight_ = BarHeightUnits;
    return WriteData(data);
}
