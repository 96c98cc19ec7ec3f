#include "profile_keys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr int32_t Current = -1;

using std::to_array;

// Rows that several groups hold at their start, each group a copy of its own.
constexpr auto objectKeys = to_array<ProfileKey>({
    {"Kind", 1, Current}, {"Status", 1, Current}, {"RectLeft", 1, Current}, {"RectTop", 1, Current},
    {"RectRight", 1, Current}, {"RectBottom", 1, Current}, {"UX", 1, Current}, {"UY", 1, Current},
    {"UW", 1, Current}, {"UH", 1, Current}, {"Color", 1, Current}, {"Rotation", 1, Current},
    {"RotateFlag", 1, Current}, {"FormatID", 1, Current}, {"VarID", 1, Current}, {"ZOrder", 1, Current},
    {"nPage", 1, Current}, {"LockedPosition", 1, 29}, {"nAnchorPoint", 1, 29}, {"Name", 1, 29},
    {"bCustomName", 1, 29}, {"AnchorElementID", 1, 29},
});

constexpr auto functionKeys = to_array<ProfileKey>({
    {"ID", 1, Current}, {"Name", 1, Current}, {"OperatorKind", 1, Current}, {"nInputVars", 1, Current},
    {"InVar", 1, Current}, {"nOutputVars", 1, Current}, {"OutVar", 1, Current}, {"BasedOnQuantity", 1, Current},
    {"Review", 1, Current},
});

// The text object's keys after the object keys; the paragraph object holds them too.
constexpr auto textKeys = to_array<ProfileKey>({
    {"Contents", 1, Current}, {"lfHeight", 1, Current}, {"lfWidth", 1, Current}, {"lfEscapement", 1, Current},
    {"lfOrientation", 1, Current}, {"lfWeight", 1, Current}, {"lfItalic", 1, Current},
    {"lfUnderline", 1, Current}, {"lfStrikeout", 1, Current}, {"lfCharSet", 1, Current},
    {"lfOutPrecision", 1, Current}, {"lfClipPrecision", 1, Current}, {"lfQuality", 1, Current},
    {"lfPitchAndFamily", 1, Current}, {"lfFaceName", 1, Current}, {"SpacingX", 1, Current},
    {"SpacingY", 1, Current}, {"PtSizeX", 1, Current}, {"PtSizeY", 1, Current}, {"IsVordFont", 1, Current},
    {"Style", 1, Current}, {"ScaleFactor", 27, Current}, {"bInverse", 29, Current}, {"bMirror", 29, Current},
    {"Reserved", 29, Current}, {"ContentsMask", 29, Current}, {"MaskCharacter", 29, Current},
});

// The variable's keys; the prompted variable holds them too.
constexpr auto variableKeys = to_array<ProfileKey>({
    {"ID", 1, Current}, {"PromptOrder", 1, Current}, {"Name", 1, Current}, {"Description", 1, Current},
    {"Prefix", 1, Current}, {"Suffix", 1, Current}, {"InputType", 1, Current}, {"FormatID", 1, Current},
    {"Justification", 1, Current}, {"FixedLength", 1, Current}, {"Length", 1, Current},
    {"VarQuantity", 1, Current}, {"StrictChecking", 1, Current}, {"Multiline", 1, Current},
    {"Wordwrap", 1, Current}, {"BreakLines", 1, Current}, {"LineLength", 1, Current}, {"nLines", 1, Current},
    {"HasMinValue", 1, Current}, {"MinValue", 1, Current}, {"HasMaxValue", 1, Current},
    {"MaxValue", 1, Current}, {"PadCharacter", 1, Current}, {"Lifetime", 1, Current},
    {"IncrementType", 1, Current}, {"StepKind", 1, Current}, {"StepInt", 1, Current}, {"StepDay", 1, Current},
    {"StepMon", 1, Current}, {"StepYear", 1, Current}, {"StepHour", 1, Current}, {"StepMin", 1, Current},
    {"StepSec", 1, Current}, {"Count", 1, Current}, {"TraceOn", 1, Current}, {"Used", 1, Current},
    {"InPicType", 1, Current}, {"InPicture", 1, Current}, {"InAutoFill", 1, Current}, {"InSymbol", 1, Current},
    {"InPlacement", 1, Current}, {"OutPicType", 1, Current}, {"OutPicture", 1, Current},
    {"OutAutoFill", 1, Current}, {"OutSymbol", 1, Current}, {"OutPlacement", 1, Current},
    {"RollOver", 1, Current},
});

