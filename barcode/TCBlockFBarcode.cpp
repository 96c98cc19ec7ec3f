/*
 * Lays text out as a stacked symbol, then sizes, paints and stores it. SetData settles the rows
 * and columns and keeps the symbol values, one packed bit pattern for all rows and the counts
 * used. SetDevice turns those counts into device sizes, so it has to run again after they change
 * and before Paint, which draws from both. WriteData and ReadData carry the settings, sizes and
 * pattern through a block in the record, while Save and Load put only the settings in the stream.
 * A barcode loaded from a stream therefore draws nothing until its data is encoded again.
 */
#include "TCBlockFBarcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "TPrinterDriver.h"
#include "codablock_patterns.h"
#include "engine_results.h"
#include "linear_stream.h"
#include "pattern_block.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"
#include "platform/TDC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

#pragma pack(push, 1)
// Settings and used counts are stored side by side because a setting of 0 means automatic and says
// nothing about the layout that was chosen. The struct is copied as raw bytes, so the order and
// width of its fields are the record format.
struct TCodablockBlock {
    int16_t Version;
    int16_t ColumnsSetting;
    int16_t ColumnsUsed;
    int16_t RowsSetting;
    int16_t RowsUsed;
    int16_t ModuleWidth;
    int16_t RatioIndex;
    int32_t RowHeight;  // 0.01 mm
    int16_t ModulesPerRow;
    // RowsUsed rows one after another, each padded to whole bytes and without the separators: 5
    // rows of 101 modules take 5 * 13 = 65 bytes. The capacity equals 44 rows of 93 bytes.
    uint8_t Pattern[4092];
    int16_t Width;
    int16_t Height;
    int16_t RowHeightDevice;
};

// The native-printing block's header; the values follow and one spare zero byte ends it.
struct TCodablockNativeHeader {
    int16_t HeaderSize;
    int16_t PrinterType;
    int16_t ColumnsSetting;
    int16_t RowsSetting;
    int16_t ModuleWidth;
    int16_t RowHeightDevice;
    uint8_t Narrow;
    uint8_t Wide;
    uint8_t Reserved[2];
    uint8_t Orientation;
    int16_t Reserved2;
    int16_t Reserved3;
    int16_t ValueCount;
};
#pragma pack(pop)
static_assert(sizeof(TCodablockBlock) == 4118);
static_assert(sizeof(TCodablockNativeHeader) == 23);

constexpr int16_t BlockVersion = 1;
constexpr int TypeId = 31;
constexpr int MaxLength = 5456;
// Own drivers print Codablock F themselves from this version on.
constexpr int FirstCodablockDriver = 5;
// One more than the packed struct: the values start at offset 23, and the extra byte is the one
// left behind them. It serves both as the stored HeaderSize and in the allocation.
constexpr int CodablockNativeHeaderSize = 24;

int16_t Narrow16(int value) {
    return static_cast<int16_t>(value);
}

}  // namespace

// The base sets up the automatic Code 128 mode and its type, so the type id and name are replaced
// here. The bar height is that of one row, not of the symbol: 1000 is 10 mm.
TCBlockFBarcode::TCBlockFBarcode() : TCode128Barcode(Code128ModeAuto) {
    typeId_ = TypeId;
    name_ = TypeName(typeId_);
    humanPos_ = 0;
    dataLength_ = MaxLength;
    multiLine_ = true;
    fixedLength_ = false;
    barHeight_ = 1000;
}

// Both settings and both used counts are still 0 after this; ReadData fills them from the record's
// block.
TCBlockFBarcode::TCBlockFBarcode(const TBarcodeData& data) : TCode128Barcode(data, Code128ModeAuto) {}

TCBlockFBarcode::TCBlockFBarcode(const BarDialogXfer& xfer)
    : TCode128Barcode(xfer, Code128ModeAuto), columnsSetting_(xfer.CbfColumns), rowsSetting_(xfer.CbfRows) {
    humanPos_ = 0;
    dataLength_ = MaxLength;
    multiLine_ = true;
    fixedLength_ = false;
}

