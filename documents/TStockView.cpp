#include "TStockView.h"

#include "TChildLink.h"
#include "TDocument.h"
#include "application_link.h"
#include "vordDocManager.h"
#include "view_position.h"
#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "label/TLabel.h"
#include "platform/TDC.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int UnitCount = 4;

}  // namespace

TStockView::TStockView(TDocument& document, QWidget* parent)
    : TDocumentView(document, parent), DisplayUnit(DeskTop().CurrentUnit) {
    if (TLabel* label = Label()) label->SetWindow(this);
}

TStockView::~TStockView() {
    if (TChildLink* child = ViewData.GetChild()) child->SetLabel(nullptr);
    if (TApplicationLink* app = GetApplicationLink()) app->ViewClosing(this);
    if (TLabel* label = Label(); label && label->GetWindow() == this) label->SetWindow(nullptr);
    DetachFromDocument();
}

void TStockView::SetUnit(int unit) {
    TLabel* label = Label();
    if (unit == -2) unit = label ? label->GetUnit() : DisplayUnit;
    if (unit == -1) unit = (DisplayUnit + 1) % UnitCount;
    DisplayUnit = unit;
    // The stock's panels show its lengths in the unit of its rulers.
    if (label) label->SetCurrentUnit(unit);
    UpdatePosition();
}

TPoint TStockView::ToDevice(const TPoint& windowPoint) const {
    const TPoint offset = GetScrollOrigin();
    return TPoint(windowPoint.x + offset.x, windowPoint.y + offset.y);
}

void TStockView::UpdatePosition() {
    TLabel* label = Label();
    if (!label || !ViewData.GetChild()) return;
    const auto [x, y] = PositionInUnit(*label, MousePos, DisplayUnit);
    ViewData.ShowPosition(x, y, DisplayUnit);
}

void TStockView::Paint(TDC& dc, bool, TRect& rect) {
    TLabel* label = Label();
    if (!label || PrintsRunning() > 0) return;
    label->UsePrinterScale(false);
    label->Paint(dc, rect);
}

void TStockView::paintEvent(QPaintEvent* event) {
    if (!EnsureBuffer()) return;
    // A drag step only shows the buffer; exposed and invalidated areas are drawn again.
    const QRegion draw = Dragged ? Repaint : event->region() + Repaint;
    Repaint = QRegion();
    PaintBuffer(*event, draw);
}

void TStockView::PaintOver(TDC& dc) {
    if (!Dragged) return;
    dc.SetROP2(R2_NOT);
    dc.SelectStockObject(NULL_BRUSH);
    Label()->DrawDimensionMarker(dc, Dragged);
}

void TStockView::DrawMarker() {
    TLabel* label = Label();
    if (!label || !EnsureBuffer()) return;
    {
        TDC dc(BackBuffer);
        SavedRop = dc.SetROP2(R2_NOT);
        dc.SelectStockObject(NULL_BRUSH);
        label->DrawDimensionMarker(dc, Dragged);
        dc.RestoreBrush();
        dc.SetROP2(SavedRop);
    }
    viewport()->update();
}

void TStockView::EvLButtonDown(const TPoint& point) {
    TLabel* label = Label();
    if (!label) return;
    const int which = label->DimensionAt(ToDevice(point));
    if (which == 0) return;
    DragStart = DragLast = point;
    label->GetDimension(which);
    label->QueryPaperLimits();
    // The stock is drawn whole before the marker is laid over it.
    Repaint = QRegion(viewport()->rect());
    Dragged = 0;
    if (EnsureBuffer()) viewport()->repaint();
    Dragged = which;
    DrawMarker();
    viewport()->grabMouse();
}

void TStockView::EvMouseMove(const TPoint& point) {
    TLabel* label = Label();
    if (!label) return;
    if (Dragged) {
        DrawMarker();
        label->SetDimension(Dragged, TPoint(point.x - DragStart.x, point.y - DragStart.y));
        DrawMarker();
        DragLast = point;
    }
    const TPoint device = ToDevice(point);
    MousePos = label->GetScreenScale().DeviceToLabelPoint(device.x, device.y);
    UpdatePosition();
}

void TStockView::EvLButtonUp(const TPoint& point) {
    TLabel* label = Label();
    if (!label || !Dragged) return;
    DrawMarker();
    label->SetDimension(Dragged, TPoint(point.x - DragStart.x, point.y - DragStart.y));
    label->ApplyPaperSize();
    if (point == DragStart) {
        label->PreferGapMarkers = !label->PreferGapMarkers;
    } else {
        label->SetupScroller(0);
        MarkModified();
    }
    Dragged = 0;
    Invalidate();
    viewport()->releaseMouse();
}

void TStockView::EvLButtonDblClk(const TPoint& point) {
    TLabel* label = Label();
    if (!label) return;
    label->EditObjectProperties(ToDevice(point), false, 0);
    ViewData.ShowModified(GetDocument().IsDirty());
}

void TStockView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) EvLButtonDown(WindowPoint(event->position()));
}

void TStockView::mouseMoveEvent(QMouseEvent* event) { EvMouseMove(WindowPoint(event->position())); }

void TStockView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) EvLButtonUp(WindowPoint(event->position()));
}

void TStockView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) EvLButtonDblClk(WindowPoint(event->position()));
}

void TStockView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (TApplicationLink* app = GetApplicationLink()) app->ChildFocusChanged(this, true);
    if (TLabel* label = Label()) {
        label->ShowPageInfo();
        label->ShowPrinterName();
    }
    if (vordDocManager* manager = GetDocument().GetDocManager()) manager->SetCurrentDoc(&GetDocument());
}

bool TStockView::CanClose() { return !IsPrinting() && GetDocument().CanClose(); }

// A label handed over from another window (Save As in another form) was laid out for
// that one: set up again here, the view and the new child's rulers start in step.
void TStockView::AttachToChild(TChildLink& child) {
    ViewData.SetChild(&child);
    TLabel* label = Label();
    if (!label) return;
    label->SetWindow(this);
    label->SetupScroller(0);
}

int TStockView::GetLabelUnit() const {
    const TLabel* label = Label();
    return label ? label->GetUnit() : DisplayUnit;
}

bool TStockView::DispatchCommand(int id) {
    if (id != CmZoomInId && id != CmZoomOutId && id != CmLabelSetupId && id != CmZoomLabelId && id != CmZoomPageId)
        return false;
    if (ShowCommandHelp(id)) return true;
    TLabel* label = Label();
    if (!label) return true;
    switch (id) {
        case CmZoomInId: label->ZoomIn(false); break;
        case CmZoomOutId: label->ZoomOut(false); break;
        case CmLabelSetupId: label->LabelSetup(); break;
        case CmZoomLabelId: ZoomToLabel(); break;
        default: ZoomToPage(); break;
    }
    Invalidate();
    return true;
}

bool TStockView::DispatchEnabler(TCommandEnabler& enabler) {
    const int id = enabler.GetId();
    if (id != CmZoomInId && id != CmZoomOutId && id != CmLabelSetupId && id != CmZoomLabelId && id != CmZoomPageId)
        return false;
    enabler.Enable(Label() != nullptr);
    return true;
}
