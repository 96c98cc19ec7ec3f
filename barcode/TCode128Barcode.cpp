/*
 * Turns text into Code 128 symbol values and a bar pattern, for the plain modes and for a 14-digit
 * GTIN. SetData validates, adds a leading FNC1 where the form needs it and hands the content to
 * EncodeSymbol, which sets values, pattern and module count together. The kept text never includes
 * a character added for the symbol alone. WriteData and ReadData exchange the object's state with
 * a block in the record, Save and Load exchange that block with the stream, and WriteExtraData
 * passes the values on for native printing.
 */
#include "TCode128Barcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "engine_results.h"
#include "linear_stream.h"
#include "native_block.h"
#include "symbology_block.h"

#include "controls/TIO.h"

#include <algorithm>

namespace {

using TCode128Fields = TLinearFields<287, 200>;

#pragma pack(push, 1)
struct TCode128Block {
    int16_t Version;
    int16_t Mode;
    TCode128Fields Linear;
};

// AutoCD stands between Version and Mode, so the two block types are not interchangeable, and the
// GTIN class needs its own read, write, save and load methods.
struct TEAN14Block {
    int16_t Version;
    int16_t AutoCD;
    int16_t Mode;
    TCode128Fields Linear;
};
#pragma pack(pop)
static_assert(sizeof(TCode128Block) == 717);
static_assert(sizeof(TEAN14Block) == 719);

constexpr int16_t BlockVersion = 10;
constexpr int TextPositions = 200;
constexpr int MaxLength = 200;

// Type ids of the modes 1 to 6.
constexpr int TypeIds[7] = {11, 7, 8, 9, 11, 26, 29};

// A mode outside 1 to 6 takes slot 0, the automatic type: mode 5 gives 26, modes 0 and 9 give 11.
int TypeOfMode(int mode) {
    return TypeIds[(mode >= 1 && mode <= 6) ? mode : 0];
}

// Line breaks are control characters, which code sets B and C cannot encode; set A can, and the
// other modes are free to use it.
bool IsMultilineMode(int mode) {
    return mode != Code128ModeB && mode != Code128ModeC;
}

// The GS1-128 forms always start with FNC1: without it a reader takes the symbol
// for plain Code 128.
bool StartsWithFnc1(int mode) {
    return mode == Code128ModeUcc || mode == Code128ModeSscc;
}

int16_t Narrow16(int value) {
    return static_cast<int16_t>(value);
}

}  // namespace

// Construction

TCode128Barcode::TCode128Barcode(int mode)
    : TLinearBarcode(TypeOfMode(mode == 0 ? Code128ModeAuto : mode), MaxLength),
      mode_(mode == 0 ? Code128ModeAuto : mode) {
    multiLine_ = IsMultilineMode(mode_);
    ratioIndex_ = 1;
    // The flags are, in order, included, computed automatically and contained in the text. The
    // symbol's own check is never part of the text.
    SetCheckDigitFlags(true, true, false);
}

// A mode of 0 stays 0 here and marks that ReadData should take the mode from the block.
TCode128Barcode::TCode128Barcode(const TBarcodeData& data, int mode) : TLinearBarcode(data), mode_(mode) {
    SetCheckDigitFlags(true, true, false);
}

TCode128Barcode::TCode128Barcode(const BarDialogXfer& xfer, int mode) : TLinearBarcode(xfer), mode_(mode) {
    // mode_ is already set by the initializer list, which EncodingMode() relies on; a mode of 0
    // counts as automatic.
    multiLine_ = IsMultilineMode(EncodingMode());
    SetCheckDigitFlags(true, true, false);
}

// Starts as an automatic Code 128 and then replaces the type, the name and the length. The 14
// includes the check digit.
TEAN14Barcode::TEAN14Barcode() {
    typeId_ = 34;
    name_ = TypeName(typeId_);
    fixedLength_ = true;
    dataLength_ = 14;
    multiLine_ = false;
    SetCheckDigitFlags(true, true, true);
}