constexpr auto algofKeys = to_array<ProfileKey>({{"AlgoName", 1, Current}});

constexpr auto barcodeKeys = to_array<ProfileKey>({
    {"Contents", 1, Current}, {"Version", 1, Current}, {"BarID", 1, Current}, {"BarcodeName", 1, Current},
    {"IsMultiline", 1, Current}, {"IsFixedLenght", 1, Current}, {"IsVariable", 1, Current},
    {"nDataLen", 1, Current}, {"nHumanPos", 1, Current}, {"lfHeight", 1, Current}, {"lfWidth", 1, Current},
    {"lfEscapement", 1, Current}, {"lfOrientation", 1, Current}, {"lfWeight", 1, Current},
    {"lfItalic", 1, Current}, {"lfUnderline", 1, Current}, {"lfStrikeout", 1, Current},
    {"lfCharSet", 1, Current}, {"lfOutPrecision", 1, Current}, {"lfClipPrecision", 1, Current},
    {"lfQuality", 1, Current}, {"lfPitchAndFamily", 1, Current}, {"lfFaceName", 1, Current},
    {"AutoScale", 1, Current}, {"PrnDoIt", 1, Current}, {"ForceGraphicsPrint", 1, Current},
    {"DescenderBars", 1, Current}, {"QuietZone", 1, Current}, {"QuietZoneSizeX", 1, Current},
    {"QuietZoneSizeY", 1, Current}, {"VerMirror", 1, Current}, {"HorMirror", 1, Current},
    {"CustomCD", 1, Current}, {"CustomCDName", 1, Current}, {"ContentsMask", 1, Current},
    {"MaskCharacter", 1, Current},
});

constexpr auto concfKeys = to_array<ProfileKey>({
    {"Separator", 1, Current}, {"nVariables", 1, Current}, {"VarID", 1, Current},
});

constexpr auto databaseKeys = to_array<ProfileKey>({
    {"Name", 1, 24}, {"DriverType", 1, 24}, {"Alias", 1, 24}, {"IsAlias", 1, 24}, {"Delimited", 1, 24},
    {"Separator", 1, 24}, {"Delimiter", 1, 24}, {"FileMask", 1, 24},
});

constexpr auto dateaddfKeys = to_array<ProfileKey>({
    {"Days", 1, Current}, {"Months", 1, Current}, {"Years", 1, Current}, {"InVarID", 25, Current},
    {"bVarDay", 25, Current}, {"DayVarID", 25, Current}, {"bVarMonth", 25, Current},
    {"MonthVarID", 25, Current}, {"bVarYear", 25, Current}, {"YearVarID", 25, Current},
});

constexpr auto dbfKeys = to_array<ProfileKey>({
    {"DatabaseName", 1, Current}, {"DriverType", 25, Current}, {"Alias", 25, Current},
    {"bIsAlias", 25, Current}, {"bDelimited", 25, Current}, {"Separator", 25, Current},
    {"Delimiter", 25, Current}, {"FileMask", 25, Current}, {"AutoBrowse", 26, Current},
    {"DBPassword", 27, Current}, {"TableName", 1, Current}, {"nFields", 1, Current}, {"FieldNum", 1, Current},
    {"FieldName", 1, Current}, {"FieldLen", 1, Current}, {"FieldOffset", 28, Current},
    {"FieldSelected", 1, Current}, {"FieldVar", 1, Current}, {"Index", 1, Current}, {"SeekType", 1, Current},
    {"Lifetime", 1, Current}, {"SQL", 1, Current}, {"CustomSQL", 1, Current}, {"nParameters", 1, Current},
    {"ParamField", 1, Current}, {"ParamRelation", 1, Current}, {"ParamVarID", 1, Current},
    {"ASCIIDefined", 1, Current}, {"SkipRecords", 25, Current}, {"bUseFilter", 29, Current},
});

constexpr auto ean128fKeys = to_array<ProfileKey>({
    {"LeftSeparator", 1, Current}, {"RightSeparator", 1, Current}, {"nVariables", 1, Current},
    {"VariableID", 1, Current}, {"AppID", 1, Current}, {"Multiplier", 1, Current}, {"OutGenID", 1, Current},
    {"OutHumanID", 1, Current},
});

