#include "TBarcode.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "TLabel.h"
#include "stream_forms.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "barcode_record.h"
#include "barcode/code128_patterns.h"
#include "controls/TIO.h"
#include "controls/TMyUIHandle.h"
#include "controls/TProfileIO.h"
#include "printing/TBSModule.h"
#include "label_modes.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "platform/numbers.h"
#include "variables/TFormat.h"
#include "variables/TVar.h"
#include "variables/modes.h"

namespace {

constexpr int TextBarcode = 7614, TextUnitNames = 7579;
constexpr int TextNotInitialised = 1097, TextNoType = 1098, TextBadLength = 1099, TextBadCheckDigit = 1100,
              TextBadData = 1110;
constexpr int TextTooSmall = 15033, TextTooLarge = 15034, MessageStandard = 5503;
constexpr int TextFixedLengthShort = 15015, TextValueRefused = 15016, TextOddLength = 15020, TextNoAppIds = 15024;
constexpr int TextOutgrowsBox = 15026, TextNarrowedInBox = 15063;
// A setting that no value prints with; the engine's sentence that names it is the detail.
constexpr int TextUnmadeSetting = 15062;
constexpr int SubCodePrinterBarcode = 6097;
constexpr size_t DefaultsBarcode = 5;
// Symbologies with rules of their own in the print check.
constexpr int Code128C = 9, Ean128 = 26;
// Old-layout records (version 6 and older) keep the symbology data after a 4-byte
// count; it is read in parts so a count larger than the data fails at the data's end.
constexpr size_t OldBlockChunk = 1 << 16;
constexpr uint32_t MaxOldBlock = 16u << 20;

bool IsPositive(const TSize& size) { return size.cx > 0 && size.cy > 0; }

// The narrowest module a fit narrows a symbol to, in 0.01 mm: 0.25 mm (10 mil), the
// narrowest general-purpose scanners are made to read.
constexpr int32_t NarrowestReadableModule = 25;

// Label units (0.01 mm) to printer dots at a resolution, rounded up.
int DotsFor(int32_t hundredths, int resolution) {
    return resolution > 0 ? int((int64_t(hundredths) * resolution + 2539) / 2540) : 0;
}

// One printer dot in label units, rounded up: a symbol is made of whole dots, its place
// of label units.
int32_t DotSlack(int resolution) { return resolution > 0 ? (2540 + resolution - 1) / resolution : 0; }

// The engine gives a new symbol that keeps the ratio of its sides (square modules) only
// its corner handles: its height goes with its width.
bool KeepsItsSidesRatio(TBSModule& module, TDeviceScale& printer, int typeId) {
    TBarcodeData made;
    if (module.TypeDefaults(&printer, &made, typeId) != BS_OK) return false;
    const unsigned sides =
        TMyUIHandle::WhereToFlag(TMyUIHandle::TopCenter) | TMyUIHandle::WhereToFlag(TMyUIHandle::MidLeft) |
        TMyUIHandle::WhereToFlag(TMyUIHandle::MidRight) | TMyUIHandle::WhereToFlag(TMyUIHandle::BottomCenter);
    return made.HandleMask != 0 && (made.HandleMask & sides) == 0;
}

// For its life, a rectangle holds another one; then its own again.
class TRectStandIn {
public:
    TRectStandIn(TRect& rect, const TRect& standIn) : rect_(rect), own_(rect) { rect_ = standIn; }
    ~TRectStandIn() { rect_ = own_; }
    TRectStandIn(const TRectStandIn&) = delete;
    TRectStandIn& operator=(const TRectStandIn&) = delete;

private:
    TRect& rect_;
    TRect own_;
};

// Whether code set C can take each character of `data`: digits, and FNC1 between pairs.
bool IsSetCText(std::string_view data) {
    return std::all_of(data.begin(), data.end(), [](char c) {
        return (c >= '0' && c <= '9') || static_cast<unsigned char>(c) == Fnc1Byte;
    });
}

// The text id of the engine's reason for refusing `data` of the symbology `barId`; 0 when
// it took it. Code set C refuses a value whose every character it takes only for an odd
// number of digits.
int RefusalTextId(int r, int barId, std::string_view data) {
    switch (r) {
    case BS_NOT_INITIALISED:
    case BS_ENCODING_FAILED: return TextNotInitialised;
    case BS_NO_TYPE: return TextNoType;
    case BS_BAD_LENGTH: return TextBadLength;
    case BS_BAD_CHECK_DIGIT: return TextBadCheckDigit;
    case BS_BAD_DATA: return barId == Code128C && IsSetCText(data) ? TextOddLength : TextBadData;
    default: return 0;
    }
}

}  // namespace

// The symbol as designed, kept when a print run begins: every value of the run is laid
// out from it, so that a value prints the same whatever came before it, and the run
// leaves it as it found it.
struct TBarcode::TRunLayout {
    TBarcodeData Data;
    TRect Rect;
    TBoxFit BoxFit = TBoxFit::Within;
};

