// The view geometry of a label: the virtual work area of fifteen sheet sizes with the
// sheet in the middle, the zoom and its history, the scroller and rulers, and the
// status texts of the label's child window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "TInPlaceEditor.h"
#include "TLabel.h"
#include "TLabelView.h"
#include "TObject.h"
#include "services/messages.h"

namespace {

// The work area is fifteen sheets wide and high, the sheet seven sheets from its corner.
constexpr int AreaSheets = 15;
constexpr int MarginSheets = 7;
// Added to both sides of the size fitted on a stock label or in the whole-page view.
constexpr int FitMargin = 4000;
constexpr int FitLimit = 32767;
constexpr int ZoomRectInflate = 5;
constexpr int TextEditing = 7819;
constexpr int TextObjectsSelected = 7572;

// A length in dots of `scale` without the int range of TDeviceScale, for the overflow test.
double Dots(const TDeviceScale& scale, int64_t length, bool xAxis) {
    return double(length) * (xAxis ? scale.ScaleX : scale.ScaleY) * 0.01 * scale.Zoom * 0.01;
}

}  // namespace

void TLabel::setZoomValue(int zoom) {
    zoom_ = zoom;
    screenScale_.Zoom = zoom;
}

TSize TLabel::GetSheetSize() const {
    // A sheet without extent (a file may hold one) is shown as large as the label.
    const TPoint& sheet = Settings.PhysicalPageSize;
    return TSize(sheet.x < 1 ? Settings.LabelSizeX : sheet.x, sheet.y < 1 ? Settings.LabelSizeY : sheet.y);
}

TPoint TLabel::GetScrollOffset() const {
    if (IsPrinterScale()) return TPoint(-printOffset_.x, -printOffset_.y);
    if (currentScale_->ScaleX != 1 || currentScale_->ScaleY != 1) {
        const TPoint position = window_ ? window_->GetScrollPosition() : TPoint();
        const TSize unit = window_ ? window_->GetScrollUnit() : TSize(1, 1);
        return TPoint(position.x * unit.cx - viewOrigin_.x, position.y * unit.cy - viewOrigin_.y);
    }
    return TPoint(-viewOrigin_.x, -viewOrigin_.y);
}

TPoint TLabel::GetOrigin() const { return IsPrinterScale() ? TPoint() : viewOrigin_; }

void TLabel::SaveViewCentre() {
    if (!window_) return;
    const TSize client = window_->GetClientSize();
    const TPoint position = window_->GetScrollPosition();
    const TSize unit = window_->GetScrollUnit();
    viewCentre_ = screenScale_.DeviceToLabelPoint(client.cx / 2 + position.x * unit.cx,
                                                  client.cy / 2 + position.y * unit.cy);
}

void TLabel::SetupScroller(int mode) {
    if (editor_) editor_->HideCursor();
    const TSize client = window_ ? window_->GetClientSize() : TSize();
    const TSize sheet = GetSheetSize();
    constexpr double Limit = double(std::numeric_limits<int32_t>::max());
    while (zoom_ > 1 && (Dots(screenScale_, int64_t(AreaSheets) * sheet.cx, true) > Limit ||
                         Dots(screenScale_, int64_t(AreaSheets) * sheet.cy, false) > Limit))
        setZoomValue(zoom_ - 1);
    // Sheets may be as large as a damaged file says: lengths stop at the int range.
    const TPoint corner(SaturatedCoordinate(int64_t(MarginSheets) * sheet.cx),
                        SaturatedCoordinate(int64_t(MarginSheets) * sheet.cy));
    const TSize whole(SaturatedCoordinate(int64_t(AreaSheets) * sheet.cx),
                      SaturatedCoordinate(int64_t(AreaSheets) * sheet.cy));
    TSize area;
    for (;;) {
        viewOrigin_ = screenScale_.LabelToDevicePoint(corner.x, corner.y);
        area = screenScale_.LabelToDeviceSize(whole.cx, whole.cy);
        // A sheet of no size never covers the window; the zoom stops at its maximum.
        if ((area.cx >= client.cx && area.cy >= client.cy) || zoom_ >= MaxZoom) break;
        setZoomValue(zoom_ + 1);
    }
    const TSize offset = screenScale_.LabelToDeviceSize(Settings.LabelOffsetX, Settings.LabelOffsetY);
    viewOrigin_ = viewOrigin_.OffsetBy(offset.cx, offset.cy);
    if (mode == 1) {
        viewCentre_ = corner.OffsetBy(Settings.LabelOffsetX, Settings.LabelOffsetY)
                          .OffsetBy(Settings.LabelSizeX / 2, Settings.LabelSizeY / 2);
    } else if (mode == 2) {
        viewCentre_ = corner.OffsetBy(sheet.cx / 2, sheet.cy / 2);
    } else if (mode == 3) {
        const TRect bounds = GetObjectsBounds(false);
        viewCentre_ = corner.OffsetBy(Settings.LabelOffsetX, Settings.LabelOffsetY)
                          .OffsetBy(bounds.left, bounds.top)
                          .OffsetBy(bounds.Width() / 2, bounds.Height() / 2);
    }
    if (window_) {
        TSize unit = window_->GetScrollUnit();
        unit = TSize(std::max(unit.cx, 1), std::max(unit.cy, 1));
        const TSize range((area.cx - client.cx) / unit.cx, (area.cy - client.cy) / unit.cy);
        const TPoint centre = screenScale_.LabelToDevicePoint(viewCentre_.x, viewCentre_.y);
        const TPoint position(std::max(0, (centre.x - (client.cx - unit.cx) / 2) / unit.cx),
                              std::max(0, (centre.y - (client.cy - unit.cy) / 2) / unit.cy));
        window_->SetScroller(range, position);
        window_->SetRulerMarks(range.cx, range.cy, position.x, position.y);
        window_->InvalidateRulers();
        window_->Invalidate();
    }
    for (TObject* object : objects_) {
        const uint32_t kind = object->Kind;
        if (kind == TObject::KindText || kind == TObject::KindParagraph || kind == TObject::KindBarcode)
            object->NeedsLayout = true;
    }
    if (editor_) editor_->ShowCursor();
}

