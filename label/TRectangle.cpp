#include "TRectangle.h"

#include <algorithm>

#include "TLabel.h"
#include "services/TDeskTop.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "printing/TSVisor.h"
#include "platform/TDC.h"

namespace {

constexpr int TextBox = 7612, TextLine = 7615, TextInverse = 7616;
constexpr int TextNoInverseAreas = 15027;
// Own-driver sub-code of a box's frame thickness.
constexpr int SubCodeBoxThickness = 6096;
// Slack of the frame hit test, in screen dots.
constexpr int FrameSlack = 3;
// Slots of the desktop's object-default blocks.
constexpr size_t DefaultsBox = 0, DefaultsLine = 1, DefaultsInverse = 2;

#pragma pack(push, 1)
struct TBoxThicknessRecord {
    int16_t Size = 6;
    int16_t ThicknessX = 0;
    int16_t ThicknessY = 0;
};
#pragma pack(pop)
static_assert(sizeof(TBoxThicknessRecord) == 6);

// A strip drawn as a box edge: one dot more at its right and bottom, and one more toward
// the inside of the box along an axis on which it is thinner than 2 dots.
// Coordinates and thicknesses are read from files as they stand: what is computed
// from them stops at the coordinate range instead of wrapping.
TRect SaturatedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return TRect(SaturatedCoordinate(left), SaturatedCoordinate(top), SaturatedCoordinate(right),
                 SaturatedCoordinate(bottom));
}

TRect EdgeOnDevice(const TRect& r, int insideX, int insideY) {
    int64_t left = r.left, top = r.top, right = int64_t(r.right) + 1, bottom = int64_t(r.bottom) + 1;
    if (right - left < 2) (insideX > 0 ? right : left) += insideX;
    if (bottom - top < 2) (insideY > 0 ? bottom : top) += insideY;
    return SaturatedRect(left, top, right, bottom);
}

}  // namespace

TRectangle::TRectangle(TLabel* label, int32_t id) : TObject(label, id) {
    Kind = KindBox;
    RotateFlag = 7;
    SetName(nullptr);
}

TRectangle::TRectangle(TLabel* label, int32_t id, int x, int y, int width, int height, bool line, bool inverse)
    : TObject(label, id, x, y, width, height) {
    Kind = line ? KindLine : inverse ? KindInverse : KindBox;
    RotateFlag = 7;
    SetName(nullptr);
}

TRectangle::TRectangle(const TRectangle& other)
    : TObject(other),
      Thickness_X(other.Thickness_X),
      Thickness_Y(other.Thickness_Y),
      UThickness_X(other.UThickness_X),
      UThickness_Y(other.UThickness_Y) {}

TObject* TRectangle::Clone() const { return new TRectangle(*this); }

void TRectangle::SetupUnits() {
    TObject::SetupUnits();
    const int unit = Label ? Label->GetUnit() : 0;
    UThickness_X.Setup(unit, Thickness_X, PrinterResolution(true));
    UThickness_Y.Setup(unit, Thickness_Y, PrinterResolution(false));
}

void TRectangle::ConvertUnits(int unit) {
    TObject::ConvertUnits(unit);
    UThickness_X.ConvertTo(unit);
    UThickness_Y.ConvertTo(unit);
}

void TRectangle::SetUnitResolution() {
    TObject::SetUnitResolution();
    UThickness_X.resolution = PrinterResolution(true);
    UThickness_Y.resolution = PrinterResolution(false);
}

void TRectangle::ChangeResolution() {
    TObject::ChangeResolution();
    UThickness_X.ChangeRes(PrinterResolution(true));
    UThickness_Y.ChangeRes(PrinterResolution(false));
}

void TRectangle::KeepUnits(const TObject& stored) {
    TObject::KeepUnits(stored);
    const auto& box = static_cast<const TRectangle&>(stored);
    if (box.Thickness_X != Thickness_X || box.Thickness_Y != Thickness_Y) return;
    UThickness_X = box.UThickness_X;
    UThickness_Y = box.UThickness_Y;
}

void TRectangle::GetDescription(std::string& out) {
    out += LoadResString(IsLine() ? TextLine : IsInverse() ? TextInverse : TextBox);
    AppendStatus(out);
}

std::string TRectangle::GetDownloadName() { return IsLine() ? "DL.DOB" : IsInverse() ? "DI.DOB" : "DR.DOB"; }

HGLOBAL TRectangle::GetDefaultsBlock(bool create) {
    HGLOBAL& block = DeskTop().ObjectDefaults[IsLine() ? DefaultsLine : IsInverse() ? DefaultsInverse : DefaultsBox];
    if (!block && create) block = GlobalAlloc(GHND, DefaultsBlockSize);
    return block;
}

bool TRectangle::IsUnsupportedByPrinter() {
    return IsInverse() && Label && Label->GetVisor().GetInverseLimits().Words[0] == 0;
}

