/*
 * Shows a label in a scrolling window and turns Qt's mouse, key, wheel and focus events into the
 * view's own handlers. The picture lives in a back buffer: paintEvent draws the label again only
 * where that is needed, while drag frames and markers go straight onto the buffer and are merely
 * shown. MouseMode decides how the view paints, whether objects may be edited and whether it may
 * close. The label points back to the view as its window, so construction, attaching to a child
 * and destruction keep that pointer in step. Window points count from the viewport's corner;
 * MousePos and HandlesShown also include the scroll origin, so they stay valid when the view
 * scrolls.
 */
#include "vordView.h"

#include "controls/message_ids.h"
#include "label/sheet_layout.h"

#include "TDocument.h"
#include "TChildLink.h"
#include "TPreviewRun.h"
#include "application_link.h"
#include "vordDocManager.h"
#include "view_position.h"
#include "services/TDeskTop.h"
#include "services/messages.h"
#include "label/TInPlaceEditor.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "label/label_modes.h"
#include "controls/TMyUIHandle.h"
#include "platform/TDC.h"
#include "platform/paths.h"
#include "platform/TPrintDC.h"
#include "platform/print_dc.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// SetUnit(-1) steps through the units 0 to 3 and wraps by this count.
constexpr int UnitCount = 4;
// Around an object that changed, the handles are repainted too.
constexpr int RepaintMargin = 6;
// Scroll bar units moved for one notch of the wheel.
constexpr int WheelLines = 3;
// One notch of a mouse wheel, in eighths of a degree.
constexpr int WheelNotch = 120;

// The fit mode of TLabel::ZoomToFit that fits the objects.
constexpr int FitObjects = 3;

constexpr unsigned CtrlKey = Qt::ControlModifier, AltKey = Qt::AltModifier;

unsigned Modifiers(Qt::KeyboardModifiers modifiers) { return unsigned(modifiers.toInt()); }

// Style of the rubber band and the zoom rectangle: a dashed frame, no handles.
constexpr unsigned BandStyle = TMyUIHandle::DashedFrame;

}  // namespace

// A static inside the function exists from the first call on, whatever the order in which other
// globals are set up. The pointers own nothing: each view adds itself when constructed and takes
// itself out when destroyed.
std::vector<vordView*>& vordView::LiveViews() {
    static std::vector<vordView*> views;
    return views;
}

vordView::TEditorFactory& vordView::EditorFactory() {
    static TEditorFactory factory;
    return factory;
}

TPoint vordView::KeyResizeDelta;

void vordView::SetEditorFactory(TEditorFactory factory) { EditorFactory() = std::move(factory); }

// The new view takes the label over as its window, even from another view of the same document;
// the destructor therefore checks who holds it before letting go.
vordView::vordView(TDocument& document, QWidget* parent)
    : TDocumentView(document, parent), DisplayUnit(DeskTop().CurrentUnit) {
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) bar->setPageStep(PageUnits);
    viewport()->setAcceptDrops(true);
    LiveViews().push_back(this);
    if (TLabel* label = Label()) {
        label->SetWindow(this);
        PageView = label->PageView;
    }
}

vordView::~vordView() {
    // Marks the view as closing. The focus handlers return early on this value, so a focus change
    // during the steps below does not reach the label or the application.
    StickyTool = -999;
    std::erase(LiveViews(), this);
    // Another view may still hold this one as its drop target and would be left with a dangling
    // pointer.
    for (vordView* view : LiveViews())
        if (view->DropTarget == this) view->DropTarget = nullptr;
    TApplicationLink* app = GetApplicationLink();
    if (app && MouseMode != ModePointer && MouseMode != ModeSelected) app->PressPointerTool();
    if (app) app->ViewClosing(this);
    if (TChildLink* child = ViewData.GetChild()) child->SetLabel(nullptr);
    // Another view may have become the label's window in the meantime; its pointer must stay.
    if (TLabel* label = Label(); label && label->GetWindow() == this) label->SetWindow(nullptr);
    // The document may go with its last view: it must find this view whole.
    DetachFromDocument();
}

// Remembers one step back only: setting the same mode twice makes PrevMouseMode equal to
// MouseMode, and the mode before is forgotten.
void vordView::SetMode(int mode) {
    PrevMouseMode = MouseMode;
    MouseMode = mode;
}

// Going back to state 0 lets a new run paint after an earlier one failed, since PaintPreview draws
// nothing in state 3.
void vordView::SetProduction(TPreviewRun* run) {
    Production = run;
    PreviewState = 0;
}