constexpr auto graphicsKeys = to_array<ProfileKey>({
    {"FileName", 1, Current}, {"GFormat", 1, Current}, {"OrigSizeX", 1, Current}, {"OrigSizeY", 1, Current},
    {"VMirror", 1, Current}, {"HMirror", 1, Current}, {"GRM", 1, Current}, {"MemoryCard", 1, Current},
});

constexpr auto labelKeys = to_array<ProfileKey>({
    {"Magic", 1, Current}, {"Version", 1, Current}, {"PrinterNotDefined", 1, Current},
    {"CurrentUnit", 1, Current}, {"PrnDriver", 1, Current}, {"PrnDevice", 1, Current},
    {"PrnOutput", 1, Current}, {"PrnResX", 1, Current}, {"PrnResY", 1, Current}, {"nDatabases", 1, 24},
    {"nPromptVariables", 1, Current}, {"nClockVariables", 1, Current}, {"nGenVariables", 1, Current},
    {"nDBVariables", 1, Current}, {"nConcFunctions", 1, Current}, {"nSubsetFunctions", 1, Current},
    {"nLinFuncFunctions", 1, Current}, {"nDBFunctions", 1, Current}, {"nEAN128Functions", 1, Current},
    {"nAlgoFunctions", 1, Current}, {"nDateAddFunctions", 1, Current}, {"nEuroFunctions", 1, Current},
    {"nExternalFunctions", 1, Current}, {"nRectangles", 1, Current}, {"nTexts", 1, Current},
    {"nParagraphs", 1, Current}, {"nGraphics", 1, Current}, {"nBarcodes", 1, Current},
    {"bRFIDPresent", 1, Current}, {"RFIDID", 1, Current}, {"RFIDAntenna", 1, Current},
    {"RFIDnBlocks", 1, Current}, {"RFIDBlockNum", 1, Current}, {"RFIDBlockType", 1, Current},
    {"RFIDBlockData", 1, Current}, {"RFIDBlockVarID", 1, Current},
});

constexpr auto labelsetKeys = to_array<ProfileKey>({
    {"Title", 1, Current}, {"Description", 1, Current}, {"Author", 1, Current}, {"PageSizeX", 1, Current},
    {"PageSizeY", 1, Current}, {"LabelSizeX", 1, Current}, {"LabelSizeY", 1, Current},
    {"LabelOffsetX", 1, Current}, {"LabelOffsetY", 1, Current}, {"WEBX", 1, Current}, {"WEBY", 1, Current},
    {"GapX", 1, Current}, {"GapY", 1, Current}, {"RadiusX", 1, Current}, {"RadiusY", 1, Current},
    {"PrintQuality", 1, Current}, {"PaperFormat", 1, Current}, {"PaperSizeX", 1, Current},
    {"PaperSizeY", 1, Current}, {"LabelDimensions", 1, Current}, {"ULabelSizeX", 1, Current},
    {"ULabelSizeY", 1, Current}, {"UOffsetX", 1, Current}, {"UOffsetY", 1, Current}, {"UGapX", 1, Current},
    {"UGapY", 1, Current}, {"UPaperSizeX", 1, Current}, {"UPaperSizeY", 1, Current},
    {"URadiusX", 1, Current}, {"URadiusY", 1, Current}, {"DefaultQuantity", 1, Current},
    {"PrintPages", 1, Current}, {"OptimizeCopies", 1, Current}, {"DefaultPrinter", 1, Current},
    {"MediaSheets", 1, Current}, {"UseForm", 1, Current}, {"FormName", 1, Current}, {"nPages", 1, Current},
    {"bReadOnlyLabel", 1, Current}, {"nLabelProcessingOrder", 1, Current},
});

constexpr auto linfuncKeys = to_array<ProfileKey>({
    {"AConst", 1, Current}, {"BConst", 1, Current}, {"InVarID", 25, Current}, {"bVarA", 25, Current},
    {"VarAID", 25, Current}, {"bVarB", 25, Current}, {"VarBID", 25, Current},
});

constexpr auto promptvKeys = to_array<ProfileKey>({
    {"Prompt", 1, Current}, {"PromptType", 1, Current}, {"DefaultValue", 1, Current},
    {"DefaultType", 1, Current}, {"DynamicValue", 1, Current}, {"ValueRequired", 1, Current},
});

