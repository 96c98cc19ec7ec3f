// Drawing a label on any device context: paper and label shapes, the grid, the
// printable area and the read-only mark on the screen; the objects of the current
// page in their passes, the inverse areas over them, dragged objects and handles;
// and the sheet's construction lines in the page view and for stocks.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "TInPlaceEditor.h"
#include "TLabel.h"
#include "TLabelView.h"
#include "TOleObject.h"
#include "sheet_layout.h"
#include "services/TDeskTop.h"
#include "printing/TBSModule.h"
#include "label_modes.h"
#include "platform/TDC.h"
#include "platform/print_dc.h"

namespace {

// Shadow of the paper, and how far the page frames reach beyond it.
constexpr int ShadowOffset = 100;
constexpr int FrameOverhang = 1000;
// Inverse areas are tested against the clip grown by this much.
constexpr int InverseInflate = 5;
// Grid marks closer than this many dots are thinned out.
constexpr int GridMinDots = 4;
// Dimension markers on the page frames, in dots.
constexpr int MarkerSize = 5;
// Where the read-only mark sits from the first label's rounded corner, in dots.
constexpr int ReadOnlyMarkInset = 3;

const TColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255);

// The indices of the labels along one axis whose span [i * pitch, i * pitch + size)
// can meet [low, high); labels with no pitch all lie on the first.
std::pair<int64_t, int64_t> VisibleRange(int count, int64_t pitch, int64_t size, int64_t low, int64_t high) {
    if (count <= 0) return {0, 0};
    if (pitch <= 0) return {0, 1};
    const int64_t first = std::max<int64_t>(0, (low - size) / pitch);
    const int64_t last = std::min<int64_t>(count, high / pitch + 1);
    return {first, std::max(first, last)};
}

// The mark of a read-only label, made once for the run.
const QImage& ReadOnlyMark() {
    static const QImage mark = [] {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawArc(QRect(4, 1, 8, 9), 0, 180 * 16);
        painter.drawLine(4, 5, 4, 7);
        painter.drawLine(12, 5, 12, 7);
        painter.fillRect(QRect(2, 7, 12, 8), Qt::black);
        painter.fillRect(QRect(7, 9, 2, 4), Qt::white);
        return image;
    }();
    return mark;
}

// Holds a printer context made for one paint as the label's, and deletes it after.
class TTemporaryPrinterDC {
public:
    explicit TTemporaryPrinterDC(TLabel& label) : label_(label) {
        const TPrintDialog::TData& setup = label.Printer.GetSetup();
        std::unique_ptr<TPrintDC> dc = platform::CreatePrintDC(setup.GetDriverName(), setup.GetDeviceName(),
                                                               setup.GetOutputName(), setup.GetDevMode());
        if (!dc) return;
        label.SetPrinterDC(std::move(dc));
        made_ = true;
    }
    ~TTemporaryPrinterDC() {
        if (made_) label_.SetPrinterDC(nullptr);
    }
    TTemporaryPrinterDC(const TTemporaryPrinterDC&) = delete;
    TTemporaryPrinterDC& operator=(const TTemporaryPrinterDC&) = delete;

private:
    TLabel& label_;
    bool made_ = false;
};

bool IsText(const TObject* object) {
    return object->Kind == TObject::KindText || object->Kind == TObject::KindParagraph;
}

// What the passes over the objects share.
class TObjectPainter {
public:
    TObjectPainter(TLabel& label, TDC& dc, const TRect& clip) : label_(label), dc_(dc), clip_(clip) {}

    // The status admits the object: normal, drawn on the screen, or invalid while
    // invalid elements are printed. A test run's labels show what prints.
    bool Admits(const TObject* object) const {
        const bool printed = label_.IsPrinterScale() || label_.PaintMode == 2;
        return object->Status == 0 || !printed || (object->Status == 1 && DeskTop().PrintInvalidElements);
    }
    bool Meets(const TObject* object, int inflate = 0) const {
        return object->nPage == label_.Settings.CurrentPage &&
               TLabel::TestRect(clip_, object->GetRect().InflatedBy(inflate, inflate), true);
    }
    void Draw(TObject* object) const {
        if (object->NeedsLayout) object->UpdateForPrinter();
        object->Draw(dc_, clip_);
    }

