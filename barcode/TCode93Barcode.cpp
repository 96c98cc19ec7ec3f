/*
 * Encodes 7-bit text as Code 93 bars and keeps the result with its settings in a symbology block
 * and a stream. SetData validates, encodes to symbol values, draws the pattern and then replaces
 * the stored text, pattern and module count together. WriteData and ReadData exchange members with
 * the block, while Save and Load exchange the block with the stream.
 */
#include "TCode93Barcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "code93_patterns.h"
#include "engine_results.h"
#include "linear_stream.h"
#include "symbology_block.h"

#include "controls/TIO.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

#pragma pack(push, 1)
struct TCode93Block {
    int16_t Version;
    TLinearFields<229, 200> Linear;
};
#pragma pack(pop)
static_assert(sizeof(TCode93Block) == 657);

constexpr int16_t BlockVersion = 10;
constexpr int TextPositions = 200;
constexpr int MaxLength = 200;

// Drops high bits without a check, so the caller clamps first.
int16_t Narrow16(int value) {
    return static_cast<int16_t>(value);
}

// The content up to its first zero byte.
std::string UpToZero(const char* text, int length) {
    // The search stops at length, so the text needs no terminating zero; a negative length gives
    // an empty string.
    return std::string(text, strnlen(text, static_cast<size_t>(std::max(length, 0))));
}

}  // namespace

TCode93Barcode::TCode93Barcode() : TLinearBarcode(19, MaxLength) {
    multiLine_ = true;
    SetCheckDigitFlags(true, true, false);
    ratioIndex_ = 1;
}

TCode93Barcode::TCode93Barcode(const TBarcodeData& data) : TLinearBarcode(data) {
    // Set after the base constructor, so that the fixed flags win over those taken from the data.
    SetCheckDigitFlags(true, true, false);
}

TCode93Barcode::TCode93Barcode(const BarDialogXfer& xfer) : TLinearBarcode(xfer) {
    dataLength_ = MaxLength;
    multiLine_ = true;
    SetCheckDigitFlags(true, true, false);
}

int TCode93Barcode::Validate(const char* text, int length) {
    if (length < 1 || length > MaxLength) return BS_BAD_LENGTH;
    // Without the cast, a byte from 128 up would be negative where char is signed and would pass.
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) > 127) return BS_BAD_DATA;
    return BS_OK;
}

int TCode93Barcode::SetData(const char* text, int length) {
    if (preEncoded_) {
        dataText_.assign(text, static_cast<size_t>(std::max(length, 0)));
        return BS_OK;
    }
    if (int result = Validate(text, length)) return result;
    const std::vector<uint8_t> values = EncodeCode93(text, length);
    int modules = 0;
    HGLOBAL block = MakeCode93Pattern(values.data(), static_cast<int>(values.size()), &modules);
    // Held in a local until it proves usable: a refusal leaves the previous text, pattern and
    // module count in step with one another.
    std::vector<uint8_t> pattern = TakePattern(block, modules);
    if (pattern.empty()) return BS_ENCODING_FAILED;
    // The printer's own Code 93 takes the content as text.
    dataText_ = UpToZero(text, length);
    pattern_ = std::move(pattern);
    moduleCount_ = modules;
    return BS_OK;
}

int TCode93Barcode::SetRawData(const char* text, int length) {
    // Zeros stand in for the bars, so that text Code 93 would refuse still gets a symbol of its
    // length; a length of 250 gives 200 zeros. The human-readable text remains the caller's.
    const std::string zeros(static_cast<size_t>(std::clamp(length, 0, MaxLength)), '0');
    SetData(zeros.c_str(), static_cast<int>(zeros.size()));
    MakeHumanText(text, length);
    return BS_OK;
}

std::string TCode93Barcode::HumanTextOf(const char* text, int length) {
    std::string printable;
    for (char c : UpToZero(text, length))
        if (c >= 32 && c <= 126) printable += c;
    return printable;
}

int TCode93Barcode::WriteData(TBarcodeData& data) {
    TCode93Block block{};
    block.Version = BlockVersion;
    // The block caches what fits of a long pattern; every call draws it anew.
    FillLinearFields(block.Linear);
    // Has to follow FillLinearFields, whose count it replaces: a textCount_ of 215 is stored as
    // 200.
    block.Linear.TextCount = Narrow16(std::clamp(textCount_, 0, TextPositions));
    return WriteSymbologyBlock(data, block);
}

void TCode93Barcode::ReadData(TBarcodeData& data) {
    TCode93Block block{};
    if (FetchBlock(data.SymbologyBlock, block)) ReadLinearFields(block.Linear);
}

int TCode93Barcode::Save(TIO& io, TBarcodeData& data) {
    TCode93Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(BlockVersion));
    WriteLinearStreamFields(io, block.Linear);
    return BS_OK;
}

int TCode93Barcode::Load(TIO& io, TBarcodeData& data) {
    TCode93Block block{};
    short version = 0;
    // Read to move past it; the fields that follow are read alike for any version.
    io.Read(version);
    block.Version = BlockVersion;
    ReadLinearStreamFields(io, data, block.Linear);
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
