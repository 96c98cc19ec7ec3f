/*
 * Builds, sizes, paints and stores an Aztec symbol around one sAztecData record. SetData tries the
 * text on a copy, has the encoder make the symbol from another copy, and replaces the stored
 * matrix only once the reply's dimensions fit. Sizing and painting then work from that matrix and
 * do not encode again. The dialog constructor and ToXfer are inverses, as are SaveSettings and
 * LoadSettings, so a change to one side of a pair needs the same change in the other.
 */
#include "TAztecBarcode.h"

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
constexpr int TextSeries = 1130, TextStructuredAppend = 1131;
constexpr int TypeId = 27;
// A text may fill the whole array, which leaves no room for a terminating zero; DataLength alone
// tells where the data ends.
constexpr int DataCapacity = sizeof(sAztecData::Data);
constexpr int MinModuleSize = 3;
// The dialog's identifier field keeps 24 characters and a terminating zero.
constexpr size_t IdentifierLength = 24;

// Rows are padded to whole bytes: 23 modules take (23 + 7) / 8 = 3 bytes, with one bit unused.
int RowBytes(const sAztecData& record) { return (record.Width + 7) / 8; }

// Zero dimensions, as ClearMatrix leaves them, mean there is no symbol. The sign tests come first,
// so MatrixFits sees only positive dimensions.
bool HasMatrix(const sAztecData& record) {
    return record.Width > 0 && record.Height > 0 && MatrixFits(record.Height, RowBytes(record), sizeof record.Matrix);
}

}  // namespace

// A new symbol's settings: automatic size, one symbol, modules of 3 dots.
std::unique_ptr<sAztecData> TAztecBarcode::DefaultRecord() {
    auto record = EmptyRecord();
    record->SymbolCount = 1;
    record->ModuleSize = 3;
    return record;
}

TAztecBarcode::TAztecBarcode() : TMatrixSymbology(DefaultRecord()) {
    typeId_ = TypeId;
    name_ = TypeName(typeId_);
    SetCommonFields();
    // Must follow SetCommonFields, which sets it to false.
    multiLine_ = true;
}

TAztecBarcode::TAztecBarcode(const TBarcodeData& data) : TMatrixSymbology(data, DefaultRecord()) {}