struct TBarcode::TTemplateLayout {
    // The rectangle the template gives; empty when it gives only the place.
    TRect Box;
    // A stream on no file at the keys of the engine's part of the record.
    std::unique_ptr<TProfileIO> EnginePart;
    // The engine's settings the template gives, by key, as the file holds them.
    TProfileIO::TKeyValues Given;
    // The text height the template gives, before any fit.
    int32_t FontHeight = 0;
};

struct TBarcode::TBox {
    TSize Size;
    // The engine's settings the template gives, which stand over every fit, and a stream
    // on no file at the keys of the engine's part to put them back through.
    TProfileIO::TKeyValues Given;
    std::unique_ptr<TProfileIO> EnginePart;
    // The template's own module before any fit, in printer dots.
    int OwnModule = 0;
    // The template's text height: a scaled text follows the module each value is fitted
    // with, and the template keeps the height it gave as it keeps its box.
    int32_t FontHeight = 0;
};

TBarcode::TBarcode(TLabel* label, int32_t id) : TObject(label, id) {
    Kind = KindBarcode;
    TakeEngineDefaults();
    SetName(nullptr);
}

TBarcode::TBarcode(TLabel* label, int32_t id, int x, int y) : TObject(label, id, x, y, 0, 0) {
    Kind = KindBarcode;
    TakeEngineDefaults();
    SetName(nullptr);
}

TBarcode::TBarcode(const TBarcode& other)
    : TObject(other), Contents(other.Contents), PaddedValue(other.PaddedValue), GivenAsPlace(other.GivenAsPlace),
      QuietZoneDots(other.QuietZoneDots), BoxFit(other.BoxFit) {
    AssignBarcodeData(BarcodeData, other.BarcodeData);
    if (other.Box) {
        Box = std::make_unique<TBox>();
        Box->Size = other.Box->Size;
        Box->Given = other.Box->Given;
        if (other.Box->EnginePart) Box->EnginePart = TProfileIO::Follow(*other.Box->EnginePart);
        Box->OwnModule = other.Box->OwnModule;
        Box->FontHeight = other.Box->FontHeight;
    }
}

TBarcode::~TBarcode() = default;

void TBarcode::TakeEngineDefaults() {
    TBSModule* module = GetBarcodeModule();
    if (module && Label) module->Defaults(&Label->GetPrinterScale(), &BarcodeData, 0);
}

TObject* TBarcode::Clone() const { return new TBarcode(*this); }

uint32_t TBarcode::GetPrintKind() {
    return BarcodeData.PrnDoIt && !BarcodeData.ForceGraphicsPrint ? KindBarcode : KindPicture;
}

std::string TBarcode::GetDownloadName() { return "DB.DOB"; }

HGLOBAL TBarcode::GetDefaultsBlock(bool create) {
    HGLOBAL& block = DeskTop().ObjectDefaults[DefaultsBarcode];
    if (!block && create) block = GlobalAlloc(GHND, DefaultsBlockSize);
    return block;
}

void TBarcode::GetDescription(std::string& out) {
    out += LoadResString(TextBarcode) + ": " + BarcodeData.GetBarcodeName();
    TObject::GetDescription(out);
}

TColor TBarcode::GetDrawColor() {
    if (PaddedValue && Label && Label->IsInDataPreview()) return TColor(255, 0, 0);
    return TObject::GetDrawColor();
}

TRect TBarcode::GetBoundingRect() {
    if (!BarcodeData.QuietZone || !Label) return Rect;
    const int zone = Label->GetCurrentScale().DeviceToLabel(BarcodeData.QuietZoneSizeX, true);
    if (GetQuarterTurns() % 2 == 0) return TRect(Rect.left + zone, Rect.top, Rect.right - zone, Rect.bottom);
    return TRect(Rect.left, Rect.top + zone, Rect.right, Rect.bottom - zone);
}

void TBarcode::FillPlaceholders(int length) { Contents.assign(size_t(std::max(length, 0)), '9'); }

void TBarcode::SaveValue() {
    RunLayout = std::make_unique<TRunLayout>();
    AssignBarcodeData(RunLayout->Data, BarcodeData);
    RunLayout->Rect = Rect;
    RunLayout->BoxFit = BoxFit;
    SavedContents = Contents;
    BarcodeData.IsVariable = 0;
    Contents.assign(SavedContents.size(), '?');
}

void TBarcode::RestoreValue() {
    if (RunLayout) {
        AssignBarcodeData(BarcodeData, RunLayout->Data);
        Rect = RunLayout->Rect;
        BoxFit = RunLayout->BoxFit;
    }
    RunLayout.reset();
    Contents = SavedContents;
    BarcodeData.IsVariable = 1;
    UpdateForPrinter();
}

void TBarcode::Resize(TPoint& delta) {
    TObject::Resize(delta);
    BoxFit = TBoxFit::Within;
    Box.reset();
    NeedsLayout = true;
}

void TBarcode::Rotate(const TRect& around) {
    const int turns = GetQuarterTurns();
    TObject::Rotate(around);
    if (Box && (GetQuarterTurns() - turns) % 2 != 0) std::swap(Box->Size.cx, Box->Size.cy);
    BarcodeData.Orientation = uint8_t(Rotation);
    UpdateForPrinter();
}