void TLabel::ZoomToFit(int what) {
    if (what < 1 || what > 3) return;
    TSize size;
    if (what == 1) size = TSize(Settings.LabelSizeX, Settings.LabelSizeY);
    if (what == 2) size = GetSheetSize();
    if (what == 3) size = GetObjectsBounds(false).Size();
    if (what != 3 && (stock_ || PageView))
        size = TSize(SaturatedCoordinate(int64_t(size.cx) + FitMargin), SaturatedCoordinate(int64_t(size.cy) + FitMargin));
    const TSize client = window_ ? window_->GetClientSize() : TSize();
    const TSize unit = window_ ? window_->GetScrollUnit() : TSize();
    const TSize available(client.cx - unit.cx, client.cy - unit.cy);
    setZoomValue(100);
    const TSize dots = screenScale_.LabelToDeviceSize(size.cx, size.cy);
    auto fit = [](int64_t room, int64_t length) {
        const int64_t divisor = length + 15 == 0 ? 1 : length + 15;
        return std::min<int64_t>(room * 100 / divisor, FitLimit);
    };
    const int64_t zoom = std::min(fit(available.cx, dots.cx), fit(available.cy, dots.cy));
    setZoomValue(int(std::clamp<int64_t>(zoom, MinZoom, MaxZoom)));
}

void TLabel::ZoomIn(bool fine) {
    const int step = std::max(1, fine ? zoom_ / 10 : zoom_ / 4);
    setZoomValue(std::min(zoom_ + step, MaxZoom));
    SetupScroller(0);
}

void TLabel::ZoomOut(bool fine) {
    const int step = std::max(1, fine ? zoom_ / 12 : zoom_ / 5);
    setZoomValue(std::max(zoom_ - step, MinZoom));
    SetupScroller(0);
}

void TLabel::SetZoom(int percent) {
    setZoomValue(percent);
    SetupScroller(0);
}

void TLabel::ZoomToRect(TRect& screenRect) {
    // The history holds the latest states; the oldest gives way.
    if (zoomStack_.size() == MaxZoomStates) zoomStack_.erase(zoomStack_.begin());
    zoomStack_.emplace_back(zoom_, viewCentre_);
    const TRect r = screenRect.Normalized();
    const TRect inLabel = screenScale_.DeviceToLabelRect(r.left, r.top, r.right, r.bottom);
    screenRect = screenRect.InflatedBy(ZoomRectInflate, ZoomRectInflate);
    const TSize client = window_ ? window_->GetClientSize() : TSize();
    auto ratio = [](int64_t room, int64_t size) { return size == 0 ? int64_t(100) : room * 100 / size; };
    const TRect inflated = screenRect.Normalized();
    const int64_t smaller = std::min(ratio(client.cx, inflated.Width()), ratio(client.cy, inflated.Height()));
    // A zoom below the minimum would leave the conversions without a scale.
    setZoomValue(int(std::clamp<int64_t>(smaller * zoom_ / 100, MinZoom, MaxZoom)));
    const TSize sheet = GetSheetSize();
    viewCentre_ = TPoint(MarginSheets * sheet.cx + Settings.LabelOffsetX + (inLabel.left + inLabel.right) / 2,
                         MarginSheets * sheet.cy + Settings.LabelOffsetY + (inLabel.top + inLabel.bottom) / 2);
    SetupScroller(0);
}

void TLabel::PopZoom() {
    if (zoomStack_.empty()) return;
    const TZoomState state = zoomStack_.back();
    zoomStack_.pop_back();
    setZoomValue(state.Zoom);
    viewCentre_ = state.Centre;
    SetupScroller(0);
}

void TLabel::ShowPrinterName() {
    const std::string& device = Printer.GetSetup().GetDeviceName();
    if (device.empty() || !window_) return;
    window_->SetPrinterText(PrinterNotDefined ? "none" : device);
}

void TLabel::ShowPageInfo() {
    if (!window_) return;
    std::string text;
    if (Settings.nPages > 1) {
        char pages[48];
        std::snprintf(pages, sizeof pages, "%d/%d   ", Settings.CurrentPage, Settings.nPages);
        text = pages;
    }
    window_->SetPositionText(text + Settings.FormName);
}

void TLabel::UpdateStatus(bool notifyBars) {
    if (!window_) return;
    std::string text;
    if (editor_ && editor_->GetState() == 1) {
        text = LoadResString(TextEditing);
    } else if (selection_.size() == 1) {
        selection_[0]->GetDescription(text);
    } else if (selection_.size() > 1) {
        text = std::to_string(selection_.size()) + " " + LoadResString(TextObjectsSelected);
    }
    window_->SetStatusText(text);
    if (notifyBars) window_->NotifyControlBars(*this);
}
