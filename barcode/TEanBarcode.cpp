#include "TEanBarcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "device_units.h"
#include "ean_patterns.h"
#include "engine_results.h"
#include "native_block.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"
#include "platform/TDC.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

#pragma pack(push, 1)
// The symbology block of the family: every device value, so that an object rebuilt
// from the record paints without encoding again.
struct TEanBlock {
    int16_t Reserved0;  // the version travels in the stream part only
    int16_t Reserved2;
    int16_t AutoCD;
    int32_t BarHeight;  // 0.01 mm
    int16_t ModuleWidth;
    uint8_t Pattern[12];
    uint8_t Guard[12];
    int16_t Width;
    int16_t Height;
    int16_t DigitX[13];
    int16_t Layout[7];  // bars x, descender y, bars y, text y, data bar height, guard extension, full bar height
    int16_t QuietZoneMarks;
    int16_t LeftMarkX;
    int16_t RightMarkX;
};
#pragma pack(pop)
static_assert(sizeof(TEanBlock) == 86);

// The stream part's version; from 16 on it carries the light-margin marks.
constexpr int16_t StreamVersion = 16;
// Record layouts before this version also stored the patterns and the layout.
constexpr uint32_t FirstCompactRecordVersion = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// '0' when the weighted sum is a multiple of 10, else the digit that makes it one.
char Mod10CheckChar(int sum) {
    const int r = ((sum % 10) + 10) % 10;
    return static_cast<char>('0' + (r == 0 ? 0 : 10 - r));
}

// The weighted sum of count digits, weights alternating from the left.
int WeightedSum(const char* text, int count, int firstWeight, int secondWeight) {
    int sum = 0;
    for (int i = 0; i < count && text[i]; ++i) sum += (text[i] - '0') * (i % 2 == 0 ? firstWeight : secondWeight);
    return sum;
}

// Copies the first 12 bytes of a pattern block and frees it; false without a block.
bool TakePattern(HGLOBAL block, uint8_t (&pattern)[12]) { return TakeBytes(block, pattern, sizeof pattern); }

int16_t Narrow16(int value) { return static_cast<int16_t>(value); }

const TEanBarcode::TShape Ean13Shape{1, 13, 95, 103, "123456789012", "1234567890128"};
const TEanBarcode::TShape Ean8Shape{2, 8, 67, 67, "1234567", "12345670"};
const TEanBarcode::TShape UpcAShape{3, 12, 95, 111, "01234567890", "012345678905"};
const TEanBarcode::TShape UpcEShape{4, 7, 51, 67, "123456", "1234565"};

}  // namespace

// Construction

TEanBarcode::TEanBarcode() : TEanBarcode(Ean13Shape) {}
TEanBarcode::TEanBarcode(const TBarcodeData& data) : TEanBarcode(Ean13Shape, data) {}
TEanBarcode::TEanBarcode(const BarDialogXfer& xfer) : TEanBarcode(Ean13Shape, xfer) {}

TEanBarcode::TEanBarcode(const TShape& shape) : shape_(shape), symbolModules_(shape.modules) {
    typeId_ = shape.typeId;
    name_ = TypeName(typeId_);
    humanPos_ = 1;
    multiLine_ = false;
    fixedLength_ = true;
    descenderBars_ = true;
    handleMask_ = 255;
    rotateMask_ = 7;
    dataLength_ = shape.fullLength - 1;
}

TEanBarcode::TEanBarcode(const TShape& shape, const TBarcodeData& data)
    : TBarcodeBase(data), shape_(shape), symbolModules_(shape.modules) {}

TEanBarcode::TEanBarcode(const TShape& shape, const BarDialogXfer& xfer)
    : TBarcodeBase(xfer), shape_(shape), symbolModules_(shape.modules) {
    handleMask_ = 255;
    rotateMask_ = 7;
    multiLine_ = false;
    fixedLength_ = true;
    autoCD_ = xfer.AutoCD;
    dataLength_ = autoCD_ ? shape.fullLength - 1 : shape.fullLength;
    barHeight_ = xfer.HeightHundredths;
    moduleWidth_ = xfer.ModuleX;
    quietZoneMarks_ = xfer.MarksBox;
}