std::string TBarcode::PaintedText() const {
    std::string text = Contents;
    if (PaddedValue && Var && int(text.size()) < Var->Length) text.resize(size_t(Var->Length), '?');
    return text;
}

void TBarcode::UpdateContents() {
    if (Contents.empty() || !Label) return;
    int size[2] = {Rect.Width(), Rect.Height()};
    FormatID = BarcodeData.FormatId;
    Format = Label->FindFormat(FormatID);
    if (!Format) {
        FormatID = 1;
        Format = Label->FindFormat(1);
    }
    PaddedValue = false;
    bool previewTry = false;
    if (Var) {
        // Within a print run the value is known: SaveValue cleared the mark for the
        // run, and RestoreValue sets it again.
        if (!Label->GetProduction()) {
            previewTry = Label->IsInDataPreview() && !Var->PreviewValue.empty();
            BarcodeData.IsVariable = previewTry ? 0 : 1;
        }
    } else {
        BarcodeData.IsVariable = 0;
    }
    BarcodeData.Orientation = uint8_t(Rotation);
    TBSModule* module = GetBarcodeModule();
    TDeviceScale& printer = Label->GetPrinterScale();
    auto process = [&](const std::string& text) {
        return module ? module->ProcessBarcode(&printer, &Label->Printer, &BarcodeData, text.c_str(), int(text.size()),
                                               &ResizeData.AxisX, &ResizeData.AxisY, size, 0)
                      : BS_OK;
    };
    std::string encoded = Contents;
    int r = process(encoded);
    if (previewTry && r != BS_OK) {
        BarcodeData.IsVariable = 1;
        PaddedValue = true;
        if (int(encoded.size()) < Var->Length) encoded.resize(size_t(Var->Length), '?');
        r = process(encoded);
    }
    EngineRefusal = RefusalTextId(r, BarcodeData.BarID, encoded);
    // Every value is refused for a setting the barcode is never printed with: name it.
    UnmadeSetting = r == BS_BAD_DATA && module ? module->GetBarcodeProperty(&BarcodeData, UnmadeSettingProperty) : "";
    if (!UnmadeSetting.empty()) EngineRefusal = TextUnmadeSetting;
    if (EngineRefusal != 0) throw TXOwl(EngineRefusal, UnmadeSetting);
    const bool resized = LastLayoutRect.right != -1 && LastLayoutRect.bottom != -1 &&
                         Rect.Size() != LastLayoutRect.Size();
    if (DeskTop().StandardChecking && resized && module) {
        TBarcodeLimits limits;
        const int k = module->BarcodeStandard(&printer, &BarcodeData, Contents.c_str(), int(Contents.size()), &limits);
        if (k != 0) {
            const int unit = Label->Settings.LabelDimensions;
            const std::string unitName = LoadResString(TextUnitNames + unit);
            auto length = [&](int32_t value, bool xAxis) {
                const TUnit u(unit, value, xAxis ? printer.ResolutionX : printer.ResolutionY);
                return platform::FormatFixed(u.value, 2);
            };
            const std::string text =
                k == 1 ? FormatText(LoadResString(TextTooSmall),
                                    {length(limits.MinX, true), unitName, length(limits.MinY, false), unitName})
                       : FormatText(LoadResString(TextTooLarge),
                                    {length(limits.MaxX, true), unitName, length(limits.MaxY, false), unitName});
            ErrorStack().SetMessage(text);
            Label->Questions().Ask(*Label, MessageStandard);
        }
    }
    SetSizeAtAnchor(TSize(size[0], size[1]));
    QuietZoneDots = EngineQuietZone();
    LastLayoutRect = Rect;
    ResizeData.AxisUnit = 2;
    ResizeData.AxesFollowRotation = true;
    HandleMask = BarcodeData.HandleMask;
}

void TBarcode::UpdateForPrinter() {
    if (Contents.empty()) return;
    try {
        UpdateContents();
    } catch (const TXOwl&) {
        // The object keeps its last layout; the print check reports the data.
    }
    ChooseSizeSteps();
    NeedsLayout = false;
}

void TBarcode::ChooseSizeSteps() {
    if (Label) {
        ResizeData.SizeX.Recompute(ResizeData.AxisX, ResizeData.AxisUnit, Label->GetPrinterScale());
        ResizeData.SizeY.Recompute(ResizeData.AxisY, ResizeData.AxisUnit, Label->GetPrinterScale());
    }
    const bool turned = GetQuarterTurns() % 2 == 1;
    auto choose = [](TWAxisData& axis, const TAxisData& raw, int32_t extent) {
        if (raw.MultipleCount <= 0 || axis.StepCount() == 0) {
            axis.Current = extent;
            return;
        }
        int i = 0;
        while (i < axis.StepCount() - 1 && axis.Steps[size_t(i)] < extent) ++i;
        axis.Current = i;
    };
    choose(ResizeData.SizeX, ResizeData.AxisX, turned ? GetHeight() : GetWidth());
    choose(ResizeData.SizeY, ResizeData.AxisY, turned ? GetWidth() : GetHeight());
}

