/*
 * Makes Data Matrix symbols through an outside encoder and keeps settings, text and module matrix
 * in one record. SetData first runs Validate, which encodes a copy as a trial, then stores the
 * text, encodes again and copies the result over the record from Rows on. Size, painting and
 * scaling all derive from that matrix and the module dimensions, so they need a successful SetData
 * or a loaded record. The settings also go to the dialog, the stream and the printer's native
 * block, whose field orders have to stay fixed.
 */
#include "TDataMatrixBarcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "TPrinterDriver.h"
#include "device_units.h"
#include "linum3.h"
#include "matrix_common.h"
#include "matrix_encoders.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "controls/TAxisData.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The engine's texts of the settings that are never printed.
constexpr int TextOldEcc = 1129;
constexpr int TypeId = 24;
constexpr int DataCapacity = sizeof(sDataMatrixData::Data) - 1;  // and the terminating zero
// From Rows on: the result block's header and rows.
constexpr size_t ResultArea = sizeof(sDataMatrixData) - offsetof(sDataMatrixData, Rows) - 8;
// SetData copies encoder output straight into this area, so a change to the record that moves or
// resizes it has to stop the build.
static_assert(ResultArea == 21000);

// The letter formats 2 and 12 take letters as samples, the others digits.
bool TakesLetters(const sDataMatrixData& record) { return record.Format == 2 || record.Format == 12; }

}  // namespace

// A new symbol's settings: ECC 200 of automatic size, modules of 3 by 3 dots.
std::unique_ptr<sDataMatrixData> TDataMatrixBarcode::DefaultRecord() {
    auto record = EmptyRecord();
    record->Format = 1;
    record->Ecc = 26;
    record->Option = 1;
    record->ModuleWidth = record->ModuleHeight = 3;
    return record;
}

TDataMatrixBarcode::TDataMatrixBarcode() : TMatrixSymbology(DefaultRecord()) {
    typeId_ = TypeId;
    name_ = TypeName(typeId_);
    SetCommonFields();
}

TDataMatrixBarcode::TDataMatrixBarcode(const TBarcodeData& data) : TMatrixSymbology(data, DefaultRecord()) {}

// Starts from an empty record and not the defaults, since the dialog supplies format, error
// correction, option, flag, module size and requested size.
TDataMatrixBarcode::TDataMatrixBarcode(const BarDialogXfer& xfer) : TMatrixSymbology(xfer, EmptyRecord()) {
    SetCommonFields();
    record_->ModuleWidth = xfer.ModuleX;
    record_->ModuleHeight = xfer.ModuleY;
    record_->Format = xfer.DmFormat;
    record_->Ecc = xfer.DmEcc;
    record_->Option = xfer.DmOption;
    record_->Flag = xfer.DmFlag != 0;
    record_->RequestedRows = xfer.Rows;
    record_->RequestedColumns = xfer.Columns;
}

void TDataMatrixBarcode::SetCommonFields() {
    multiLine_ = true;
    fixedLength_ = false;
    dataLength_ = DataCapacity;
    handleMask_ = 255;
    rotateMask_ = 7;
}

// The length is tested before anything is copied, so a refused text leaves the record as it was.
// At full capacity the terminating zero lands in the last byte of Data.
int TDataMatrixBarcode::PutData(sDataMatrixData& record, const char* text, int length) const {
    if (length < 0 || length > DataCapacity) return BS_BAD_LENGTH;
    std::memcpy(record.Data, text, size_t(length));
    record.Data[length] = 0;
    record.DataLength = length;
    return BS_OK;
}

// Zero rows and columns make HasMatrix false, so Paint refuses until a new matrix is in place.
void TDataMatrixBarcode::ClearMatrix() {
    std::memset(record_->Matrix, 0, sizeof record_->Matrix);
    record_->Rows = record_->Columns = 0;
}

// Validation and encoding

int TDataMatrixBarcode::TrialEncode(const char* text, int length, int& rows, int& columns) {
    // Cleared first, so that a refusal before the header is read hands back 0 by 0.
    rows = columns = 0;
    // The trial works on a copy, so validating a text leaves the record's own text and matrix
    // alone.
    auto copy = UprightCopy();
    if (const int code = PutData(*copy, text, length)) return code;
    if (const int code = TestDataMatrixData(copy.get())) return CheckRefusal(code);
    // Data the check passes may still not encode; the trial tells.
    const TEncoded encoded = Encode(DLLDMatrix, *copy);
    if (encoded.result != BS_OK) return CheckRefusal(encoded.result);
    // The result starts with two 16-bit numbers, rows and columns; fewer than 4 bytes cannot hold
    // them.
    if (!encoded.made || encoded.bytes.size() < 4) return BS_BAD_DATA;
    int16_t header[2];
    std::memcpy(header, encoded.bytes.data(), 4);
    rows = header[0];
    columns = header[1];
    // A 0 by 0 symbol counts as refused even though the encoder reported success.
    return rows == 0 && columns == 0 ? BS_BAD_DATA : BS_OK;
}