int TRectangle::MakePrinterElement(TDC&, const TRect&) {
    if (!IsBox() || !Label) return 0;
    const TDeviceScale& printer = Label->GetPrinterScale();
    TBoxThicknessRecord record;
    record.ThicknessX = int16_t(std::clamp(printer.LabelToDevice(Thickness_X, true), 1, 32767));
    record.ThicknessY = int16_t(std::clamp(printer.LabelToDevice(Thickness_Y, false), 1, 32767));
    int32_t answer = 0;
    Label->GetVisor().DriverEscape(SubCodeBoxThickness, sizeof record, &record, &answer);
    return 0;
}

void TRectangle::MatchLineDirection() {
    if (!IsLine()) return;
    const bool turned = GetQuarterTurns() % 2 == 1;
    if ((turned && GetHeight() < GetWidth()) || (!turned && GetWidth() < GetHeight())) {
        Rotation = (Rotation + 1) % 4;
        TargetRotation = Rotation;
    }
}

void TRectangle::UpdateContents() {
    TResizeData& r = ResizeData;
    r.AxisUnit = 2;
    r.AxesFollowRotation = false;
    r.KeepAspectAtCorners = false;
    if (!Label) return;
    const TSVisor& visor = Label->GetVisor();
    auto limits = [&r](int stepX, int maxX, int stepY, int maxY) {
        r.AxisX.StepUnit = stepX;
        r.AxisX.MaxValue = maxX;
        r.AxisY.StepUnit = stepY;
        r.AxisY.MaxValue = maxY;
    };
    if (IsLine()) {
        const TLineLimits line = visor.GetLineLimits();
        const bool turned = GetQuarterTurns() % 2 == 1;
        limits(line.Words[1], turned ? line.Words[5] : line.Words[2], line.Words[3], turned ? line.Words[4] : line.Words[5]);
    } else if (IsInverse()) {
        const TInverseLimits inverse = visor.GetInverseLimits();
        limits(inverse.Words[1], inverse.Words[2], inverse.Words[3], inverse.Words[4]);
    } else {
        const TDriverCaps caps = visor.GetDriverCaps();
        limits(caps.Words[1], caps.Words[2], caps.Words[3], caps.Words[4]);
        // A limit of 0 (a driver that names none), or no printer resolution to convert
        // it with, leaves the frame as it is.
        const TDeviceScale& printer = Label->GetPrinterScale();
        if (printer.ScaleX != 0 && caps.Words[5] > 0)
            Thickness_X = std::min(Thickness_X, printer.DeviceToLabel(caps.Words[5], true));
        if (printer.ScaleX != 0 && caps.Words[6] > 0)
            Thickness_Y = std::min(Thickness_Y, printer.DeviceToLabel(caps.Words[6], false));
    }
}

void TRectangle::UpdateForPrinter() {
    MatchLineDirection();
    UpdateContents();
    TObject::UpdateForPrinter();
    if (!IsBox()) {
        Thickness_X = GetWidth() / 2;
        Thickness_Y = GetHeight() / 2;
    }
    if (IsInverse() && Status != 2 && IsUnsupportedByPrinter()) {
        Status = 1;
        StatusText = LoadResString(TextNoInverseAreas);
    }
}

void TRectangle::Rotate(const TRect& around) {
    TObject::Rotate(around);
    std::swap(Thickness_X, Thickness_Y);
    std::swap(UThickness_X, UThickness_Y);
    UpdateForPrinter();
}

bool TRectangle::HitTestEdges(const TRect& rect) {
    if (!IsBox()) return true;
    const TDeviceScale& screen = Label ? Label->GetScreenScale() : TDeviceScale();
    const int mx = screen.DeviceToLabel(FrameSlack, true), my = screen.DeviceToLabel(FrameSlack, false);
    const std::array<TRect, 4> strips = Edges(mx, my);
    return std::any_of(strips.begin(), strips.end(),
                       [&rect](const TRect& strip) { return TLabel::TestRect(strip, rect, true); });
}

std::array<TRect, 4> TRectangle::Edges(int64_t slackX, int64_t slackY) const {
    const int64_t left = Rect.left, top = Rect.top, right = Rect.right, bottom = Rect.bottom;
    const int64_t x = Thickness_X, y = Thickness_Y;
    return {
        SaturatedRect(left, top, left + y + slackX, bottom),
        SaturatedRect(right - y - slackX, top + x, right, bottom),
        SaturatedRect(left + y, top, right, top + x + slackY),
        SaturatedRect(left + y, bottom - x - slackY, right - y, bottom),
    };
}

