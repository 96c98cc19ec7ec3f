#include "TBooklandBarcode.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "ean_patterns.h"
#include "engine_results.h"
#include "linear_stream.h"
#include "native_block.h"
#include "symbology_block.h"

#include "controls/TIO.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

#pragma pack(push, 1)
struct TBooklandBlock {
    int16_t Version;
    TLinearFields<12, 5> Linear;  // TextOriginY: where the bars begin
};
#pragma pack(pop)
static_assert(sizeof(TBooklandBlock) == 50);

constexpr int16_t BlockVersion = 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The dialog shows the add-on as a symbology whose check characters are always
// computed and never in the text, as it has none at all.

TBooklandBarcode::TBooklandBarcode() : TLinearBarcode(17, 5) {
    humanPos_ = 2;
    SetCheckDigitFlags(true, true, false);
}

TBooklandBarcode::TBooklandBarcode(const TBarcodeData& data) : TLinearBarcode(data) {
    SetCheckDigitFlags(true, true, false);
}

TBooklandBarcode::TBooklandBarcode(const BarDialogXfer& xfer) : TLinearBarcode(xfer) {
    SetCheckDigitFlags(true, true, false);
}

int TBooklandBarcode::Validate(const char* text, int length) {
    if (length < 1) return BS_BAD_DATA;
    if (length != 2 && length != 5) return BS_BAD_LENGTH;
    for (int i = 0; i < length; ++i)
        if (!IsDigit(text[i])) return BS_BAD_DATA;
    return BS_OK;
}

int TBooklandBarcode::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return BS_OK;
    if (Validate(text, length)) return BS_ENCODING_FAILED;
    dataText_.assign(text, static_cast<size_t>(length));
    int modules = 0;
    HGLOBAL block = MakeAddOnPattern(dataText_.c_str(), 0, &modules);
    return TakeSymbolPattern(block, modules);
}

int TBooklandBarcode::SetRawData(const char* text, int length) {
    const int n = length > 2 ? 5 : 2;
    const std::string zeros(static_cast<size_t>(n), '0');
    SetData(zeros.c_str(), n);
    return MakeHumanText(text, std::max(0, std::min(n, length)));
}

std::string TBooklandBarcode::HumanTextOf(const char* text, int length) {
    const size_t stringLength = strnlen(text, static_cast<size_t>(std::max(length, 0)));
    return std::string(text, std::min(stringLength, size_t(stringLength >= 5 ? 5 : 2)));
}

void TBooklandBarcode::PlaceTextCharacters() {
    const int m = moduleWidth_;
    quietZoneSizeX_ = quietZone_ ? 10 * m : 0;
    if (textCount_ <= 0) return;
    textX_.assign(static_cast<size_t>(textCount_), 0);
    textOriginX_ = quietZoneSizeX_;
    if (humanPos_ == 1 || humanPos_ == 2) {
        SpreadTextPositions(textX_, moduleCount_, m, quietZoneSizeX_);
        textOriginY_ = height_ - barHeightDevice_;
    } else {
        textOriginY_ = 0;
    }
    textLineY_ = 0;
}

int TBooklandBarcode::WriteData(TBarcodeData& data) {
    TBooklandBlock block{};
    block.Version = BlockVersion;
    FillLinearFields(block.Linear);
    return WriteSymbologyBlock(data, block);
}

void TBooklandBarcode::ReadData(TBarcodeData& data) {
    TBooklandBlock block{};
    if (FetchBlock(data.SymbologyBlock, block)) ReadLinearFields(block.Linear);
}

int TBooklandBarcode::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    if (dataText_.empty()) return -1;
    return WriteNativeText(data, NativeFieldsOf(CachedNativeHeaderSize(), typeId_, barHeightDeviceSet_, 1, 3, moduleWidth_),
                           dataText_);
}

int TBooklandBarcode::Save(TIO& io, TBarcodeData& data) {
    TBooklandBlock block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(BlockVersion));
    WriteLinearStreamFields(io, block.Linear);
    return BS_OK;
}

int TBooklandBarcode::Load(TIO& io, TBarcodeData& data) {
    TBooklandBlock block{};
    short value = 0;
    io.Read(value);
    block.Version = BlockVersion;
    // The older layout's pattern and counts lay from block offset 10 (19 bytes), its
    // text positions took 7 bytes.
    ReadLinearStreamFields(io, data, block.Linear, 19, 7);
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