TEan8Barcode::TEan8Barcode() : TEanBarcode(Ean8Shape) {}
TEan8Barcode::TEan8Barcode(const TBarcodeData& data) : TEanBarcode(Ean8Shape, data) {}
TEan8Barcode::TEan8Barcode(const BarDialogXfer& xfer) : TEanBarcode(Ean8Shape, xfer) {}
TUpcABarcode::TUpcABarcode() : TEanBarcode(UpcAShape) {}
TUpcABarcode::TUpcABarcode(const TBarcodeData& data) : TEanBarcode(UpcAShape, data) {}
TUpcABarcode::TUpcABarcode(const BarDialogXfer& xfer) : TEanBarcode(UpcAShape, xfer) {}
TUpcEBarcode::TUpcEBarcode() : TEanBarcode(UpcEShape) {}
TUpcEBarcode::TUpcEBarcode(const TBarcodeData& data) : TEanBarcode(UpcEShape, data) {}
TUpcEBarcode::TUpcEBarcode(const BarDialogXfer& xfer) : TEanBarcode(UpcEShape, xfer) {}

// Check digits

char TEanBarcode::CalcCheckDigit(const char* text) { return Mod10CheckChar(WeightedSum(text, 12, 1, 3)); }
char TEan8Barcode::CalcCheckDigit(const char* text) { return Mod10CheckChar(WeightedSum(text, 7, 3, 1)); }
char TUpcABarcode::CalcCheckDigit(const char* text) { return Mod10CheckChar(WeightedSum(text, 11, 3, 1)); }

char TUpcEBarcode::CalcCheckDigit(const char* text) {
    // The check digit of the UPC-A number the six digits stand for by the zero
    // suppression of number system 0.
    if (strnlen(text, 6) < 6 || !IsDigit(text[5])) return '0';
    const char* d = text;
    std::string upca;
    switch (d[5]) {
        case '0':
        case '1':
        case '2': upca = std::string{'0', d[0], d[1], d[5]} + "0000" + std::string{d[2], d[3], d[4]}; break;
        case '3': upca = std::string{'0', d[0], d[1], d[2]} + "00000" + std::string{d[3], d[4]}; break;
        case '4': upca = std::string{'0', d[0], d[1], d[2], d[3]} + "00000" + std::string{d[4]}; break;
        default: upca = std::string{'0', d[0], d[1], d[2], d[3], d[4]} + "0000" + std::string{d[5]}; break;
    }
    return Mod10CheckChar(WeightedSum(upca.c_str(), 11, 3, 1));
}

// Validation and encoding

int TEanBarcode::Validate(const char* text, int length) {
    const int full = shape_.fullLength;
    const int stringLength = static_cast<int>(strnlen(text, static_cast<size_t>(std::max(length, 0))));
    if (!autoCD_ || length == full) {
        if (length != full || stringLength != full) return BS_BAD_LENGTH;
        if (CalcCheckDigit(text) != text[full - 1]) return BS_BAD_CHECK_DIGIT;
    } else if (length != full - 1 || stringLength != full - 1) {
        return BS_BAD_LENGTH;
    }
    for (int i = 0; i < length; ++i)
        if (!IsDigit(text[i])) return BS_BAD_DATA;
    return BS_OK;
}

int TEanBarcode::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return BS_OK;
    if (int result = Validate(text, length)) return result;
    dataText_.assign(text, static_cast<size_t>(length));
    if (autoCD_ && length < shape_.fullLength) dataText_ += CalcCheckDigit(dataText_.c_str());
    if (!MakePatterns()) {
        // A pattern that could not be made is never drawn.
        std::memset(pattern_, 0, sizeof pattern_);
        std::memset(guard_, 0, sizeof guard_);
        return BS_ENCODING_FAILED;
    }
    return BS_OK;
}

