/*
 * Turns text into Code 39, full ASCII Code 39 and Code 32 symbols, and moves their settings
 * between members, the binary symbology block, the stream and the printer's native block. SetData
 * validates, adds a check character where one is wanted, stores the framed printer text in
 * dataText_ and hands the bar characters to the shared DrawSymbol. The subclasses change the
 * conversion and the check character but keep the block and stream layout. WriteExtraData works
 * from dataText_, so SetData has to succeed first; Save and Load work on the symbology block, not
 * on the members.
 */
#include "TCode39.h"

#include "BarDialogXfer.h"
#include "TBarcodeData.h"
#include "TPrinterDriver.h"
#include "code39_patterns.h"
#include "custom_check_digit.h"
#include "engine_results.h"
#include "linear_stream.h"
#include "native_block.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "platform/TXOwl.h"

#include <algorithm>
#include <cstring>

namespace {

#pragma pack(push, 1)
// The layout is binary and packed: six 16-bit fields (12 bytes), the shared linear fields (239)
// and the gap (2) make the asserted 253. Reordering or resizing a field makes stored blocks
// unreadable.
struct TCode39Block {
    int16_t Version;
    int16_t IncludeCD;
    int16_t AutoCD;
    int16_t CDInText;
    int16_t Reserved;
    int16_t Asterisks;
    TLinearFields<109, 52> Linear;
    uint16_t Gap;
};
#pragma pack(pop)
static_assert(sizeof(TCode39Block) == 253);

// Stamped on blocks and streams alike. Load uses the number found in a stream just to decide
// whether a gap follows.
constexpr int16_t BlockVersion = 11;
// Streams from this version on carry the gap in sub-stream 1.
constexpr int16_t FirstVersionWithGap = 11;
// Code 32 is eight digits and a check digit, drawn at 2:5 whatever the ratio.
constexpr int Code32Digits = 8;
constexpr int Code32Narrow = 2;
constexpr int Code32Wide = 5;

}  // namespace

// Construction

TCode39::TCode39() : TCode39(6) {}

TCode39::TCode39(int typeId) : TLinearBarcode(typeId, MaxCharacters) {}

TCode39::TCode39(const TBarcodeData& data) : TLinearBarcode(data) {}

// A gap of zero or less from the dialog becomes 1, the same lower limit SetGap and ReadData apply.
TCode39::TCode39(const BarDialogXfer& xfer) : TLinearBarcode(xfer), gap_(std::max(1, int(xfer.GapValue))) {}

TExtCode39::TExtCode39() : TCode39(33) {}

TExtCode39::TExtCode39(const TBarcodeData& data) : TCode39(data) {}

TExtCode39::TExtCode39(const BarDialogXfer& xfer) : TCode39(xfer) {}

TCode32::TCode32() : TCode39(38) { FixCode32Settings(); }

TCode32::TCode32(const TBarcodeData& data) : TCode39(data) { FixCode32Settings(); }

TCode32::TCode32(const BarDialogXfer& xfer) : TCode39(xfer) { FixCode32Settings(); }

// Runs after the base constructor and again after ReadData, so that these values win over what a
// block or the dialog brought. includeCD_ is not touched, because the Code 32 methods add the
// digit without asking it.
void TCode32::FixCode32Settings() {
    multiLine_ = false;
    fixedLength_ = true;
    dataLength_ = Code32Digits;
    autoCD_ = true;
    humanPos_ = 0;  // a Code 32 symbol never shows a text line
}

// Check characters

char TCode39::CalcCheckDigit(const char* text, int length) {
    length = std::max(length, 0);
    if (customCD_) {
        unsigned char out[10];
        const int result = RunCustomAlgorithm(customCDName_, text, length, out);
        // An algorithm that yields no check digit gives code 0, which ValidateSymbolText turns
        // into a refusal.
        if (result == NoCheckDigitSet) return '\0';
        // Other results count as the number of characters made, of which the first is used if Code
        // 39 can draw it. NoSuchAlgorithm falls through to modulo 43.
        if (result != NoSuchAlgorithm) return result >= 1 && IsCode39DataChar(char(out[0])) ? char(out[0]) : '\0';
    }
    return Code39Mod43(text, length);
}