// Validation and encoding

int TCBlockFBarcode::Validate(const char* text, int length) {
    if (length < 1 || length > MaxLength) return BS_BAD_LENGTH;
    // LayoutCodablock writes the counts it chose through these pointers, so it gets copies;
    // otherwise an automatic setting of 0 would be overwritten.
    int columns = columnsSetting_, rows = rowsSetting_;
    std::vector<uint8_t> values;
    return LayoutCodablock(text, length, &columns, &rows, values) ? BS_BAD_LENGTH : BS_OK;
}

// Everything is built in locals and moved into the members at the end, so a failure at any step
// leaves the previous symbol whole. Validate has already run the same layout, but it throws the
// values away, so the layout runs again here.
int TCBlockFBarcode::SetData(const char* text, int length) {
    if (preEncoded_) return KeepPreEncoded(text, length);
    if (int result = Validate(text, length)) return result;
    int columns = columnsSetting_, rows = rowsSetting_;
    std::vector<uint8_t> values;
    if (LayoutCodablock(text, length, &columns, &rows, values)) return BS_BAD_DATA;
    int modules = 0;
    HGLOBAL block = MakeCodablockPattern(values.data(), columns, rows, &modules);
    if (!block) return BS_ENCODING_FAILED;
    const size_t bytes = size_t(rows) * size_t((modules + 7) / 8);
    // TakePattern is given a number of bits, so the padding of each row has to be counted in: 3
    // rows of 101 modules need 3 * 13 * 8 = 312 bits, not 303.
    std::vector<uint8_t> pattern = TakePattern(block, static_cast<int>(bytes) * 8);
    if (pattern.empty()) return BS_ENCODING_FAILED;
    dataText_.assign(text, static_cast<size_t>(length));
    values_ = std::move(values);
    pattern_ = std::move(pattern);
    moduleCount_ = modules;
    columnsUsed_ = columns;
    rowsUsed_ = rows;
    return BS_OK;
}

// Each try is a full SetData, so the prefix that succeeds is already the current symbol when the
// loop ends. An empty text encodes nothing and returns 0.
int TCBlockFBarcode::SetLongestPrefix(const std::string& text) {
    int n = static_cast<int>(text.size());
    while (n > 1 && SetData(text.data(), n) != BS_OK) --n;
    // The loop stops at one byte without having tried it.
    if (n == 1) SetData(text.data(), 1);
    return n;
}

int TCBlockFBarcode::SetSampleData() {
    const std::string sample = SampleText();
    const int used = SetLongestPrefix(sample);
    return MakeHumanText(sample.data(), used);
}

// The placeholder's symbol is made of zeros, as many as the text has characters and at least one,
// cut to what the layout holds. The text itself goes only into the human-readable text.
int TCBlockFBarcode::SetRawData(const char* text, int length) {
    SetLongestPrefix(std::string(static_cast<size_t>(std::max(length, 1)), '0'));
    MakeHumanText(text, length);
    return BS_OK;
}

// Sizes

void TCBlockFBarcode::SetDevice(TDeviceScale& device) {
    const int m = moduleWidth_;
    quietZoneSizeX_ = quietZone_ ? 10 * m : 0;
    barHeightDevice_ = barHeightDeviceSet_ = HeightToDevice(device, barHeight_);
    // Both sides get a quiet zone of 10 modules: 101 modules at a module width of 2 give 202 + 2 *
    // 20 = 242.
    width_ = moduleCount_ * m + 2 * quietZoneSizeX_;
    // The rows and the closing separator of one module.
    height_ = barHeightDevice_ * rowsUsed_ + m;
}