bool TEanBarcode::MakePatterns() {
    return TakePattern(MakeEan13Pattern(dataText_.c_str(), 0, false), pattern_) &&
           TakePattern(MakeEan13Pattern(dataText_.c_str(), 0, true), guard_);
}

bool TEan8Barcode::MakePatterns() {
    return TakePattern(MakeEan8Pattern(dataText_.c_str(), 0, false), pattern_) &&
           TakePattern(MakeEan8Pattern(dataText_.c_str(), 0, true), guard_);
}

bool TUpcABarcode::MakePatterns() {
    const std::string ean = "0" + dataText_;
    if (!TakePattern(MakeEan13Pattern(ean.c_str(), 0, false), pattern_) ||
        !TakePattern(MakeEan13Pattern(ean.c_str(), 0, true), guard_))
        return false;
    // The number-system digit and the check digit reach down with the guards:
    // modules 0 to 9, 45 to 48 and 85 to 95.
    guard_[0] = pattern_[0];
    guard_[1] = pattern_[1] & 0xC0;
    guard_[5] = pattern_[5] & 0x07;
    guard_[6] = pattern_[6] & 0x80;
    guard_[10] = pattern_[10] & 0x07;
    guard_[11] = pattern_[11];
    return true;
}

bool TUpcEBarcode::MakePatterns() {
    return TakePattern(MakeUpcEPattern(dataText_.c_str(), 0, false), pattern_) &&
           TakePattern(MakeUpcEPattern(dataText_.c_str(), 0, true), guard_);
}

int TEanBarcode::SetSampleData() {
    const char* sample = autoCD_ ? shape_.sampleAuto : shape_.sampleFull;
    const int length = static_cast<int>(std::strlen(sample));
    SetData(sample, length);
    return MakeHumanText(sample, length);
}

int TEanBarcode::SetRawData(const char* text, int length) {
    const std::string zeros(static_cast<size_t>(autoCD_ ? shape_.fullLength - 1 : shape_.fullLength), '0');
    SetData(zeros.c_str(), static_cast<int>(zeros.size()));
    return MakeHumanText(text, length);
}

// Human-readable text

int TEanBarcode::MakeHumanText(const char* text, int length) {
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    if (!preEncoded_ && autoCD_) {
        // With the computed check digit the text shows the data digits and that digit.
        const size_t keep = shape_.typeId == 2 ? 7 : 12;
        if (copy.size() > keep) copy.resize(keep);
        copy += KnownValue(copy) ? CalcCheckDigit(copy.c_str()) : '?';
    }
    return TBarcodeBase::MakeHumanText(copy.data(), static_cast<int>(copy.size()));
}

void TEanBarcode::CreateTextFont() {
    FitTextFont(moduleWidth_);
}

// Sizes and layout

void TEanBarcode::SetDevice(TDeviceScale& device) {
    const int m = moduleWidth_;
    // UPC-E reserves no quiet zone.
    int q = 0;
    if (shape_.typeId != 4) {
        q = quietZone_ ? 10 * m : 0;
        quietZoneSizeX_ = q;
    }
    fullBarHeight_ = HeightToDevice(device, barHeight_);
    guardExtension_ = descenderBars_ ? 4 * m : 0;
    dataBarHeight_ = fullBarHeight_ - guardExtension_;
    CreateTextFont();
    if (humanPos_ == 0) {
        width_ = shape_.modules * m + 2 * q;
        height_ = fullBarHeight_;
    } else {
        SizeWithText(m, q, FontHeight());
    }
    PlaceDigits();
}

void TEanBarcode::SizeWithText(int m, int q, int h) {
    width_ = (quietZoneMarks_ ? 111 : 103) * m + 2 * q;
    height_ = fullBarHeight_ + h;
}