// Looks at the first eight characters and ignores any that follow.
char TCode32::CalcCheckDigit(const char* text, int length) {
    return length >= Code32Digits && AllDigits(text, Code32Digits) ? Code32CheckDigit(text) : '\0';
}

// Validation and encoding

int TCode39::ValidateSymbolText(const std::string& symbolText, const char* text, int length) {
    if (LacksAlgorithm()) return BS_BAD_DATA;
    for (char c : symbolText)
        if (!IsCode39DataChar(c)) return BS_BAD_DATA;
    // The check character is made whether or not the symbol carries it: a named rule
    // that cannot run refuses every value.
    const char check = CalcCheckDigit(symbolText.data(), static_cast<int>(symbolText.size()));
    if (check == '\0') return BS_BAD_DATA;
    // The operator's character comes from the typed text, since symbolText may be a longer,
    // converted form without it. With modulo 43, TESTE passes: T, E, S, T are 29 + 14 + 28 + 29 =
    // 100, and 100 mod 43 = 14, the value of E.
    if (includeCD_ && !autoCD_ && text[length - 1] != check) return BS_BAD_CHECK_DIGIT;
    return BS_OK;
}

int TCode39::Validate(const char* text, int length) {
    // Has to come first: with length 0 the verify mode would take a body of -1 characters.
    if (length < 1) return BS_BAD_DATA;
    if (ExceedsMaxCharacters(length)) return BS_BAD_LENGTH;
    // In verify mode the last character is the check character the operator gave.
    const int body = includeCD_ && !autoCD_ ? length - 1 : length;
    return ValidateSymbolText(std::string(text, static_cast<size_t>(body)), text, length);
}

// The data character test applies to the converted pairs, so lower case passes here though plain
// Code 39 refuses it. The operator's check character stays out of the conversion.
int TExtCode39::Validate(const char* text, int length) {
    if (length < 1) return BS_BAD_DATA;
    const int body = includeCD_ && !autoCD_ ? length - 1 : length;
    std::string converted;
    if (!ToFullAscii(text, body, converted)) return BS_BAD_DATA;
    return ValidateSymbolText(converted, text, length);
}

int TCode32::Validate(const char* text, int length) {
    // strnlen finds a zero byte among the eight characters, which is then reported as a wrong
    // length and not as wrong data.
    if (length != Code32Digits || strnlen(text, Code32Digits) != Code32Digits) return BS_BAD_LENGTH;
    return AllDigits(text, length) ? BS_OK : BS_BAD_DATA;
}

int TCode39::DrawSymbol(const std::string& chars, int narrow, int wide) {
    int modules = 0;
    HGLOBAL block = MakeCode39Pattern(chars.data(), static_cast<int>(chars.size()), narrow, wide, gap_, &modules);
    return TakeSymbolPattern(block, modules);
}

int TCode39::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return BS_OK;
    if (const int result = Validate(text, length)) return result;
    std::string kept(text, static_cast<size_t>(length));
    // The check character cannot be code 0 here, because Validate has computed it over the same
    // text and refused that case. In verify mode the text already ends with it.
    if (includeCD_ && autoCD_) kept += CalcCheckDigit(text, length);
    dataText_ = "*" + kept + "*";
    return DrawSymbol(dataText_, NarrowModules(), WideModules());
}

int TExtCode39::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return BS_OK;
    if (const int result = Validate(text, length)) return result;
    const bool verify = includeCD_ && !autoCD_;
    std::string symbol;
    if (!ToFullAscii(text, verify ? length - 1 : length, symbol)) return BS_BAD_DATA;
    std::string kept(text, static_cast<size_t>(length));
    if (verify) {
        // The given check character is a Code 39 character and is drawn as itself.
        symbol += text[length - 1];
    } else if (includeCD_) {
        // Computed over the pairs, not the typed text. With modulo 43, a typed "a" becomes +A,
        // worth 41 + 10 = 51, and 51 mod 43 = 8: the bars carry *+A8* while dataText_ holds *a8*.
        const char check = CalcCheckDigit(symbol.data(), static_cast<int>(symbol.size()));
        symbol += check;
        kept += check;
    }
    // The printer gets the characters as typed, the bars the full-ASCII pairs.
    dataText_ = "*" + kept + "*";
    return DrawSymbol("*" + symbol + "*", NarrowModules(), WideModules());
}

