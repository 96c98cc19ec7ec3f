#pragma once
// The records the designer exchanges with the suite's own printer drivers, one per
// sub-code of the pass-through escape. Every record starts with its own int16 size;
// the designer writes the size (and an index where there is one) and the driver
// fills the rest. Little-endian and packed: the drivers read these bytes.
#include "barcode/TBarcodeInputFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Sub-codes of the pass-through escape. A negative sub-code releases an extended exchange.
enum TDriverSubCode : int {
    sdCounterCaps = 2,
    sdDriverLimits = 3,
    sdGraphicsCaps = 4,
    sdPrinterFormats = 5,
    sdTextCaps = 6,
    sdFontQuery = 7,
    sdDriverInfo = 8,
    sdDriverCaps = 10,
    sdLineLimits = 11,
    sdInverseLimits = 12,
    sdDriverWords = 13,
    sdAxisFormatInfo = 14,
    sdXAxisFormats = 15,
    sdYAxisFormats = 16,
    sdWantedItems = 6094,
    sdCountRecord = 6098,
    sdInternalFonts = 6112,
    sdInternalFontRecords = 6113,
    sdCopiesInfo = 6117,
    sdJobHeader = 6120,
    sdVariableRecord = 6121,
    sdEnumeratedRecord = 6125,
};

#pragma pack(push, 1)

// 2: the printer's own counters.
struct TCounterCaps {
    int16_t Size = 12;
    int16_t CounterMode = 0;  // 0 none; 1 only with FixedLength or a justification; other: any
    int16_t MaxStep = 0;
    int16_t MaxRepeat = 0;
    int16_t Capacity = 0;     // counters the printer holds at once
    int16_t MaxDigits = 0;
};

// 3: counters and sheets the driver takes on itself.
struct TDriverLimits {
    int16_t Size = 8;
    int16_t CounterFlag = 0;
    int16_t SheetCount = 0;
    int16_t Options = 0;
};

// 4: the graphics mode (1, 2 or 3) and whether elements with an empty rectangle are taken.
struct TGraphicsCaps {
    int16_t Size = 6;
    int16_t Mode = 0;
    int16_t EmptyRectangles = 0;
};

// 6: flags 8 (inverse text), 0x100 (mirrored text), 0x200 (fixed-size fonts do not
// turn); DriverText not 0 when the driver prints text in its internal fonts itself.
struct TTextCaps {
    int16_t Size = 6;
    int16_t Flags = 0;
    int16_t DriverText = 0;
};

// 8: further capabilities, read as two 32-bit values from the record's start.
struct TDriverInfo {
    int16_t Size = 8;
    int16_t Words[3] = {};
};

// 10: words 1 to 7 after the size; 2 and 3 the box width limits, 4 and 5 the box
// height limits, 6 and 7 the thickest frame along x and y, in printer dots.
struct TDriverCaps {
    int16_t Size = 16;
    int16_t Words[7] = {};
};

// 11: words 1 to 6; 2 and 3 the length limits along x, 4 and 5 along y, 6 the other maximum.
struct TLineLimits {
    int16_t Size = 14;
    int16_t Words[6] = {};
};

// 12: word 1 not 0 when inverse areas print; 2 to 5 their width and height limits.
struct TInverseLimits {
    int16_t Size = 12;
    int16_t Words[5] = {};
};

// 13: two words.
struct TDriverWords {
    int16_t Size = 6;
    int16_t Words[2] = {};
};

// 14: the kind of driver (0 ordinary) and the entries of the two axis-format tables.
struct TAxisFormatInfo {
    int16_t Size = 16;  // 4 for drivers of raw version below 2
    int16_t Kind = 0;
    int16_t XCount = 0;
    int16_t YCount = 0;
    int16_t Reserved[4] = {};
};

// 15 and 16: one entry of an axis-format table; its contents are the driver's.
struct TAxisFormatEntry {
    uint8_t Bytes[16] = {};
};

// 6117: the copies record.
struct TCopiesInfo {
    int16_t Size = 74;
    int32_t MaxCopies = 0;
    int16_t PlainElementIds = 0;  // not 0: element ids are plain object ids
    uint8_t Flags = 0;            // 4: pictures may be stored in the printer
    uint8_t Reserved[65] = {};
};

// 6112: the internal-fonts block with the factor tables across and down.
struct TInternalFonts {
    static constexpr int MaxFactors = 12;
    int16_t Size = 62;
    int16_t Present = 0;
    int16_t XCount = 0;
    int16_t XFactors[MaxFactors] = {};
    int16_t YCount = 0;
    int16_t YFactors[MaxFactors] = {};
    int16_t Rotations = 0;  // allowed quarter turns: bit 1 << turns
    int16_t RotationCaps = 0;
    int16_t MirrorCaps = 0;
};

// 6113: one printer-internal font (or stored format) record.
struct TInternalFontRecord {
    int16_t Size = 266;
    int16_t Number = 0;
    char Name[256] = {};
    int16_t StepX = 0;
    int16_t StepY = 0;
    int16_t Extra = 0;
};