    TLabel& label_;
    TDC& dc_;
    const TRect& clip_;
};

}  // namespace

void TLabel::Paint(TDC& dc, const TRect& clip) {
    if (IsDiscarded()) return;
    const TPoint offset = GetScrollOffset();
    const TRect shifted = clip.OffsetBy(offset.x, offset.y);
    const TRect labelClip = GetCurrentScale().DeviceToLabelRect(shifted.left, shifted.top, shifted.right, shifted.bottom);
    if (!IsPrinterScale() && PaintMode != 2) {
        PaintLabelShape(dc, labelClip);
        if (PaintMode == 1) return;
    }
    if ((!IsStock() && !PageView) || IsPrinterScale()) {
        std::unique_ptr<TTemporaryPrinterDC> temporary;
        if (!IsPrinterScale() && !GetPrinterDC() &&
            std::any_of(GetObjects().begin(), GetObjects().end(),
                        [](const TObject* o) { return IsText(o) && o->NeedsLayout; }))
            temporary = std::make_unique<TTemporaryPrinterDC>(*this);
        PaintObjects(dc, labelClip);
        if (GetInPlaceEditor()) PaintEditedObject(dc, labelClip);
        PaintInverseAreas(dc, labelClip);
        PaintDraggedObjects(dc, labelClip);
        const int rop = dc.GetROP2();
        PaintHandles(dc, labelClip);
        dc.SetROP2(rop);
        for (;;) {
            auto lost = std::find_if(GetObjects().begin(), GetObjects().end(), [](const TObject* o) {
                return o->Kind == TObject::KindOle && static_cast<const TOleObject*>(o)->Lost;
            });
            if (lost == GetObjects().end()) break;
            TObject* object = *lost;
            object->Invalidate();
            RemoveObject(object, true);
        }
    } else if (DimensionDragActive) {
        UpdateDimensionsBar();
    } else if (!DrawingForExport) {
        PaintPageFrames(dc);
    }
}