void TEan8Barcode::SizeWithText(int m, int q, int h) {
    width_ = (quietZoneMarks_ ? 83 : 67) * m + 2 * q;
    height_ = fullBarHeight_ + h;
}

void TUpcABarcode::SizeWithText(int m, int q, int h) {
    int t = MulDiv(h, 1100, 1000);
    if (descenderBars_) t = (t + 1) / 2;
    width_ = 111 * m + 2 * q;
    height_ = fullBarHeight_ + t;
}

void TUpcEBarcode::SizeWithText(int m, int, int h) {
    width_ = 67 * m;
    height_ = fullBarHeight_ + (descenderBars_ ? (h + 1) / 2 : h);
}

bool TEanBarcode::StartDigitLayout(int barsX) {
    std::fill(std::begin(digitX_), std::end(digitX_), int16_t(0));
    barsY_ = 0;
    descenderY_ = textY_ = dataBarHeight_;
    if (humanPos_ != 0) return true;
    barsX_ = barsX;
    return false;
}

void TEanBarcode::PlaceDigits() {
    const int m = moduleWidth_, q = quietZoneSizeX_;
    if (!StartDigitLayout(q)) return;
    digitX_[0] = Narrow16(4 * m + q);
    for (int i = 1; i <= 6; ++i) digitX_[i] = Narrow16((7 * i + 7) * m + q);
    for (int i = 7; i <= 12; ++i) digitX_[i] = Narrow16((7 * i + 11) * m + q);
    rightMarkX_ = Narrow16(107 * m + q);
    barsX_ = 8 * m + q;
}

void TEan8Barcode::PlaceDigits() {
    const int m = moduleWidth_, q = quietZoneSizeX_;
    if (!StartDigitLayout(q)) return;
    const int b = quietZoneMarks_ ? 8 * m : 0;
    leftMarkX_ = Narrow16(b / 2 + q);
    for (int i = 0; i <= 3; ++i) digitX_[i] = Narrow16((7 * i + 6) * m + b + q);
    for (int i = 4; i <= 7; ++i) digitX_[i] = Narrow16((7 * i + 10) * m + b + q);
    rightMarkX_ = Narrow16(b + 71 * m + q);
    barsX_ = b + q;
}

void TUpcABarcode::PlaceDigits() {
    const int m = moduleWidth_, q = quietZoneSizeX_;
    if (!StartDigitLayout(q)) return;
    digitX_[0] = Narrow16(4 * m + q);
    for (int i = 1; i <= 5; ++i) digitX_[i] = Narrow16((7 * i + 15) * m + q);
    for (int i = 6; i <= 10; ++i) digitX_[i] = Narrow16((7 * i + 19) * m + q);
    digitX_[11] = Narrow16(107 * m + q);
    barsX_ = 8 * m + q;
}

void TUpcEBarcode::PlaceDigits() {
    const int m = moduleWidth_;
    if (!StartDigitLayout(0)) return;
    digitX_[0] = Narrow16(4 * m);
    for (int i = 1; i <= 6; ++i) digitX_[i] = Narrow16((7 * i + 8) * m);
    digitX_[7] = Narrow16(63 * m);
    barsX_ = 8 * m;
}

int TEanBarcode::Scale(TDeviceScale& device, TSize& size) {
    return FitToSize(device, size, barHeight_, moduleWidth_);
}

void TEanBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    const std::vector<int> steps = ModuleWidthChoices(driver, 0, 12);
    x.SetValues(steps.data(), static_cast<int>(steps.size()));
    y.SetValues(nullptr, 0);
    x.StepUnit = humanPos_ == 0 ? shape_.modules : shape_.textModules;
    y.StepUnit = humanPos_ == 0 ? 10 : 18 * moduleWidth_;
}

// Painting

