/*
 * Encodes a KIX value as two bit patterns, one for the ascenders and one for the descenders, sizes
 * it for a device and paints it as three stacked rows. SetData makes the patterns and the count of
 * bar positions, SetDevice turns that count, the module width and the bar height into device
 * sizes, and Paint relies on both. WriteData and ReadData carry all of this through the packed
 * block of a record. Save and Load stream just the bar height and module width, so a loaded symbol
 * needs SetData and SetDevice again before it can be drawn.
 */
#include "TKixBarcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "device_units.h"
#include "engine_results.h"
#include "native_block.h"
#include "postal_patterns.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

#pragma pack(push, 1)
// The record's block, byte for byte, so the order, types and packing of the fields are fixed.
// Sizes from Width on are in device units, stored in 16 bits.
struct TKixBlock {
    int16_t Reserved;
    int32_t BarHeight;  // 0.01 mm
    int16_t ModuleWidth;
    uint8_t Unused[2];
    uint8_t Ascender[144];  // the first 18 bytes used
    uint8_t Descender[144];
    int16_t Width;
    int16_t Height;
    int16_t XOrigin;
    int16_t YOrigin;
    int16_t AscenderHeight;
    int16_t DescenderHeight;
    int16_t FullHeight;
    int16_t BarPositions;
};
#pragma pack(pop)
// Holds the layout: 10 bytes before the patterns, 2 * 144 for them and 8 * 2 after them make 314.
static_assert(sizeof(TKixBlock) == 314);

constexpr int16_t StreamVersion = 1;
// One pattern byte covers one character, so 18 characters take 144 positions in 18 bytes.
constexpr int PositionsPerCharacter = 8;  // bar, gap, bar, gap, bar, gap, bar, gap
// Ascenders and descenders take 16/42 of the full height each, the tracker the rest.
constexpr int ExtenderShare = 16;
constexpr int HeightShares = 42;

}  // namespace

// Position 0 means no text line.
TKixBarcode::TKixBarcode() {
    typeId_ = 35;
    name_ = TypeName(typeId_);
    humanPos_ = 0;
    SetCommonFields();
}

// Members declared in this class keep their defaults until ReadData is called, since a base
// constructor cannot reach an override of this class.
TKixBarcode::TKixBarcode(const TBarcodeData& data) : TBarcodeBase(data) {}

TKixBarcode::TKixBarcode(const BarDialogXfer& xfer)
    : TBarcodeBase(xfer), moduleWidth_(xfer.ModuleX), barHeight_(xfer.HeightHundredths) {
    SetCommonFields();
}

void TKixBarcode::SetCommonFields() {
    dataLength_ = MaxCharacters;
    multiLine_ = false;
    fixedLength_ = false;
    handleMask_ = 255;
    rotateMask_ = 7;
}

// Validation and encoding

int TKixBarcode::Validate(const char* text, int length) {
    // The length is checked before a character is read, and it also bounds the pattern buffers in
    // SetData.
    if (length < 1 || length > MaxCharacters) return BS_BAD_LENGTH;
    for (int i = 0; i < length; ++i)
        if (!IsKixChar(text[i])) return BS_BAD_DATA;
    return BS_OK;
}

int TKixBarcode::SetData(const char* text, int length) {
    // A value that arrives already encoded keeps its patterns and skips the encoder.
    if (KeepsPreEncoded(text, length)) return BS_OK;
    // Relies on BS_OK being zero; the precise reason from Validate is reduced to one code here.
    if (Validate(text, length)) return BS_ENCODING_FAILED;
    dataText_.assign(text, static_cast<size_t>(length));
    uint8_t ascender[MaxCharacters], descender[MaxCharacters];
    // Both patterns go to local buffers first, so a failure in the second cannot leave new
    // ascenders beside old descenders.
    if (!TakeBytes(MakeKixPattern(text, length, 0), ascender, sizeof ascender) ||
        !TakeBytes(MakeKixPattern(text, length, 1), descender, sizeof descender))
        return BS_ENCODING_FAILED;
    std::memcpy(ascender_, ascender, sizeof ascender_);
    std::memcpy(descender_, descender, sizeof descender_);
    // Twelve characters give 96 positions. Width, painting and the steps of the dialog all work
    // from this count.
    barPositions_ = PositionsPerCharacter * length;
    return BS_OK;
}