// `evenWhileEditing` lifts only the bar set by an edit in place, and `ignorePageView` lifts both
// the page view and the label's read-only setting. Prompting, a busy client, printing or having no
// label refuse in every case.
bool vordView::CanEditObjects(bool evenWhileEditing, bool ignorePageView) const {
    const TLabel* label = Label();
    if (!label) return false;
    const bool editing = MouseMode == ModeEditing || label->GetInPlaceEditor();
    return (!editing || evenWhileEditing) && MouseMode != ModePrompting && !IsClientBusy() &&
           (ignorePageView || (!PageView && !label->Settings.bReadOnlyLabel)) && !IsPrinting();
}

// -2 takes the label's own unit, or keeps the current one without a label; -1 goes to the next, so
// unit 3 is followed by 0. Other values are stored as given, so the caller must pass a real unit.
void vordView::SetUnit(int unit) {
    TLabel* label = Label();
    if (unit == -2) unit = label ? label->GetUnit() : DisplayUnit;
    if (unit == -1) unit = (DisplayUnit + 1) % UnitCount;
    DisplayUnit = unit;
    if (label) label->SetCurrentUnit(unit);
    UpdatePosition();
}

// A hidden view does not have its final size yet, so the zoom is put off: showEvent calls this
// again once the view is visible, which also clears the flag.
void vordView::ShowAtDefaultZoom(TLabel& label) {
    DefaultZoomPending = !isVisible();
    if (!DefaultZoomPending) TLabelView::ShowAtDefaultZoom(label);
}

void vordView::ZoomToObjects() { ZoomToFit(FitObjects); }

// Section names are compared without regard to case. A null or unlisted section changes nothing.
void vordView::EvSettingChange(const char* section) {
    TLabel* label = Label();
    if (!label || !section) return;
    const QString name = QString::fromLatin1(section);
    if (name.compare("devices", Qt::CaseInsensitive) == 0 || name.compare("windows", Qt::CaseInsensitive) == 0) {
        label->UpdateDefaultPrinter();
    } else if (name.compare("clear cache", Qt::CaseInsensitive) == 0) {
        label->ApplyPrinter(false, false);
        Invalidate();
    }
}

// Adds the scroll origin: window point (10, 20) under an origin of (100, 50) becomes (110, 70).
void vordView::SetMousePosition(const TPoint& windowPoint) {
    const TPoint origin = GetScrollOrigin();
    MousePos = TPoint(windowPoint.x + origin.x, windowPoint.y + origin.y);
}

void vordView::UpdatePosition() {
    TLabel* label = Label();
    if (!label || !ViewData.GetChild()) return;
    // While objects are moved, the top left corner of the selection is shown instead of the
    // pointer's place.
    const TPoint position = MouseMode == ModeMoving
                                ? label->GetSelectionBounds(false).TopLeft()
                                : label->GetScreenScale().DeviceToLabelPoint(MousePos.x, MousePos.y);
    const auto [x, y] = PositionInUnit(*label, position, DisplayUnit);
    ViewData.ShowPosition(x, y, DisplayUnit);
}

// Nothing is drawn during printing, except while prompting. Preview mode without a run falls back
// to the plain label.
void vordView::Paint(TDC& dc, bool, TRect& rect) {
    if (IsPrinting() && MouseMode != ModePrompting) return;
    if (!Label()) return;
    if (MouseMode == ModePreview && Production)
        PaintPreview(dc, rect);
    else
        PaintLabel(dc, rect);
}

// The caller has checked that there is a label. The screen scale is chosen anew for each paint,
// whichever scale was used last.
void vordView::PaintLabel(TDC& dc, const TRect& rect) {
    TLabel* label = Label();
    label->UsePrinterScale(false);
    label->Paint(dc, rect);
}