int TEanBarcode::Paint(TDC& dc, TDeviceScale&) {
    const TColor oldText = dc.SetTextColor(barColor_);
    // The bars and their guard extensions as one shape.
    std::vector<TRect> bars;
    AddBars(bars, pattern_, symbolModules_, TPoint(barsX_, barsY_), dataBarHeight_, moduleWidth_, true);
    if ((descenderBars_ || PaintsGuardsAlways()) && guardExtension_ > 0)
        AddBars(bars, guard_, symbolModules_, TPoint(barsX_, descenderY_), guardExtension_, moduleWidth_, true);
    PaintRects(dc, std::move(bars));
    if (humanPos_ != 0 && font_) PaintText(dc);
    dc.SetTextColor(oldText);
    return 0;
}

void TEanBarcode::PaintDigit(TDC& dc, std::vector<THumanText>& line, char c, int x, bool reduced) {
    if (c == '\0') return;
    if (!reduced) {
        line.push_back({std::string(1, c), TPoint(x, textY_)});
        return;
    }
    // Three quarters of the font, then the font exactly as it was: scaling back by 4/3
    // would round the height up by a dot.
    const int32_t height = font_->lfHeight;
    const int normal = FontHeight();
    const int small = ScaleFont(750, 1000);
    PaintHumanText(dc, &c, 1, TPoint(x, textY_ + normal - small));
    font_->lfHeight = height;
}

void TEanBarcode::PaintText(TDC& dc) {
    std::vector<THumanText> line;
    for (size_t i = 0; i < 13; ++i) PaintDigit(dc, line, TextChar(i), digitX_[i], false);
    if (quietZoneMarks_) PaintDigit(dc, line, '>', rightMarkX_, false);
    PaintHumanTexts(dc, line);
}

void TEan8Barcode::PaintText(TDC& dc) {
    std::vector<THumanText> line;
    if (quietZoneMarks_) PaintDigit(dc, line, '<', leftMarkX_, false);
    for (size_t i = 0; i < 8; ++i) PaintDigit(dc, line, TextChar(i), digitX_[i], false);
    if (quietZoneMarks_) PaintDigit(dc, line, '>', rightMarkX_, false);
    PaintHumanTexts(dc, line);
}

void TUpcABarcode::PaintText(TDC& dc) {
    std::vector<THumanText> line;
    PaintDigit(dc, line, TextChar(0), digitX_[0], true);
    for (size_t i = 1; i <= 10; ++i) PaintDigit(dc, line, TextChar(i), digitX_[i], false);
    PaintDigit(dc, line, TextChar(11), digitX_[11], true);
    PaintHumanTexts(dc, line);
}

void TUpcEBarcode::PaintText(TDC& dc) {
    std::vector<THumanText> line;
    PaintDigit(dc, line, '0', digitX_[0], true);
    for (size_t i = 0; i < 6; ++i) PaintDigit(dc, line, TextChar(i), digitX_[i + 1], false);
    PaintDigit(dc, line, TextChar(6), digitX_[7], true);
    PaintHumanTexts(dc, line);
}

// The dialog

int TEanBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.RatioIndex = 1;
    xfer.ModuleHeight = HeightInUnit(barHeight_, unit, dpiX, dpiY);
    xfer.HeightHundredths = barHeight_;
    xfer.ModuleX = moduleWidth_;
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.IncludeCD = 1;
    xfer.CDInText = 1;
    xfer.AutoCD = autoCD_;
    xfer.VerifyCD = !autoCD_;
    xfer.MarksBox = quietZoneMarks_;
    return 0;
}

// The record's blocks