// The mode 0 lets ReadData take it from the record's block.
TEAN14Barcode::TEAN14Barcode(const TBarcodeData& data) : TCode128Barcode(data, 0) {}

TEAN14Barcode::TEAN14Barcode(const BarDialogXfer& xfer) : TCode128Barcode(xfer, Code128ModeAuto) {
    fixedLength_ = true;
    dataLength_ = 14;
    multiLine_ = false;
    // The base constructor has just marked the check digit as automatic; here the operator's
    // choice replaces that.
    SetCheckDigitFlags(true, xfer.AutoCD, true);
}

// Check characters

char TCode128Barcode::CalcCheckDigit(const char* values, int length) {
    return static_cast<char>(Code128CheckValue(reinterpret_cast<const uint8_t*>(values), length));
}

char TEAN14Barcode::CalcCheckDigit(const char* text, int length) {
    // GS1 General Specifications 7.9.1: weights 3 and 1 alternating from the left of
    // the 13 digits.
    int sum = 0;
    // For "0123456789012" the digits at even indexes add up to 22 and the others to 26, so the sum
    // is 3 * 22 + 26 = 92.
    for (int i = 0; i < std::min(length, 13); ++i) sum += (text[i] - '0') * (i % 2 == 0 ? 3 : 1);
    // Characters below '0' can make the sum negative; the second modulo brings the remainder back
    // to 0 to 9. For 92 it is 2, so the digit is 8; a remainder of 0 gives '0', not 10.
    const int r = ((sum % 10) + 10) % 10;
    return static_cast<char>('0' + (r == 0 ? 0 : 10 - r));
}

// Validation and encoding

int TCode128Barcode::Validate(const char* text, int length) {
    return ValidateCode128(text, length, EncodingMode());
}

// The digits must first pass as a GTIN and then also suit the encoding mode.
int TEAN14Barcode::Validate(const char* text, int length) {
    std::string digits;
    if (const int result = ValidateGtin14(text, length, digits)) return result;
    return TCode128Barcode::Validate(digits.c_str(), static_cast<int>(digits.size()));
}

// The raw bytes stand in for symbol values, so WriteNativeBlock sends them as they are. Pattern
// and module count are not touched.
int TCode128Barcode::KeepPreEncoded(const char* text, int length) {
    dataText_.assign(text, static_cast<size_t>(std::max(length, 0)));
    values_.assign(dataText_.begin(), dataText_.end());
    return BS_OK;
}

int TCode128Barcode::EncodeSymbol(const std::string& content) {
    std::vector<uint8_t> values = EncodeCode128(content.data(), static_cast<int>(content.size()), EncodingMode());
    int modules = 0;
    HGLOBAL block = MakeCode128Pattern(values.data(), static_cast<int>(values.size()), &modules);
    std::vector<uint8_t> pattern = TakePattern(block, modules);
    // On failure the previous pattern and module count stay, but the values are emptied, so
    // WriteNativeBlock returns -1 instead of sending values that no longer match the text.
    if (pattern.empty()) {
        values_.clear();
        return BS_ENCODING_FAILED;
    }
    values_ = std::move(values);
    pattern_ = std::move(pattern);
    moduleCount_ = modules;
    return BS_OK;
}

int TCode128Barcode::SetData(const char* text, int length) {
    if (preEncoded_) return KeepPreEncoded(text, length);
    if (int result = Validate(text, length)) return result;
    dataText_.assign(text, static_cast<size_t>(length));
    // FNC1 goes into a copy, so dataText_ keeps the text as given.
    std::string content = dataText_;
    // Content that already begins with FNC1 does not get a second one. The cast matters where char
    // is signed, since a byte above 127 would otherwise compare as negative.
    if (StartsWithFnc1(mode_) && static_cast<unsigned char>(content[0]) != Fnc1Byte)
        content.insert(content.begin(), char(Fnc1Byte));
    return EncodeSymbol(content);
}