// One pass runs with PaintMode 1, then one pass per label with PaintMode 2. PreviewState is 1 and
// 2 during these passes, 0 when done, and 3 after an error, which blocks further preview paints
// until SetProduction resets it.
void vordView::PaintPreview(TDC& dc, const TRect& rect) {
    if (PreviewState == 3) return;
    TLabel& label = *Label();
    // Texts are measured on the printer: a context of the label's printer serves this paint.
    bool madeDC = false;
    // A context the label already has is used and left in place; only one made here is removed at
    // the end. If none can be made, the preview still goes on.
    if (!label.GetPrinterDC()) {
        const auto& setup = label.Printer.GetSetup();
        if (std::unique_ptr<TPrintDC> printer = platform::CreatePrintDC(
                setup.GetDriverName(), setup.GetDeviceName(), setup.GetOutputName(), setup.GetDevMode())) {
            label.SetPrinterDC(std::move(printer));
            madeDC = true;
        }
    }

    PreviewState = 1;
    label.PaintMode = 1;
    label.PaintCount = PreviewCount;
    PaintLabel(dc, rect);
    PreviewState = 2;
    label.PaintMode = 2;

    const TLabelSettings& s = label.Settings;
    const TPoint origin = label.GetViewOrigin();
    const int skip = Production->GetFirstSheetSkip();
    int number = 0;
    for (const TPoint& position : PrintOrderWalk(s.nLabelProcessingOrder, s.WEBX, s.WEBY)) {
        // Skipped positions count towards PreviewCount. With a count of 6 and a skip of 2,
        // positions 1 and 2 stay empty and positions 3 to 6 are drawn, using PrepareLabel(2) to
        // PrepareLabel(5).
        if (++number > PreviewCount) break;
        if (number <= skip) continue;
        if (const int error = Production->PrepareLabel(number - 1)) {
            // Set before the message, so that a paint arriving while it is on screen returns at
            // once instead of failing again.
            PreviewState = 3;
            ShowMessageById(this, error);
            break;
        }
        // Each step is a label plus its gap: with a width of 500 and a gap of 20, column 2 starts
        // at 1040 label units, which are then converted to device units.
        const TSize shift = label.GetScreenScale().LabelToDeviceSize(position.x * (s.LabelSizeX + s.GapX),
                                                                     position.y * (s.LabelSizeY + s.GapY));
        // Counted from the saved origin, which is put back after each label, so the shifts do not
        // add up.
        label.SetViewOrigin(TPoint(origin.x + shift.cx, origin.y + shift.cy));
        PaintLabel(dc, rect);
        label.SetViewOrigin(origin);
    }
    label.PaintMode = 0;
    // The error state has to outlive this paint; otherwise each repaint would show the message
    // again.
    if (PreviewState != 3) PreviewState = 0;
    if (madeDC) label.SetPrinterDC(nullptr);
}

bool vordView::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::LayoutRequest: EvGetMinMaxInfo(); break;
        default: break;
    }
    return QAbstractScrollArea::event(event);
}

// The size is capped at PrintingMaxSize during printing; QWIDGETSIZE_MAX is Qt's value for no
// limit. The limit is set only when it differs, because a change can resize the widget and lead
// back here through its Resize event.
void vordView::EvGetMinMaxInfo() {
    const int limit = IsPrinting() ? PrintingMaxSize : QWIDGETSIZE_MAX;
    if (maximumWidth() != limit || maximumHeight() != limit) setMaximumSize(limit, limit);
}

// Carries out the zoom that ShowAtDefaultZoom put off. Later shows find the flag cleared and leave
// the user's zoom alone.
void vordView::showEvent(QShowEvent* event) {
    TDocumentView::showEvent(event);
    TLabel* label = Label();
    if (!DefaultZoomPending || !label) return;
    ShowAtDefaultZoom(*label);
    ClearRulerTracking();
    Invalidate();
}

// The client area is kept in the back buffer: a paint draws the label again where it
// was invalidated or exposed, and only shows the buffer where a drag step drew on it.
void vordView::paintEvent(QPaintEvent* event) {
    if (!EnsureBuffer()) return;
    // Repaint wins over ShowOnly. If the event covers columns 0 to 100, ShowOnly 0 to 40 and
    // Repaint 30 to 50, only 0 to 30 is taken from the buffer as it is and the rest is drawn
    // again.
    const QRegion draw = (event->region() - (ShowOnly - Repaint)) + Repaint;
    // Emptied before painting, so that areas added while the label is drawn are kept for the next
    // paint.
    ShowOnly = Repaint = QRegion();
    // The buffer has the screen scale's resolution, so that fonts come out at the label's size.
    if (TLabel* label = Label(); !draw.isEmpty() && label && label->GetScreenScale().ResolutionX > 0) {
        // Converts dots per inch to the dots per metre Qt expects: 96 becomes 3780.
        BackBuffer.setDotsPerMeterX(qRound(label->GetScreenScale().ResolutionX / 0.0254));
        BackBuffer.setDotsPerMeterY(qRound(label->GetScreenScale().ResolutionY / 0.0254));
    }
    PaintBuffer(*event, draw);
    const TPoint origin = GetScrollOrigin();
    // The window shows the label painted afresh where the buffer was painted and shown.
    const QRegion drawn = (event->region() & QRegion(draw.boundingRect())).translated(origin.x, origin.y);
    const QRect window = viewport()->rect().translated(origin.x, origin.y);
    // Inside the drawn area the record is replaced by the handles of the present selection;
    // outside it the old handles are still on screen and stay recorded until EraseStaleHandles has
    // them painted over.
    HandlesShown = ((HandlesShown - drawn) + (HandleAreas() & drawn)) & window;
}