int TCode32::SetData(const char* text, int length) {
    if (KeepsPreEncoded(text, length)) return BS_OK;
    if (const int result = Validate(text, length)) return result;
    const std::string digits = std::string(text, Code32Digits) + CalcCheckDigit(text, length);
    std::string symbol;
    // Nine digits fit six base-32 characters, since 999999999 is below 32 to the sixth,
    // 1073741824. The bars get that form, dataText_ the decimal digits.
    if (!Code32ToBase32(digits.data(), static_cast<int>(digits.size()), symbol)) return BS_BAD_DATA;
    dataText_ = "*" + digits + "*";
    return DrawSymbol(symbol, Code32Narrow, Code32Wide);
}

// The sample's text shows its check digit.
int TCode32::SetSampleData() {
    const std::string sample = SampleText();
    SetData(sample.data(), Code32Digits);
    // The text is put together here with the digit in place: 02608901 gives 14 from the odd
    // positions and 4 + 0 + 9 + 2 = 15 from the doubled even ones, 29 in all, so the digit is 9.
    const std::string full = sample + CalcCheckDigit(sample.data(), Code32Digits);
    return MakeHumanText(full.c_str(), static_cast<int>(full.size()));
}

// The bars show the sample whatever the text is, so a text that Code 32 could not encode still
// gets a symbol; just the human-readable part uses the caller's text.
int TCode32::SetRawData(const char* text, int length) {
    const std::string sample = SampleText();
    SetData(sample.data(), Code32Digits);
    MakeHumanText(text, std::max(length, 0));
    return BS_OK;
}

// Human-readable text

void TCode39::RefreshAsterisks() {
    // Only an own driver that frames the text itself, printing the symbol, drops them.
    if (TPrinterDriver* driver = CachedDriver()) asterisksInText_ = !driver->CapsD2(typeId_, graphicsForced_);
}

std::string TCode39::FramedText(const std::string& masked) {
    if (preEncoded_) return masked;
    // Asked again on each call, since the cached driver may have changed. Without one, the last
    // known value stays in force.
    RefreshAsterisks();
    return asterisksInText_ ? "*" + masked + "*" : masked;
}

std::string TExtCode39::HumanTextOf(const char* text, int length) {
    std::string copy;
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 32 && static_cast<unsigned char>(text[i]) <= 127) copy += text[i];
    if (!preEncoded_) {
        // In verify mode nothing is added, because the typed text already ends with the check
        // character.
        if (includeCD_ && cdInText_ && autoCD_) {
            std::string converted;
            // The question mark stands in for the check character while the value is not known.
            // Code 0, from a failed conversion or calculation, adds nothing.
            char check = '?';
            if (KnownValue(std::string(text, static_cast<size_t>(std::max(length, 0)))))
                check = ToFullAscii(text, length, converted)
                            ? CalcCheckDigit(converted.data(), static_cast<int>(converted.size()))
                            : '\0';
            if (check != '\0') copy += check;
        }
    }
    return copy;
}

std::string TExtCode39::FramedText(const std::string& masked) { return preEncoded_ ? masked : "*" + masked + "*"; }

std::string TCode32::HumanTextOf(const char* text, int length) {
    // A placeholder stays as it is.
    if (!preEncoded_ && length >= Code32Digits && AllDigits(text, Code32Digits))
        return std::string(text, Code32Digits) + CalcCheckDigit(text, length);
    return std::string(text, static_cast<size_t>(std::max(length, 0)));
}

// Sizes

void TCode39::SetDevice(TDeviceScale& device) {
    TLinearBarcode::SetDevice(device);
    RefreshAsterisks();
}

// The dialog

int TCode39::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.GapValue = gap_;
    return TLinearBarcode::ToXfer(xfer, unit, dpiX, dpiY);
}

// The record's blocks