// "0123456789012" with an automatic check digit is kept as "01234567890128" and encoded as FNC1
// followed by "0101234567890128". dataText_ changes only once the digits are valid.
int TEAN14Barcode::SetData(const char* text, int length) {
    if (preEncoded_) return KeepPreEncoded(text, length);
    std::string digits(text, static_cast<size_t>(std::max(length, 0)));
    // Only a full 13 digits get their check digit; a shorter content is refused below.
    if (GetAutoCheckDigit() && length == 13) digits += CalcCheckDigit(digits.c_str(), 13);
    if (int result = Validate(digits.c_str(), static_cast<int>(digits.size()))) return result;
    dataText_ = digits;
    // A GTIN-14 is read only as GS1-128 with the application identifier 01.
    return EncodeSymbol(std::string(1, char(Fnc1Byte)) + "01" + digits);
}

// The sample as it stands: a given check digit is one of its 14 digits.
int TEAN14Barcode::SetSampleData() {
    const std::string sample = SampleText();
    SetData(sample.data(), static_cast<int>(sample.size()));
    return MakeHumanText(sample.data(), static_cast<int>(sample.size()));
}

// A variable's placeholder: what the mode cannot take becomes '0'.
int TCode128Barcode::SetRawData(const char* text, int length) {
    // Each character is validated alone, through the object's own Validate. The symbol is built
    // from the cleaned copy, while the human-readable text below keeps the original placeholder.
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    for (char& c : copy)
        if (c == '?' || c == '*' || Validate(&c, 1)) c = '0';
    SetData(copy.c_str(), static_cast<int>(copy.size()));
    MakeHumanText(text, length);
    return BS_OK;
}

int TEAN14Barcode::SetRawData(const char* text, int length) {
    // Zeros of the right length are encoded first. In the base call no single character passes as
    // a GTIN, so all of them become '0', and if their number does not fit, SetData refuses them
    // and this first symbol remains.
    const std::string zeros(GetAutoCheckDigit() ? 13 : 14, '0');
    SetData(zeros.c_str(), static_cast<int>(zeros.size()));
    return TCode128Barcode::SetRawData(text, length);
}

// Human-readable text

std::string TCode128Barcode::HumanTextOf(const char* text, int length) {
    std::string printable;
    for (int i = 0; i < length; ++i)
        if (text[i] >= 32 && text[i] <= 126) printable += text[i];
    return printable;
}

std::string TEAN14Barcode::HumanTextOf(const char* text, int length) {
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    // The digit is always computed afresh: a text of 14 characters loses its last one first, and
    // "0123456789012" shows as "01234567890128". A value that KnownValue does not accept gets '?'.
    if (!preEncoded_ && GetAutoCheckDigit()) {
        if (copy.size() > 13) copy.resize(13);
        copy += KnownValue(copy) ? CalcCheckDigit(copy.c_str(), static_cast<int>(copy.size())) : '?';
    }
    return TCode128Barcode::HumanTextOf(copy.data(), static_cast<int>(copy.size()));
}

// The input format

int TCode128Barcode::GetFormatId() {
    switch (mode_) {
        case Code128ModeA: return 2003;
        case Code128ModeB: return 2004;
        case Code128ModeC: return 2005;
        // Mode 0 and the GS1 forms share the automatic mode's format.
        default: return 2006;
    }
}

// The dialog

int TEAN14Barcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    // The base fills the transfer first, so the check-digit fields set afterwards are the ones
    // that stand. Verifying is the opposite of computing: a digit is checked only when the
    // operator supplies it.
    TCode128Barcode::ToXfer(xfer, unit, dpiX, dpiY);
    xfer.IncludeCD = 1;
    xfer.CDInText = 1;
    xfer.AutoCD = GetAutoCheckDigit();
    xfer.VerifyCD = !GetAutoCheckDigit();
    return 0;
}

// The record's blocks

int TCode128Barcode::WriteData(TBarcodeData& data) {
    TCode128Block block{};
    FillCode128Fields(block);
    return WriteSymbologyBlock(data, block);
}

