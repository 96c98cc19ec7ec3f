#include "TObject.h"

#include <algorithm>
#include <cstdlib>
#include <QImage>
#include <cstring>
#include <unordered_set>

#include "TLabel.h"
#include "TLabelView.h"
#include "driver_bitmap.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "printing/TSVisor.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "label_modes.h"
#include "selection_frame.h"
#include "stream_forms.h"
#include "variables/TFormat.h"
#include "variables/TVar.h"
#include "variables/modes.h"

namespace {

// Base texts of the default names.
constexpr int TextTextName = 7611, TextBoxName = 7612, TextPictureName = 7613, TextBarcodeName = 7614,
              TextLineName = 7615, TextInverseName = 7616, TextOleName = 7617, TextParagraphName = 7619;
// Status suffixes of a description.
constexpr int TextInvalid = 7576, TextNotPrinted = 7577;
// Print checks.
constexpr int TextPrinterClockRefused = 15021, TextFormatNotSubset = 15010, TextValueRefused = 15011;

constexpr int ReservedHeadBytes = 64;

// The turn tables of the nine anchor codes.
constexpr int Clockwise[9] = {2, 5, 8, 1, 4, 7, 0, 3, 6};
constexpr int CounterClockwise[9] = {6, 3, 0, 7, 4, 1, 8, 5, 2};

int ValidAnchor(int code) { return code >= 0 && code <= 8 ? code : 0; }

int Turned(const int (&table)[9], int code, int turns) {
    code = ValidAnchor(code);
    for (int i = 0; i < turns; ++i) code = table[code];
    return code;
}

// Sign of `v` given to `magnitude`, negative when `v` <= 0.
int64_t WithSignOf(int64_t magnitude, int64_t v) { return v > 0 ? magnitude : -magnitude; }

// One axis of SnapToSizeSteps: the index the size snaps to.
int NearestStep(const TWAxisData& axis, int32_t size) {
    const int count = axis.StepCount();
    int i = 0;
    while (i < count && axis.Steps[size_t(i)] <= size) ++i;
    if (i == count) return count - 1;
    if (i > 0 && int64_t(size) - axis.Steps[size_t(i - 1)] < int64_t(axis.Steps[size_t(i)]) - size) return i - 1;
    return i;
}

int32_t Clamped(int32_t size, const TWAxisData& axis) {
    size = std::max(size, axis.MinSize);
    if (axis.MaxSize != 0) size = std::min(size, axis.MaxSize);
    return size;
}

}  // namespace

TObject::TObject(TLabel* label, int32_t id) : ID(id), ResizeData(label), Label(label) { initDefaults(); }

TObject::TObject(TLabel* label, int32_t id, int x, int y, int width, int height)
    : ID(id), Rect(x, y, x + width, y + height), ResizeData(label), Label(label) {
    initDefaults();
    UnitsStale = true;
}

TObject::TObject(const TObject& other)
    : ID(other.ID),
      Name(other.Name),
      bCustomName(other.bCustomName),
      Kind(other.Kind),
      Status(other.Status),
      Rect(other.Rect),
      UX(other.UX),
      UY(other.UY),
      UW(other.UW),
      UH(other.UH),
      Color(other.Color),
      SelectState(other.SelectState),
      ResizeData(other.ResizeData),
      HandleMask(other.HandleMask),
      ActiveHandle(other.ActiveHandle),
      RotateFlag(other.RotateFlag),
      Rotation(other.Rotation),
      TargetRotation(other.TargetRotation),
      StartRect(other.StartRect),
      LockedPosition(other.LockedPosition),
      nAnchorPoint(other.nAnchorPoint),
      AnchorElementID(other.AnchorElementID),
      Var(other.Var),
      AuxVar(other.AuxVar),
      VarID(other.VarID),
      ContentsLeftOut(other.ContentsLeftOut),
      KeptDesign(other.KeptDesign),
      Format(other.Format),
      FormatID(other.FormatID),
      NeedsLayout(other.NeedsLayout),
      ZOrder(other.ZOrder),
      nPage(other.nPage),
      TagFont(other.TagFont),
      Label(other.Label),
      PrintFlag(other.PrintFlag) {
    std::copy(std::begin(other.PrintWords), std::end(other.PrintWords), PrintWords);
}