int TDataMatrixBarcode::Validate(const char* text, int length) {
    int rows = 0, columns = 0;
    return TrialEncode(text, length, rows, columns);
}

int TDataMatrixBarcode::SetData(const char* text, int length) {
    // Reset before any check, so that after a refusal the record does not claim to hold the
    // earlier text.
    record_->DataLength = 0;
    if (preEncoded_) return KeepPrinterData(text, length);
    if (const int code = Validate(text, length)) return code;
    // The result can be ignored: Validate has already put a text of this length through PutData.
    PutData(*record_, text, length);
    const TEncoded encoded = Encode(DLLDMatrix, *UprightCopy());
    if (!encoded.made || encoded.result != BS_OK || encoded.bytes.size() < 4) return BS_ENCODING_FAILED;
    const std::vector<uint8_t>& bytes = encoded.bytes;
    int16_t header[2];
    // The size check below rounds rows up to whole bytes: 18 columns take (18 + 7) / 8 = 3 bytes,
    // so 18 rows need 54 bytes after the 4-byte header. Negative counts are caught first, as they
    // would turn huge when converted to size_t.
    std::memcpy(header, bytes.data(), 4);
    // A symbol larger than the matrix area is refused, never cut: a cut one does not scan.
    if (bytes.size() > ResultArea || header[0] < 0 || header[1] < 0 ||
        size_t(header[0]) * size_t((header[1] + 7) / 8) > bytes.size() - 4)
        return BS_ENCODING_FAILED;
    // Clears the whole area before the copy, as a smaller symbol would otherwise leave modules of
    // a larger one behind it.
    ClearMatrix();
    std::memcpy(&record_->Rows, bytes.data(), bytes.size());
    return record_->Rows != 0 || record_->Columns != 0 ? BS_OK : BS_ENCODING_FAILED;
}

std::string TDataMatrixBarcode::SampleText() const { return TakesLetters(*record_) ? "ABC" : "123"; }

// The length is held to what Data can take, and the letter or digit matches what the format
// accepts.
std::string TDataMatrixBarcode::PlaceholderText(int length) const {
    return std::string(size_t(std::clamp(length, 0, DataCapacity)), TakesLetters(*record_) ? 'A' : '0');
}

// Returns 0 if the encoder can make the error correction setting, otherwise the number of the text
// that explains the refusal.
int TDataMatrixBarcode::UnmadeSetting() const { return CanMakeDataMatrixEcc(record_->Ecc) ? 0 : TextOldEcc; }

// Sizes and painting

bool TDataMatrixBarcode::HasMatrix() const {
    // The sign tests come before the size test, so MatrixFits sees positive counts; it then guards
    // against a record whose counts exceed the matrix area.
    return record_->Rows > 0 && record_->Columns > 0 && MatrixFits(record_->Rows, RowBytes(), sizeof record_->Matrix);
}

void TDataMatrixBarcode::SizeFromMatrix() {
    width_ = ModuleLength(record_->Columns, record_->ModuleWidth);
    height_ = ModuleLength(record_->Rows, record_->ModuleHeight);
}

// The size comes from modules and dots alone, so the device scale plays no part.
void TDataMatrixBarcode::SetDevice(TDeviceScale&) {
    SizeFromMatrix();
    record_->DeviceWidth = int16_t(width_);
    record_->DeviceHeight = int16_t(height_);
}

int TDataMatrixBarcode::Scale(TDeviceScale& device, TSize& size) {
    // MulDiv rounds to the nearest whole module: with a width of 54 at 3 dots, a wish for 100
    // gives 300 / 54 = 5.6, so 6 dots. The result may therefore miss the wished size. Both lines
    // need the old width_ and height_, which SetDevice then renews.
    record_->ModuleWidth = std::max(1, MulDiv(size.cx, record_->ModuleWidth, width_));
    record_->ModuleHeight = std::max(1, MulDiv(size.cy, record_->ModuleHeight, height_));
    SetDevice(device);
    return 0;
}

void TDataMatrixBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    // These steps serve when there is no driver; a driver names its own, separately for width and
    // height.
    const std::vector<int> own = ModuleSteps(1, 24, 25);
    SetAxis(x, driver ? DriverModuleSteps(*driver, false) : own, record_->Columns);
    SetAxis(y, driver ? DriverModuleSteps(*driver, true) : own, record_->Rows);
}

void TDataMatrixBarcode::PaintModules(TDC& dc, TPoint origin) {
    PaintMatrix(*this, dc, record_->Matrix, record_->Rows, record_->Columns, RowBytes(), record_->ModuleWidth,
                record_->ModuleHeight, true, origin);
}

int TDataMatrixBarcode::Paint(TDC& dc, TDeviceScale&) {
    // Without a usable matrix nothing is drawn, and the caller learns it from the -1.
    if (!HasMatrix()) return -1;
    PaintModules(dc, TPoint(0, 0));
    return 0;
}

// The dialog

int TDataMatrixBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.ModuleX = record_->ModuleWidth;
    xfer.ModuleY = record_->ModuleHeight;
    xfer.DmFormat = record_->Format;
    xfer.DmEcc = record_->Ecc;
    xfer.DmOption = record_->Option;
    xfer.DmFlag = record_->Flag;
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    // After the base part, which clears them: confirming the dialog keeps the size asked for.
    xfer.Rows = record_->RequestedRows;
    xfer.Columns = record_->RequestedColumns;
    // A fixed value, not taken from the symbol; the next line gives the same height in the
    // dialog's unit.
    xfer.HeightHundredths = 2000;
    xfer.ModuleHeight = HeightInUnit(2000, unit, dpiX, dpiY);
    return 0;
}

// The printer-native block

void TDataMatrixBarcode::PutNativeSettings(TNativeLayout& block) const {
    block.Int16(4, record_->ModuleWidth);
    block.Int16(6, record_->ModuleHeight);
    // Columns come before rows here, the reverse of the encoder's result header.
    block.Int16(8, record_->RequestedColumns);
    block.Int16(10, record_->RequestedRows);
    block.Int16(12, record_->Orientation);
    block.Int16(14, record_->Format);
    block.Int16(16, record_->Ecc);
    block.Int16(18, record_->Option);
    // Sign-extended from 8 bits, so a flag byte of 255 goes out as -1.
    block.Int16(20, int8_t(record_->Flag));
}

int TDataMatrixBarcode::WriteExtraData(TBarcodeData& data) {
    // DataLength may come from a stream, where LoadSettings takes it unchecked against the
    // capacity; the clamp keeps the copy below inside Data.
    const int length = std::clamp(int(record_->DataLength), 0, DataCapacity);
    TNativeLayout block(29, TypeId, size_t(length));
    PutNativeSettings(block);
    block.Int16(26, length);
    block.Bytes(28, record_->Data, size_t(length));
    return WriteNativeBlock(data, block);
}

// The stream part

void TDataMatrixBarcode::SaveSettings(TIO& io, const sDataMatrixData& record) {
    // LoadSettings reads these in the same order and widths: ints, except for the flag, which is a
    // single byte. The 2D pharmacode shares the sequence, so a change affects both. Of the text
    // just the length is written here.
    io.Write(int(record.Format));
    io.Write(int(record.Ecc));
    io.Write(int(record.Option));
    io.Write(static_cast<unsigned char>(record.Flag));
    io.Write(int(record.ModuleWidth));
    io.Write(int(record.ModuleHeight));
    io.Write(int(record.RequestedColumns));
    io.Write(int(record.RequestedRows));
    io.Write(int(record.Orientation));
    io.Write(int(record.DataLength));
}

void TDataMatrixBarcode::LoadSettings(TIO& io, const TBarcodeData&, sDataMatrixData& record) {
    record.Format = ReadSetting(io);
    record.Ecc = ReadSetting(io);
    record.Option = ReadSetting(io);
    // Goes through a local of one byte to match what SaveSettings wrote; reading an int here would
    // shift all later fields.
    unsigned char flag = 0;
    io.Read(flag);
    record.Flag = flag;
    record.ModuleWidth = ReadSetting(io);
    record.ModuleHeight = ReadSetting(io);
    record.RequestedColumns = ReadSetting(io);
    record.RequestedRows = ReadSetting(io);
    record.Orientation = ReadSetting(io);
    record.DataLength = ReadSetting(io);
}