bool TBarcode::IsUnsupportedByPrinter() {
    // A fixed symbol whose data the engine refused cannot print; the engine says why.
    if (!Var && EngineRefusal != 0) {
        StatusText = LoadResString(EngineRefusal) + (UnmadeSetting.empty() ? "" : " " + UnmadeSetting);
        return true;
    }
    switch (BoxFit) {
    case TBoxFit::Within: return false;
    case TBoxFit::WithinOnlyNarrowed: {
        const int floorDots = FloorDots(Box ? Box->OwnModule : 0), resolution = AlongResolution();
        const double floorMillimetres = resolution > 0 ? floorDots * 25.4 / resolution : 0;
        StatusText = FormatText(LoadResString(TextNarrowedInBox), {platform::FormatFixed(floorMillimetres, 2)});
        return true;
    }
    case TBoxFit::Passing: StatusText = LoadResString(TextOutgrowsBox); return true;
    }
    return false;
}

void TBarcode::AdjustToLabel() {
    TObject::AdjustToLabel();
    if (PendingTemplate) TakeTemplatePlace();
    if (Box)
        LayOutInBox();
    else
        FitTo(Rect.Size(), ModuleDots());
}

void TBarcode::TakeTemplatePlace() {
    const std::unique_ptr<TTemplateLayout> layout = std::move(PendingTemplate);
    Rect = layout->Box;
    GivenAsPlace = !IsPositive(layout->Box.Size());
    if (GivenAsPlace) return;
    Box = std::make_unique<TBox>();
    Box->Size = layout->Box.Size();
    Box->Given = std::move(layout->Given);
    Box->EnginePart = std::move(layout->EnginePart);
    Box->OwnModule = ModuleDots();
    Box->FontHeight = layout->FontHeight;
}

void TBarcode::LayOutInBox() {
    BoxFit = FitTo(Box->Size, Box->OwnModule);
    TBSModule* module = GetBarcodeModule();
    if (Contents.empty() || Box->Given.empty() || !Box->EnginePart || !module) return;
    // The settings the template gives stand over the fit: a module size it asks for is
    // the one printed.
    const std::unique_ptr<TProfileIO> fitted = TProfileIO::Follow(*Box->EnginePart);
    module->Save(fitted.get(), &BarcodeData, 0);
    TProfileIO::TKeyValues settings = fitted->GetWritten();
    for (const auto& [key, value] : Box->Given) settings[key] = value;
    const std::unique_ptr<TProfileIO> asked = TProfileIO::Follow(*Box->EnginePart);
    asked->SetMissingKeyValues(&settings);
    module->Load(asked.get(), &BarcodeData, 0);
    LastLayoutRect = NoLayout;
    UpdateContents();
    ChooseSizeSteps();
    BoxFit = FitsWithin(Box->Size) ? TBoxFit::Within : TBoxFit::Passing;
}

TRect TBarcode::GetDesignedExtent() {
    if (Box) return AnchoredRect(GetAnchorPosition(), Box->Size);
    if (!Var) return GetPrintedExtent();
    // Laid out from its place for what a save writes: its Contents, none where its file
    // gave none. What it shows of its variable is no design.
    TBarcode design(*this);
    if (ShowsOnlyItsVariable()) design.Contents.clear();
    // A sample prints as the value it stands for. The Contents of a symbol the program
    // feeds (a function, a clock) stand for no value: they lie as the designer shows them,
    // the variable's stand-in, whatever a print run made of the record.
    if (Var->IsComputed())
        design.BarcodeData.IsVariable = 1;
    else
        design.Var = nullptr;
    // Nothing to lay out: its design is what a save writes, the place its file gave (a
    // point; its Rect holds the bars of the value it shows now) or the rectangle it holds.
    const TRect place(GetAnchorPosition(), TSize(0, 0));
    if (design.Contents.empty()) return GivenAsPlace || ShowsOnlyItsVariable() ? place : Rect;
    design.LastLayoutRect = NoLayout;
    try {
        design.UpdateContents();
    } catch (const TXOwl&) {
        return place;
    }
    return design.GetPrintedExtent();
}

bool TBarcode::ShowsOnlyItsVariable() const { return ContentsLeftOut && Var; }

int TBarcode::ModuleDots() {
    TBSModule* module = GetBarcodeModule();
    return module ? std::atoi(module->GetBarcodeProperty(&BarcodeData, ModuleWidthProperty).c_str()) : 0;
}

TSize TBarcode::EngineQuietZone() {
    TBSModule* module = GetBarcodeModule();
    TSize zone;
    if (!module) return zone;
    // "cx cy", or nothing for a symbol without a zone; read once per printed value, so
    // without a stream.
    const std::string text = module->GetBarcodeProperty(&BarcodeData, QuietZoneProperty);
    const char* end = text.data() + text.size();
    const auto [afterX, x] = std::from_chars(text.data(), end, zone.cx);
    if (x == std::errc() && afterX != end) std::from_chars(afterX + 1, end, zone.cy);
    return zone;
}