// Works from the current width_, height_ and moduleWidth_, which must belong together, so
// SetDevice comes last to recompute them.
int TCBlockFBarcode::Scale(TDeviceScale& device, TSize& size) {
    const int difference = size.cy - height_;
    // The bar height belongs to one row, so the change is shared out among the rows: 52 device
    // units more on 5 rows add 10 to each, and the remainder is dropped.
    barHeight_ += HeightToLabel(device, rowsUsed_ > 0 ? difference / rowsUsed_ : difference);
    // The width in modules, quiet zones included. With 242 at module width 2 this is 121, and a
    // wanted width of 370 gives 3.06, rounded to 3.
    const double modules = moduleWidth_ ? double(width_) / moduleWidth_ : 0.0;
    const int width = std::fabs(modules) < 0.000001 ? 1 : static_cast<int>(size.cx / modules + 0.5);
    moduleWidth_ = std::max(1, width);
    SetDevice(device);
    return 0;
}

void TCBlockFBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale& device, TPrinterDriver* driver) {
    TLinearBarcode::GetModuleChoices(x, y, device, driver);
    x.StepUnit = moduleCount_;
    y.StepUnit = 10;
}

// Painting

int TCBlockFBarcode::Paint(TDC& dc, TDeviceScale&) {
    // The loop reads rowsUsed_ full rows from the pattern, so a shorter one would be read past its
    // end.
    if (moduleCount_ <= 0 || rowsUsed_ <= 0 || pattern_.size() < size_t(rowsUsed_) * size_t(RowBytes())) return 0;
    const int m = moduleWidth_;
    const int x0 = quietZoneSizeX_;
    // Separators are solid bars one module high.
    const std::vector<uint8_t> solid(size_t(RowBytes()), 0xFF);
    // Of 101 modules 76 remain: the separator starts after 11 modules and leaves 14 free on the
    // right.
    const int inner = std::max(0, moduleCount_ - 25);
    int y = 0;
    for (int row = 0; row < rowsUsed_; ++row) {
        // The row goes first and its separator over its top edge, so separators add no height of
        // their own.
        PaintBars(dc, pattern_.data() + row * RowBytes(), moduleCount_, TPoint(x0, y), barHeightDevice_, m, true);
        // The top edge runs the whole row; the separators between rows leave out the
        // start character (11 modules) and the stop character and its neighbour.
        if (row == 0)
            PaintBars(dc, solid.data(), moduleCount_, TPoint(x0, y), m, m, true);
        else
            PaintBars(dc, solid.data(), inner, TPoint(x0 + 11 * m, y), m, m, true);
        y += barHeightDevice_;
    }
    // The closing separator lies below the last row, in the one extra module that SetDevice adds
    // to the height.
    PaintBars(dc, solid.data(), moduleCount_, TPoint(x0, y), m, m, true);
    return 0;
}

// The dialog

int TCBlockFBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    // The settings go to the dialog rather than the counts used, so that automatic stays
    // automatic.
    xfer.CbfRows = rowsSetting_;
    xfer.CbfColumns = columnsSetting_;
    return TCode128Barcode::ToXfer(xfer, unit, dpiX, dpiY);
}

// The record's blocks

int TCBlockFBarcode::WriteData(TBarcodeData& data) {
    TCodablockBlock block{};
    block.Version = BlockVersion;
    block.ColumnsSetting = Narrow16(columnsSetting_);
    block.ColumnsUsed = Narrow16(columnsUsed_);
    block.RowsSetting = Narrow16(rowsSetting_);
    block.RowsUsed = Narrow16(rowsUsed_);
    block.ModuleWidth = Narrow16(moduleWidth_);
    block.RatioIndex = Narrow16(ratioIndex_);
    block.RowHeight = barHeight_;
    block.ModulesPerRow = Narrow16(moduleCount_);
    // The block starts zeroed, so the bytes behind a shorter pattern are zero; a longer pattern is
    // cut at the capacity.
    if (!pattern_.empty()) std::memcpy(block.Pattern, pattern_.data(), std::min(pattern_.size(), sizeof block.Pattern));
    block.Width = Narrow16(width_);
    block.Height = Narrow16(height_);
    block.RowHeightDevice = Narrow16(barHeightDevice_);
    return WriteSymbologyBlock(data, block);
}

