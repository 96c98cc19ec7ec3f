#include "TQRBarcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "linum3.h"
#include "matrix_common.h"
#include "matrix_encoders.h"

#include "controls/TIO.h"

#include <algorithm>
#include <cstring>

namespace {

// The engine's texts of the settings that are never printed.
constexpr int TextModel1 = 1128;
constexpr int TypeId = 28;
constexpr int DataCapacity = sizeof(sQRData::Data);
constexpr int MinModuleSize = 3;

// The matrix holds whole rows of 23 bytes.
bool HasMatrix(const sQRData& record) {
    return record.Width > 0 && record.Height > 0 && record.Width <= 8 * QRRowBytes &&
           MatrixFits(record.Height, QRRowBytes, sizeof record.Matrix);
}

}  // namespace

// A new symbol's settings: model 2, level M, the encoder's own mask, modules of 3 dots.
std::unique_ptr<sQRData> TQRBarcode::DefaultRecord() {
    auto record = EmptyRecord();
    record->Model = 2;
    record->Level = 'M';
    record->ModuleSize = 3;
    return record;
}

TQRBarcode::TQRBarcode() : TMatrixSymbology(DefaultRecord()) {
    typeId_ = TypeId;
    name_ = TypeName(typeId_);
    SetCommonFields();
    multiLine_ = true;
}

TQRBarcode::TQRBarcode(const TBarcodeData& data) : TMatrixSymbology(data, DefaultRecord()) {}

TQRBarcode::TQRBarcode(const BarDialogXfer& xfer) : TMatrixSymbology(xfer, EmptyRecord()) {
    SetCommonFields();
    record_->ModuleSize = xfer.ModuleX;
    record_->Model = xfer.QrModel1 ? 1 : 2;
    record_->Level = xfer.QrLevelH ? 'H' : xfer.QrLevelQ ? 'Q' : xfer.QrLevelM ? 'M' : xfer.QrLevelL ? 'L' : 'M';
    const uint16_t options[10] = {xfer.QrOption0, xfer.QrOption1, xfer.QrOption2, xfer.QrOption3, xfer.QrOption4,
                                  xfer.QrOption5, xfer.QrOption6, xfer.QrOption7, xfer.QrOption8, xfer.QrOption9};
    record_->Option = int32_t(std::find_if(options, options + 10, [](uint16_t set) { return set != 0; }) - options);
    record_->Option = std::min(record_->Option, 9);
}

void TQRBarcode::SetCommonFields() {
    multiLine_ = false;
    fixedLength_ = false;
    dataLength_ = DataCapacity - 1;
    handleMask_ = 85;  // the four corner handles
    rotateMask_ = 255;
}

// The record's data area holds the text, or the text is too long.
int TQRBarcode::PutData(sQRData& record, const char* text, int length) const {
    if (length < 0 || length > DataCapacity) return BS_BAD_LENGTH;
    std::memcpy(record.Data, text, size_t(length));
    record.DataLength = length;
    return BS_OK;
}

void TQRBarcode::ClearMatrix() {
    std::memset(record_->Matrix, 0, sizeof record_->Matrix);
    record_->Width = record_->Height = 0;
}

// Validation and encoding

int TQRBarcode::Validate(const char* text, int length) {
    auto copy = UprightCopy();
    if (const int code = PutData(*copy, text, length)) return code;
    return CheckRefusal(TestQRData(copy.get()));
}

int TQRBarcode::SetData(const char* text, int length) {
    if (preEncoded_) return KeepPrinterData(text, length);
    if (const int code = Validate(text, length)) return code;
    PutData(*record_, text, length);
    const TEncoded encoded = Encode(DLLQR, *UprightCopy());
    if (!encoded.made || encoded.result != BS_OK || encoded.bytes.size() < 4) return BS_ENCODING_FAILED;
    const std::vector<uint8_t>& bytes = encoded.bytes;
    int32_t n = 0;
    std::memcpy(&n, bytes.data(), 4);
    const size_t rowBytes = bytes.size() - 4;
    // A symbol larger than the matrix area is refused, never cut: a cut one does not scan.
    if (n <= 0 || rowBytes > sizeof record_->Matrix || size_t(n) * QRRowBytes > rowBytes) return BS_ENCODING_FAILED;
    ClearMatrix();
    std::memcpy(record_->Matrix, bytes.data() + 4, rowBytes);
    record_->Width = record_->Height = n;
    return BS_OK;
}

int TQRBarcode::UnmadeSetting() const { return CanMakeQRModel(record_->Model) ? 0 : TextModel1; }

// Sizes and painting

void TQRBarcode::SetDevice(TDeviceScale&) { SizeFromMatrix(); }

int TQRBarcode::Scale(TDeviceScale& device, TSize& size) { return ScaleSquareModules(device, size, MinModuleSize); }

void TQRBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    SquareModuleChoices(x, y, driver, MinModuleSize);
}

int TQRBarcode::Paint(TDC& dc, TDeviceScale&) {
    if (!HasMatrix(*record_)) return -1;
    const int m = record_->ModuleSize;
    PaintMatrix(*this, dc, record_->Matrix, record_->Height, record_->Width, QRRowBytes, m, m, false, TPoint(0, 0));
    return 0;
}

// The dialog

int TQRBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.ModuleX = record_->ModuleSize;
    xfer.QrModel1 = record_->Model == 1;
    xfer.QrModel2 = record_->Model != 1;
    const int level = record_->Level;
    xfer.QrLevelH = level == 'H';
    xfer.QrLevelQ = level == 'Q';
    xfer.QrLevelL = level == 'L';
    xfer.QrLevelM = !xfer.QrLevelH && !xfer.QrLevelQ && !xfer.QrLevelL;
    const int option = record_->Option >= 0 && record_->Option <= 8 ? record_->Option : 9;
    uint16_t* options[10] = {&xfer.QrOption0, &xfer.QrOption1, &xfer.QrOption2, &xfer.QrOption3, &xfer.QrOption4,
                             &xfer.QrOption5, &xfer.QrOption6, &xfer.QrOption7, &xfer.QrOption8, &xfer.QrOption9};
    for (int i = 0; i < 10; ++i) *options[i] = i == option;
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.HeightHundredths = 2;
    xfer.ModuleHeight = 2.0;
    return 0;
}

// The printer-native block

int TQRBarcode::WriteExtraData(TBarcodeData& data) {
    const int length = std::clamp(int{record_->DataLength}, 0, DataCapacity);
    TNativeLayout block(17, TypeId, size_t(length));
    block.Int16(4, record_->ModuleSize);
    block.Int16(6, record_->Orientation);
    block.Int16(8, record_->Model);
    block.Int16(10, record_->Level);
    block.Int16(12, record_->Option);
    block.Int16(14, length);
    block.Bytes(16, record_->Data, size_t(length));
    return WriteNativeBlock(data, block);
}

// The stream part

void TQRBarcode::SaveSettings(TIO& io, const sQRData& record) {
    for (int32_t value : {record.Model, record.Level, record.Option, record.Orientation, record.ModuleSize})
        io.Write(int(value));
}

void TQRBarcode::LoadSettings(TIO& io, const TBarcodeData&, sQRData& record) {
    record.Model = ReadSetting(io);
    record.Level = ReadSetting(io);
    record.Option = ReadSetting(io);
    record.Orientation = ReadSetting(io);
    record.ModuleSize = ReadSetting(io);
}