TRect TBarcode::WithQuietZone(const TRect& bars) const {
    if (!Label || (QuietZoneDots.cx <= 0 && QuietZoneDots.cy <= 0)) return bars;
    const TDeviceScale& printer = Label->GetPrinterScale();
    const bool horizontal = GetQuarterTurns() % 2 == 0;
    // Rounded up: the zone is never narrower than its dots.
    const auto labelUnits = [](int dots, int resolution) {
        return resolution > 0 ? int32_t((int64_t(dots) * 2540 + resolution - 1) / resolution) : 0;
    };
    return bars.InflatedBy(labelUnits(horizontal ? QuietZoneDots.cx : QuietZoneDots.cy, printer.ResolutionX),
                           labelUnits(horizontal ? QuietZoneDots.cy : QuietZoneDots.cx, printer.ResolutionY));
}

int TBarcode::AlongResolution() const {
    if (!Label) return 0;
    const TDeviceScale& printer = Label->GetPrinterScale();
    return GetQuarterTurns() % 2 == 0 ? printer.ResolutionX : printer.ResolutionY;
}

bool TBarcode::FitsWithin(TSize box) const {
    if (!Label) return true;
    const TDeviceScale& printer = Label->GetPrinterScale();
    return GetWidth() <= box.cx + DotSlack(printer.ResolutionX) &&
           GetHeight() <= box.cy + DotSlack(printer.ResolutionY);
}

int TBarcode::FloorDots(int ownModule) const {
    const int readable = DotsFor(NarrowestReadableModule, AlongResolution());
    return std::max(1, ownModule > 0 ? std::min(readable, ownModule) : readable);
}

void TBarcode::TakeModule(int dots, TSize box, bool keepsRatio) {
    const int now = ModuleDots();
    TBSModule* module = GetBarcodeModule();
    if (!module || now <= 0 || dots == now) return;
    const bool horizontal = GetQuarterTurns() % 2 == 0;
    const auto along = [&] { return horizontal ? GetWidth() : GetHeight(); };
    const auto across = [&] { return horizontal ? GetHeight() : GetWidth(); };
    const auto ask = [&](int32_t alongSize, int32_t acrossSize) {
        TSize trial;
        (horizontal ? trial.cx : trial.cy) = alongSize;
        (horizontal ? trial.cy : trial.cx) = acrossSize;
        module->ResizeBarcode(&Label->GetPrinterScale(), &BarcodeData, &trial, 0);
        LastLayoutRect = NoLayout;
        UpdateContents();
    };
    // The engine scales the module by the size asked over the size it has.
    const auto scaled = [&](int32_t extent) { return int32_t(int64_t(extent) * dots / now); };
    const int32_t alongAsked = scaled(along()), acrossBefore = across();
    const int32_t room = horizontal ? box.cy : box.cx;
    // A square symbol's other side goes with its module.
    if (keepsRatio) {
        ask(alongAsked, scaled(acrossBefore));
        return;
    }
    TBarcodeData before;
    AssignBarcodeData(before, BarcodeData);
    const TRect beforeRect = Rect;
    // Across, the box's room. The engine sizes bars for the text under them at the module
    // they had: asked again at the module taken, they take the room.
    ask(alongAsked, room);
    if (across() < room) ask(along(), room);
    const TDeviceScale& printer = Label->GetPrinterScale();
    if (across() <= room + DotSlack(horizontal ? printer.ResolutionY : printer.ResolutionX) || acrossBefore <= room)
        return;
    // A module's height rounded to the nearest passes the box: one that passed it shrinks
    // with the module.
    AssignBarcodeData(BarcodeData, before);
    Rect = beforeRect;
    ask(alongAsked, std::min(room, scaled(acrossBefore)));
}

TBarcode::TBoxFit TBarcode::NarrowToFit(TSize box, int floorDots) {
    const int now = ModuleDots();
    TBSModule* module = GetBarcodeModule();
    // A symbol of one fixed size (MaxiCode, the postal codes) is as the engine made it.
    if (now <= 0 || !module) return FitsWithin(box) ? TBoxFit::Within : TBoxFit::Passing;
    if (FitsWithin(box) && now >= floorDots) return TBoxFit::Within;
    const bool keepsRatio = KeepsItsSidesRatio(*module, Label->GetPrinterScale(), BarcodeData.BarID);
    const bool horizontal = GetQuarterTurns() % 2 == 0;
    // The widest module the room along the bars (and across, for a square symbol) allows.
    const auto allowed = [&](int32_t extent, int32_t room) {
        return int(std::min<int64_t>(now - 1, int64_t(now) * room / std::max(extent, 1)));
    };
    const int32_t along = horizontal ? GetWidth() : GetHeight(), alongRoom = horizontal ? box.cx : box.cy;
    // Along its bars the symbol keeps at least the module with which it fits there.
    const int alongFit = along <= alongRoom ? now : std::max(1, allowed(along, alongRoom));
    int widest = FitsWithin(box) ? floorDots : allowed(along, alongRoom);
    if (keepsRatio && !FitsWithin(box))
        widest = std::min(widest, allowed(horizontal ? GetHeight() : GetWidth(), horizontal ? box.cy : box.cx));
    for (int dots = std::max(widest, floorDots); dots >= floorDots; --dots) {
        TakeModule(dots, box, keepsRatio);
        if (FitsWithin(box)) return TBoxFit::Within;
    }
    // No readable module fits: the symbol keeps the modules the box gives it along its bars.
    TakeModule(alongFit, box, keepsRatio);
    return FitsWithin(box) ? TBoxFit::WithinOnlyNarrowed : TBoxFit::Passing;
}

