/*
 * Finds out what the attached printer can do and fits fonts and print plans to it. AttachPrinter
 * looks for the own driver's tail in the printer's DEVMODE and notes the driver's version.
 * QueryDriver comes after it and fills the capability records, either by asking that driver
 * through DriverEscape or with defaults for an ordinary printer. MatchPrinterFont then searches
 * the printer's and the system's fonts, PlanPrinterPrompts uses the counter records to decide
 * which variables the printer steps itself, and ComputeFunctionLevels orders a plan's functions by
 * what they read.
 */
#include "TSVisor.h"

#include "TVordPrinter.h"
#include "controls/message_ids.h"

#include "controls/TAxisData.h"
#include "platform/DevModeBlock.h"
#include "platform/TFont.h"
#include "platform/TPrintDC.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/font_enumeration.h"
#include "platform/own_driver.h"
#include "platform/print_dc.h"
#include "platform/printers.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>

namespace {

// Both options are shared by all TSVisor objects and read while a printer is being attached, so
// SetStartOptions has to run before AttachPrinter to have an effect.
bool gNoVord = false;
int gLanguageNumber = 1;

// Negative like a refusal from the driver channel, so callers need one test, below 0, for both.
constexpr int kRefused = -1;
// Stands in where no copy limit is known: the own driver is too old to be asked, or the device
// reports less than 1.
constexpr int kUnlimitedCopies = 9999;
// Free sizes: a step of 5 and no list of allowed sizes.
constexpr int kFreeSizeStep = 5;
constexpr int kDefaultSpacingMax = 99;
// The label's code page is Windows-1252, whose font-signature bit gives the ANSI set.
constexpr uint8_t kKeyboardCharSet = ANSI_CHARSET;

// Low byte first, and signed: the bytes FF FF read as -1. The caller makes sure that offset + 1
// still lies inside.
int16_t GetWord(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<int16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void PutWord(std::span<uint8_t> bytes, size_t offset, int value) {
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Drivers from version 7 on keep a settings table in their bytes before the tail. Where
// it lies is computed from four words the driver wrote 61 to 55 bytes before the end of
// those bytes; the table's version word and the language word after it are used only
// when both lie inside those bytes, so a driver's odd values never move a write
// outside the printer's record.
void TellLanguage(std::span<uint8_t> driverBlock, int language) {
    const int64_t end = static_cast<int64_t>(driverBlock.size());
    // In a shorter block the first of the four words would start before its beginning.
    if (end < 61) return;
    const int64_t c = GetWord(driverBlock, end - 61);
    const int64_t e = GetWord(driverBlock, end - 59);
    const int64_t f = GetWord(driverBlock, end - 57);
    const int64_t g = GetWord(driverBlock, end - 55);
    // With 261 bytes and the words c 2, e 3, f 10 and g 20, the table starts at 200 - 30 - 8 - 20
    // + 2 = 144: its version word is at 144 and the language word at 146. The words are signed, so
    // the result can also fall before the block or past its end.
    const int64_t table = (end - 61) - e * f - 4 * c - g + 2;
    if (table < 0 || table + 4 > end) return;
    if (GetWord(driverBlock, table) > 3) PutWord(driverBlock, table + 2, language);
}

// Fontconfig objects, freed with their owners.
struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// What the font found really is; its weight and slant may differ from those asked for.
struct FoundFace {
    int Weight = FW_NORMAL;
    bool Italic = false;
};

// Fontconfig's font for a face, weight and slant. The face counts as present when the
// font is the face itself or one that fontconfig's configuration names for it (the
// metric-compatible Liberation fonts for Arial, Times New Roman and Courier New); a
// font it only falls back on for any missing face does not count.
std::optional<FoundFace> FindFace(const QString& face, int weight, bool italic) {
    const QByteArray family = face.toUtf8();
    Pattern wanted(FcPatternCreate());
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    // Fontconfig has a weight scale of its own, on which bold is 200 and not 700, so the weight is
    // converted here and the answer converted back below.
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(wanted.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The substitution writes the configuration's replacement names into `wanted`, each with its
    // binding strength. The test after the match reads them from there, so this has to come first.
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result;
    const Pattern font(FcFontMatch(nullptr, wanted.get(), &result));
    if (!font) return std::nullopt;

    bool present = false;
    FcChar8* name = nullptr;
    // Each family name of the font found is looked up among the wanted names, and the first equal
    // one decides by its binding. The face asked for was added with a strong binding, so a font of
    // that very name counts.
    for (int i = 0; !present && FcPatternGetString(font.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        FcValue value;
        FcValueBinding binding;
        for (int j = 0; FcPatternGetWithBinding(wanted.get(), FC_FAMILY, j, &value, &binding) == FcResultMatch; ++j) {
            if (value.type != FcTypeString || FcStrCmpIgnoreCase(value.u.s, name) != 0) continue;
            present = binding != FcValueBindingWeak;
            break;
        }
    }
    if (!present) return std::nullopt;

    FoundFace found;
    int fcWeight = 0;
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(font.get(), FC_WEIGHT, 0, &fcWeight) == FcResultMatch)
        found.Weight = FcWeightToOpenType(fcWeight);
    FcPatternGetInteger(font.get(), FC_SLANT, 0, &slant);
    // Fontconfig tells oblique from italic; here both count as italic.
    found.Italic = slant != FC_SLANT_ROMAN;
    return found;
}

void SetFreeSizes(TAxisData& axis) {
    axis.StepUnit = kFreeSizeStep;
    axis.MaxValue = 0;
    axis.SetValues(nullptr, 0);
}

// The sizes a printer font comes in, in printer dots: each once, in ascending order.
void SetFixedSizes(TAxisData& axis, std::vector<int> sizes) {
    // EnumAllFonts adds one width and one height per matching font, so repeats are to be expected:
    // 24, 16, 24 becomes 16, 24 with a MaxValue of 24. No sizes give 0 and an empty list.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    axis.StepUnit = 1;
    axis.MaxValue = sizes.empty() ? 0 : sizes.back();
    axis.SetValues(sizes.data(), int(sizes.size()));
}

// The record of a face that is not there; its height stays, so the text keeps its size.
void ResetToFallbackFont(LOGFONT& font) {
    const int32_t height = font.lfHeight;
    font = LOGFONT{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = kKeyboardCharSet;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfClipPrecision = 32;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH;
    SetFaceName(font, "Arial");
}

// Whether the variable shown by `object` can be stepped by the printer there.
bool CanCarryCounter(const TCounterCaps& caps, const TPrintPlan& plan, const TPlanObject& object,
                     const TPlanVariable& variable) {
    // All the limits must hold together. CounterMode 0 rules out every variable, and CounterMode 1
    // asks for a fixed length or a nonzero Justification as well. With MaxDigits 8 a variable of
    // length 6 passes and one of length 9 does not, and a prefix or suffix rules a variable out
    // whatever the limits are.
    return caps.CounterMode != 0 && plan.LabelsAcross == 1 && plan.LabelsDown == 1 && object.PrinterElement &&
           caps.MaxDigits >= variable.Length &&
           (caps.CounterMode != 1 || variable.FixedLength || variable.Justification != 0) &&
           variable.FormatId == 1 && variable.StepKind == 0 && caps.MaxStep >= variable.StepInt &&
           caps.MaxRepeat >= variable.RepeatCount && variable.Prefix.empty() && variable.Suffix.empty();
}

// Indices in a plan may be negative or too high, meaning no variable; they are tested here before
// they are used on a vector.
bool IsVariable(const TPrintPlan& plan, int index) {
    return index >= 0 && static_cast<size_t>(index) < plan.Variables.size();
}

// Whether `variable` is computed, directly or through further used functions, from
// the outputs of function `from`.
bool IsDownstream(const TPrintPlan& plan, size_t from, int variable) {
    // Walks forward from a function to its outputs, and from those to the used functions that read
    // them. If `from` writes variable 1 and another function turns 1 into 2, both 1 and 2 are
    // downstream. Each function is queued once at most, so the walk ends even where functions feed
    // each other in a circle.
    std::vector<bool> reached(plan.Variables.size(), false);
    std::vector<bool> visited(plan.Functions.size(), false);
    std::vector<size_t> pending{from};
    visited[from] = true;
    while (!pending.empty()) {
        const TPlanFunction& function = plan.Functions[pending.back()];
        pending.pop_back();
        for (const int output : function.Outputs) {
            if (!IsVariable(plan, output) || reached[output]) continue;
            reached[output] = true;
            for (size_t next = 0; next < plan.Functions.size(); ++next) {
                const TPlanFunction& reader = plan.Functions[next];
                if (visited[next] || !reader.Used) continue;
                if (std::find(reader.Inputs.begin(), reader.Inputs.end(), output) == reader.Inputs.end()) continue;
                visited[next] = true;
                pending.push_back(next);
            }
        }
    }
    return IsVariable(plan, variable) && reached[variable];
}

}  // namespace

void TSVisor::SetStartOptions(bool noVord, int languageNumber) {
    gNoVord = noVord;
    gLanguageNumber = languageNumber;
}

TSVisor::TSVisor(TOwner* label) : Label(label) {}

TSVisor::~TSVisor() = default;

// The way to the driver for all the requests below, by the attached printer's device name. It
// passes the version as the driver wrote it, while GetDriverVersion gives the one that decides
// which requests are made.
int TSVisor::DriverEscape(int subCode, int length, void* record, int32_t* answer) {
    if (!Printer) return kRefused;
    return platform::DriverPassThrough(Printer->GetSetup().GetDeviceName(), DriverVersion, subCode, length, record,
                                       answer, true);
}

int TSVisor::GetDriverVersion() const { return platform::UsableDriverVersion(DriverVersion); }

bool TSVisor::PrepareOwnDriverDevMode(platform::DevModeBlock& devMode) {
    platform::OwnDriverTail* tail = platform::FindOwnDriverTail(devMode);
    if (!tail) return false;
    const int version = platform::UsableDriverVersion(tail->version);
    tail->modeWord = version < 3 ? 1 : 3;
    if (version >= 7) {
        const std::span<uint8_t> extra = devMode.DriverExtra();
        // The tail is cut off first, because TellLanguage counts its offsets from the end of the
        // bytes that lie before it.
        TellLanguage(extra.first(extra.size() - sizeof(platform::OwnDriverTail)), gLanguageNumber);
    }
    return true;
}

void TSVisor::AttachPrinter(TVordPrinter* printer) {
    // The former printer's driver is forgotten before anything is tested, so each early return
    // below leaves the printer as an ordinary one: no setup data, a DEVMODE that cannot be read,
    // or one without the tail.
    Printer = printer;
    DriverPresent = false;
    DriverVersion = 0;
    DriverSubVersion = 0;
    if (!printer) return;

    TPrintDialog::TData& setup = printer->GetSetup();
    if (!setup.GetDevModeBytes()) return;
    std::optional<platform::DevModeBlock> devMode =
        platform::DevModeBlock::FromStored({setup.GetDevModeBytes(), setup.GetDevModeSize()});
    if (!devMode) return;
    platform::OwnDriverTail* tail = platform::FindOwnDriverTail(*devMode);
    if (!tail) return;

    // With the option set the driver is recognised but not used: DriverPresent stays false, so
    // QueryDriver goes on to the ordinary defaults.
    if (gNoVord) {
        tail->modeWord = 0;
    } else {
        DriverPresent = true;
        DriverVersion = tail->version;
        DriverSubVersion = tail->subVersion;
        PrepareOwnDriverDevMode(*devMode);
    }
    // Both branches have changed the tail in `devMode`; storing it brings the change into the
    // printer's setup.
    setup.SetDevMode(devMode->Bytes().data(), devMode->TotalSize());
}

// A refusal is not reported: the record is then used with what it holds, so it must have been
// given its defaults beforehand. The record travels as raw bytes of its own size, so its layout
// has to be the one the driver knows.
template <class TRecord>
void TSVisor::Ask(int subCode, TRecord& record) {
    int32_t answer = 0;
    DriverEscape(subCode, sizeof record, &record, &answer);
}

// A list the driver first counts (a request without data) and then fills.
template <class TRecord>
std::vector<TRecord> TSVisor::AskList(int subCode) {
    int32_t count = 0;
    if (DriverEscape(subCode, 0, nullptr, &count) < 0) return {};
    return AskTable<TRecord>(subCode, count);
}

// `count` records in one request; none when the driver gives no count or refuses them
// (a table larger than one escape block carries is refused by the channel). Counts are
// the drivers' int16 words, so the table stays small.
template <class TRecord>
std::vector<TRecord> TSVisor::AskTable(int subCode, int count) {
    if (count <= 0) return {};
    std::vector<TRecord> table(static_cast<size_t>(count));
    int32_t answer = 0;
    if (DriverEscape(subCode, static_cast<int>(table.size() * sizeof(TRecord)), table.data(), &answer) < 0) return {};
    return table;
}

// Clears what a query fills, because Ask passes over refusals: without this, a driver that
// declines a record would seem to have the last printer's values. The printer and the driver's
// version stay, being AttachPrinter's.
void TSVisor::ResetRecords() {
    CounterCaps = {};
    DriverLimits = {};
    DriverCaps = {};
    LineLimits = {};
    InverseLimits = {};
    DriverWords = {};
    TextCaps = {};
    GraphicsCaps = {};
    DriverInfo = {};
    AxisFormatInfo = {};
    CopiesInfo = {};
    InternalFonts = {};
    XAxisFormats.clear();
    YAxisFormats.clear();
    PrinterFormats.clear();
    InternalFontRecords.clear();
    EnumeratedRecords.clear();
}

// Null means the attached printer. The requests themselves go to the attached printer in either
// case; the argument gets the own-driver mark and, for an ordinary printer, supplies the copy
// limit.
void TSVisor::QueryDriver(TVordPrinter* printer) {
    if (!printer) printer = Printer;
    ResetRecords();
    if (DriverPresent && printer) {
        printer->SetOwnDriver(true);
        QueryOwnDriver();
    } else {
        SetOrdinaryDefaults(printer);
    }
    // The label is told in both cases, so with an ordinary printer it gets an empty list.
    if (Label) Label->UpdateFormats(PrinterFormats);
}

void TSVisor::QueryOwnDriver() {
    const int version = GetDriverVersion();
    if (version >= 3)
        Ask(sdCopiesInfo, CopiesInfo);
    else
        CopiesInfo.MaxCopies = kUnlimitedCopies;

    Ask(sdCounterCaps, CounterCaps);
    Ask(sdDriverLimits, DriverLimits);
    // Sheets and options form one 32-bit count; without one the driver takes no counters.
    if ((uint16_t(DriverLimits.SheetCount) | int32_t(DriverLimits.Options) << 16) < 1) {
        DriverLimits.SheetCount = 0;
        DriverLimits.Options = 0;
        DriverLimits.CounterFlag = 0;
    }
    Ask(sdDriverCaps, DriverCaps);
    Ask(sdLineLimits, LineLimits);
    Ask(sdInverseLimits, InverseLimits);
    Ask(sdDriverWords, DriverWords);
    Ask(sdTextCaps, TextCaps);
    Ask(sdDriverInfo, DriverInfo);

    // The oldest drivers know only the first two words of the axis-format record.
    constexpr int kOldAxisFormatInfoSize = 4;
    int32_t answer = 0;
    if (DriverVersion < 2) {
        // The record states its own size, which has to agree with the shortened length of the
        // request.
        AxisFormatInfo.Size = kOldAxisFormatInfoSize;
        DriverEscape(sdAxisFormatInfo, kOldAxisFormatInfoSize, &AxisFormatInfo, &answer);
    } else {
        Ask(sdAxisFormatInfo, AxisFormatInfo);
    }
    if (version >= 2) {
        // The tables are asked for by the counts in AxisFormatInfo, so that record has to be
        // fetched first.
        XAxisFormats = AskTable<TAxisFormatEntry>(sdXAxisFormats, AxisFormatInfo.XCount);
        YAxisFormats = AskTable<TAxisFormatEntry>(sdYAxisFormats, AxisFormatInfo.YCount);
    }

    Ask(sdGraphicsCaps, GraphicsCaps);
    PrinterFormats = AskList<TBarcodeInputFormat>(sdPrinterFormats);

    if (version >= 3) {
        Ask(sdInternalFonts, InternalFonts);
        if (InternalFonts.Present) {
            // Bit 4 of the rotations byte marks a driver that lists its turns; others turn every way.
            if (!(InternalFonts.Rotations & 0x10))
                InternalFonts.Rotations = int16_t((InternalFonts.Rotations & 0xFF00) | 31);
            InternalFontRecords = AskList<TInternalFontRecord>(sdInternalFontRecords);
        }
    }
    EnumerateRecords();
}

// The driver gives no count here, so the records are asked for one by one until a Value of 0 ends
// them: values at 0, 1 and 2 and none at 3 make a count of 3. A second round then fills the list,
// now of the right length. The index has to be set before each request, as it says which record is
// wanted.
void TSVisor::EnumerateRecords() {
    // The index is an int16, which bounds the enumeration.
    int count = 0;
    for (; count < std::numeric_limits<int16_t>::max(); ++count) {
        TEnumeratedRecord record;
        record.Index = static_cast<int16_t>(count);
        Ask(sdEnumeratedRecord, record);
        if (record.Value == 0) break;
    }
    EnumeratedRecords.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        EnumeratedRecords[i].Index = static_cast<int16_t>(i);
        Ask(sdEnumeratedRecord, EnumeratedRecords[i]);
    }
}

void TSVisor::SetOrdinaryDefaults(TVordPrinter* printer) {
    if (printer) printer->SetOwnDriver(false);
    DriverVersion = 0;
    DriverSubVersion = 0;

    // Starts at -1, the value DeviceCapabilities also gives on failure, so no printer and no
    // answer end alike: less than 1 becomes 9999, while 99 stays 99.
    int32_t copies = -1;
    if (printer) {
        const TPrintDialog::TData& setup = printer->GetSetup();
        copies = platform::DeviceCapabilities(setup.GetDeviceName().c_str(), setup.GetOutputName().c_str(),
                                              platform::DC_COPIES, nullptr, setup.GetDevMode());
    }
    CopiesInfo.MaxCopies = copies < 1 ? kUnlimitedCopies : copies;

    // Records not set here, such as CounterCaps and InternalFonts, keep the values ResetRecords
    // gave them.
    DriverCaps = {16, {1, 2, 0, 2, 0, 9999, 9999}};
    LineLimits = {14, {1, 2, 0, 2, 0, 9999}};
    InverseLimits = {12, {1, 2, 0, 2, 0}};
    DriverWords = {6, {1, -1}};
    GraphicsCaps.Mode = 2;
}

bool TSVisor::SetAxisFormats(TAxisData& x, TAxisData& y, int& rotate, int& rotationCaps, int& mirrorCaps) const {
    // Without internal fonts the caller's axes and numbers are left untouched.
    if (!InternalFonts.Present) return false;
    const auto setFactors = [](TAxisData& axis, const int16_t (&factors)[TInternalFonts::MaxFactors], int16_t count) {
        int values[TInternalFonts::MaxFactors];
        std::copy(std::begin(factors), std::end(factors), values);
        // The count comes from the driver and the array has MaxFactors places, so a higher count
        // is cut to that and a negative one to 0.
        axis.SetValues(values, std::clamp<int>(count, 0, TInternalFonts::MaxFactors));
    };
    setFactors(x, InternalFonts.XFactors, InternalFonts.XCount);
    setFactors(y, InternalFonts.YFactors, InternalFonts.YCount);
    rotate = 7;
    rotationCaps = InternalFonts.RotationCaps;
    mirrorCaps = InternalFonts.MirrorCaps;
    return true;
}

bool TSVisor::FindPrinterFormat(std::string_view name, TInternalFontRecord& record) const {
    if (!InternalFonts.Present) return false;
    const QString wanted = platform::AnsiToUnicode(name);
    for (const TInternalFontRecord& candidate : InternalFontRecords) {
        // A name that fills its field has no ending zero, so its length is bounded by the field.
        // Names are compared decoded and without regard to case; the first match wins, and
        // `record` is written just for a match.
        const std::string_view candidateName(candidate.Name, strnlen(candidate.Name, sizeof candidate.Name));
        if (platform::AnsiToUnicode(candidateName).compare(wanted, Qt::CaseInsensitive) != 0) continue;
        record = candidate;
        return true;
    }
    return false;
}

// A context made here belongs to `temporary`, which the caller must keep for as long as it uses
// the pointer. The label's context is preferred and stays the label's own. Null when there is no
// printer or none could be made.
TDC* TSVisor::FontContext(std::unique_ptr<TDC>& temporary) {
    if (Label)
        if (TDC* dc = Label->GetPrinterDC()) return dc;
    if (!Printer) return nullptr;
    const TPrintDialog::TData& setup = Printer->GetSetup();
    temporary = platform::CreatePrintDC(setup.GetDriverName(), setup.GetDeviceName(), setup.GetOutputName(),
                                        setup.GetDevMode());
    return temporary.get();
}

std::vector<platform::TDeviceFont> TSVisor::GetDeviceFonts() const {
    if (!DriverPresent || !Printer) return {};
    const std::shared_ptr<platform::OwnDriver> driver = platform::FindOwnDriver(Printer->GetSetup().GetDeviceName());
    return driver ? driver->DeviceFonts() : std::vector<platform::TDeviceFont>();
}

// The printer's fonts of the face, as its device context lists them to EnumAllFonts:
// the own driver's device fonts of that face, else the system's font of it.
TSVisor::TFontSearch TSVisor::SearchFonts(const std::string& face, int weight, bool italic) {
    TFontSearch search;
    search.Visor = this;
    search.Weight = weight;
    search.Italic = italic;
    if (face.empty()) return search;
    // The callback takes its state as an integer, so the address of `search` is passed; it is
    // valid as long as this method runs.
    const auto data = reinterpret_cast<intptr_t>(&search);
    platform::EnumDeviceFonts(face.c_str(), EnumAllFonts, data, GetDeviceFonts());
    if (search.Matches > 0) return search;
    // Reached when the enumeration gave nothing. The system's font is handed to EnumAllFonts as
    // well, so both ways fill the same fields, and a weight or slant other than the one asked for
    // leaves Exact unset here too.
    if (const std::optional<FoundFace> found = FindFace(platform::AnsiToUnicode(face), weight, italic)) {
        LOGFONT system{};
        SetFaceName(system, face);
        system.lfWeight = found->Weight;
        system.lfItalic = found->Italic ? 1 : 0;
        // Left blank, since EnumAllFonts reads the metrics of device fonts alone and this one is
        // reported as TrueType.
        const TEXTMETRIC metrics;
        EnumAllFonts(&system, &metrics, TRUETYPE_FONTTYPE, data);
    }
    return search;
}

// Called once per font of the face, and returns 1 so that the enumeration goes on. The first font
// leaves its weight and slant for MatchPrinterFont to fall back on. Fonts of the wanted weight and
// slant set Exact, and the device fonts among them also give the kind and, for raster fonts, the
// sizes.
int EnumAllFonts(const LOGFONT* font, const TEXTMETRIC* metrics, int fontType, intptr_t data) {
    auto& search = *reinterpret_cast<TSVisor::TFontSearch*>(data);
    if (search.Matches++ == 0) {
        search.FoundWeight = font->lfWeight;
        search.FoundItalic = font->lfItalic != 0;
    }
    if (font->lfWeight != search.Weight || (font->lfItalic != 0) != search.Italic) return 1;
    search.Exact = true;
    if (!(fontType & DEVICE_FONTTYPE)) return 1;
    search.FontKind = (fontType & RASTER_FONTTYPE) ? 1 : 2;
    if (search.FontKind == 1) {
        search.Widths.push_back(metrics->tmAveCharWidth);
        search.Heights.push_back(metrics->tmHeight);
    }
    TSVisor* visor = search.Visor;
    // One successful answer serves the whole search; after a refusal the next matching device font
    // asks again. The driver writes its answer over the query, so the same buffer is read back.
    if (!search.Answered && visor && visor->IsDriverPresent()) {
        const std::string face(font->lfFaceName, strnlen(font->lfFaceName, sizeof font->lfFaceName));
        std::vector<uint8_t> query = MakeFontQuery(visor->GetDriverVersion(), face);
        int32_t answer = 0;
        if (visor->DriverEscape(sdFontQuery, int(query.size()), query.data(), &answer) >= 0) {
            search.Answered = true;
            search.Answer = ReadFontAnswer(query);
        }
    }
    return 1;
}

// Changes `font` to what can be printed, in three steps: the face as asked, the face in the weight
// and slant it was first found in, and last the fallback font. False means the fallback, but
// `match` and both axes are filled in that case too.
bool TSVisor::MatchPrinterFont(LOGFONT& font, TAxisData& widths, TAxisData& heights, TFontMatch& match) {
    match = TFontMatch{};
    SetFreeSizes(widths);
    SetFreeSizes(heights);

    const std::string face(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    // EnumAllFonts compares weights exactly, so "don't care", which is 0, has to become a real
    // weight first.
    const int weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    TFontSearch search = SearchFonts(face, weight, font.lfItalic != 0);
    // Asked for 400 where the face exists in 700 alone, the first search notes 700 and the second
    // finds it exact. The font record then takes 700, so the text is measured in the weight that
    // is there.
    if (search.Matches > 0 && !search.Exact) {
        // Only in another weight or slant: the face as the printer has it.
        search = SearchFonts(face, search.FoundWeight, search.FoundItalic);
        font.lfWeight = search.Weight;
        font.lfItalic = search.Italic ? 1 : 0;
    }
    const bool found = search.Matches > 0;
    if (!found) ResetToFallbackFont(font);

    match.FontKind = found ? search.FontKind : 3;
    if (match.FontKind == 1) {
        SetFixedSizes(widths, search.Widths);
        SetFixedSizes(heights, search.Heights);
    }
    // Points into `search`, which is not changed any more from here on. Null makes the steps below
    // use the measured and default values.
    const TDriverFontInfo* info = found && search.Answered ? &search.Answer : nullptr;
    if (info) {
        match.IsVordFont = (info->Flags & TDriverFontInfo::VordFont) != 0;
        match.DriverPrintsFont = (info->Flags & TDriverFontInfo::DriverPrints) != 0;
        match.KeepAspect = (info->Flags & TDriverFontInfo::KeepAspect) != 0;
        match.FormatId = std::max(info->FormatId, 0);
        match.InternalLeading = info->InternalLeading;
        // One byte is held back, so a long name is cut and the field keeps its ending zero.
        std::memcpy(match.ScreenFace, info->ScreenFace.data(),
                    std::min(info->ScreenFace.size(), sizeof match.ScreenFace - 1));
    }

    // A width of 0 leaves the choice to the font mapper, so the average width measured below takes
    // its place.
    int charWidth = std::abs(font.lfWidth);
    std::unique_ptr<TDC> temporary;
    if (TDC* dc = FontContext(temporary)) {
        // The context may be the label's own, so the font it had is selected again afterwards.
        const TFont previous = dc->SelectObject(TFont(font));
        TEXTMETRIC metrics;
        if (dc->GetTextMetrics(metrics)) {
            // A leading given by the driver goes before the measured one.
            if (match.InternalLeading == 0) match.InternalLeading = metrics.tmInternalLeading;
            if (charWidth == 0) charWidth = metrics.tmAveCharWidth;
        }
        dc->SelectObject(previous);
    }
    if (info && (info->Flags & TDriverFontInfo::GivesSpacing) != 0) {
        match.SpacingMin = info->SpacingMin;
        match.SpacingMax = info->SpacingMax;
        match.ScaleSpacing = (info->Flags & TDriverFontInfo::ScaleSpacing) != 0;
    } else {
        // Characters may close up by half their width: a width of 9 gives -4, as the division
        // drops the remainder. With no width known the minimum is 0.
        match.SpacingMin = -(charWidth / 2);
        match.SpacingMax = kDefaultSpacingMax;
    }
    return found;
}

// Marks the variables that could count in the printer and then takes marks away: from those shown
// by an object that cannot carry a counter, from those a function reads, and from all of them when
// they exceed the capacity. False means that last case; true may still leave no variable marked.
// CounterCaps must have been filled by QueryDriver.
bool TSVisor::PlanPrinterPrompts(TPrintPlan& plan) const {
    for (TPlanVariable& variable : plan.Variables) {
        variable.UseCount = 0;
        variable.PrinterCounter = variable.IncrementType != 0 && variable.IncrementType != 3 &&
                                  variable.StepKind == 0 && variable.FormatId == 1;
    }
    for (TPlanObject& object : plan.Objects) {
        if (!IsVariable(plan, object.Variable)) continue;
        object.PrinterCounter = false;
        object.CounterRepeat = 0;
        object.CounterStep = 0;
        TPlanVariable& variable = plan.Variables[object.Variable];
        ++variable.UseCount;
        // The mark belongs to the variable, not the object, so one unsuitable object takes it away
        // for all the objects that show it.
        if (!CanCarryCounter(CounterCaps, plan, object, variable)) variable.PrinterCounter = false;
    }
    // The inputs of functions that are not Used count here as well.
    for (const TPlanFunction& function : plan.Functions)
        for (const int input : function.Inputs)
            if (IsVariable(plan, input)) plan.Variables[input].PrinterCounter = false;

    int64_t counters = 0;
    for (const TPlanVariable& variable : plan.Variables)
        if (variable.PrinterCounter) counters += int64_t(plan.LabelsAcross) * variable.UseCount * plan.LabelsDown;
    if (counters <= CounterCaps.Capacity) return true;
    for (TPlanVariable& variable : plan.Variables) variable.PrinterCounter = false;
    return false;
}

// Puts each used function one level above its highest input, so that working through the levels in
// order finds the inputs ready. A function reading a level 0 variable gets 1, one reading its
// output gets 2, and 2 is returned. Functions that wait for each other in a circle keep -1, as do
// their outputs; with no used functions the result is 0.
int TSVisor::ComputeFunctionLevels(TPrintPlan& plan) {
    for (TPlanVariable& variable : plan.Variables) {
        variable.Evaluated = false;
        // These variables wait at -1 until a function that writes them has its level. If no such
        // function gets one, they hold up everything that reads them.
        const bool fromFunction = variable.InputType == 5 || variable.InputType == 7 || variable.InputType == 8;
        variable.Level = fromFunction ? -1 : 0;
    }
    for (TPlanFunction& function : plan.Functions) function.Level = -1;

    // A function based on the quantity waits for the quantity variable, unless that
    // variable comes from the function itself.
    std::vector<bool> waitsForQuantity(plan.Functions.size(), false);
    // Worked out once, as it depends on inputs and outputs and not on levels. A function waiting
    // for a quantity that comes from itself would never get a level.
    for (size_t i = 0; i < plan.Functions.size(); ++i)
        waitsForQuantity[i] = plan.Functions[i].BasedOnQuantity && IsVariable(plan, plan.QuantityVariable) &&
                              !IsDownstream(plan, i, plan.QuantityVariable);

    int highest = 0;
    // The functions may be listed in any order, so passes are repeated until one settles nothing.
    // Each further pass needs at least one newly settled function, and a settled one is skipped,
    // so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < plan.Functions.size(); ++i) {
            TPlanFunction& function = plan.Functions[i];
            if (!function.Used || function.Level != -1) continue;
            std::vector<int> inputs = function.Inputs;
            if (waitsForQuantity[i]) inputs.push_back(plan.QuantityVariable);
            int level = 0;
            bool ready = true;
            for (const int input : inputs) {
                // An index that names no variable counts as level 0 and holds nothing up.
                const int inputLevel = IsVariable(plan, input) ? plan.Variables[input].Level : 0;
                ready = ready && inputLevel >= 0;
                level = std::max(level, inputLevel);
            }
            if (!ready) continue;
            function.Level = level + 1;
            for (const int output : function.Outputs)
                if (IsVariable(plan, output)) plan.Variables[output].Level = function.Level;
            highest = std::max(highest, function.Level);
            changed = true;
        }
    }
    return highest;
}

// Returns the number of items, 0 when the driver wants none, and kRefused for a refusal or a
// negative count. In the last two cases `items` is empty, so list and result agree.
int TSVisor::RequestWantedItems(std::vector<TWantedItem>& items) {
    items.clear();
    int32_t count = 0;
    const int result = DriverEscape(sdWantedItems, 0, nullptr, &count);
    if (result < 0 || count < 0) return kRefused;
    // Ends here, because a second request of length 0 would ask for the count again.
    if (count == 0) return 0;
    // The size comes from the driver, so running out of memory is reported as an error with a
    // message text.
    try {
        items.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        throw TXOwl(TextOutOfMemory, "no memory for the items the printer driver wants");
    }
    int32_t answer = 0;
    if (DriverEscape(sdWantedItems, static_cast<int>(items.size() * sizeof(TWantedItem)), items.data(), &answer) < 0) {
        // The list already has its full length here, so it is emptied to keep blank records from
        // passing for items.
        items.clear();
        return kRefused;
    }
    return count;
}
