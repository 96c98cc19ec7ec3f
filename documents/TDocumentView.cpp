#include "TDocumentView.h"

#include "TChildLink.h"
#include "TDocument.h"
#include "back_buffer.h"
#include "vordDocManager.h"
#include "label/TLabel.h"
#include "platform/TDC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

TDocumentView::TDocumentView(TDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), TView(document), ViewData(document) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, InitialRange);
        bar->setSingleStep(1);
        connect(bar, &QScrollBar::valueChanged, this, [this] { Scrolled(); });
        connect(bar, &QScrollBar::actionTriggered, this, [this](int action) { LastScrollAction = action; });
    }
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

TPoint TDocumentView::WindowPoint(const QPointF& position) {
    const QPoint p = position.toPoint();
    return TPoint(p.x(), p.y());
}

QRect TDocumentView::ToQRect(const TRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

TPoint TDocumentView::GetScrollOrigin() const {
    const TLabel* label = ViewData.GetLabel();
    const TPoint origin = label ? label->GetOrigin() : TPoint();
    const TPoint position = GetScrollPosition();
    return TPoint(position.x * ScrollUnit - origin.x, position.y * ScrollUnit - origin.y);
}

TSize TDocumentView::GetClientSize() const { return TSize(viewport()->width(), viewport()->height()); }

TPoint TDocumentView::GetScrollPosition() const {
    return TPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TDocumentView::SetScroller(TSize range, TPoint position) {
    SettingScroller = true;
    horizontalScrollBar()->setRange(0, std::max(0, range.cx));
    verticalScrollBar()->setRange(0, std::max(0, range.cy));
    horizontalScrollBar()->setValue(position.x);
    verticalScrollBar()->setValue(position.y);
    LastScrollPosition = GetScrollPosition();
    ScrollerClient = viewport()->size();
    SettingScroller = false;
}

void TDocumentView::Invalidate() {
    Repaint += viewport()->rect();
    viewport()->update();
}

void TDocumentView::InvalidateRect(const TRect& windowRect) {
    const QRect r = ToQRect(windowRect.Normalized());
    Repaint += r;
    viewport()->update(r);
}

void TDocumentView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    BackBuffer = QImage();
    // The label's centre stays in the middle of the window as it is now.
    if (ScrollerClient.isValid() && viewport()->size() != ScrollerClient) SetupScroller();
}

bool TDocumentView::EnsureBuffer() {
    if (BackBuffer.size() == viewport()->size()) return true;
    BackBuffer = QImage(viewport()->size(), QImage::Format_RGB32);
    Repaint = QRegion(BackBuffer.rect());
    return !BackBuffer.isNull();
}

void TDocumentView::PaintBuffer(const QPaintEvent& event, const QRegion& draw) {
    if (!draw.isEmpty()) {
        const QRect area = draw.boundingRect();
        QPainter(&BackBuffer).fillRect(area, palette().color(QPalette::Window));
        TDC dc(BackBuffer);
        TRect rect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
        dc.IntersectClipRect(rect);
        Paint(dc, true, rect);
        PaintOver(dc);
    }
    QPainter(viewport()).drawImage(event.rect().topLeft(), BackBuffer, event.rect());
}

void TDocumentView::ZoomToFit(int what) {
    TLabel* label = ViewData.GetLabel();
    if (!label) return;
    label->ZoomToFit(what);
    label->SetupScroller(what);
    Zoomed();
}

void TDocumentView::ZoomToLabel() { ZoomToFit(FitLabel); }
void TDocumentView::ZoomToPage() { ZoomToFit(FitPage); }

void TDocumentView::Scrolled() {
    if (SettingScroller) return;
    if (TLabel* label = ViewData.GetLabel()) label->SaveViewCentre();
    const TPoint position = GetScrollPosition();
    const TPoint moved((position.x - LastScrollPosition.x) * ScrollUnit, (position.y - LastScrollPosition.y) * ScrollUnit);
    LastScrollPosition = position;
    ScrollRulers(position);
    const bool lineStep =
        LastScrollAction == QAbstractSlider::SliderSingleStepAdd || LastScrollAction == QAbstractSlider::SliderSingleStepSub;
    LastScrollAction = 0;
    if (!lineStep || !MovesPictureOnLineStep() || BackBuffer.size() != viewport()->size()) {
        Invalidate();
        return;
    }
    PictureMoved(ScrollBackBuffer(BackBuffer, moved, palette().color(QPalette::Window), ScrollUnit));
}

void TDocumentView::ScrollRulers(const TPoint& position) {
    if (TChildLink* child = ViewData.GetChild())
        child->ScrollRulers(TPoint(position.x * ScrollUnit, position.y * ScrollUnit));
}

void TDocumentView::PictureMoved(const QRegion& exposed) {
    Repaint += exposed;
    viewport()->update();
}

const void* TDocumentView::GetDocumentId() const { return &GetDocument(); }
std::string TDocumentView::GetDocumentPath() const { return GetDocument().GetDocPath(); }
std::string TDocumentView::GetTitle() const { return GetDocument().GetTitle(); }
bool TDocumentView::IsDocumentModified() const { return GetDocument().IsDirty(); }

void TDocumentView::DiscardLabel() {
    if (TLabel* label = ViewData.GetLabel()) label->SetDiscarded();
}

void TDocumentView::CloseDocument() {
    if (vordDocManager* manager = GetDocument().GetDocManager()) manager->CloseDoc(GetDocument());
}

void TDocumentView::ShowLabelStatus(bool pageInfo) {
    TLabel* label = ViewData.GetLabel();
    if (!label) return;
    label->ShowPrinterName();
    if (!pageInfo) return;
    label->ShowPageInfo();
    label->UpdateStatus(false);
}

void TDocumentView::SetupScroller() {
    if (TLabel* label = ViewData.GetLabel()) label->SetupScroller(0);
}

void TDocumentView::LabelSetup() {
    if (TLabel* label = ViewData.GetLabel()) label->LabelSetup();
}

void TDocumentView::VnCommit() {
    ViewData.ShowModified(GetDocument().IsDirty());
    if (TChildLink* child = ViewData.GetChild()) child->SetTitle(GetTitle().c_str());
}

void TDocumentView::SetPrinterText(const std::string& text) { ViewData.SetStatusText(text); }
void TDocumentView::SetPositionText(const std::string& text) { ViewData.SetDocumentText(text); }
void TDocumentView::SetStatusText(const std::string& text) { ViewData.SetHintText(text); }

void TDocumentView::SetRulerMarks(int xRange, int yRange, int xPos, int yPos) {
    // The rulers keep the view's scroll position, in dots.
    const TSize unit = GetScrollUnit();
    if (TChildLink* child = ViewData.GetChild()) child->ScrollRulers(TPoint(xPos * unit.cx, yPos * unit.cy));
    ViewData.SetRulerMarks(xRange, yRange, xPos, yPos);
}

void TDocumentView::InvalidateRulers() { ViewData.InvalidateRulers(); }

void TDocumentView::ShowDimensions() {
    if (TChildLink* child = ViewData.GetChild()) child->ShowDimensions(GetLabel());
}

void TDocumentView::HideDimensions() {
    if (TChildLink* child = ViewData.GetChild()) child->HideDimensions();
}

void TDocumentView::UpdateDimensions() {
    if (TChildLink* child = ViewData.GetChild()) child->UpdateDimensions();
}

void TDocumentView::MarkModified() {
    GetDocument().SetDirty(true);
    ViewData.ShowModified(true);
}