TBarcode::TBoxFit TBarcode::FitTo(TSize s, int ownModule) {
    if (!Label) return TBoxFit::Within;
    LastLayoutRect = NoLayout;
    // A symbol not encoded yet, or a size not given, is nothing to fit: fitted, the bars
    // would shrink to the smallest module. The contents are encoded all the same.
    if (Contents.empty() || !IsPositive(s)) {
        UpdateContents();
        return TBoxFit::Within;
    }
    TBSModule* module = GetBarcodeModule();
    TDeviceScale& printer = Label->GetPrinterScale();
    for (int pass = 0; pass < 2; ++pass) {
        LastLayoutRect = NoLayout;
        UpdateContents();
        if (module) module->ResizeBarcode(&printer, &BarcodeData, &s, 0);
    }
    // A symbol that keeps the ratio of its sides (a square one) is sized along its
    // bars' direction: where it then passes the box's other side, it is fitted to that.
    const bool horizontal = GetQuarterTurns() % 2 == 0;
    LastLayoutRect = NoLayout;
    UpdateContents();
    const int32_t across = horizontal ? GetHeight() : GetWidth();
    const int32_t room = horizontal ? s.cy : s.cx;
    const int32_t slack = DotSlack(horizontal ? printer.ResolutionY : printer.ResolutionX);
    if (across > room + slack && module && KeepsItsSidesRatio(*module, printer, BarcodeData.BarID)) {
        TSize square = s;
        int32_t& along = horizontal ? square.cx : square.cy;
        along = int32_t(int64_t(along) * room / across);
        module->ResizeBarcode(&printer, &BarcodeData, &square, 0);
        LastLayoutRect = NoLayout;
        UpdateContents();
    }
    // The engine rounds the module to the nearest: one that passes the box goes narrower.
    const TBoxFit fit = NarrowToFit(s, FloorDots(ownModule));
    ChooseSizeSteps();
    return fit;
}

void TBarcode::Draw(TDC& dc, const TRect& clip) {
    if (!Label || Contents.empty()) return;
    if (Label->OwnDriverPage && BarcodeData.PrnDoIt && !BarcodeData.ForceGraphicsPrint) return;
    BarcodeData.SetBarColor(GetDrawColor());
    const std::string text = PaintedText();
    if (SelectState < 2)
        if (TBSModule* module = GetBarcodeModule()) {
            const TPoint offset = Label->GetScrollOffset();
            module->Paint(&Label->GetCurrentScale(), &dc, &Rect, &offset, &BarcodeData, text.c_str(), int(text.size()), 0);
        }
    BarcodeData.SetBarColor(Color);
    TObject::Draw(dc, clip);
}

void TBarcode::ReadOldLayout(TIO& io) {
    ULong32 version;
    io.Read(version);
    BarcodeData.Version = version;
    int barId = 0;
    io.Read(barId);
    BarcodeData.BarID = barId;
    std::string name;
    io.Read(name);
    BarcodeData.SetBarcodeName(name);
    BarcodeData.Orientation = uint8_t(Rotation);
    BarcodeData.HandleMask = HandleMask;
    BarcodeData.RotateFlag = RotateFlag;
    BarcodeData.SetBarColor(Color);
    bool flag = false;
    io.Read(flag);
    BarcodeData.IsMultiline = flag;
    io.Read(flag);
    BarcodeData.IsFixedLenght = flag;
    io.Read(flag);
    BarcodeData.IsVariable = flag;
    int length = 0, human = 0;
    io.Read(length);
    io.Read(human);
    BarcodeData.nDataLen = length;
    BarcodeData.nHumanPos = human;
    ULong32 count;
    io.Read(count);
    if (count > MaxOldBlock) throw TXOwl(10003, "barcode data of " + std::to_string(count.value) + " bytes");
    std::vector<uint8_t> bytes(2);
    while (bytes.size() - 2 < count) {
        const size_t part = std::min<size_t>(OldBlockChunk, count - (bytes.size() - 2));
        const size_t at = bytes.size();
        bytes.resize(at + part);
        io.Read(static_cast<void*>(bytes.data() + at), int(part));
    }
    BarcodeData.FreeSymbologyBlock();
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (void* to = GlobalLock(block)) {
        std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(to));
        GlobalUnlock(block);
        BarcodeData.SymbologyBlock = block;
    } else if (block) {
        GlobalFree(block);
    }
}

void TBarcode::KeepTemplateLayout(const TProfileIO& io, std::unique_ptr<TProfileIO> enginePart) {
    auto layout = std::make_unique<TTemplateLayout>();
    layout->Box = Rect;
    layout->FontHeight = BarcodeData.Font.lfHeight;
    if (TBSModule* module = GetBarcodeModule(); module && enginePart) {
        // The keys of the engine's part, as a save of the record names them.
        const std::unique_ptr<TProfileIO> keys = TProfileIO::Follow(*enginePart);
        module->Save(keys.get(), &BarcodeData, 0);
        for (const auto& entry : keys->GetWritten())
            if (std::optional<std::string> value = io.FileValue(entry.first)) layout->Given[entry.first] = *value;
    }
    layout->EnginePart = std::move(enginePart);
    PendingTemplate = std::move(layout);
}