void TLabel::PaintLabelShape(TDC& dc, const TRect& clip) {
    const TDeviceScale& screen = GetScreenScale();
    const TPoint offset = GetScrollOffset();
    const TLabelSettings& s = Settings;
    auto toWindow = [&](const TRect& r) {
        return screen.LabelToDeviceRect(r.left, r.top, r.right, r.bottom).OffsetBy(-offset.x, -offset.y);
    };
    const TRect paper(-s.LabelOffsetX, -s.LabelOffsetY, s.PhysicalPageSize.x - s.LabelOffsetX,
                      s.PhysicalPageSize.y - s.LabelOffsetY);
    const int saved = dc.SaveDC();
    dc.SelectObject(TPen(TColor::Black));

    if (!FirstLabelOnly) {
        dc.SelectObject(TBrush(TColor::Black));
        dc.Rectangle(toWindow(paper.OffsetBy(ShadowOffset, ShadowOffset)));
        dc.SelectObject(TBrush(DeskTop().Media));
        dc.Rectangle(toWindow(paper));
    }

    if (!DimensionDragActive) {
        const TSize corner = screen.LabelToDeviceSize(s.RadiusX, s.RadiusY);
        const int64_t pitchX = int64_t(s.LabelSizeX) + s.GapX, pitchY = int64_t(s.LabelSizeY) + s.GapY;
        auto shape = [&](int column, int row, const TColor& colour) {
            const TPoint at(int32_t(column * pitchX), int32_t(row * pitchY));
            dc.SelectObject(TBrush(colour));
            dc.RoundRect(toWindow(TRect(at, TSize(s.LabelSizeX, s.LabelSizeY))), corner);
        };
        if (PaintMode == 1) {
            for (const TPoint& p : PrintOrderWalk(s.nLabelProcessingOrder, s.WEBX, s.WEBY, PaintCount))
                shape(p.x, p.y, DeskTop().Label);
        } else if (FirstLabelOnly) {
            shape(0, 0, DeskTop().Label);
        } else {
            // Only the labels that can show in the clip; a sheet may hold very many.
            const auto [fromRow, toRow] = VisibleRange(s.WEBY, pitchY, s.LabelSizeY, clip.top, clip.bottom);
            const auto [fromColumn, toColumn] = VisibleRange(s.WEBX, pitchX, s.LabelSizeX, clip.left, clip.right);
            for (int64_t row = fromRow; row < toRow; ++row)
                for (int64_t column = fromColumn; column < toColumn; ++column)
                    shape(int(column), int(row), row == 0 && column == 0 ? DeskTop().Label : DeskTop().Inactive);
        }
    }

    const TDeskTop& desk = DeskTop();
    // The grid shows while View > Show Grid is ticked, whether or not objects snap to it.
    if (!DimensionDragActive && PaintMode != 1 && !DrawingForExport && desk.GridVisible) {
        const int64_t sx = desk.GridXStep.GetIntValue(), sy = desk.GridYStep.GetIntValue();
        if (sx > 0 && sy > 0) {
            int64_t ox = desk.GridXOffset.GetIntValue(), oy = desk.GridYOffset.GetIntValue();
            if (ox > sx) ox %= sx;
            if (oy > sy) oy %= sy;
            int64_t stepX = sx, stepY = sy;
            while (screen.LabelToDevice(int(std::min<int64_t>(stepX, INT32_MAX)), true) <= GridMinDots ||
                   screen.LabelToDevice(int(std::min<int64_t>(stepY, INT32_MAX)), false) <= GridMinDots) {
                if (stepX > INT32_MAX || stepY > INT32_MAX) break;
                stepX += sx;
                stepY += sy;
            }
            auto firstAtOrBefore = [](int64_t edge, int64_t origin, int64_t step) {
                const int64_t n = (edge - origin) / step - ((edge - origin) % step < 0 ? 1 : 0);
                return origin + n * step;
            };
            const int64_t right = std::min<int64_t>(s.LabelSizeX, clip.right);
            const int64_t bottom = std::min<int64_t>(s.LabelSizeY, clip.bottom);
            dc.SelectObject(TPen(TColor::Black));
            for (int64_t y = firstAtOrBefore(clip.top, oy, stepY); y < bottom; y += stepY) {
                for (int64_t x = firstAtOrBefore(clip.left, ox, stepX); x < right; x += stepX) {
                    const TPoint p = screen.LabelToDevicePoint(int(x), int(y)).OffsetBy(-offset.x, -offset.y);
                    dc.MoveTo(p.x, p.y);
                    dc.LineTo(p.x + 1, p.y);
                }
            }
        }
    }

    if (!DrawingForExport) {
        dc.SelectObject(TPen(Red));
        dc.SelectObject(TBrush::Null());
        const TPoint o = s.PrintingOffset;
        const TRect area(o.x, o.y, o.x + s.PageSizeX, o.y + s.PageSizeY);
        const TRect r = toWindow(area.OffsetBy(-s.LabelOffsetX, -s.LabelOffsetY));
        auto line = [&](int x0, int y0, int x1, int y1) {
            dc.MoveTo(x0, y0);
            dc.LineTo(x1, y1);
        };
        if (o.y > 0) line(r.left, r.top, r.right, r.top);
        if (o.x > 0) line(r.left, r.top, r.left, r.bottom);
        if (area.right < s.PhysicalPageSize.x) line(r.right, r.top, r.right, r.bottom);
        if (area.bottom < s.PhysicalPageSize.y) line(r.left, r.bottom, r.right, r.bottom);
    }

    if (s.bReadOnlyLabel && !DrawingForExport) {
        const QImage& mark = ReadOnlyMark();
        const TPoint p = screen.LabelToDevicePoint(s.RadiusX / 2, s.RadiusY / 2)
                             .OffsetBy(ReadOnlyMarkInset - offset.x, ReadOnlyMarkInset - offset.y);
        dc.StretchBlt(p.x, p.y, mark.width(), mark.height(), mark, 0, 0, mark.width(), mark.height(), SRCAND);
    }
    dc.RestoreDC(saved);
}