int TEAN14Barcode::WriteData(TBarcodeData& data) {
    TEAN14Block block{};
    FillCode128Fields(block);
    block.AutoCD = GetAutoCheckDigit();
    const int result = WriteSymbologyBlock(data, block);
    data.HasCheckDigit = 1;
    data.CheckDigitComputed = GetAutoCheckDigit();
    return result;
}

// Works for both block types because they name Version, Mode and Linear alike. AutoCD exists in
// only one of them and is left to the caller.
template <class Block>
void TCode128Barcode::FillCode128Fields(Block& block) const {
    block.Version = BlockVersion;
    block.Mode = Narrow16(mode_);
    FillLinearFields(block.Linear);
    // At most the block's position slots, whatever the length of the masked text.
    block.Linear.TextCount = Narrow16(std::clamp(textCount_, 0, TextPositions));
}

void TCode128Barcode::ReadData(TBarcodeData& data) {
    TCode128Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return;
    // A mode given to the constructor wins over the stored one.
    if (mode_ == 0) mode_ = block.Mode;
    ReadLinearFields(block.Linear);
}

void TEAN14Barcode::ReadData(TBarcodeData& data) {
    TEAN14Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return;
    // Only the automatic flag is stored in this block; the other two are passed back unchanged.
    SetCheckDigitFlags(GetIncludeCheckDigit(), block.AutoCD != 0, GetCheckDigitInText());
    if (mode_ == 0) mode_ = block.Mode;
    ReadLinearFields(block.Linear);
}

int TCode128Barcode::NativeType() const {
    // The GS1 forms print as type 11 here, although their own type ids are 26 and 29; their FNC1
    // is already among the values.
    return mode_ == Code128ModeA || mode_ == Code128ModeB || mode_ == Code128ModeC ? TypeOfMode(mode_) : 11;
}

// The old block is freed before the test, so a barcode without values leaves none behind. ReadData
// does not refill values_, so SetData has to run before this.
int TCode128Barcode::WriteNativeBlock(TBarcodeData& data, int headerSize) const {
    data.FreeNativeBlock();
    if (values_.empty()) return -1;
    const std::string bytes(values_.begin(), values_.end());
    return WriteNativeText(data, LinearNativeFields(headerSize, NativeType(), barHeightDeviceSet_), bytes);
}

int TCode128Barcode::WriteExtraData(TBarcodeData& data) { return WriteNativeBlock(data, CachedNativeHeaderSize()); }

// Always the 30-byte form with the printer type of Code 128, whatever the driver.
int TEAN14Barcode::WriteExtraData(TBarcodeData& data) {
    return WriteNativeBlock(data, 30);
}

// The stream parts

int TCode128Barcode::Save(TIO& io, TBarcodeData& data) {
    // Saves what the record's block holds, not this object's state, so WriteData must come first.
    TCode128Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(BlockVersion));
    io.Write(short(block.Mode));
    WriteLinearStreamFields(io, block.Linear);
    return BS_OK;
}

int TCode128Barcode::Load(TIO& io, TBarcodeData& data) {
    TCode128Block block{};
    short value = 0;
    io.Read(value);
    // The version read from the stream is dropped, and the block gets the current one.
    block.Version = BlockVersion;
    io.Read(value);
    block.Mode = value;
    ReadLinearStreamFields(io, data, block.Linear);
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}

// AutoCD goes between the version and the mode, and Load has to read it at that same place.
int TEAN14Barcode::Save(TIO& io, TBarcodeData& data) {
    TEAN14Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(BlockVersion));
    io.Write(short(block.AutoCD));
    io.Write(short(block.Mode));
    WriteLinearStreamFields(io, block.Linear);
    return BS_OK;
}

int TEAN14Barcode::Load(TIO& io, TBarcodeData& data) {
    TEAN14Block block{};
    short value = 0;
    io.Read(value);
    block.Version = BlockVersion;
    io.Read(value);
    block.AutoCD = value;
    io.Read(value);
    block.Mode = value;
    ReadLinearStreamFields(io, block.Linear);
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