std::unique_ptr<TProfileIO> TBarcode::SymbologyDefaults(const TProfileIO& file) {
    TBSModule* module = GetBarcodeModule();
    if (!module || !Label) return nullptr;
    const int typeId = GetPrivateProfileInt(file.GetSection().c_str(), "BarID", 0, file.GetFileName().c_str());
    TBarcodeData defaults;
    if (module->TypeDefaults(&Label->GetPrinterScale(), &defaults, typeId) != BS_OK || defaults.BarID != typeId)
        return nullptr;
    std::unique_ptr<TProfileIO> keys = TProfileIO::Follow(file);
    WriteBarcodeData(defaults, *keys, Label->GetVersion() > 9);
    module->Save(keys.get(), &defaults, 0);
    return keys;
}

void TBarcode::Read(TIO& io, bool defaultsOnly) {
    TObject::Read(io, defaultsOnly);
    const int v = Label ? Label->GetVersion() : TLabel::CurrentVersion;
    if (!defaultsOnly) io.Read(Contents);
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    std::unique_ptr<TProfileIO> enginePart;
    if (v > 6 || profile) {
        // A template may leave out any key of the record and of the engine's part: each
        // reads as its symbology gives it to a new barcode.
        const std::unique_ptr<TProfileIO> defaults = profile ? SymbologyDefaults(*profile) : nullptr;
        {
            const TMissingKeyScope missing(io, defaults ? &defaults->GetWritten() : nullptr);
            ReadBarcodeData(BarcodeData, io, v > 9);
            if (profile) enginePart = TProfileIO::Follow(*profile);
            if (TBSModule* module = GetBarcodeModule()) module->Load(&io, &BarcodeData, 0);
        }
        BarcodeData.Orientation = uint8_t(Rotation);
        HandleMask = BarcodeData.HandleMask;
        RotateFlag = BarcodeData.RotateFlag;
        BarcodeData.SetBarColor(Color);
    } else {
        ReadOldLayout(io);
    }
    // The binary form keeps the symbol's own size; a template's is laid out once its
    // printer is bound, at the printer's resolution.
    PendingTemplate.reset();
    if (profile && !defaultsOnly) KeepTemplateLayout(*profile, std::move(enginePart));
    LastLayoutRect = NoLayout;
}

void TBarcode::Write(TIO& io, bool defaultsOnly) {
    // A template keeps the rectangle it gave: before its printer laid the object out, and
    // the box every value is fitted to once it did, whatever value it was last fitted for;
    // a place it gave stays a place, a rectangle of no size at the anchor point.
    std::optional<TRectStandIn> given;
    const bool textForm = dynamic_cast<TProfileIO*>(&io) != nullptr;
    if (PendingTemplate && !defaultsOnly)
        given.emplace(Rect, PendingTemplate->Box);
    else if (Box && !defaultsOnly && textForm)
        given.emplace(Rect, AnchoredRect(GetAnchorPosition(), Box->Size));
    else if (!defaultsOnly && ((GivenAsPlace && textForm) || (ShowsOnlyItsVariable() && !Box)))
        given.emplace(Rect, TRect(GetAnchorPosition(), TSize(0, 0)));
    TObject::Write(io, defaultsOnly);
    given.reset();
    const int v = Label ? Label->GetVersion() : TLabel::CurrentVersion;
    if (!defaultsOnly && ShowsOnlyItsVariable())
        WriteContentsLeftOut(io);
    else if (!defaultsOnly)
        io.Write(Contents);
    if (Box && !defaultsOnly && textForm && BarcodeData.AutoScale) {
        TBarcodeData written = BarcodeData;
        written.Font.lfHeight = Box->FontHeight;
        WriteBarcodeData(written, io, v > 9);
    } else {
        WriteBarcodeData(BarcodeData, io, v > 9);
    }
    if (TBSModule* module = GetBarcodeModule()) {
        // A box's symbol is fitted to the box again when the template is read: of the
        // engine's settings only those the template gave stand over the fit, and only those
        // are written.
        const TProfileIO::TKeyValues* given = nullptr;
        if (textForm && !defaultsOnly && PendingTemplate && IsPositive(PendingTemplate->Box.Size()))
            given = &PendingTemplate->Given;
        else if (textForm && !defaultsOnly && Box)
            given = &Box->Given;
        const TWrittenKeysScope givenOnly(io, given);
        module->Save(&io, &BarcodeData, 0);
    }
}