void TLabel::PaintObjects(TDC& dc, const TRect& clip) {
    const TObjectPainter painter(*this, dc, clip);
    TBSModule* module = GetBarcodeModule();
    const bool cache = module && GetWindow() && GetWindow()->HasFocus() &&
                       std::any_of(GetObjects().begin(), GetObjects().end(), [](const TObject* o) {
                           return o->Kind == TObject::KindBarcode && o->NeedsLayout;
                       });
    if (cache) module->StartPrinterCache(&Printer);

    auto skipped = [&](const TObject* object, bool testCopying) {
        const int state = object->SelectState;
        return state == 2 || state == 3 || state == 4 || object->Kind == TObject::KindInverse ||
               !painter.Admits(object) || (testCopying && IsCopying() && state != 1);
    };
    // Copies: laying an object out may re-sort the object list.
    if (GetVisor().GetGraphicsCaps().Mode == 1) {
        // The driver takes the objects as the list holds them, smallest first.
        const std::vector<TObject*> byArea(GetObjects().begin(), GetObjects().end());
        for (TObject* object : byArea) {
            const bool textOrBarcode = IsText(object) || object->Kind == TObject::KindBarcode;
            if (textOrBarcode && !skipped(object, true) && painter.Meets(object)) painter.Draw(object);
        }
        const int rop = dc.SetROP2(R2_NOTXORPEN);
        for (TObject* object : byArea) {
            const bool textOrBarcode = IsText(object) || object->Kind == TObject::KindBarcode;
            if (textOrBarcode || skipped(object, false) || !painter.Meets(object)) continue;
            if (object->IsUnsupportedByPrinter() || object->Status == 1) {
                dc.SetROP2(R2_COPYPEN);
                painter.Draw(object);
                dc.SetROP2(R2_NOT);
            } else {
                painter.Draw(object);
            }
        }
        dc.SetROP2(rop);
    } else {
        const std::vector<TObject*> order = GetZOrder();
        for (const bool withVariable : {false, true}) {
            for (const bool picture : {true, false}) {
                for (TObject* object : order) {
                    if ((object->Var != nullptr) != withVariable) continue;
                    if ((object->GetPrintKind() == TObject::KindPicture) != picture) continue;
                    if (skipped(object, true)) continue;
                    // A new embedded object takes its size from its part when first drawn.
                    const bool sizeless = object->Kind == TObject::KindOle &&
                                          (object->GetWidth() == 0 || object->GetHeight() == 0);
                    if (sizeless || painter.Meets(object)) painter.Draw(object);
                }
            }
        }
    }
    if (cache) module->EndPrinterCache(&Printer);
}

void TLabel::PaintEditedObject(TDC& dc, const TRect& clip) {
    TObject* object = GetInPlaceEditor() ? GetInPlaceEditor()->GetObject() : nullptr;
    if (object && TestRect(clip, object->GetRect(), true)) object->Draw(dc, clip);
}

void TLabel::PaintInverseAreas(TDC& dc, const TRect& clip) {
    const TObjectPainter painter(*this, dc, clip);
    for (TObject* object : std::vector<TObject*>(GetZOrder())) {
        const int state = object->SelectState;
        if (object->Kind != TObject::KindInverse || (state != 0 && state != 1 && state != 4)) continue;
        if (painter.Admits(object) && painter.Meets(object, InverseInflate)) painter.Draw(object);
    }
}