// What the view draws over the label stays shown.
void vordView::PaintOver(TDC& dc) {
    // Redrawing the label wipes out a band or marker that DrawBand or DrawMarker put on the
    // buffer, so whatever is flagged as shown is drawn again.
    if (BandShown) TMyUIHandle(DragRect, BandStyle, 1, 255, -1).Paint(dc);
    if (MarkerShown && Label()) {
        dc.SetROP2(R2_NOT);
        dc.SelectStockObject(NULL_BRUSH);
        Label()->DrawDimensionMarker(dc, HitCode);
    }
}

void vordView::DrawOnBuffer(const std::function<void(TDC&)>& draw, const TRect& touched) {
    if (!EnsureBuffer()) return;
    {
        // The inner block ends the drawing context before the buffer is shown.
        TDC dc(BackBuffer);
        draw(dc);
    }
    ShowBuffer(touched);
}

void vordView::ShowBuffer(const TRect& rect) {
    // A dragged rectangle may run backwards, hence the normalizing; parts outside the buffer are
    // cut off.
    const QRect shown = ToQRect(rect.Normalized()).intersected(BackBuffer.rect());
    if (shown.isEmpty()) return;
    ShowOnly += shown;
    viewport()->update(shown);
}

// The tracking frames of the selection change: the window shows them where they were and are.
void vordView::TrackSelection(const std::function<void(TDC&)>& draw) {
    // Taken before `draw` runs, because that may move the selection and its old place would be
    // lost.
    const TRect before = SelectionArea();
    DrawOnBuffer(draw, before);
    ShowBuffer(SelectionArea());
}

// Each call flips the flag and draws the same frame, so DragRect must not change between the call
// that shows the band and the one that takes it away. The 2 pixels around it cover the frame's own
// line.
void vordView::DrawBand() {
    BandShown = !BandShown;
    DrawOnBuffer([this](TDC& dc) { TMyUIHandle(DragRect, BandStyle, 1, 255, -1).Paint(dc); },
                 DragRect.InflatedBy(2, 2));
}

// R2_NOT inverts the pixels, so a second call with the same HitCode restores them. HitCode must
// therefore stay unchanged while the marker is shown. The whole viewport is shown, as the marker's
// extent is not worked out here.
void vordView::DrawMarker() {
    TLabel* label = Label();
    if (!label) return;
    MarkerShown = !MarkerShown;
    DrawOnBuffer(
        [&](TDC& dc) {
            dc.SetROP2(R2_NOT);
            dc.SelectStockObject(NULL_BRUSH);
            label->DrawDimensionMarker(dc, HitCode);
        },
        TRect(0, 0, viewport()->width(), viewport()->height()));
}

void vordView::ScrollRulers(const TPoint& position) {
    ClearRulerTracking();
    TDocumentView::ScrollRulers(position);
    InvalidateRulers();
}

void vordView::PictureMoved(const QRegion& exposed) {
    // Everything but the exposed strip is still good in the buffer: after scrolling a buffer 300
    // high by 20, 280 rows are only shown and 20 are drawn.
    ShowOnly += QRegion(BackBuffer.rect()) - exposed;
    TDocumentView::PictureMoved(exposed);
}

void vordView::ClearRulerTracking() {
    if (TChildLink* child = ViewData.GetChild()) child->ClearRulerTracking();
}

void vordView::MarkRulersWithSelection() {
    TLabel* label = Label();
    TChildLink* child = ViewData.GetChild();
    if (label && child) child->MarkRulers(label->GetSelectionScreenRect(false));
}