constexpr auto rectKeys = to_array<ProfileKey>({
    {"Thickness_X", 1, Current}, {"Thickness_Y", 1, Current}, {"UThickness_X", 1, Current},
    {"UThickness_Y", 1, Current},
});

constexpr auto subsetfKeys = to_array<ProfileKey>({
    {"Offset", 1, Current}, {"Length", 1, Current}, {"Delimited", 1, Current}, {"Delimiter", 1, Current},
    {"Separator", 1, Current}, {"FieldNumber", 1, Current},
});

constexpr auto eurofKeys = to_array<ProfileKey>({
    {"InCurrency", 1, Current}, {"nCurrencies", 1, Current}, {"OutCurrency", 1, Current},
    {"VarID", 1, Current}, {"Rounding", 1, Current},
});

constexpr auto externalKeys = to_array<ProfileKey>({
    {"ProviderName", 1, Current}, {"Definition", 1, Current}, {"bContentsProvider", 1, Current},
});

constexpr auto paragraphKeys = to_array<ProfileKey>({
    {"BestFit", 29, Current}, {"MinSizeX", 29, Current}, {"MinSizeY", 29, Current},
    {"MaxSizeX", 29, Current}, {"MaxSizeY", 29, Current}, {"UniqueSize", 29, Current},
});

constexpr auto varonlyKeys = to_array<ProfileKey>({
    {"nPromptVariables", 1, Current}, {"nClockVariables", 1, Current}, {"nGenVariables", 1, Current},
    {"nDBVariables", 1, Current},
});

constexpr auto groupEnd = to_array<ProfileKey>({{"", 0, 0}});

template <size_t... N>
constexpr auto join(const std::array<ProfileKey, N>&... parts) {
    std::array<ProfileKey, (N + ...)> rows{};
    size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), rows.begin() + at), at += N), ...);
    return rows;
}

// The groups in the order the table holds them.
constexpr auto table = join(
    functionKeys, algofKeys, groupEnd,                   // algof
    objectKeys, barcodeKeys, groupEnd,                   // barcode
    functionKeys, concfKeys, groupEnd,                   // concf
    databaseKeys, groupEnd,                              // database
    functionKeys, dateaddfKeys, groupEnd,                // dateaddf
    functionKeys, dbfKeys, groupEnd,                     // dbf
    functionKeys, ean128fKeys, groupEnd,                 // ean128f
    objectKeys, graphicsKeys, groupEnd,                  // graphics
    labelKeys, groupEnd,                                 // label
    labelsetKeys, groupEnd,                              // labelset
    functionKeys, linfuncKeys, groupEnd,                 // linfunc
    variableKeys, promptvKeys, groupEnd,                 // promptv
    objectKeys, rectKeys, groupEnd,                      // rect
    functionKeys, subsetfKeys, groupEnd,                 // subsetf
    functionKeys, eurofKeys, groupEnd,                   // eurof
    functionKeys, externalKeys, groupEnd,                // external
    objectKeys, textKeys, groupEnd,                      // text
    objectKeys, textKeys, paragraphKeys, groupEnd,       // paragraph
    variableKeys, groupEnd,                              // variable
    varonlyKeys, groupEnd);                              // varonly

constexpr std::array<std::string_view, 20> groupNames = {
    "algof",   "barcode", "concf",   "database", "dateaddf", "dbf",  "ean128f",   "graphics", "label",    "labelset",
    "linfunc", "promptv", "rect",    "subsetf",  "eurof",    "external", "text", "paragraph", "variable", "varonly",
};

// Where each group starts: the table's first row, then the row after each end row.
constexpr auto groupStarts = [] {
    std::array<size_t, groupNames.size()> starts{};
    size_t group = 1;
    for (size_t row = 0; row + 1 < table.size(); ++row)
        if (table[row].first == 0) starts[group++] = row + 1;
    return starts;
}();

static_assert(table.back().first == 0, "the last group ends in its end row");

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::span<const ProfileKey> ProfileKeyTable() { return table; }

std::span<const std::string_view> ProfileKeyGroups() { return groupNames; }

const ProfileKey* FindProfileKeyGroup(std::string_view group) {
    for (size_t i = 0; i < groupNames.size(); ++i)
        if (equalNoCase(groupNames[i], group)) return &table[groupStarts[i]];
    return nullptr;
}
