#include "TMaxiCodeBarcode.h"

#include "BarDialogXfer.h"
#include "TBarServer.h"
#include "TBarcodeData.h"
#include "TPrinterDriver.h"
#include "linum3.h"
#include "matrix_common.h"
#include "matrix_encoders.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int TypeId = 25;
constexpr int MessageCapacity = sizeof(sMaxiCodeData::Message);
// From this resolution on the second encoder draws for 300 dots per inch.
constexpr int HighResolution = 250;
// The USA: a 5-digit postal code and a 4-digit extension (mode 2).
constexpr int CountryUSA = 840;
// From BitmapWidth on: the result block's header and rows.
constexpr size_t ResultArea = offsetof(sMaxiCodeData, DeviceWidth) - offsetof(sMaxiCodeData, BitmapWidth);
static_assert(ResultArea == 11500);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of exactly these characters, as the C library reads it.
int Number(const char* text, int from, int count) { return std::atoi(std::string(text + from, size_t(count)).c_str()); }

}  // namespace

TMaxiCodeBarcode::TMaxiCodeBarcode() : TMatrixSymbology(EmptyRecord()) {
    typeId_ = TypeId;
    name_ = TypeName(typeId_);
    dataLength_ = MessageCapacity;
    handleMask_ = 0;  // no size handles: the symbol cannot be scaled
    rotateMask_ = 7;
}

TMaxiCodeBarcode::TMaxiCodeBarcode(const TBarcodeData& data)
    : TMatrixSymbology(data, EmptyRecord()), printerDpi_(data.PrinterDpi) {}

TMaxiCodeBarcode::TMaxiCodeBarcode(const BarDialogXfer& xfer) : TMatrixSymbology(xfer, EmptyRecord()) {
    multiLine_ = false;
    fixedLength_ = false;
    dataLength_ = 2000;
    handleMask_ = 0;
    rotateMask_ = 7;
    record_->Structured = xfer.MaxiStructured != 0;
}

int TMaxiCodeBarcode::PutData(sMaxiCodeData& record, const char* text, int length) const {
    length = std::max(length, 0);
    if (length > MessageCapacity) return BS_BAD_LENGTH;
    if (std::memchr(text, 0, size_t(length))) return BS_BAD_DATA;
    std::memset(record.Message, 0, sizeof record.Message);
    std::memcpy(record.Message, text, size_t(length));
    return BS_OK;
}

void TMaxiCodeBarcode::ClearMatrix() {
    std::memset(record_->Bitmap, 0, sizeof record_->Bitmap);
    record_->BitmapWidth = record_->BitmapHeight = 0;
}

// Validation and encoding

int TMaxiCodeBarcode::ReadText(sMaxiCodeData& record, const char* text, int length) const {
    length = std::max(length, 0);
    // An unstructured message goes as typed: the encoder pads the symbol itself.
    if (!record.Structured) return PutData(record, text, length);
    // Service class (3 digits), country code (3 digits), postal code, then the message.
    for (int i = 0; i < std::min(length, 6); ++i)
        if (!IsDigit(text[i])) return BS_BAD_DATA;
    if (length < 6) return BS_BAD_LENGTH;
    record.ServiceClass = Number(text, 0, 3);
    record.CountryCode = Number(text, 3, 3);
    std::memset(record.PostalCode, 0, sizeof record.PostalCode);
    int messageStart = 0;
    if (record.CountryCode == CountryUSA) {
        for (int i = 6; i < std::min(length, 15); ++i)
            if (!IsDigit(text[i])) return BS_BAD_DATA;
        if (length < 16) return BS_BAD_LENGTH;
        std::memcpy(record.PostalCode, text + 6, 5);
        record.PostalExtension = Number(text, 11, 4);
        messageStart = 15;
    } else {
        if (length < 13) return BS_BAD_LENGTH;
        int n = 6;
        while (n > 0 && text[6 + n - 1] == ' ') --n;  // trailing blanks removed
        std::memcpy(record.PostalCode, text + 6, size_t(n));
        record.PostalExtension = 0;
        messageStart = 12;
    }
    return PutData(record, text + messageStart, length - messageStart);
}

int TMaxiCodeBarcode::Validate(const char* text, int length) {
    auto copy = UprightCopy();
    if (const int code = ReadText(*copy, text, length)) return code;
    return CheckRefusal(TestMaxi3Data(copy.get()));
}