void vordView::wheelEvent(QWheelEvent* event) {
    event->accept();
    // A turn the other way drops what was left of the last one.
    const QPoint delta = event->angleDelta();
    if ((delta.x() < 0) != (WheelRest.x() < 0)) WheelRest.setX(0);
    if ((delta.y() < 0) != (WheelRest.y() < 0)) WheelRest.setY(0);
    WheelRest += delta;
    // Fine wheels send parts of a notch, which add up in WheelRest: three turns of 40 make one
    // notch. Division rounds towards zero, so -150 gives one notch back and leaves -30.
    const int down = WheelRest.y() / WheelNotch, across = WheelRest.x() / WheelNotch;
    WheelRest -= QPoint(across, down) * WheelNotch;
    if (down == 0 && across == 0) return;
    TLabel* label = Label();
    // With Ctrl, each vertical notch is one zoom step, and turning away from the user zooms in.
    // Sideways notches do not zoom.
    if (event->modifiers() & Qt::ControlModifier) {
        for (int i = 0; i < std::abs(down) && label; ++i) {
            if (down > 0)
                label->ZoomIn(true);
            else
                label->ZoomOut(true);
        }
    } else {
        // Shift turns the wheel's notches across; a sideways movement goes across anyway.
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        QScrollBar* vertical = verticalScrollBar();
        QScrollBar* horizontal = horizontalScrollBar();
        // A positive count means the wheel was turned away from the user, which scrolls up: one
        // notch lowers the value by 3.
        vertical->setValue(vertical->value() - (shift ? 0 : down) * WheelLines);
        horizontal->setValue(horizontal->value() - (across + (shift ? down : 0)) * WheelLines);
    }
    ClearRulerTracking();
}

void vordView::mousePressEvent(QMouseEvent* event) {
    MousePoint = WindowPoint(event->position());
    if (event->button() == Qt::LeftButton) EvLButtonDown(Modifiers(event->modifiers()), MousePoint);
    // The click may have changed the selection, so handles that no longer belong to it are cleared
    // after the handler has run.
    EraseStaleHandles();
}

void vordView::mouseMoveEvent(QMouseEvent* event) {
    MousePoint = WindowPoint(event->position());
    EvMouseMove(Modifiers(event->modifiers()), MousePoint);
}

void vordView::mouseReleaseEvent(QMouseEvent* event) {
    MousePoint = WindowPoint(event->position());
    if (event->button() == Qt::LeftButton) EvLButtonUp(Modifiers(event->modifiers()), MousePoint);
    // The right button acts on release only; its press does nothing in mousePressEvent.
    if (event->button() == Qt::RightButton) EvRButtonUp(Modifiers(event->modifiers()), MousePoint);
    EraseStaleHandles();
}

void vordView::mouseDoubleClickEvent(QMouseEvent* event) {
    MousePoint = WindowPoint(event->position());
    if (event->button() == Qt::LeftButton) EvLButtonDblClk(Modifiers(event->modifiers()), MousePoint);
    EraseStaleHandles();
}

void vordView::keyPressEvent(QKeyEvent* event) {
    // Without the keypad bit, a keypad key carries the same modifiers as its twin on the main
    // keyboard.
    const unsigned modifiers = Modifiers(event->modifiers() & ~Qt::KeypadModifier);
    EvKeyDown(event->key(), modifiers);
    const QString text = event->text();
    // Only printable text becomes a character, after its key press: "a" reaches both EvKeyDown and
    // EvChar, while Enter, Delete and Ctrl+A reach EvKeyDown alone.
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7f &&
        !(modifiers & (CtrlKey | AltKey)))
        EvChar(text.at(0).unicode());
    EraseStaleHandles();
}

void vordView::keyReleaseEvent(QKeyEvent* event) {
    // As with the keyboard of old, a held key repeats its press alone.
    if (event->isAutoRepeat()) return;
    EvKeyUp(event->key(), Modifiers(event->modifiers() & ~Qt::KeypadModifier));
}

// Tab and Shift+Tab walk the label's objects instead of the focus chain.
bool vordView::focusNextPrevChild(bool) { return false; }

// Gaining the focus makes this the active view: the application is told, the label's page, printer
// and modified state are shown, and the manager gets this document as the current one.
void vordView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (StickyTool == -999) return;
    TLabel* label = Label();
    if (!label) return;
    if (TInPlaceEditor* editor = label->GetInPlaceEditor()) editor->ShowCursor();
    if (TApplicationLink* app = GetApplicationLink()) app->ChildFocusChanged(this, true);
    label->ShowPageInfo();
    label->ShowPrinterName();
    ViewData.ShowModified(GetDocument().IsDirty());
    if (vordDocManager* manager = GetDocument().GetDocManager()) manager->SetCurrentDoc(&GetDocument());
}