int TKixBarcode::SetSampleData() {
    SetData("123456789012", 12);
    return BS_OK;
}

// Neither argument is used: twelve zeros stand in for the value, whatever its length.
int TKixBarcode::SetRawData(const char*, int) {
    SetData("000000000000", 12);
    return BS_OK;
}

// Sizes and painting

void TKixBarcode::SetDevice(TDeviceScale& device) {
    // Ten modules on either side, and the bars start right after the left one.
    quietZoneSizeX_ = quietZone_ ? 10 * moduleWidth_ : 0;
    xOrigin_ = quietZoneSizeX_;
    yOrigin_ = 0;
    fullHeight_ = HeightToDevice(device, barHeight_);
    // Integer division rounds down, and Paint gives the tracker what remains, so the three rows
    // still fill the height: a full height of 50 gives 19, 12 and 19.
    ascenderHeight_ = descenderHeight_ = fullHeight_ * ExtenderShare / HeightShares;
    // Twelve characters at module width 4 with quiet zones take 96 * 4 + 2 * 40 = 464 units.
    width_ = barPositions_ * moduleWidth_ + 2 * quietZoneSizeX_;
    height_ = fullHeight_;
}

int TKixBarcode::Paint(TDC& dc, TDeviceScale&) {
    if (dataText_.empty() || barPositions_ <= 0) return 0;
    // Every bar of every character has its tracker.
    uint8_t tracker[MaxCharacters];
    // 0xAA is 10101010 in binary, bar and gap in turn, which makes four bars for each character.
    std::fill(std::begin(tracker), std::end(tracker), uint8_t(0xAA));
    // Keeps the reading of the patterns within their 18 bytes.
    const int positions = std::min(barPositions_, PositionsPerCharacter * MaxCharacters);
    const int m = moduleWidth_, F = fullHeight_;
    // The rows share the left edge, module width and number of positions, so the extenders line up
    // with their trackers.
    PaintBars(dc, ascender_, positions, TPoint(xOrigin_, yOrigin_), ascenderHeight_, m, true);
    PaintBars(dc, tracker, positions, TPoint(xOrigin_, yOrigin_ + ascenderHeight_),
              F - ascenderHeight_ - descenderHeight_, m, true);
    PaintBars(dc, descender_, positions, TPoint(xOrigin_, yOrigin_ + F - descenderHeight_), descenderHeight_, m,
              true);
    return 0;
}

int TKixBarcode::Scale(TDeviceScale& device, TSize& size) {
    // Only the difference from the present height is converted and added, so height_ and width_
    // must come from an earlier SetDevice.
    barHeight_ += HeightToLabel(device, size.cy - height_);
    // Whole units only: a width of 464 at module width 4 stretched to 580 gives 5. The lower bound
    // keeps a very narrow frame from giving 0.
    moduleWidth_ = std::max(1, MulDiv(size.cx, moduleWidth_, width_));
    // The bars stay at least ten device units high.
    barHeight_ = std::max(barHeight_, HeightToLabel(device, 10));
    // Recomputes the sizes, as the rounded module width seldom gives exactly the requested width.
    SetDevice(device);
    return 0;
}

void TKixBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    const std::vector<int> steps = ModuleWidthChoices(driver, 0, 12);
    x.SetValues(steps.data(), static_cast<int>(steps.size()));
    // One unit more of module width widens the symbol by one unit for each bar position.
    x.StepUnit = barPositions_;
    y.SetValues(nullptr, 0);
    y.StepUnit = 10;
    y.MaxValue = 0;
}

// The dialog

int TKixBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.HeightHundredths = barHeight_;
    xfer.ModuleHeight = HeightInUnit(barHeight_, unit, dpiX, dpiY);
    xfer.ModuleX = moduleWidth_;
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    // Cleared after the base call, so that nothing it may put in these fields remains: KIX has no
    // check digit here.
    xfer.IncludeCD = 0;
    xfer.CDInText = 0;
    xfer.AutoCD = 0;
    xfer.VerifyCD = 0;
    return 0;
}

// The record's blocks

int TKixBarcode::WriteData(TBarcodeData& data) {
    TKixBlock block{};
    block.BarHeight = barHeight_;
    block.ModuleWidth = static_cast<int16_t>(moduleWidth_);
    // Copies 18 bytes; the rest of the 144 stays zero from the initialisation of the block.
    std::memcpy(block.Ascender, ascender_, sizeof ascender_);
    std::memcpy(block.Descender, descender_, sizeof descender_);
    block.Width = static_cast<int16_t>(width_);
    block.Height = static_cast<int16_t>(height_);
    block.XOrigin = static_cast<int16_t>(xOrigin_);
    block.YOrigin = static_cast<int16_t>(yOrigin_);
    block.AscenderHeight = static_cast<int16_t>(ascenderHeight_);
    block.DescenderHeight = static_cast<int16_t>(descenderHeight_);
    block.FullHeight = static_cast<int16_t>(fullHeight_);
    block.BarPositions = static_cast<int16_t>(barPositions_);
    const int result = WriteSymbologyBlock(data, block);
    data.HasCheckDigit = 0;
    data.CheckDigitComputed = 0;
    return result;
}

void TKixBarcode::ReadData(TBarcodeData& data) {
    TKixBlock block{};
    // Without a block the object keeps the values it has.
    if (!FetchBlock(data.SymbologyBlock, block)) return;
    barHeight_ = block.BarHeight;
    moduleWidth_ = block.ModuleWidth;
    std::memcpy(ascender_, block.Ascender, sizeof ascender_);
    std::memcpy(descender_, block.Descender, sizeof descender_);
    width_ = block.Width;
    height_ = block.Height;
    xOrigin_ = block.XOrigin;
    yOrigin_ = block.YOrigin;
    ascenderHeight_ = block.AscenderHeight;
    descenderHeight_ = block.DescenderHeight;
    fullHeight_ = block.FullHeight;
    // The count comes from stored data, so it is held to 0 to 144, the range the patterns can
    // cover.
    barPositions_ = std::clamp<int>(block.BarPositions, 0, PositionsPerCharacter * MaxCharacters);
}

int TKixBarcode::WriteExtraData(TBarcodeData& data) {
    // The old block is released before its pointer is replaced below.
    data.FreeNativeBlock();
    TNativeFields fields;
    fields.HeaderSize = 30;
    fields.PrinterType = typeId_;
    // This height is in device units, so SetDevice has to run first.
    fields.BarHeight = fullHeight_;
    fields.Narrow = 1;
    fields.Wide = 2;
    fields.ModuleWidth = moduleWidth_;
    fields.Orientation = orientation_;
    data.NativeBlock = MakeNativeBlock(fields, dataText_, static_cast<int>(dataText_.size()));
    return data.NativeBlock ? 0 : -1;
}

// The stream part

int TKixBarcode::Save(TIO& io, TBarcodeData& data) {
    TKixBlock block{};
    // The values are taken from the record's block, not from the object, so WriteData must have
    // filled it before.
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(StreamVersion));
    io.Write(Long32(block.BarHeight));
    io.Write(short(block.ModuleWidth));
    return BS_OK;
}

int TKixBarcode::Load(TIO& io, TBarcodeData& data) {
    TKixBlock block{};
    short value = 0;
    Long32 height;
    // Must still be read, to bring the stream to the height. The order here mirrors Save.
    io.Read(value);  // the version, not used
    io.Read(height);
    block.BarHeight = height;
    io.Read(value);
    block.ModuleWidth = value;
    // The new block has zero patterns and positions, so after ReadData nothing is painted until
    // SetData encodes the value again.
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