void TLabel::PaintDraggedObjects(TDC& dc, const TRect& clip) {
    const TObjectPainter painter(*this, dc, clip);
    for (TObject* object : GetZOrder()) {
        if (object->SelectState != 2 && object->SelectState != 3) continue;
        if ((object->Status == 0 || !IsPrinterScale()) && painter.Meets(object)) object->Draw(dc, clip);
    }
}

void TLabel::PaintHandles(TDC& dc, const TRect& clip) {
    if (IsPrinterScale() || DrawingForExport) return;
    const TObjectPainter painter(*this, dc, clip);
    for (TObject* object : GetZOrder())
        if (painter.Meets(object)) object->DrawHandles(dc, clip);
}

void TLabel::PaintPageFrames(TDC& dc) {
    const TDeviceScale& screen = GetScreenScale();
    const TPoint offset = GetScrollOffset();
    const TLabelSettings& s = Settings;
    auto toWindow = [&](int64_t x, int64_t y) {
        return screen.LabelToDevicePoint(int(x), int(y)).OffsetBy(-offset.x, -offset.y);
    };
    const int64_t left = -int64_t(s.LabelOffsetX) - FrameOverhang, top = -int64_t(s.LabelOffsetY) - FrameOverhang;
    const int64_t right = int64_t(s.PhysicalPageSize.x) - s.LabelOffsetX + FrameOverhang;
    const int64_t bottom = int64_t(s.PhysicalPageSize.y) - s.LabelOffsetY + FrameOverhang;
    auto vertical = [&](int64_t x) {
        const TPoint a = toWindow(x, top), b = toWindow(x, bottom);
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    };
    auto horizontal = [&](int64_t y) {
        const TPoint a = toWindow(left, y), b = toWindow(right, y);
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    };
    const int saved = dc.SaveDC();
    dc.SelectObject(TPen(Green));
    vertical(0);
    horizontal(0);
    // Where a gap is 0 the size line and the gap line coincide; only one is drawn.
    dc.SelectObject(TPen(TColor::Black));
    if (s.GapX > 0 || (s.GapX == 0 && !PreferGapMarkers)) vertical(s.LabelSizeX);
    if (s.GapY > 0 || (s.GapY == 0 && !PreferGapMarkers)) horizontal(s.LabelSizeY);
    dc.SelectObject(TPen(Blue));
    if (s.GapX > 0 || (s.GapX == 0 && PreferGapMarkers)) vertical(int64_t(s.LabelSizeX) + s.GapX);
    if (s.GapY > 0 || (s.GapY == 0 && PreferGapMarkers)) horizontal(int64_t(s.LabelSizeY) + s.GapY);

    dc.SelectObject(TPen(TColor::White));
    dc.SelectObject(TBrush(TColor::White));
    const int rop = dc.SetROP2(R2_XORPEN);
    auto markers = [&](int which) {
        for (const TPoint& centre : DimensionMarkerPlaces(which)) {
            const TPoint c = toWindow(centre.x, centre.y);
            dc.Rectangle(c.x - MarkerSize / 2, c.y - MarkerSize / 2, c.x - MarkerSize / 2 + MarkerSize,
                         c.y - MarkerSize / 2 + MarkerSize);
        }
    };
    for (int which = 1; which <= 4; ++which) markers(which);
    if (screen.LabelToDevice(s.GapX, true) > 1) markers(5);
    if (screen.LabelToDevice(s.GapY, false) > 1) markers(6);
    if (screen.LabelToDevice(s.RadiusX, true) > 1 || screen.LabelToDevice(s.RadiusY, false) > 1) {
        markers(7);
        markers(8);
    }
    dc.SetROP2(rop);
    dc.RestoreDC(saved);
    UpdateDimensionsBar();
}