int TMaxiCodeBarcode::SetData(const char* text, int length) {
    if (preEncoded_) {
        // Printer data: kept as the message, nothing drawn for it.
        ClearMatrix();
        return PutData(*record_, text, std::max(length, 0));
    }
    if (const int code = Validate(text, length)) return code;
    ReadText(*record_, text, length);
    if (TBarServer* server = GetVordBarServer())
        if (TPrinterDriver* driver = server->GetPrinterDriver()) printerDpi_ = driver->GetResolution();
    const TEncoded encoded = Encode(printerDpi_ >= HighResolution ? DLLMaxiCode300 : DLLMaxiCode, *UprightCopy());
    if (!encoded.made || encoded.result != BS_OK || encoded.bytes.size() < 4) return BS_ENCODING_FAILED;
    const std::vector<uint8_t>& bytes = encoded.bytes;
    int16_t header[2];
    std::memcpy(header, bytes.data(), 4);
    // A bitmap larger than the record's area is refused, never cut: a cut one does not scan.
    if (bytes.size() > ResultArea || header[0] < 0 || header[1] < 0 ||
        size_t(header[1]) * size_t((header[0] + 7) / 8) > bytes.size() - 4)
        return BS_ENCODING_FAILED;
    ClearMatrix();
    std::memcpy(&record_->BitmapWidth, bytes.data(), bytes.size());
    return record_->BitmapWidth != 0 || record_->BitmapHeight != 0 ? BS_OK : BS_ENCODING_FAILED;
}

// Sizes and painting

bool TMaxiCodeBarcode::HasBitmap() const {
    const int w = record_->BitmapWidth, h = record_->BitmapHeight;
    return w > 0 && h > 0 && MatrixFits(h, (w + 7) / 8, sizeof record_->Bitmap);
}

void TMaxiCodeBarcode::SizeFromMatrix() {
    width_ = record_->BitmapWidth;
    height_ = record_->BitmapHeight;
}

void TMaxiCodeBarcode::SetDevice(TDeviceScale&) {
    SizeFromMatrix();
    record_->DeviceWidth = width_;
    record_->DeviceHeight = height_;
}

TSize TMaxiCodeBarcode::GetSize(TDeviceScale& device) {
    // The bitmap's size at the encoder's resolution, whatever the device's.
    TSize size = TBarcodeBase::GetSize(device);
    const double resolution = printerDpi_ >= HighResolution ? 300.0 : 200.0;
    size.cx = static_cast<int>(size.cx * double(device.ResolutionX) / resolution);
    size.cy = static_cast<int>(size.cy * double(device.ResolutionY) / resolution);
    return size;
}

int TMaxiCodeBarcode::Scale(TDeviceScale& device, TSize&) {
    SetDevice(device);
    return 0;
}

void TMaxiCodeBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver*) {
    const std::vector<int> one{1};
    SetAxis(x, one, record_->BitmapWidth);
    SetAxis(y, one, record_->BitmapHeight);
}

int TMaxiCodeBarcode::Paint(TDC& dc, TDeviceScale&) {
    if (!HasBitmap()) return -1;
    const int w = record_->BitmapWidth;
    PaintMatrix(*this, dc, record_->Bitmap, record_->BitmapHeight, w, (w + 7) / 8, 1, 1, true, TPoint(0, 0));
    return 0;
}

void TMaxiCodeBarcode::GetProperty(std::string& out, const std::string& name) {
    TBarcodeBase::GetProperty(out, name);
    if (out.empty() && name == "IsStructured") out = record_->Structured ? "TRUE" : "FALSE";
}

// The dialog

int TMaxiCodeBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.MaxiStructured = record_->Structured != 0;
    xfer.ModuleX = 1;
    xfer.ModuleY = 1;
    TBarcodeBase::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.HeightHundredths = 2;
    xfer.ModuleHeight = 2.0;
    return 0;
}

// The printer-native block

int TMaxiCodeBarcode::WriteExtraData(TBarcodeData& data) {
    const sMaxiCodeData& r = *record_;
    // Mode 2 a numeric postal code (the USA), 3 an alphanumeric one, 4 no structure.
    const int mode = r.Structured || preEncoded_ ? (r.CountryCode == CountryUSA ? 2 : 3) : 4;
    TNativeLayout block(165, TypeId, 0);
    block.Int16(4, uint8_t(r.Orientation));
    block.Int16(6, mode);
    if (mode != 4) {
        char field[16] = {};
        const std::string postal(r.PostalCode, strnlen(r.PostalCode, sizeof r.PostalCode));
        // The extension keeps its leading zeros: always 4 digits.
        if (mode == 2) std::snprintf(field, sizeof field, "%s%04d", postal.c_str(), r.PostalExtension % 10000);
        else std::snprintf(field, sizeof field, "%s", postal.c_str());
        block.Bytes(8, field, std::min<size_t>(std::strlen(field), 9));
        std::snprintf(field, sizeof field, "%03d", r.CountryCode % 1000);
        block.Bytes(18, field, 3);
        std::snprintf(field, sizeof field, "%03d", r.ServiceClass % 1000);
        block.Bytes(22, field, 3);
    }
    block.Bytes(26, r.Message, strnlen(r.Message, sizeof r.Message));
    return WriteNativeBlock(data, block);
}

// The stream part

void TMaxiCodeBarcode::SaveSettings(TIO& io, const sMaxiCodeData& record) { io.Write(int(record.Structured)); }

void TMaxiCodeBarcode::LoadSettings(TIO& io, const TBarcodeData&, sMaxiCodeData& record) {
    int value = 0;
    io.Read(value);
    record.Structured = value;
}