// 6125: one enumerated record; the enumeration ends at the first with Value 0.
struct TEnumeratedRecord {
    int16_t Size = 58;
    int16_t Index = 0;
    int16_t Value = 0;
    uint8_t Data[52] = {};
};

// 6120: the job header of a stand-alone printer download.
struct TJobHeader {
    int16_t Size = 90;
    int16_t JobMode = 0;
    char Title[16] = {};
    char Second[32] = {};
    char Third[38] = {};
};

// 6098: the sheet's count record.
struct TCountRecord {
    int16_t Size = 12;
    int32_t Labels = 1;  // labels on the sheet, sent as the sheet copies
    int16_t IdenticalSheets = 0;
    int16_t SheetCopies = 1;
    int16_t PositionChanged = 0;
};

// 6094: one item the driver wants next; its meaning is the label's business.
struct TWantedItem {
    uint8_t Bytes[3] = {};
};

// 6121: one prompted variable the printer asks for itself.
struct TVariableRecord {
    int16_t Size = 235;
    int16_t Length = 0;
    int16_t Zero = 0;
    int16_t Justification = 0;  // 1 left, 2 centred, 0 otherwise
    char PadCharacter = 0;
    int16_t VariableId = 0;
    char Name[32] = {};
    char DefaultValue[32] = {};
    char Prompt[32] = {};
    char Prefix[32] = {};
    char Suffix[32] = {};
    uint8_t Reserved[64] = {};
};

#pragma pack(pop)

static_assert(sizeof(TCounterCaps) == 12);
static_assert(sizeof(TDriverLimits) == 8);
static_assert(sizeof(TGraphicsCaps) == 6);
static_assert(sizeof(TTextCaps) == 6);
static_assert(sizeof(TDriverInfo) == 8);
static_assert(sizeof(TDriverCaps) == 16);
static_assert(sizeof(TLineLimits) == 14);
static_assert(sizeof(TInverseLimits) == 12);
static_assert(sizeof(TDriverWords) == 6);
static_assert(sizeof(TAxisFormatInfo) == 16);
static_assert(sizeof(TAxisFormatEntry) == 16);
static_assert(sizeof(TCopiesInfo) == 74);
static_assert(sizeof(TInternalFonts) == 62);
static_assert(offsetof(TInternalFonts, Rotations) == 56);
static_assert(sizeof(TInternalFontRecord) == 266);
static_assert(sizeof(TEnumeratedRecord) == 58);
static_assert(sizeof(TJobHeader) == 90);
static_assert(offsetof(TJobHeader, Second) == 20 && offsetof(TJobHeader, Third) == 52);
static_assert(sizeof(TCountRecord) == 12);
static_assert(sizeof(TWantedItem) == 3);
static_assert(sizeof(TVariableRecord) == 235);
static_assert(offsetof(TVariableRecord, Name) == 11 && offsetof(TVariableRecord, Suffix) == 139);
// The printer formats of sub-code 5 have the layout of the engine's input formats.
static_assert(sizeof(TBarcodeInputFormat) == 52);

// The job header: in download mode the three reserved job names, otherwise the label
// file's name without its folder (at most 15 characters), or "NEWLABEL" when empty.
TJobHeader MakeJobHeader(bool downloadMode, std::string_view labelFile);

// What a prompted variable tells the printer. Texts are cut to 31 characters; an
// empty prompt sends the name.
struct TPromptedVariable {
    int Length = 0;
    int Justification = 0;  // the variable's: 1 left, 2 right, 3 centred
    char PadCharacter = ' ';
    int Id = 0;
    std::string_view Name, DefaultValue, Prompt, Prefix, Suffix;
};
TVariableRecord MakeVariableRecord(const TPromptedVariable& variable);

// 7: the font query about one of the driver's device fonts, by the driver's interface
// version 26 (up to 2), 68 (3 and 4) or 128 bytes (5 on). All words int16; k is 0 in
// the two shorter records and 48 in the longest:
//   0        size
//   2        answer (the escape's answer word: negative, the font is not to be offered)
//   4        face name, 16 bytes (128 bytes: 32, and a zero byte at 36)
//   20 + k   format id of the font's characters; -1 (as sent) for none
//   22 + k   flags: 1 an internal font of the driver, 2 the driver prints text in it
//            itself, 4 its width goes with its height, 8 the record gives the letter
//            spacing, 16 the spacing grows with the chosen width
//   24 + k   internal leading in printer dots; 0 (as sent): the font's own
// and from version 3 on:
//   26 + k   smallest and 28 + k largest letter spacing in printer dots
//   30 + k   face name of the screen font that shows it, 15 bytes
// Other bytes are sent as zeros and not read.
std::vector<uint8_t> MakeFontQuery(int driverVersion, std::string_view face);

// What the driver answered to the font query.
struct TDriverFontInfo {
    enum : int { VordFont = 1, DriverPrints = 2, KeepAspect = 4, GivesSpacing = 8, ScaleSpacing = 16 };
    int FormatId = -1;
    int Flags = 0;
    int InternalLeading = 0;
    int SpacingMin = 0;
    int SpacingMax = 0;
    std::string ScreenFace;
};
TDriverFontInfo ReadFontAnswer(const std::vector<uint8_t>& record);