TAztecBarcode::TAztecBarcode(const BarDialogXfer& xfer) : TMatrixSymbology(xfer, EmptyRecord()) {
    SetCommonFields();
    record_->ModuleSize = xfer.ModuleX;
    record_->FlagA = xfer.AztecFlagA != 0;
    record_->FlagB = xfer.AztecFlagB != 0;
    // One number holds both the kind of size and its value: compact 3 becomes 103, full 16 becomes
    // 216, and an ECC value is stored as it is. The first box set wins.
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

// The length is checked before anything is written, so a refused text leaves the record untouched.
// Exactly DataCapacity bytes are still accepted.
int TAztecBarcode::PutData(sAztecData& record, const char* text, int length) const {
    if (length < 0 || length > DataCapacity) return BS_BAD_LENGTH;
    std::memcpy(record.Data, text, size_t(length));
    record.DataLength = length;
    return BS_OK;
}

void TAztecBarcode::ClearMatrix() {
    std::memset(record_->Matrix, 0, sizeof record_->Matrix);
    record_->Width = record_->Height = 0;
}

// Validation and encoding

int TAztecBarcode::Validate(const char* text, int length) {
    // The trial runs on a copy, so checking a text changes neither the stored data nor the matrix.
    auto copy = UprightCopy();
    if (const int code = PutData(*copy, text, length)) return code;
    return CheckRefusal(TestAztecData(copy.get()));
}

int TAztecBarcode::SetData(const char* text, int length) {
    // Cleared first, so a text that Validate refuses leaves the record with no data instead of the
    // previous text.
    record_->DataLength = 0;
    if (preEncoded_) return KeepPrinterData(text, length);
    if (const int code = Validate(text, length)) return code;
    PutData(*record_, text, length);
    const TEncoded encoded = Encode(DLLAztec, *UprightCopy());
    // The reply starts with width and height, 4 bytes each, and the module rows follow. Fewer than
    // 8 bytes cannot hold that header, and the subtraction below would wrap around.
    if (!encoded.made || encoded.result != BS_OK || encoded.bytes.size() < 8) return BS_ENCODING_FAILED;
    const std::vector<uint8_t>& bytes = encoded.bytes;
    int32_t width = 0, height = 0;
    std::memcpy(&width, bytes.data(), 4);
    std::memcpy(&height, bytes.data() + 4, 4);
    // The bytes of all rows together, not of one. A 23 by 23 symbol needs 23 * 3 = 69 of them, so
    // a reply shorter than 77 bytes is refused.
    const size_t rowBytes = bytes.size() - 8;
    // A symbol larger than the matrix area is refused, never cut: a cut one does not scan.
    if (width <= 0 || height <= 0 || rowBytes > sizeof record_->Matrix ||
        size_t(height) * size_t((width + 7) / 8) > rowBytes)
        return BS_ENCODING_FAILED;
    // A smaller symbol overwrites only the start of the area; without clearing, the old modules
    // would remain behind it.
    ClearMatrix();
    std::memcpy(record_->Matrix, bytes.data() + 8, rowBytes);
    record_->Width = width;
    record_->Height = height;
    return BS_OK;
}

int TAztecBarcode::UnmadeSetting() const {
    // The symbol count is tested first, so its text is the one reported when both settings apply.
    if (!CanMakeAztecSymbolCount(record_->SymbolCount)) return TextSeries;
    // The flag has no effect on the one symbol made; the symbol prints without it.
    return record_->FlagB ? TextStructuredAppend : 0;
}

// Sizes and painting

void TAztecBarcode::SetDevice(TDeviceScale&) { SizeFromMatrix(); }

int TAztecBarcode::Scale(TDeviceScale& device, TSize& size) { return ScaleSquareModules(device, size, MinModuleSize); }

void TAztecBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    SquareModuleChoices(x, y, driver, MinModuleSize);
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
    // All five boxes are cleared, then the chain below sets exactly one. The three values set next
    // are what the dialog shows for the kinds not chosen.
    xfer.AztecSizeAuto = xfer.AztecSizeEcc = xfer.AztecSizeCompact = xfer.AztecSizeFull = xfer.AztecSizeRune = 0;
    xfer.AztecEccValue = 50;
    xfer.AztecCompactValue = 2;
    xfer.AztecFullValue = 16;
    // Undoes the constructor's packing: 216 gives full size 16. A code outside the ranges, such as
    // 100 or 233, shows as automatic, and is stored as 0 once the dialog's settings are taken
    // back.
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
    // The copy below leaves out the terminating zero, so the field has to be zeroed beforehand.
    std::memset(xfer.AztecIdentifier, 0, sizeof xfer.AztecIdentifier);
    std::memcpy(xfer.AztecIdentifier, record_->Identifier, strnlen(record_->Identifier, IdentifierLength));
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    // Set after the base call, so these two values stand whatever the base wrote there.
    xfer.HeightHundredths = 2;
    xfer.ModuleHeight = 2.0;
    return 0;
}

// The printer-native block

int TAztecBarcode::WriteExtraData(TBarcodeData& data) {
    // The clamp keeps a negative length from becoming a huge size_t, and keeps the copy inside
    // Data.
    const int length = std::clamp(record_->DataLength, 0, DataCapacity);
    TNativeLayout block(44, TypeId, size_t(length));
    block.Int16(4, record_->ModuleSize);
    block.Int16(6, record_->Orientation);
    block.Int16(8, record_->FlagA);
    block.Int16(10, record_->SizeCode);
    block.Int16(12, record_->FlagB);
    block.Int16(14, record_->SymbolCount);
    block.Bytes(16, record_->Identifier, strnlen(record_->Identifier, IdentifierLength));  // 40 stays 0
    // The identifier field covers bytes 16 to 40, so the length lies at an odd offset and the data
    // follows at 43.
    block.Int16(41, length);
    block.Bytes(43, record_->Data, size_t(length));
    return WriteNativeBlock(data, block);
}

// The stream part

void TAztecBarcode::SaveSettings(TIO& io, const sAztecData& record) {
    // The values carry no tags, so LoadSettings must read them in this very order. The text and
    // the matrix are not written here.
    for (int32_t value : {record.FlagA, record.SizeCode, record.FlagB, record.SymbolCount}) io.Write(int(value));
    io.Write(static_cast<const void*>(record.Identifier), int(sizeof record.Identifier));
    for (int32_t value : {record.Reserved, record.Orientation, record.ModuleSize}) io.Write(int(value));
}

void TAztecBarcode::LoadSettings(TIO& io, const TBarcodeData&, sAztecData& record) {
    record.FlagA = ReadSetting(io);
    record.SizeCode = ReadSetting(io);
    record.FlagB = ReadSetting(io);
    record.SymbolCount = ReadSetting(io);
    // Read as raw bytes of the array's full size; resizing Identifier would shift every setting
    // after it in streams already saved.
    io.Read(static_cast<void*>(record.Identifier), int(sizeof record.Identifier));
    record.Reserved = ReadSetting(io);
    record.Orientation = ReadSetting(io);
    record.ModuleSize = ReadSetting(io);
}