void vordView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    if (StickyTool == -999) return;
    if (TLabel* label = Label(); label && label->GetInPlaceEditor()) label->GetInPlaceEditor()->HideCursor();
    if (TApplicationLink* app = GetApplicationLink()) app->ChildFocusChanged(this, false);
}

// Printing refuses without a word, prompting with a message. Otherwise the document decides, once
// an edit in place has been ended.
bool vordView::CanClose() {
    if (IsPrinting()) return false;
    if (MouseMode == ModePrompting) {
        ShowMessageById(this, TextClosePrompting);
        return false;
    }
    // An edit in place ends kept, as a click beside it ends it, before the label is asked
    // about: the question then knows of the typed text, and nothing is lost unasked.
    if (TLabel* label = Label(); label && label->GetInPlaceEditor() && label->GetInPlaceEditor()->GetMode() == 0) {
        label->GetInPlaceEditor()->SetState(2);
        EndEditor();
    }
    return GetDocument().CanClose();
}

void vordView::InvalidateObject(TObject* object) {
    TLabel* label = Label();
    if (!label || !object) return;
    const TRect r = object->GetRect();
    const TRect device = label->GetScreenScale().LabelToDeviceRect(r.left, r.top, r.right, r.bottom);
    const TPoint origin = GetScrollOrigin();
    // From scrolled to window coordinates: a device left edge of 100 under a scroll origin of 80
    // is repainted from 14, margin included.
    InvalidateRect(device.InflatedBy(RepaintMargin, RepaintMargin).OffsetBy(-origin.x, -origin.y));
}

// Areas include the scroll origin, as HandlesShown does, so the two can be compared after
// scrolling. Page view gives an empty region, and selected objects on other pages are left out.
QRegion vordView::HandleAreas() {
    QRegion areas;
    TLabel* label = Label();
    if (!label || PageView) return areas;
    for (const TObject* object : label->GetObjects()) {
        if (!object->IsSelected() || object->nPage != label->Settings.CurrentPage) continue;
        const TRect r = object->GetRect();
        const TRect device = label->GetScreenScale().LabelToDeviceRect(r.left, r.top, r.right, r.bottom);
        areas += ToQRect(device.Normalized().InflatedBy(RepaintMargin, RepaintMargin));
    }
    return areas;
}

void vordView::EraseStaleHandles() {
    // Left alone during a drag; the release handler calls this again.
    if (Dragging || HandlesShown.isEmpty()) return;
    const QRegion stale = HandlesShown - HandleAreas();
    if (stale.isEmpty()) return;
    const TPoint origin = GetScrollOrigin();
    // QRect's right and bottom are the last pixels inside, while TRect's lie one past them: a
    // rectangle at 10 that is 5 wide has right 14 and needs 15.
    for (const QRect& area : stale.translated(-origin.x, -origin.y))
        InvalidateRect(TRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1));
}

void vordView::NotifyControlBars(TLabel& label) {
    if (TApplicationLink* app = GetApplicationLink()) app->ControlBarsChanged(label);
}

void vordView::MarkControlBarsStale() {
    if (TApplicationLink* app = GetApplicationLink()) app->ControlBarsStale();
}

// A label handed over from another window (Save As in another form) was laid out for
// that one: set up again here, the view and the new child's rulers start in step.
void vordView::AttachToChild(TChildLink& child) {
    // Stored even without a label, and before the label is set up, so that ruler calls made on the
    // way find the child.
    ViewData.SetChild(&child);
    TLabel* label = Label();
    if (!label) return;
    label->SetWindow(this);
    label->SetupScroller(0);
}

void vordView::CheckObjects() {
    if (TLabel* label = Label()) label->CheckObjects();
}

// The label's own unit, which may differ from the DisplayUnit that positions are shown in; that
// one serves only when there is no label.
int vordView::GetLabelUnit() const {
    const TLabel* label = Label();
    return label ? label->GetUnit() : DisplayUnit;
}

void vordView::SetMouseMode(int mode) { SetMode(mode); }

void vordView::UpdateVariableValues() {
    TLabel* label = Label();
    if (!label) return;
    label->UpdateVariableValues(nullptr, true, true);
    Invalidate();
}

// The view's flag and the label's change together, since CanEditObjects and HandleAreas read the
// view's copy. Objects are checked on the way back to editing, not on entering page view.
void vordView::TogglePageView() {
    TLabel* label = Label();
    if (!label) return;
    PageView = !PageView;
    label->SetPageView(PageView);
    if (!PageView) label->CheckObjects();
    Invalidate();
}
