#include "TAztecBarcode.h"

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

constexpr int TypeId = 27;
constexpr int DataCapacity = sizeof(sAztecData::Data);
constexpr int MinModuleSize = 3;
constexpr int StreamVersion = 1;
// The dialog's identifier field keeps 24 characters and a terminating zero.
constexpr size_t IdentifierLength = 24;

int PutData(sAztecData& record, const char* text, int length) {
    if (length < 0 || length > DataCapacity) return BS_BAD_LENGTH;
    std::memcpy(record.Data, text, size_t(length));
    record.DataLength = length;
    return 0;
}

void ClearMatrix(sAztecData& record) {
    std::memset(record.Matrix, 0, sizeof record.Matrix);
    record.Width = record.Height = 0;
}

int RowBytes(const sAztecData& record) { return (record.Width + 7) / 8; }

bool HasMatrix(const sAztecData& record) {
    return record.Width > 0 && record.Height > 0 && MatrixFits(record.Height, RowBytes(record), sizeof record.Matrix);
}

std::unique_ptr<sAztecData> EmptyRecord() {
    auto record = std::make_unique<sAztecData>();
    std::memset(record.get(), 0, sizeof(sAztecData));
    return record;
}

// A new symbol's settings: automatic size, one symbol, modules of 3 dots.
std::unique_ptr<sAztecData> DefaultRecord() {
    auto record = EmptyRecord();
    record->SymbolCount = 1;
    record->ModuleSize = 3;
    return record;
}

}  // namespace

TAztecBarcode::TAztecBarcode() : record_(DefaultRecord()) {
    typeId_ = TypeId;
    name_ = TypeName(typeId_);
    SetCommonFields();
    multiLine_ = true;
}

TAztecBarcode::TAztecBarcode(const TBarcodeData& data) : TBarcodeBase(data), record_(DefaultRecord()) {}

TAztecBarcode::TAztecBarcode(const BarDialogXfer& xfer) : TBarcodeBase(xfer), record_(EmptyRecord()) {
    SetCommonFields();
    record_->ModuleSize = xfer.ModuleX;
    record_->FlagA = xfer.AztecFlagA != 0;
    record_->FlagB = xfer.AztecFlagB != 0;
    if (xfer.AztecSizeAuto) record_->SizeCode = 0;
    else if (xfer.AztecSizeEcc) record_->SizeCode = xfer.AztecEccValue;
    else if (xfer.AztecSizeCompact) record_->SizeCode = 100 + xfer.AztecCompactValue;
    else if (xfer.AztecSizeFull) record_->SizeCode = 200 + xfer.AztecFullValue;
    else if (xfer.AztecSizeRune) record_->SizeCode = 300;
    record_->SymbolCount = xfer.AztecSymbolCount;
    std::memcpy(record_->Identifier, xfer.AztecIdentifier,
                strnlen(xfer.AztecIdentifier, IdentifierLength));
}

void TAztecBarcode::SetCommonFields() {
    multiLine_ = false;
    fixedLength_ = false;
    dataLength_ = DataCapacity;
    handleMask_ = 85;  // the four corner handles
    rotateMask_ = 255;
}

// Validation and encoding

int TAztecBarcode::Validate(const char* text, int length) {
    auto copy = std::make_unique<sAztecData>(*record_);
    if (const int code = PutData(*copy, text, length)) return code;
    copy->Orientation = 0;
    return TestAztecData(copy.get()) ? BS_BAD_DATA : 0;
}

int TAztecBarcode::SetData(const char* text, int length) {
    record_->DataLength = 0;
    if (preEncoded_) {
        // Printer data: no symbol of an earlier value may stay to be drawn.
        ClearMatrix(*record_);
        if (!prnDoIt_ || graphicsForced_) return BS_BAD_DATA;
        return PutData(*record_, text, length);
    }
    if (const int code = Validate(text, length)) return code;
    PutData(*record_, text, length);
    auto copy = std::make_unique<sAztecData>(*record_);
    copy->Orientation = 0;
    HGLOBAL block = 0;
    const int result = DLLAztec(copy.get(), &block);
    if (!block) return BS_ENCODING_FAILED;
    const std::vector<uint8_t> bytes = TakeResultBlock(block);
    if (result != 0 || bytes.size() < 8) return BS_ENCODING_FAILED;
    int32_t width = 0, height = 0;
    std::memcpy(&width, bytes.data(), 4);
    std::memcpy(&height, bytes.data() + 4, 4);
    const size_t rowBytes = bytes.size() - 8;
    // A symbol larger than the matrix area is refused, never cut: a cut one does not scan.
    if (width <= 0 || height <= 0 || rowBytes > sizeof record_->Matrix ||
        size_t(height) * size_t((width + 7) / 8) > rowBytes)
        return BS_ENCODING_FAILED;
    ClearMatrix(*record_);
    std::memcpy(record_->Matrix, bytes.data() + 8, rowBytes);
    record_->Width = width;
    record_->Height = height;
    return 0;
}

int TAztecBarcode::SetSampleData() {
    const int result = SetData(CarrierSample, CarrierSampleLength);
    MakeHumanText(CarrierSample, CarrierSampleLength);
    return result;
}

int TAztecBarcode::SetRawData(const char* text, int length) {
    const int result = SetData(CarrierSample, CarrierSampleLength);
    MakeHumanText(text, length);
    return result;
}