TObject::~TObject() = default;

void TObject::initDefaults() {
    Format = Label ? Label->FindFormat(0) : nullptr;
    nPage = Label ? Label->Settings.CurrentPage : 1;
    TagFont.lfHeight = 15;
    TagFont.lfWeight = FW_NORMAL;
    TagFont.lfCharSet = DEFAULT_CHARSET;
    TagFont.lfOutPrecision = OUT_TT_PRECIS;
    TagFont.lfClipPrecision = 32;
    TagFont.lfQuality = DRAFT_QUALITY;
    TagFont.lfPitchAndFamily = VARIABLE_PITCH;
    std::strcpy(TagFont.lfFaceName, "Arial");
}

bool TObject::operator<(const TObject& other) const {
    const int64_t area = int64_t(Rect.Width()) * Rect.Height();
    const int64_t otherArea = int64_t(other.Rect.Width()) * other.Rect.Height();
    if (area != otherArea) return area < otherArea;
    return ID < other.ID;
}

TObject* TObject::Clone() const { return new TObject(*this); }

int TObject::DefaultNameTextId(uint32_t kind) {
    switch (kind) {
    case KindText: return TextTextName;
    case KindBox: return TextBoxName;
    case KindBarcode: return TextBarcodeName;
    case KindLine: return TextLineName;
    case KindInverse: return TextInverseName;
    case KindOle: return TextOleName;
    case KindParagraph: return TextParagraphName;
    default: return kind > KindBase && kind <= KindParagraph ? TextPictureName : 0;
    }
}

void TObject::SetName(const char* name) {
    if (!Label) return;
    // The names are gathered once: a label of many objects of one kind tries many candidates.
    std::unordered_set<std::string> taken;
    for (const TObject* object : Label->GetObjects())
        if (object != this) taken.insert(object->Name);
    Name = ChooseName(name, Kind, [&taken](const std::string& candidate) { return taken.count(candidate) > 0; });
}