bool TBarcode::CheckForPrint(TVar* var, bool withValue) {
    if (!TObject::CheckForPrint(var, withValue)) return false;
    if (!var) return true;
    if (BarcodeData.BarID == Ean128 && !var->IsEan128Data()) {
        ErrorStack().PushNumber(TextNoAppIds);
        return false;
    }
    // A computed value is judged by what it prints, which the engine takes or refuses
    // naming it; only a value from outside is held to its variable's Length.
    if (var->IsComputed()) return !var->StrictChecking || !var->Multiline || BarcodeData.IsMultiline;
    const int full = var->GetFullLength();
    if (BarcodeData.IsFixedLenght && full < BarcodeData.nDataLen) {
        ErrorStack().SetMessage(FormatText(LoadResString(TextFixedLengthShort), {BarcodeData.nDataLen, full}));
        return false;
    }
    if (BarcodeData.BarID == Code128C && full % 2 == 1) {
        ErrorStack().PushNumber(TextOddLength);
        return false;
    }
    if (!var->StrictChecking) return true;
    if (var->Multiline && !BarcodeData.IsMultiline) return false;
    if (!BarcodeData.IsFixedLenght) return BarcodeData.nDataLen >= full || BarcodeData.nDataLen <= 0;
    return var->IsPadded() && full == BarcodeData.nDataLen;
}

std::string TBarcode::PrinterStoreContents(const std::string& value) const {
    char tail[64];
    const int format = BarcodeData.FormatId >= 1000 ? 0 : BarcodeData.FormatId;
    std::snprintf(tail, sizeof tail, "BAR%03d%03d%c%03d%c%c", int(BarcodeData.BarID), format,
                  BarcodeData.IsFixedLenght ? '1' : '0', int(BarcodeData.nDataLen),
                  BarcodeData.HasCheckDigit ? '1' : '0', BarcodeData.CheckDigitComputed ? '1' : '0');
    std::string contents = value + tail;
    // Only the characters 3 to 5 the value really has count; a shorter value gives 0.
    const std::string digits = value.size() > 3 ? value.substr(3, 3) : std::string();
    char number[16];
    std::snprintf(number, sizeof number, "%03d", std::atoi(digits.c_str()) + 15);
    contents.replace(3, 3, std::string(number).substr(0, 3));
    return contents;
}

int TBarcode::SetValue(const std::string& value, int record, int slot) {
    const bool cached = record >= 0 && slot >= 0 && size_t(slot) < RecordValues.size() &&
                        size_t(slot) < RecordNumbers.size() && Label && Label->GetProduction();
    if (cached) {
        std::string& stored = RecordValues[size_t(slot)];
        if (RecordNumbers[size_t(slot)] == record) {
            if (value != stored)
                stored = value;
            else if (value == Contents)
                return 1;
        } else {
            RecordNumbers[size_t(slot)] = record;
            ValueChanged = value != stored;
            stored = value;
            if (!ValueChanged && value == Contents) return 1;
        }
    } else {
        ValueChanged = true;
    }
    if (IsLabelStoringMode() && Var && Var->InputType != TVar::FunctionResult) {
        Contents = PrinterStoreContents(value);
        try {
            UpdateContents();
        } catch (const TXOwl&) {
            // The printer encodes the reference itself.
        }
        return 1;
    }
    if (Format && !Format->IsTextAllowed(value, nullptr) && (!Var || (Label && Label->GetProduction()))) return 0;
    const std::string old = Contents;
    // In a print run each value is laid out from the symbol as designed, never from the
    // value before it.
    if (RunLayout && Label && Label->GetProduction()) {
        AssignBarcodeData(BarcodeData, RunLayout->Data);
        BarcodeData.IsVariable = 0;
        Rect = RunLayout->Rect;
        LastLayoutRect = NoLayout;
    }
    Contents = value;
    try {
        if (Box)
            LayOutInBox();
        else
            UpdateContents();
    } catch (const TXOwl& failure) {
        ErrorStack().PushNumber(failure.TextId());
        // Refused for a setting: the value is not at fault.
        ErrorStack().SetMessage(failure.TextId() == TextUnmadeSetting
                                    ? failure.Detail()
                                    : FormatText(LoadResString(TextValueRefused), {value}));
        Contents = old;
        return 0;
    }
    return 1;
}

bool TBarcode::IsPrinterElement() {
    if (!Label || !Label->GetVisor().IsDriverPresent() || !BarcodeData.PrnDoIt) return false;
    const int v = Label->GetVisor().GetDriverWords().Words[0];
    if (v == 0 || (BarcodeData.nHumanPos != 0 && v > 1)) return false;
    return BarcodeData.PrintsNatively != 0;
}

int TBarcode::MakePrinterElement(TDC& printer, const TRect& deviceRect) {
    if (!Label || Contents.empty()) return 0;
    TSVisor& visor = Label->GetVisor();
    if (BarcodeData.PrnDoIt && !BarcodeData.ForceGraphicsPrint) {
        HGLOBAL block = BarcodeData.NativeBlock;
        const size_t size = GlobalSize(block);
        if (void* bytes = GlobalLock(block)) {
            int32_t answer = 0;
            visor.DriverEscape(SubCodePrinterBarcode, int(size), bytes, &answer);
            GlobalUnlock(block);
        }
    } else if (visor.GetDriverVersion() > 2) {
        SendAsBitmap(printer, deviceRect);
    } else {
        Draw(printer, deviceRect);
    }
    return 0;
}
