// The label's side of dragging the sheet's dimensions in the stock and page views:
// which marker (or, in the label view, which selection handle) lies under a point,
// the feedback while dragging, the clamping that keeps the layout on the paper, the
// driver's paper limits, and the paper size written back at the end.
#include <algorithm>
#include <cstdint>

#include "TLabel.h"
#include "TLabelView.h"
#include "TObject.h"
#include "controls/TMyUIHandle.h"
#include "paper_limits.h"
#include "platform/TDC.h"
#include "platform/printers.h"
#include "selection_frame.h"
#include "sheet_layout.h"

namespace {

// Markers lie this far outside the paper; their hit box and drawing are this many pixels.
constexpr int MarkerDistance = 1000;
constexpr int MarkerPixels = 5;
constexpr int MinLabelSize = 1000;

int32_t Saturated(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// `value` kept at most `high` and at least `low`; the lower bound wins where they cross.
int32_t Bounded(int64_t value, int64_t low, int64_t high) { return Saturated(std::max(low, std::min(value, high))); }

}  // namespace

std::vector<TPoint> TLabel::DimensionMarkerPlaces(int which) const {
    const TLabelSettings& s = Settings;
    const int64_t top = -int64_t(s.LabelOffsetY) - MarkerDistance;
    const int64_t bottom = int64_t(s.PhysicalPageSize.y) - s.LabelOffsetY + MarkerDistance;
    const int64_t left = -int64_t(s.LabelOffsetX) - MarkerDistance;
    const int64_t right = int64_t(s.PhysicalPageSize.x) - s.LabelOffsetX + MarkerDistance;
    auto across = [&](int64_t x) {
        return std::vector<TPoint>{TPoint(Saturated(x), Saturated(top)), TPoint(Saturated(x), Saturated(bottom))};
    };
    auto down = [&](int64_t y) {
        return std::vector<TPoint>{TPoint(Saturated(left), Saturated(y)), TPoint(Saturated(right), Saturated(y))};
    };
    switch (which) {
    case 1: return across(0);
    case 2: return down(0);
    case 3: return across(s.LabelSizeX);
    case 4: return down(s.LabelSizeY);
    case 5: return across(int64_t(s.LabelSizeX) + s.GapX);
    case 6: return down(int64_t(s.LabelSizeY) + s.GapY);
    case 7: return {TPoint(s.RadiusX / 2, 0)};
    case 8: return {TPoint(0, s.RadiusY / 2)};
    default: return {};
    }
}

int TLabel::DimensionAt(const TPoint& screenPoint) {
    const TDeviceScale& screen = GetScreenScale();
    if (!IsStock() && !PageView) {
        int result = 0;
        for (TObject* object : GetSelection()) {
            if (object->LockedPosition) continue;
            const TRect& r = object->GetRect();
            const TMyUIHandle frame(screen.LabelToDeviceRect(r.left, r.top, r.right, r.bottom), HandleFrameFlags,
                                    FrameHandleSize, object->HandleMask, -1);
            const TMyUIHandle::TWhere where = frame.HitTest(screenPoint);
            if (where == TMyUIHandle::MidCenter) {
                if (result == 0) result = 1;
            } else if (where >= 0) {
                result = (TMyUIHandle::WhereToFlag(where) & object->HandleMask) ? int(where) + 3 : 1;
            }
        }
        return result;
    }

    const TPoint p = screen.DeviceToLabelPoint(screenPoint.x, screenPoint.y);
    const int w = screen.DeviceToLabel(MarkerPixels, true), h = screen.DeviceToLabel(MarkerPixels, false);
    auto hits = [&](const TPoint& c) {
        const int64_t left = int64_t(c.x) - w / 2, top = int64_t(c.y) - h / 2;
        return p.x >= left && p.x < left + w && p.y >= top && p.y < top + h;
    };
    auto hitsPlace = [&](int which, size_t place) { return hits(DimensionMarkerPlaces(which)[place]); };
    if (hitsPlace(7, 0)) return 7;
    if (hitsPlace(8, 0)) return 8;

    const TLabelSettings& s = Settings;
    const int64_t paperLeft = -int64_t(s.LabelOffsetX), paperTop = -int64_t(s.LabelOffsetY);
    const int64_t paperRight = paperLeft + s.PhysicalPageSize.x, paperBottom = paperTop + s.PhysicalPageSize.y;
    auto inside = [&](int64_t dx, int64_t dy) {
        return p.x >= paperLeft - dx && p.x < paperRight + dx && p.y >= paperTop - dy && p.y < paperBottom + dy;
    };
    if (inside(MarkerDistance - w / 2, MarkerDistance - h / 2) || !inside(MarkerDistance + w / 2, MarkerDistance + h / 2))
        return 0;

    // With narrow gaps the gap markers may be preferred over the size markers beside them.
    const bool widthCounts = w / 3 < s.GapX || !PreferGapMarkers;
    const bool heightCounts = h / 3 < s.GapY || !PreferGapMarkers;
    const bool sheets = s.MediaSheets;
    const size_t first = 0, second = 1;
    if (hitsPlace(1, first) || hitsPlace(1, second)) return 1;
    if (widthCounts && ((sheets && hitsPlace(3, second)) || hitsPlace(3, first))) return 3;
    if (sheets && (hitsPlace(5, first) || hitsPlace(5, second))) return 5;
    if (hitsPlace(2, first) || hitsPlace(2, second)) return 2;
    if (heightCounts && (hitsPlace(4, second) || hitsPlace(4, first))) return 4;
    if (sheets && (hitsPlace(6, first) || hitsPlace(6, second))) return 6;
    return 0;
}

void TLabel::GetDimension(int which) {
    const TLabelSettings& s = Settings;
    const int32_t values[] = {s.LabelOffsetX, s.LabelOffsetY, s.LabelSizeX, s.LabelSizeY,
                              s.GapX,         s.GapY,         s.RadiusX,    s.RadiusY};
    if (which >= 1 && which <= 8) DragStartValue = values[which - 1];
}

void TLabel::QueryPaperLimits() {
    DimensionDragActive = true;
    const TPrintDialog::TData& setup = Printer.GetSetup();
    const DEVMODE* devMode = setup.GetDevMode();
    auto ask = [&](uint16_t capability, TPoint fallback) {
        int32_t buffer[2] = {PaperLimitUnset, PaperLimitUnset};
        const int32_t answer = platform::DeviceCapabilities(setup.GetDeviceName().c_str(),
                                                            setup.GetOutputName().c_str(), capability, buffer, devMode);
        return PaperLimitFromAnswer(answer, buffer, fallback);
    };
    TPoint low = ask(platform::DC_MINEXTENT, DefaultMinPaperExtent);
    TPoint high = ask(platform::DC_MAXEXTENT, DefaultMaxPaperExtent);
    if (devMode && devMode->dmOrientation == DMORIENT_LANDSCAPE) {
        low = TPoint(low.y, low.x);
        high = TPoint(high.y, high.x);
    }
    MinPaperExtent = TPoint(low.x * 10, low.y * 10);
    MaxPaperExtent = TPoint(high.x * 10, high.y * 10);
    SavedPhysicalPageSize = Settings.PhysicalPageSize;
    if (!Settings.MediaSheets) PreferGapMarkers = false;
}

void TLabel::DrawDimensionMarker(TDC& dc, int which) {
    const TDeviceScale& screen = GetScreenScale();
    const TPoint offset = GetScrollOffset();
    const TLabelSettings& s = Settings;
    // While the offset is dragged the labels move against the paper drawn at the start.
    const TPoint shift(which == 1 ? s.LabelOffsetX - DragStartValue : 0,
                       which == 2 ? s.LabelOffsetY - DragStartValue : 0);
    auto toWindow = [&](int64_t x, int64_t y) {
        return screen.LabelToDevicePoint(Saturated(x + shift.x), Saturated(y + shift.y)).OffsetBy(-offset.x, -offset.y);
    };
    for (const TPoint& centre : DimensionMarkerPlaces(which)) {
        const TPoint c = toWindow(centre.x, centre.y);
        dc.Rectangle(c.x - MarkerPixels / 2, c.y - MarkerPixels / 2, c.x - MarkerPixels / 2 + MarkerPixels,
                     c.y - MarkerPixels / 2 + MarkerPixels);
    }
    const TSize corner = screen.LabelToDeviceSize(s.RadiusX, s.RadiusY);
    const int64_t pitchX = int64_t(s.LabelSizeX) + s.GapX, pitchY = int64_t(s.LabelSizeY) + s.GapY;
    // Only the labels that start on the paper; a sheet from a file may claim very many.
    auto count = [](int32_t labels, int64_t pitch, int64_t room) {
        if (labels <= 0) return int64_t(0);
        if (pitch <= 0) return int64_t(1);
        return std::min<int64_t>(labels, std::max<int64_t>(room, 0) / pitch + 1);
    };
    const int64_t columns = count(s.WEBX, pitchX, int64_t(s.PhysicalPageSize.x) - s.LabelOffsetX);
    const int64_t rows = count(s.WEBY, pitchY, int64_t(s.PhysicalPageSize.y) - s.LabelOffsetY);
    for (int64_t row = 0; row < rows; ++row) {
        for (int64_t column = 0; column < columns; ++column) {
            const TPoint a = toWindow(column * pitchX, row * pitchY);
            const TPoint b = toWindow(column * pitchX + s.LabelSizeX, row * pitchY + s.LabelSizeY);
            dc.RoundRect(TRect(a.x, a.y, b.x, b.y), corner);
        }
    }
    UpdateDimensionsBar();
}

void TLabel::SetDimension(int which, const TPoint& delta) {
    const TDeviceScale& screen = GetScreenScale();
    const int64_t dx = screen.DeviceToLabel(delta.x, true), dy = screen.DeviceToLabel(delta.y, false);
    const int64_t start = DragStartValue;
    TLabelSettings& s = Settings;
    TPoint& sheet = s.PhysicalPageSize;
    const bool sheets = s.MediaSheets;
    // The paper fields of an axis change together.
    auto paperAcross = [&](int64_t extent) { s.PaperSizeX = s.PageSizeX = sheet.x = Saturated(extent); };
    auto paperDown = [&](int64_t extent) { s.PaperSizeY = s.PageSizeY = sheet.y = Saturated(extent); };
    // The second label must still start on the sheet.
    auto gapRuleAcross = [&] {
        if (int64_t(s.LabelOffsetX) + s.LabelSizeX + s.GapX > sheet.x)
            s.GapX = Saturated(std::max<int64_t>(0, int64_t(sheet.x) - s.LabelSizeX - s.LabelOffsetX));
    };
    auto gapRuleDown = [&] {
        if (int64_t(s.LabelOffsetY) + s.LabelSizeY + s.GapY > sheet.y)
            s.GapY = Saturated(std::max<int64_t>(0, int64_t(sheet.y) - s.LabelSizeY - s.LabelOffsetY));
    };

    switch (which) {
    case 1:
        if (sheets) {
            s.LabelOffsetX = Bounded(start + dx, 0, int64_t(sheet.x) - s.LabelSizeX);
            gapRuleAcross();
        } else {
            s.LabelOffsetX = Saturated(std::max<int64_t>(0, start + dx));
            if (s.LabelOffsetX > 0) {
                s.LabelOffsetY = 0;
                paperDown(s.LabelSizeY);
            }
            s.LabelOffsetX = Bounded(s.LabelOffsetX, 0, int64_t(MaxPaperExtent.x) - s.LabelSizeX);
            paperAcross(int64_t(s.LabelOffsetX) + s.LabelSizeX);
        }
        break;
    case 2:
        if (sheets) {
            s.LabelOffsetY = Bounded(start + dy, 0, int64_t(sheet.y) - s.LabelSizeY);
            gapRuleDown();
        } else {
            s.LabelOffsetY = Saturated(std::max<int64_t>(0, start + dy));
            if (s.LabelOffsetY > 0) {
                s.LabelOffsetX = 0;
                paperAcross(s.LabelSizeX);
            }
            s.LabelOffsetY = Bounded(s.LabelOffsetY, 0, int64_t(MaxPaperExtent.y) - s.LabelSizeY);
            paperDown(int64_t(s.LabelOffsetY) + s.LabelSizeY);
        }
        break;
    case 3:
        s.LabelSizeX = Bounded(start + dx, MinLabelSize, int64_t(sheets ? sheet.x : MaxPaperExtent.x) - s.LabelOffsetX);
        if (sheets)
            gapRuleAcross();
        else
            paperAcross(int64_t(s.LabelOffsetX) + s.LabelSizeX);
        s.RadiusX = std::min(s.RadiusX, s.LabelSizeX);
        break;
    case 4:
        s.LabelSizeY = Bounded(start + dy, MinLabelSize, int64_t(sheets ? sheet.y : MaxPaperExtent.y) - s.LabelOffsetY);
        if (sheets)
            gapRuleDown();
        else
            paperDown(int64_t(s.LabelOffsetY) + s.LabelSizeY);
        s.RadiusY = std::min(s.RadiusY, s.LabelSizeY);
        break;
    case 5:
        if (!sheets) break;
        s.GapX = Saturated(std::max<int64_t>(0, start + dx));
        gapRuleAcross();
        break;
    case 6:
        if (!sheets) break;
        s.GapY = Saturated(std::max<int64_t>(0, start + dy));
        gapRuleDown();
        break;
    case 7:
        s.RadiusX = Bounded(start + 2 * dx, 0, s.LabelSizeX);
        break;
    case 8:
        s.RadiusY = Bounded(start + 2 * dy, 0, s.LabelSizeY);
        break;
    default:
        return;
    }
    if (sheets) {
        s.WEBX = LabelsThatFit(sheet.x, s.LabelSizeX, s.LabelOffsetX, s.GapX);
        s.WEBY = LabelsThatFit(sheet.y, s.LabelSizeY, s.LabelOffsetY, s.GapY);
    }
    s.SetupUnits(*this);
}

void TLabel::ApplyPaperSize() {
    DimensionDragActive = false;
    if (Settings.PhysicalPageSize == SavedPhysicalPageSize) return;
    if (!Settings.MediaSheets) WritePaperSize(Printer, Settings.PageSizeX, Settings.PageSizeY);
    SetupScroller(2);
}

void TLabel::SetPageView(bool on) {
    PageView = on;
    if (!GetWindow()) return;
    if (on) {
        ZoomToFit(2);
        SetupScroller(2);
        GetWindow()->ShowDimensions();
    } else {
        GetWindow()->HideDimensions();
    }
}

void TLabel::UpdateDimensionsBar() {
    if (GetWindow()) GetWindow()->UpdateDimensions();
}