std::string TObject::ChooseName(const char* name, uint32_t kind, const std::function<bool(const std::string&)>& taken,
                                int firstNumber) {
    std::string base;
    if (name) {
        if (!taken(name)) return name;
        base = name;
    } else if (const int id = DefaultNameTextId(kind)) {
        base = LoadResString(id);
    }
    for (int n = firstNumber;; ++n) {
        std::string candidate = base + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

int TObject::PrinterResolution(bool xAxis) const {
    if (!Label) return 0;
    const TDeviceScale& scale = Label->GetPrinterScale();
    return xAxis ? scale.ResolutionX : scale.ResolutionY;
}

void TObject::SetupUnits() {
    const int unit = Label ? Label->GetUnit() : 0;
    const TPoint anchor = GetAnchorPosition();
    UX.Setup(unit, anchor.x, PrinterResolution(true));
    UY.Setup(unit, anchor.y, PrinterResolution(false));
    UW.Setup(unit, GetWidth(), PrinterResolution(true));
    UH.Setup(unit, GetHeight(), PrinterResolution(false));
    UnitsStale = false;
}

void TObject::ConvertUnits(int unit) {
    for (TUnit* u : {&UX, &UY, &UW, &UH}) u->ConvertTo(unit);
}

void TObject::SetUnitResolution() {
    UX.resolution = UW.resolution = PrinterResolution(true);
    UY.resolution = UH.resolution = PrinterResolution(false);
}

void TObject::ChangeResolution() {
    UX.ChangeRes(PrinterResolution(true));
    UW.ChangeRes(PrinterResolution(true));
    UY.ChangeRes(PrinterResolution(false));
    UH.ChangeRes(PrinterResolution(false));
}

void TObject::KeepUnits(const TObject& stored) {
    UX = stored.UX;
    UY = stored.UY;
    UW = stored.UW;
    UH = stored.UH;
    UnitsStale = stored.UnitsStale;
}

void TObject::AdjustToLabel() {
    if (Label && nPage > Label->Settings.nPages) nPage = 1;
}

void TObject::Invalidate() {
    if (Label && Label->GetWindow()) Label->GetWindow()->InvalidateObject(this);
}

TRect TObject::GetWindowRect() const {
    if (!Label) return Rect;
    const TRect device = Label->GetScreenScale().LabelToDeviceRect(Rect.left, Rect.top, Rect.right, Rect.bottom);
    const TPoint offset = Label->GetScrollOffset();
    return device.OffsetBy(-offset.x, -offset.y);
}

void TObject::Draw(TDC& dc, const TRect&) {
    if (!Label || (Label->IsPrinterScale() && SelectState != 4)) return;
    const TRect window = GetWindowRect().InflatedBy(1, 1);
    const int rop = dc.GetROP2();
    if (SelectState == 2) DrawSelectionFrame(dc, window, DragFrameFlags, 255);
    if (SelectState == 3) DrawSelectionFrame(dc, window, HandleFrameFlags, HandleMask);
    dc.SetROP2(rop);
    if (!Var || SelectState > 1 || Label->GetProduction() || Label->IsPrinterScale()) return;
    const bool named = DeskTop().ViewVariableNames && !Label->DrawingForExport && Var->InputType != TVar::FunctionOnly;
    if (named || Var->InputType == TVar::DatabaseField) drawVariableTag(dc, GetWindowRect());
}

void TObject::drawVariableTag(TDC& dc, const TRect& window) {
    LOGFONT font = TagFont;
    TSize text;
    const std::string& name = Var->Name;
    for (font.lfHeight = 15;; --font.lfHeight) {
        dc.SelectObject(TFont(font));
        text = dc.GetTextExtent(name);
        if ((text.cx <= window.Width() - 8 && text.cy <= window.Height() - 4) || font.lfHeight <= 2) break;
    }
    TagFont.lfHeight = font.lfHeight;
    if (font.lfHeight > 2) {
        const int cx = (window.left + window.right) / 2, cy = (window.top + window.bottom) / 2;
        const TRect box(cx - (text.cx + 4) / 2, cy - (text.cy + 2) / 2, cx - (text.cx + 4) / 2 + text.cx + 4,
                        cy - (text.cy + 2) / 2 + text.cy + 2);
        dc.FillRect(box, TBrush(TColor::White));
        const TRect round(cx - (text.cx + 2) / 2, cy - (text.cy + 1) / 2, cx - (text.cx + 2) / 2 + text.cx + 2,
                          cy - (text.cy + 1) / 2 + text.cy + 1);
        dc.SelectObject(TPen(TColor(0, 0, 255)));
        dc.SelectObject(TBrush(TColor(255, 255, 0)));
        dc.RoundRect(round, TSize(4, 4));
        const int mode = dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(TColor::Black);
        dc.TextOut(round.left + 3, round.top + 1, name);
        dc.SetBkMode(mode);
        dc.RestorePen();
        dc.RestoreBrush();
    }
    dc.RestoreFont();
}

void TObject::DrawHandles(TDC& dc, const TRect&) {
    if (!IsSelected() || !Label || Label->IsPrinterScale()) return;
    DrawSelectionFrame(dc, GetWindowRect().InflatedBy(1, 1), HandleFrameFlags, HandleMask);
}

void TObject::AppendStatus(std::string& out) const {
    if (Status == 1) out += " / " + LoadResString(TextInvalid) + ": " + StatusText;
    if (Status == 2) out += " / " + LoadResString(TextNotPrinted);
}

void TObject::GetDescription(std::string& out) {
    out += " (" + Name + ")";
    AppendStatus(out);
}

bool TObject::HitTestEdges(const TRect&) { return true; }

void TObject::Select(bool select) { SelectState = select ? 1 : 0; }

int TObject::GetElementCount() { return 1; }

TRect TObject::GetBoundingRect() { return Rect; }

TRect TObject::GetPrintedExtent() { return Rect; }

TRect TObject::GetDesignedExtent() { return GetPrintedExtent(); }

bool TObject::HitTest(const TPoint& point) {
    const int page = Label ? Label->Settings.CurrentPage : 1;
    return Rect.Contains(point) && nPage == page;
}

bool TObject::CanMove(const TPoint&) { return true; }

void TObject::Move(const TPoint& delta) { Rect = StartRect.OffsetBy(delta.x, delta.y); }

void TObject::Resize(TPoint& delta) {
    int64_t dx = delta.x, dy = delta.y;
    const int h = ActiveHandle;
    delta = TPoint();
    const bool proportional = h % 2 == 0 && (ResizeData.KeepAspect || ResizeData.KeepAspectAtCorners) &&
                              ResizeData.SizeX.StepCount() == 0 && ResizeData.SizeY.StepCount() == 0;
    if (proportional) {
        const bool sameSigns = (dx > 0 && dy > 0) || (dx < 0 && dy < 0);
        const bool oppositeSigns = (dx > 0 && dy < 0) || (dx < 0 && dy > 0);
        if (((h == 0 || h == 8) && oppositeSigns) || ((h == 2 || h == 6) && sameSigns)) return;
        if (dx == 0 || dy == 0) return;
        const int64_t w0 = StartRect.Width(), h0 = StartRect.Height();
        if (w0 != 0 && h0 != 0) {
            const int64_t dy2 = WithSignOf(std::llabs(dx * h0 / w0), dy);
            if (std::llabs(dy2) <= std::llabs(dy))
                dy = dy2;
            else
                dx = WithSignOf(std::llabs(dy * w0 / h0), dx);
        }
    }
    TrackRect = StartRect;
    if (h % 3 == 0) TrackRect.left += int32_t(dx);
    if (h % 3 == 2) TrackRect.right += int32_t(dx);
    if (h / 3 == 0) TrackRect.top += int32_t(dy);
    if (h / 3 == 2) TrackRect.bottom += int32_t(dy);
    SnapToSizeSteps();
}

void TObject::SnapToSizeSteps() {
    const int savedAnchor = nAnchorPoint;
    nAnchorPoint = HandleToAnchor(8 - std::clamp(ActiveHandle, 0, 8));
    const TPoint p = GetAnchorPosition();
    int32_t w = TrackRect.Width(), h = TrackRect.Height();
    const bool swapped = ResizeData.AxesFollowRotation && GetQuarterTurns() % 2 == 1;
    if (swapped) ResizeData.SwapAxes();
    TWAxisData& x = ResizeData.SizeX;
    TWAxisData& y = ResizeData.SizeY;
    const int oldX = x.StepCount() ? std::clamp(x.Current, 0, x.StepCount() - 1) : 0;
    const int oldY = y.StepCount() ? std::clamp(y.Current, 0, y.StepCount() - 1) : 0;
    int newX = x.StepCount() ? NearestStep(x, w) : 0;
    int newY = y.StepCount() ? NearestStep(y, h) : 0;
    const bool linked = x.StepCount() && y.StepCount() &&
                        (ResizeData.KeepAspect || (ResizeData.KeepAspectAtCorners && ActiveHandle % 2 == 0));
    if (linked) {
        const int dX = newX - oldX, dY = newY - oldY;
        if ((dX < 0 && dY < 0) || (dX > 0 && dY > 0)) {
            const int m = std::min(std::abs(dX), std::abs(dY));
            newX = oldX + (dX > 0 ? m : -m);
            newY = oldY + (dY > 0 ? m : -m);
        } else {
            newX = oldX;
            newY = oldY;
        }
    }
    if (x.StepCount()) {
        x.Current = newX;
        w = x.Steps[size_t(newX)];
    } else {
        w = Clamped(w, x);
    }
    if (y.StepCount()) {
        y.Current = newY;
        h = y.Steps[size_t(newY)];
    } else {
        h = Clamped(h, y);
    }
    PlaceAtAnchor(p, TSize(w, h));
    nAnchorPoint = savedAnchor;
    if (swapped) ResizeData.SwapAxes();
}

void TObject::Rotate(const TRect& around) {
    TargetRotation = ((TargetRotation + 1) % 4 + 4) % 4;
    const bool savedFollow = ResizeData.AxesFollowRotation;
    ResizeData.AxesFollowRotation = true;
    const TPoint c((around.left + around.right) / 2, (around.top + around.bottom) / 2);
    const TPoint p = GetAnchorPosition();
    const TPoint d(c.x - p.x, c.y - p.y);
    auto exchange = [this] { Rect = TRect(Rect.left, Rect.top, Rect.left + Rect.Height(), Rect.top + Rect.Width()); };
    int turns = 0;
    if (RotateFlag == 255) {
        Rotation = (Rotation + 90) % 360;
        exchange();
        turns = 1;
    } else {
        for (int k = 1;; ++k) {
            const int q = ((Rotation + k) % 4 + 4) % 4;
            if (q == 0 || (RotateFlag >> (q - 1)) & 1) {
                if (k % 2) exchange();
                turns += k;
                Rotation = q;
                k = 0;
            }
            if (q == TargetRotation) break;
        }
    }
    // The anchor point turns counter-clockwise about c once per quarter turn made.
    TPoint turned = p;
    for (int i = 0; i < turns % 4; ++i) {
        const TPoint e(c.x - turned.x, c.y - turned.y);
        turned = TPoint(c.x - e.y, c.y + e.x);
    }
    PlaceAtAnchor(turned, Rect.Size());
    if (d.x != 0 || d.y != 0) UnitsStale = true;
    ResizeData.AxesFollowRotation = savedFollow;
}

bool TObject::IsHorizontal() {
    if (RotateFlag != 255) return GetQuarterTurns() % 2 == 0;
    return Rotation < 45 || (Rotation >= 135 && Rotation <= 224) || Rotation > 314;
}

void TObject::UpdateContents() {}

void TObject::UpdateForPrinter() {
    if (Status != 2) Status = 0;
    if (Label) {
        ResizeData.SizeX.Recompute(ResizeData.AxisX, ResizeData.AxisUnit, Label->GetPrinterScale());
        ResizeData.SizeY.Recompute(ResizeData.AxisY, ResizeData.AxisUnit, Label->GetPrinterScale());
    }
    const bool swapped = ResizeData.AxesFollowRotation && GetQuarterTurns() % 2 == 1;
    auto fixAxis = [this](TWAxisData& axis, int32_t extent) {
        if (axis.StepCount()) return;
        axis.Current = KeepSize ? extent : Clamped(extent, axis);
    };
    fixAxis(ResizeData.SizeX, swapped ? GetHeight() : GetWidth());
    fixAxis(ResizeData.SizeY, swapped ? GetWidth() : GetHeight());
    TSize size = ResizeData.GetCurrentSize();
    if (swapped) size = TSize(size.cy, size.cx);
    SetSizeAtAnchor(size);
    NeedsLayout = false;
}

void TObject::Read(TIO& io, bool defaultsOnly) {
    const int v = Label ? Label->GetVersion() : TLabel::CurrentVersion;
    unsigned int kind = 0;
    io.Read(kind);
    Kind = kind;
    if (!defaultsOnly) {
        if (ReadsField(io, v > 4)) {
            int status = 0;
            io.Read(status);
            Status = status;
        }
        Long32 left, top, right, bottom;
        io.Read(left);
        io.Read(top);
        io.Read(right);
        io.Read(bottom);
        Rect = TRect(left, top, right, bottom);
        // A template may give an object only its place: the far edges it leaves out read
        // as 0, before the near ones. Such an object has no size until it takes its own.
        if (IsProfileStream(io))
            Rect = TRect(Rect.left, Rect.top, std::max(Rect.left, Rect.right), std::max(Rect.top, Rect.bottom));
        // Each of the place and size in the user's unit by its own key; without any, they
        // come from the place and size.
        SetupUnits();
        const int unit = Label ? Label->GetUnit() : 0;
        bool given = false;
        for (TUnit* u : {&UX, &UY, &UW, &UH}) {
            if (!ReadsField(io, v >= 8)) continue;
            u->ReadValue(io);
            u->unit = unit;
            given = true;
        }
        if (given) {
            SetUnitResolution();
            UnitsStale = !(UX.value != 0 && UY.value != 0 && UW.value != 0 && UH.value != 0);
        }
    }
    io.Read(Color);
    int rotation = 0;
    io.Read(rotation);
    Rotation = TargetRotation = rotation;
    // Read as 0, a flag a template leaves out would never let the object turn.
    const auto readFlag = [&] { ReadKeepingClassValue(io, "RotateFlag", RotateFlag); };
    ReadSubStream(io, 9, readFlag, [&] {
        if (Rotation > 3) RotateFlag = 255;
    });
    if (!defaultsOnly && ReadsField(io, v > 2)) {
        int formatId = 0;
        io.Read(formatId);
        FormatID = formatId;
        Format = Label ? Label->FindFormat(FormatID) : nullptr;
    }
    if (!defaultsOnly && ReadsField(io, v > 2)) {
        int varId = 0;
        io.Read(varId);
        VarID = varId;
        Var = Label ? Label->FindVariable(VarID) : nullptr;
        if (!Var && VarID > 9999 && Label) Label->MissingVariableValues = true;
    }
    int zOrder = -1;
    if (ReadsField(io, v >= 16)) io.Read(zOrder);
    // Defaults carry no drawing order (older ones may hold one): a new object goes on top.
    if (!defaultsOnly) ZOrder = zOrder;
    ReadSubStream(io, 2, [&] {
        int page = 1;
        io.Read(page);
        nPage = page;
    }, [&] { nPage = 1; });
    if (nPage < 1 || (Label && nPage > Label->Settings.nPages)) nPage = 1;
    ReadSubStream(io, 7, [&] {
        io.Read(LockedPosition);
        int anchor = 0;
        io.Read(anchor);
        nAnchorPoint = anchor;
        std::string name;
        io.Read(name);
        if (!defaultsOnly) {
            Name = name;
            if (Name.empty()) SetName(nullptr);
        }
        io.Read(bCustomName);
        int anchorElement = -1;
        io.Read(anchorElement);
        AnchorElementID = anchorElement;
        if (!IsProfileStream(io)) {
            uint8_t reserved[ReservedHeadBytes];
            io.Read(static_cast<void*>(reserved), ReservedHeadBytes);
        }
    }, [&] {
        LockedPosition = false;
        nAnchorPoint = 0;
        HeadExtensionMissing = true;
        AnchorElementID = -1;
        bCustomName = false;
        if (Rotation != 0) UnitsStale = true;
    });
}

void TObject::Write(TIO& io, bool defaultsOnly) {
    io.Write(static_cast<unsigned int>(Kind));
    if (!defaultsOnly) {
        io.Write(static_cast<int>(Status));
        for (int32_t edge : {Rect.left, Rect.top, Rect.right, Rect.bottom}) io.Write(Long32(edge));
        for (const TUnit* u : {&UX, &UY, &UW, &UH}) io.Write(u->value);
    }
    io.Write(Color);
    io.Write(static_cast<int>(Rotation));
    WriteSubStream(io, 9, [&] { io.Write(RotateFlag); });
    if (!defaultsOnly) {
        if (Format) {
            FormatID = Format->ID;
            io.Write(static_cast<unsigned int>(FormatID));
        } else {
            io.Write(0);
        }
        io.Write(static_cast<int>(Var ? Var->ID : 0));
    }
    io.Write(static_cast<int>(defaultsOnly ? -1 : ZOrder));
    WriteSubStream(io, 2, [&] { io.Write(static_cast<int>(nPage)); });
    WriteSubStream(io, 7, [&] {
        io.Write(LockedPosition);
        io.Write(static_cast<int>(nAnchorPoint));
        io.Write(Name);
        io.Write(bCustomName);
        io.Write(static_cast<int>(AnchorElementID));
        if (!IsProfileStream(io)) {
            const uint8_t reserved[ReservedHeadBytes] = {};
            io.Write(static_cast<const void*>(reserved), ReservedHeadBytes);
        }
    });
}

TColor TObject::GetDrawColor() {
    if (!Label || (Label->IsPrinterScale() && SelectState != 4)) return Color;
    if (Status == 1) return TColor(255, 0, 0);
    if (Status == 2) return TColor(255, 128, 0);
    const TRect labelArea(0, 0, Label->Settings.LabelSizeX, Label->Settings.LabelSizeY);
    if (SelectState == 4 && !TLabel::TestRect(labelArea, Rect, false)) return TColor(255, 0, 0);
    return Color;
}

bool TObject::IsUnsupportedByPrinter() { return false; }

bool TObject::CheckForPrint(TVar* var, bool withValue) {
    if (!var) return true;
    if (var->InputType == TVar::PrinterClock && !AcceptsPrinterClock()) {
        ErrorStack().PushNumber(TextPrinterClockRefused);
        return false;
    }
    if ((!withValue && !var->StrictChecking) || IsFormatCheckingOff() || !Format) return true;
    if (!withValue) {
        const TFormat* varFormat = var->GetFormat();
        if (varFormat && !varFormat->IsSubsetOf(*Format)) {
            ErrorStack().PushString(FormatText(LoadResString(TextFormatNotSubset), {varFormat->Name, Format->Name}));
            return false;
        }
        return true;
    }
    std::string text;
    if (var->GetPrintText(text) != 0) return false;
    if (!Format->IsTextAllowed(text, nullptr)) {
        ErrorStack().PushString(FormatText(LoadResString(TextValueRefused), {Format->Name, text}));
        return false;
    }
    return true;
}

void TObject::SaveValue() {}

void TObject::RestoreValue() {}

int TObject::SetValue(const std::string&, int, int) { return 1; }

std::string* TObject::GetContents() { return nullptr; }

void TObject::FillPlaceholders(int) {}

uint32_t TObject::GetPrintKind() { return Kind; }

int TObject::MakePrinterElement(TDC&, const TRect&) { return 0; }

TRect TObject::GetBoundingRect(int) { return GetBoundingRect(); }

int TObject::MakePrinterElement(TDC& printer, const TRect& band, int) { return MakePrinterElement(printer, band); }

void TObject::CopyToClipboard(QMimeData&) {}

bool TObject::IsPrinterElement() { return false; }

std::string TObject::GetDownloadName() { return {}; }

HGLOBAL TObject::GetDefaultsBlock(bool) { return 0; }

void TObject::ApplyDefaults() {
    HGLOBAL block = GetDefaultsBlock(false);
    if (!block) return;
    TIO io;
    io.SetInputBlock(&block);
    io.Open();
    try {
        // A block of another kind (or one made and never filled) is not applied.
        unsigned int kind = 0;
        io.Read(kind);
        if (kind == Kind) {
            io.Rewind();
            Read(io, true);
        }
    } catch (const TXOwl&) {
        // A damaged block leaves what was read so far; the object stays usable.
    }
    io.Close();
}

int TObject::GetQuarterTurns() const {
    if (RotateFlag != 255) return ((Rotation % 4) + 4) % 4;
    if (Rotation >= 45 && Rotation <= 134) return 1;
    if (Rotation >= 135 && Rotation <= 224) return 2;
    if (Rotation >= 225 && Rotation <= 314) return 3;
    return 0;
}

int TObject::HandleToAnchor(int code) const {
    return ResizeData.AxesFollowRotation ? Turned(Clockwise, code, GetQuarterTurns()) : ValidAnchor(code);
}

int TObject::GetEffectiveAnchor() const {
    return ResizeData.AxesFollowRotation ? Turned(CounterClockwise, nAnchorPoint, GetQuarterTurns())
                                         : ValidAnchor(nAnchorPoint);
}

TPoint TObject::GetAnchorPosition() const {
    const int code = GetEffectiveAnchor();
    const int column = code % 3, row = code / 3;
    const int x = column == 0 ? Rect.left : column == 1 ? (Rect.left + Rect.right) / 2 : Rect.right;
    const int y = row == 0 ? Rect.top : row == 1 ? (Rect.top + Rect.bottom) / 2 : Rect.bottom;
    return TPoint(x, y);
}

void TObject::PlaceAtAnchor(TPoint position, TSize size) { Rect = AnchoredRect(position, size); }

TRect TObject::AnchoredRect(TPoint position, TSize size) const {
    const int code = GetEffectiveAnchor();
    const int column = code % 3, row = code / 3;
    const int dx = column == 1 ? size.cx / 2 : column == 2 ? size.cx : 0;
    const int dy = row == 1 ? size.cy / 2 : row == 2 ? size.cy : 0;
    return TRect(position, size).OffsetBy(-dx, -dy);
}

void TObject::SetSizeAtAnchor(TSize size) { PlaceAtAnchor(GetAnchorPosition(), size); }

void TObject::AllocRecordValues(int records) {
    RecordValues.clear();
    RecordNumbers.clear();
    if (Var && records > 0) {
        RecordValues.assign(size_t(records), std::string());
        RecordNumbers.assign(size_t(records), -1);
    }
}

void TObject::BeginTracking() {
    StartRect = Rect;
    TrackRect = Rect;
}

bool TObject::IsPrintedOnPage(const TPrintKindEntry* table, int count) {
    if (Status == 2 || !Label) return false;
    const uint32_t kind = GetPrintKind();
    const TSVisor& visor = Label->GetVisor();
    if ((kind == KindPicture || kind == KindOle) && visor.GetGraphicsCaps().Mode == 3) return false;
    if (Status == 1 && !DeskTop().PrintInvalidElements) return false;
    if ((Rect.Width() == 0 || Rect.Height() == 0) && visor.GetGraphicsCaps().EmptyRectangles == 0) return false;
    if (nPage != Label->Settings.CurrentPage) return false;
    for (int i = 0; i < count; ++i) {
        if (table[i].Kind != kind) continue;
        return (table[i].Flags & (Var ? 1u : 2u)) != 0;
    }
    return false;
}

void TObject::SendAsBitmap(TDC& printer, const TRect& deviceRect) {
    const TRect rect = deviceRect.Normalized();
    if (!Label) return;
    QImage bitmap = DriverCanvas(printer, rect.Size());
    if (bitmap.isNull()) return;
    const TPoint savedOffset = Label->GetPrintOffset();
    Label->SetPrintOffset(TPoint(savedOffset.x - rect.left, savedOffset.y - rect.top));
    {
        TDC memory(bitmap);
        Draw(memory, TRect(0, 0, rect.Width(), rect.Height()));
    }
    Label->SetPrintOffset(savedOffset);
    SendDriverBitmap(Label->GetVisor(), bitmap);
}