void TRectangle::Resize(TPoint& delta) {
    if (IsLine() && ActiveHandle % 2 == 1) {
        const TRect grown(StartRect.left, StartRect.top, StartRect.right + delta.x, StartRect.bottom + delta.y);
        const bool horizontal = GetQuarterTurns() % 2 == 0;
        const bool turns = horizontal ? grown.Height() > grown.Width() && grown.Height() > StartRect.Height() &&
                                            ActiveHandle == 5
                                      : grown.Width() > grown.Height() && grown.Width() > StartRect.Width() &&
                                            ActiveHandle == 7;
        if (turns) {
            if (!Flipped) FlipStartRect = StartRect;
            Flipped = !Flipped;
            // The line turns on the end it is not dragged by, its left or top end, which
            // stays where it was.
            Rect = StartRect;
            const TRect own = Rect;
            Rotate(own);
            Rect = TRect(own.left, own.top, own.left + Rect.Width(), own.top + Rect.Height());
            StartRect = Rect;
            ActiveHandle = ActiveHandle == 5 ? 7 : 5;
        }
    }
    // The caller measures the delta from the handle the drag started at; while the line
    // is turned, the handle it is dragged by now lies elsewhere, and the delta is taken
    // from there so that the dragged end stays under the pointer.
    const TPoint jump = Flipped ? HandleJump() : TPoint();
    TPoint corrected(delta.x - jump.x, delta.y - jump.y);
    const TRect before = Rect;
    TObject::Resize(corrected);
    if (IsBox() && (int64_t(GetWidth()) < 2 * int64_t(Thickness_Y) || int64_t(GetHeight()) < 2 * int64_t(Thickness_X))) {
        Rect = before;
        delta = TPoint();
        return;
    }
    UpdateForPrinter();
    if (Flipped) delta = jump;
}

TPoint TRectangle::HandleJump() const {
    auto handle = [](const TRect& r, int h) {
        const int x = h % 3 == 0 ? r.left : h % 3 == 1 ? (r.left + r.right) / 2 : r.right;
        const int y = h / 3 == 0 ? r.top : h / 3 == 1 ? (r.top + r.bottom) / 2 : r.bottom;
        return TPoint(x, y);
    };
    const TPoint now = handle(StartRect, ActiveHandle);
    const TPoint then = handle(FlipStartRect, ActiveHandle == 5 ? 7 : 5);
    return TPoint(now.x - then.x, now.y - then.y);
}

TRect TRectangle::ToDevice(const TRect& r) const {
    const TRect device = Label->GetCurrentScale().LabelToDeviceRect(r.left, r.top, r.right, r.bottom);
    const TPoint offset = Label->GetScrollOffset();
    return device.OffsetBy(-offset.x, -offset.y);
}

TRect TRectangle::InnerOutline() const {
    const int64_t x = Thickness_X, y = Thickness_Y;
    return SaturatedRect(Rect.left + y, Rect.top + x, Rect.right - y, Rect.bottom - x);
}

void TRectangle::Draw(TDC& dc, const TRect& clip) {
    if (!Label || Label->PictureBand) return;
    const TColor colour = GetDrawColor();
    const int rop = dc.GetROP2();
    dc.SelectObject(TPen::Stock(NULL_PEN));
    dc.SelectObject(TBrush::Null());
    const TRect& r = Rect;
    if (SelectState == 0 || SelectState == 1) {
        dc.SelectObject(TBrush(colour));
        if (IsLine()) {
            dc.Rectangle(ToDevice(r).InflatedBy(1, 1));
        } else if (IsInverse()) {
            if (Status != 1) dc.SetROP2(R2_NOT);
            dc.Rectangle(ToDevice(r).InflatedBy(1, 1));
        } else {
            const std::array<TRect, 4> edges = Edges(0, 0);
            dc.Rectangle(EdgeOnDevice(ToDevice(edges[0]), 1, 0));
            dc.Rectangle(EdgeOnDevice(ToDevice(edges[1]), -1, 0));
            dc.Rectangle(EdgeOnDevice(ToDevice(edges[2]), 0, 1));
            dc.Rectangle(EdgeOnDevice(ToDevice(edges[3]), 0, -1));
        }
    } else if (SelectState == 2 || SelectState == 3) {
        if (IsBox() && (SelectState == 3 || (Thickness_X > 1 && Thickness_Y > 1))) {
            dc.SetROP2(R2_NOT);
            dc.SelectObject(TPen(colour));
            dc.Rectangle(ToDevice(InnerOutline()));
        }
    } else {
        dc.SelectObject(TPen(colour));
        dc.Rectangle(ToDevice(InnerOutline()));
    }
    dc.SetROP2(rop);
    dc.RestorePen();
    dc.RestoreBrush();
    TObject::Draw(dc, clip);
}

void TRectangle::Read(TIO& io, bool defaultsOnly) {
    TObject::Read(io, defaultsOnly);
    Long32 x, y;
    io.Read(x);
    io.Read(y);
    Thickness_X = x;
    Thickness_Y = y;
    const bool inVersion = !Label || Label->GetVersion() > 11;
    const int unit = Label ? Label->GetUnit() : 0;
    for (const bool across : {true, false}) {
        TUnit& thickness = across ? UThickness_X : UThickness_Y;
        if (!ReadsField(io, inVersion)) continue;
        thickness.ReadValue(io);
        thickness.unit = unit;
        thickness.resolution = PrinterResolution(across);
    }
    MatchLineDirection();
}

void TRectangle::Write(TIO& io, bool defaultsOnly) {
    TObject::Write(io, defaultsOnly);
    io.Write(Long32(Thickness_X));
    io.Write(Long32(Thickness_Y));
    io.Write(UThickness_X.value);
    io.Write(UThickness_Y.value);
}