int TEanBarcode::WriteData(TBarcodeData& data) {
    TEanBlock block{};
    block.AutoCD = autoCD_;
    block.BarHeight = barHeight_;
    block.ModuleWidth = Narrow16(moduleWidth_);
    std::memcpy(block.Pattern, pattern_, sizeof pattern_);
    std::memcpy(block.Guard, guard_, sizeof guard_);
    block.Width = Narrow16(width_);
    block.Height = Narrow16(height_);
    std::memcpy(block.DigitX, digitX_, sizeof digitX_);
    const int layout[7] = {barsX_, descenderY_, barsY_, textY_, dataBarHeight_, guardExtension_, fullBarHeight_};
    for (int i = 0; i < 7; ++i) block.Layout[i] = Narrow16(layout[i]);
    block.QuietZoneMarks = quietZoneMarks_;
    block.LeftMarkX = leftMarkX_;
    block.RightMarkX = rightMarkX_;
    const int result = WriteSymbologyBlock(data, block);
    data.HasCheckDigit = 1;
    data.CheckDigitComputed = autoCD_;
    return result;
}

void TEanBarcode::ReadData(TBarcodeData& data) {
    TEanBlock block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return;
    autoCD_ = block.AutoCD != 0;
    barHeight_ = block.BarHeight;
    moduleWidth_ = block.ModuleWidth;
    std::memcpy(pattern_, block.Pattern, sizeof pattern_);
    std::memcpy(guard_, block.Guard, sizeof guard_);
    width_ = block.Width;
    height_ = block.Height;
    std::memcpy(digitX_, block.DigitX, sizeof digitX_);
    barsX_ = block.Layout[0];
    descenderY_ = block.Layout[1];
    barsY_ = block.Layout[2];
    textY_ = block.Layout[3];
    dataBarHeight_ = block.Layout[4];
    guardExtension_ = block.Layout[5];
    fullBarHeight_ = block.Layout[6];
    quietZoneMarks_ = block.QuietZoneMarks != 0;
    leftMarkX_ = block.LeftMarkX;
    rightMarkX_ = block.RightMarkX;
}

int TEanBarcode::WriteExtraData(TBarcodeData& data) {
    TNativeFields fields = NativeFieldsOf(CachedNativeHeaderSize(), shape_.typeId, fullBarHeight_, 1, 2, moduleWidth_);
    fields.Descender = descenderBars_;
    fields.Marks = shape_.typeId <= 2 ? quietZoneMarks_ : 0;  // UPC symbols have no marks
    // A pre-encoded content goes whole to the printer.
    const bool whole = preEncoded_ && !dataText_.empty();
    fields.DataOnly = whole && fields.HeaderSize == 30;
    data.FreeNativeBlock();
    data.NativeBlock = MakeNativeBlock(fields, dataText_, whole ? int(dataText_.size()) : shape_.fullLength);
    return data.NativeBlock ? 0 : -1;
}

// The stream part

int TEanBarcode::Save(TIO& io, TBarcodeData& data) {
    TEanBlock block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(StreamVersion));
    io.Write(short(block.Reserved2));
    io.Write(short(block.AutoCD));
    io.Write(Long32(block.BarHeight));
    io.Write(short(block.ModuleWidth));
    TSubStreamScope scope(io, 1);
    io.Write(static_cast<unsigned short>(block.QuietZoneMarks));
    return BS_OK;
}

int TEanBarcode::Load(TIO& io, TBarcodeData& data) {
    TEanBlock block{};
    short version = 0, value = 0;
    Long32 height;
    io.Read(version);
    io.Read(value);
    block.Reserved2 = value;
    io.Read(value);
    block.AutoCD = value;
    io.Read(height);
    block.BarHeight = height;
    io.Read(value);
    block.ModuleWidth = value;
    if (data.Version < FirstCompactRecordVersion) {
        io.Read(block.Pattern, int(sizeof block.Pattern));
        io.Read(block.Guard, int(sizeof block.Guard));
        io.Read(value);
        block.Width = value;
        io.Read(value);
        block.Height = value;
        io.Read(block.DigitX, int(sizeof block.DigitX));
        for (int16_t& field : block.Layout) {
            io.Read(value);
            field = value;
        }
    }
    if (version > 15) {
        TSubStreamScope scope(io, 1);
        unsigned short marks = 0;
        io.Read(marks);
        block.QuietZoneMarks = static_cast<int16_t>(marks);
    }
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