int TAztecBarcode::MakeHumanText(const char*, int) {
    humanText_.clear();
    return 0;
}

// Sizes and painting

void TAztecBarcode::SetDevice(TDeviceScale&) { SizeFromMatrix(); }

void TAztecBarcode::SizeFromMatrix() {
    width_ = record_->Width * record_->ModuleSize;
    height_ = record_->Height * record_->ModuleSize;
}

int TAztecBarcode::Scale(TDeviceScale& device, TSize& size) {
    record_->ModuleSize = std::max(MinModuleSize, MulDiv(size.cx, record_->ModuleSize, width_));
    SetDevice(device);
    return 0;
}

void TAztecBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    const std::vector<int> steps = driver ? DriverModuleSteps(*driver, typeId_, false, graphicsForced_)
                                          : ModuleSteps(MinModuleSize, 12, 15);
    SetAxis(x, steps, record_->Width);
    SetAxis(y, steps, record_->Height);
}

int TAztecBarcode::Paint(TDC& dc, TDeviceScale&) {
    if (!HasMatrix(*record_)) return -1;
    const int m = record_->ModuleSize;
    PaintMatrix(*this, dc, record_->Matrix, record_->Height, record_->Width, RowBytes(*record_), m, m, true,
                TPoint(0, 0));
    return 0;
}

// The dialog

int TAztecBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.ModuleX = record_->ModuleSize;
    xfer.AztecFlagA = record_->FlagA != 0;
    xfer.AztecFlagB = record_->FlagB != 0;
    xfer.AztecSizeAuto = xfer.AztecSizeEcc = xfer.AztecSizeCompact = xfer.AztecSizeFull = xfer.AztecSizeRune = 0;
    xfer.AztecEccValue = 50;
    xfer.AztecCompactValue = 2;
    xfer.AztecFullValue = 16;
    const int code = record_->SizeCode;
    if (code >= 1 && code <= 99) {
        xfer.AztecSizeEcc = 1;
        xfer.AztecEccValue = code;
    } else if (code >= 101 && code <= 104) {
        xfer.AztecSizeCompact = 1;
        xfer.AztecCompactValue = code - 100;
    } else if (code >= 201 && code <= 232) {
        xfer.AztecSizeFull = 1;
        xfer.AztecFullValue = code - 200;
    } else if (code == 300) {
        xfer.AztecSizeRune = 1;
    } else {
        xfer.AztecSizeAuto = 1;
    }
    xfer.AztecSymbolCount = record_->SymbolCount;
    std::memset(xfer.AztecIdentifier, 0, sizeof xfer.AztecIdentifier);
    std::memcpy(xfer.AztecIdentifier, record_->Identifier, strnlen(record_->Identifier, IdentifierLength));
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.HeightHundredths = 2;
    xfer.ModuleHeight = 2.0;
    return 0;
}

// The record's blocks

int TAztecBarcode::WriteData(TBarcodeData& data) {
    return WriteSymbologyBlock(data, *record_);
}

void TAztecBarcode::ReadData(TBarcodeData& data) {
    if (!FetchBlock(data.SymbologyBlock, *record_)) return;
    record_->Orientation = data.Orientation;
    SizeFromMatrix();
}

int TAztecBarcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    const int length = std::clamp(record_->DataLength, 0, DataCapacity);
    TNativeLayout block(44 + size_t(length));
    block.Int16(0, 44);
    block.Int16(2, TypeId);
    block.Int16(4, record_->ModuleSize);
    block.Int16(6, record_->Orientation);
    block.Int16(8, record_->FlagA);
    block.Int16(10, record_->SizeCode);
    block.Int16(12, record_->FlagB);
    block.Int16(14, record_->SymbolCount);
    block.Bytes(16, record_->Identifier, strnlen(record_->Identifier, IdentifierLength));  // 40 stays 0
    block.Int16(41, length);
    block.Bytes(43, record_->Data, size_t(length));
    data.NativeBlock = block.Store();
    return data.NativeBlock ? 0 : -1;
}

// The stream part

int TAztecBarcode::Save(TIO& io, TBarcodeData& data) {
    auto record = std::make_unique<sAztecData>();
    if (!FetchBlock(data.SymbologyBlock, *record)) return BS_ENCODING_FAILED;
    io.Write(StreamVersion);
    io.Write(int(record->FlagA));
    io.Write(int(record->SizeCode));
    io.Write(int(record->FlagB));
    io.Write(int(record->SymbolCount));
    io.Write(static_cast<const void*>(record->Identifier), int(sizeof record->Identifier));
    io.Write(int(record->Reserved));
    io.Write(int(record->Orientation));
    io.Write(int(record->ModuleSize));
    return 0;
}

int TAztecBarcode::Load(TIO& io, TBarcodeData& data) {
    auto record = EmptyRecord();
    int value = 0;
    io.Read(value);  // the version
    for (int32_t* field : {&record->FlagA, &record->SizeCode, &record->FlagB, &record->SymbolCount}) {
        io.Read(value);
        *field = value;
    }
    io.Read(static_cast<void*>(record->Identifier), int(sizeof record->Identifier));
    for (int32_t* field : {&record->Reserved, &record->Orientation, &record->ModuleSize}) {
        io.Read(value);
        *field = value;
    }
    return ReplaceSymbologyBlock(data, StoreBlock(*record));
}
