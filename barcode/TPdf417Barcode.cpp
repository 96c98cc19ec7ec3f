#include "TPdf417Barcode.h"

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

namespace {

constexpr int TypeId = 22;
constexpr int DataCapacity = sizeof(sPDF417Data::Data);
// Rows lower than this do not scan.
constexpr int MinRowHeight = 4;
// Definition records before this version also streamed the data and the matrix.
constexpr uint32_t FirstCompactRecordVersion = 6;
// From Width on: the result block's header and rows.
constexpr size_t ResultArea = offsetof(sPDF417Data, DeviceWidth) - offsetof(sPDF417Data, Width);
static_assert(ResultArea == 8352);

}  // namespace

// A new symbol's settings: modules of 1 dot, rows of 4, security level 0, automatic size.
std::unique_ptr<sPDF417Data> TPdf417Barcode::DefaultRecord() {
    auto record = EmptyRecord();
    record->ModuleWidth = 1;
    record->RowHeight = MinRowHeight;
    return record;
}

TPdf417Barcode::TPdf417Barcode() : TMatrixSymbology(DefaultRecord()) {
    typeId_ = TypeId;
    name_ = TypeName(typeId_);
    SetCommonFields();
}

TPdf417Barcode::TPdf417Barcode(const TBarcodeData& data) : TMatrixSymbology(data, DefaultRecord()) {}

TPdf417Barcode::TPdf417Barcode(const BarDialogXfer& xfer) : TMatrixSymbology(xfer, EmptyRecord()) {
    SetCommonFields();
    record_->ModuleWidth = xfer.ModuleX;
    record_->RowHeight = xfer.ModuleY;
    record_->SecurityLevel = xfer.SecurityLevel;
    record_->RequestedColumns = xfer.Columns;
    record_->RequestedRows = xfer.Rows;
}

void TPdf417Barcode::SetCommonFields() {
    multiLine_ = true;
    fixedLength_ = false;
    dataLength_ = DataCapacity;
    handleMask_ = 255;
    rotateMask_ = 7;
}

int TPdf417Barcode::PutData(sPDF417Data& record, const char* text, int length) const {
    if (length < 0 || length > DataCapacity) return BS_BAD_LENGTH;
    std::memcpy(record.Data, text, size_t(length));
    record.DataLength = length;
    return BS_OK;
}

void TPdf417Barcode::ClearMatrix() {
    std::memset(record_->Matrix, 0, sizeof record_->Matrix);
    record_->Width = record_->Rows = 0;
}

// Validation and encoding. The encoder's codes are already the engine's.

int TPdf417Barcode::Validate(const char* text, int length) {
    auto copy = UprightCopy();
    if (const int code = PutData(*copy, text, length)) return code;
    if (const int code = TestPDF417Data(copy.get())) return code;
    return Encode(DLLPDF417, *copy).result;
}

int TPdf417Barcode::SetData(const char* text, int length) {
    record_->DataLength = 0;
    if (preEncoded_) return KeepPrinterData(text, length);
    if (const int code = Validate(text, length)) return code;
    PutData(*record_, text, length);
    auto copy = UprightCopy();
    copy->ModuleWidth = copy->RowHeight = 1;  // encoded in modules, scaled when painted
    const TEncoded encoded = Encode(DLLPDF417, *copy);
    if (!encoded.made) return encoded.result ? encoded.result : BS_ENCODING_FAILED;
    if (encoded.result != BS_OK) return encoded.result;
    const std::vector<uint8_t>& bytes = encoded.bytes;
    if (bytes.size() < 4) return BS_ENCODING_FAILED;
    int16_t header[2];
    std::memcpy(header, bytes.data(), 4);
    // A symbol larger than the matrix area is refused, never cut: a cut one does not scan.
    if (bytes.size() > ResultArea || header[0] <= 0 || header[1] <= 0 ||
        size_t(header[1]) * size_t((header[0] + 7) / 8) > bytes.size() - 4)
        return BS_ENCODING_FAILED;
    ClearMatrix();
    std::memcpy(&record_->Width, bytes.data(), bytes.size());
    return BS_OK;
}

// Sizes and painting