int TCode39::WriteData(TBarcodeData& data) {
    // The check-digit flags and linear fields are still zero when the block goes to
    // WriteFlaggedBlock; just the fields special to this family are set here.
    TCode39Block block{};
    block.Version = BlockVersion;
    block.Reserved = reserved_;
    block.Asterisks = asterisksInText_;
    block.Gap = static_cast<uint16_t>(gap_);
    return WriteFlaggedBlock(data, block);
}

void TCode39::ReadData(TBarcodeData& data) {
    TCode39Block block{};
    // If no block can be read, the three members below keep their values.
    if (!ReadFlaggedBlock(data, block)) return;
    reserved_ = block.Reserved != 0;
    asterisksInText_ = block.Asterisks != 0;
    gap_ = std::max(1, int(block.Gap));
}

void TCode32::ReadData(TBarcodeData& data) {
    TCode39::ReadData(data);
    FixCode32Settings();
}

int TCode39::WriteExtraData(TBarcodeData& data) {
    // Freed before the checks, so that a return of -1 leaves no native block of an earlier text
    // behind.
    data.FreeNativeBlock();
    if (dataText_.empty()) return -1;
    TPrinterDriver* driver = CachedDriver();
    // Without a cached driver the header is sized for version 1.
    const int version = driver ? driver->GetDriverVersion() : 1;
    TNativeFields fields = LinearNativeFields(NativeHeaderSize(version), NativeType(), barHeightDeviceSet_);
    // The printer's elements: 1:3, 1:2, and 2:5 for any other ratio index.
    fields.Narrow = ratioIndex_ == 1 || ratioIndex_ == 2 ? 1 : 2;
    fields.Wide = ratioIndex_ == 1 ? 3 : ratioIndex_ == 2 ? 2 : 5;
    fields.Setting = gap_;
    // The printer adds the start and stop characters itself.
    std::string payload = dataText_;
    // Cuts the first and last character, so *TESTE* goes out as TESTE. Pre-encoded data for
    // version 6 and up goes unchanged. The size test matters because size() - 2 would wrap around
    // for a shorter text.
    if (!(preEncoded_ && version >= 6)) payload = payload.size() >= 2 ? payload.substr(1, payload.size() - 2) : "";
    return WriteNativeText(data, fields, payload);
}

// The stream part

int TCode39::Save(TIO& io, TBarcodeData& data) {
    // The source is the stored block, so WriteData has to have run for member changes to reach the
    // stream. The order of the writes is the order Load reads.
    TCode39Block block{};
    if (!FetchBlock(data.SymbologyBlock, block)) return BS_ENCODING_FAILED;
    io.Write(short(BlockVersion));
    WriteCheckDigitFlags(io, block);
    io.Write(short(block.Reserved));
    io.Write(short(block.Asterisks));
    WriteLinearStreamFields(io, block.Linear);
    TSubStreamScope scope(io, 1);
    io.Write(static_cast<unsigned short>(block.Gap));
    return BS_OK;
}

int TCode39::Load(TIO& io, TBarcodeData& data) {
    TCode39Block block{};
    // Values pass through locals because the block is packed: Gap lies at the odd offset 251,
    // where an ordinary reference to a 16-bit value may not point.
    short version = 0, value = 0;
    io.Read(version);
    // The block gets the current version whatever the stream said, as it is filled in the current
    // layout.
    block.Version = BlockVersion;
    ReadCheckDigitFlags(io, block);
    io.Read(value);
    block.Reserved = value;
    io.Read(value);
    block.Asterisks = value;
    ReadLinearStreamFields(io, data, block.Linear);
    block.Gap = 1;
    if (version >= FirstVersionWithGap) {
        // A stream that ends before its gap keeps the default gap.
        try {
            TSubStreamScope scope(io, 1);
            unsigned short gap = 1;
            io.Read(gap);
            // A stored gap of 0 becomes 1, so the block never receives a gap below the minimum.
            block.Gap = static_cast<uint16_t>(std::max<int>(1, gap));
        } catch (const TXOwl&) {
            block.Gap = 1;
        }
    }
    return ReplaceSymbologyBlock(data, StoreBlock(block));
}