void TCBlockFBarcode::ReadData(TBarcodeData& data) {
    mode_ = Code128ModeAuto;
    TCodablockBlock block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return;
    columnsSetting_ = block.ColumnsSetting;
    columnsUsed_ = block.ColumnsUsed;
    rowsSetting_ = block.RowsSetting;
    rowsUsed_ = block.RowsUsed;
    moduleWidth_ = block.ModuleWidth;
    ratioIndex_ = block.RatioIndex;
    barHeight_ = block.RowHeight;
    moduleCount_ = block.ModulesPerRow;
    pattern_.clear();
    // RowBytes() depends on moduleCount_, which must already be read. A negative row count is
    // taken as 0.
    const size_t bytes = size_t(std::max(rowsUsed_, 0)) * size_t(RowBytes());
    // Counts that claim more than the block holds would read past it: 44 rows of 750 modules need
    // 44 * 94 = 4136 bytes. Setting the module count to 0 then makes Paint draw nothing.
    if (moduleCount_ > 0 && bytes <= sizeof block.Pattern)
        pattern_.assign(block.Pattern, block.Pattern + bytes);
    else
        moduleCount_ = 0;
    width_ = block.Width;
    height_ = block.Height;
    barHeightDevice_ = barHeightDeviceSet_ = block.RowHeightDevice;
}

// The old block goes first, so that a return of -1 leaves no outdated one in the record. ReadData
// does not restore values_, so a barcode read from a record needs SetData before this can succeed.
int TCBlockFBarcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    TPrinterDriver* driver = CachedDriver();
    if (!driver || driver->GetDriverVersion() < FirstCodablockDriver || values_.empty()) return -1;
    TCodablockNativeHeader header{};
    header.HeaderSize = CodablockNativeHeaderSize;
    header.PrinterType = TypeId;
    header.ColumnsSetting = Narrow16(columnsSetting_);
    header.RowsSetting = Narrow16(rowsSetting_);
    header.ModuleWidth = Narrow16(moduleWidth_);
    header.RowHeightDevice = Narrow16(barHeightDevice_);
    header.Narrow = static_cast<uint8_t>(NarrowModules());
    header.Wide = static_cast<uint8_t>(WideModules());
    header.Orientation = static_cast<uint8_t>(orientation_);
    header.ValueCount = Narrow16(static_cast<int>(values_.size()));
    uint8_t* bytes = nullptr;
    HGLOBAL block = NewLockedPatternBlock(CodablockNativeHeaderSize + values_.size(), &bytes);
    if (!block) return -1;
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + sizeof header, values_.data(), values_.size());
    GlobalUnlock(block);
    data.NativeBlock = block;
    return 0;
}

// The stream part

int TCBlockFBarcode::Save(TIO& io, TBarcodeData& data) {
    // The settings come from the record's block, not from this object, so WriteData has to store
    // them first.
    TCodablockBlock block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(BlockVersion));
    io.Write(short(block.ColumnsSetting));
    io.Write(short(block.RowsSetting));
    io.Write(short(block.ModuleWidth));
    io.Write(Long32(block.RowHeight));
    io.Write(short(block.RatioIndex));
    return BS_OK;
}

// Reads the fields in the order Save writes them. The stored version is read only to move past it.
// Pattern and used counts stay zero in the new block.
int TCBlockFBarcode::Load(TIO& io, TBarcodeData& data) {
    TCodablockBlock block{};
    short value = 0;
    Long32 height;
    io.Read(value);
    block.Version = BlockVersion;
    io.Read(value);
    block.ColumnsSetting = value;
    io.Read(value);
    block.RowsSetting = value;
    io.Read(value);
    block.ModuleWidth = value;
    io.Read(height);
    block.RowHeight = height;
    io.Read(value);
    block.RatioIndex = value;
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