bool TPdf417Barcode::HasMatrix() const {
    return record_->Width > 0 && record_->Rows > 0 && MatrixFits(record_->Rows, RowBytes(), sizeof record_->Matrix);
}

void TPdf417Barcode::SizeFromMatrix() {
    width_ = ModuleLength(record_->Width, record_->ModuleWidth);
    height_ = ModuleLength(record_->Rows, record_->RowHeight);
}

void TPdf417Barcode::SetDevice(TDeviceScale&) {
    SizeFromMatrix();
    record_->DeviceWidth = int16_t(width_);
    record_->DeviceHeight = int16_t(height_);
}

int TPdf417Barcode::Scale(TDeviceScale& device, TSize& size) {
    record_->ModuleWidth = std::max(1, MulDiv(size.cx, record_->ModuleWidth, width_));
    record_->RowHeight = std::max(MinRowHeight, MulDiv(size.cy, record_->RowHeight, height_));
    SetDevice(device);
    return 0;
}

void TPdf417Barcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    SetAxis(x, driver ? DriverModuleSteps(*driver, false) : ModuleSteps(1, 12, 25),
            record_->Width);
    SetAxis(y, driver ? DriverModuleSteps(*driver, true)
                      : ModuleSteps(MinRowHeight, 24, 25),
            record_->Rows);
}

int TPdf417Barcode::Paint(TDC& dc, TDeviceScale&) {
    if (!HasMatrix()) return -1;
    PaintMatrix(*this, dc, record_->Matrix, record_->Rows, record_->Width, RowBytes(), record_->ModuleWidth,
                record_->RowHeight, true, TPoint(0, 0));
    return 0;
}

// The dialog

int TPdf417Barcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.ModuleX = record_->ModuleWidth;
    xfer.ModuleY = record_->RowHeight;
    xfer.SecurityLevel = record_->SecurityLevel;
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    // After the base part, which clears them: confirming the dialog keeps the size asked for.
    xfer.Rows = record_->RequestedRows;
    xfer.Columns = record_->RequestedColumns;
    xfer.HeightHundredths = 2000;
    xfer.ModuleHeight = HeightInUnit(2000, unit, dpiX, dpiY);
    return 0;
}

// The printer-native block

int TPdf417Barcode::WriteExtraData(TBarcodeData& data) {
    const int length = std::clamp(int(record_->DataLength), 0, DataCapacity);
    TNativeLayout block(19, TypeId, size_t(length));
    block.Int16(4, record_->ModuleWidth);
    block.Int16(6, record_->RowHeight);
    block.Int16(8, record_->SecurityLevel);
    block.Int16(10, record_->RequestedColumns);
    block.Int16(12, record_->RequestedRows);
    block.Int16(14, record_->Orientation);
    block.Int16(16, length);
    block.Bytes(18, record_->Data, size_t(length));
    return WriteNativeBlock(data, block);
}

// The stream part

void TPdf417Barcode::SaveSettings(TIO& io, const sPDF417Data& record) {
    for (int32_t value : {record.ModuleWidth, record.RowHeight, record.SecurityLevel, record.RequestedColumns,
                          record.RequestedRows, record.Orientation, record.Setting24, record.DataLength,
                          record.Setting32, record.Setting36})
        io.Write(int(value));
}

void TPdf417Barcode::LoadSettings(TIO& io, const TBarcodeData& data, sPDF417Data& record) {
    record.ModuleWidth = ReadSetting(io);
    record.RowHeight = ReadSetting(io);
    record.SecurityLevel = ReadSetting(io);
    record.RequestedColumns = ReadSetting(io);
    record.RequestedRows = ReadSetting(io);
    record.Orientation = ReadSetting(io);
    record.Setting24 = ReadSetting(io);
    record.DataLength = ReadSetting(io);
    record.Setting32 = ReadSetting(io);
    record.Setting36 = ReadSetting(io);
    if (data.Version < FirstCompactRecordVersion) {
        // The older layout kept the data, the matrix and the size in device units.
        io.Read(static_cast<void*>(record.Data), int(sizeof record.Data));
        io.Read(static_cast<void*>(&record.Width), int(ResultArea));
        short size = 0;
        io.Read(size);
        record.DeviceWidth = size;
        io.Read(size);
        record.DeviceHeight = size;
    }
}
