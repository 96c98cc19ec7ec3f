/*
 * Runs the window around one document's view. The constructor puts the view's window, two rulers
 * and the unit button on a common Body, whose resizes come through eventFilter and end in Layout.
 * Positions, texts and scrolling reported to the child are passed on to the rulers or, marked with
 * this child, to the frame's status bar. A close asks the view first, then closes the document and
 * lets Qt delete the child; losing the view's window ends the child as well.
 */
#include "vordChild.h"

#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "services/startflags.h"
#include "services/tracelog.h"
#include "dialogs/designer/TDimensionsDialog.h"
#include "platform/TXOwl.h"
#include "TVordFrame.h"
#include "platform/window_ids.h"
#include "documents/document_link.h"
#include "vordApp.h"
#include "vordClient.h"

#include "label/TLabel.h"
#include "workspace/TRuler.h"
#include "workspace/TUnitButton.h"
#include "workspace/TVordStatusBar.h"

#include <QCloseEvent>
#include <utility>
#include <QEvent>

namespace {

// The unit code that CmNextUnit steps over.
constexpr int kDots = 2;

}  // namespace

vordChild::vordChild(vordClient& client, const std::string& title, TViewLink* view)
    : QMdiSubWindow(nullptr), Client(client), View(view), Body(new QWidget(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    SetTitle(title.c_str());
    setWidget(Body);
    Body->installEventFilter(this);
    HorzRuler = new TRuler(Body, true);
    HorzRuler->setObjectName("HorzRuler");
    VertRuler = new TRuler(Body, false);
    VertRuler->setObjectName("VertRuler");
    UnitButton = new TUnitButton(Body, UnitButtonId, "cm", 0, 0, 18, 18);
    // The button gives this window command 200, as the View menu does.
    connect(UnitButton, &QPushButton::clicked, this, [this] {
        if (vordApp* app = vordApp::Instance(); app && app->ShowCommandHelp(NextUnitCommand)) return;
        CmNextUnit();
    });
    if (QWidget* window = GetClientWindow()) {
        window->setParent(Body);
        UnitButton->SetWheelTarget(window);
        // The view takes the focus whenever the child is activated again.
        Body->setFocusProxy(window);
        // View is cleared at once because deleteLater leaves this child alive until the event loop
        // gets to it. In between, GetClientWindow answers null.
        ViewGone = connect(window, &QObject::destroyed, this, [this] {
            View = nullptr;
            deleteLater();
        });
    }
}

// Whatever reaches back into this child while it goes must find it whole: the client
// lets go of it as the active child, and the view's window, which the base class would
// delete among its children when this child is no longer one, goes first (unless it
// was taken out of the child already).
vordChild::~vordChild() {
    // Must come first: deleting the window below would otherwise run the handler on a child that
    // is already going.
    disconnect(ViewGone);
    Client.ChildClosing(*this);
    if (QWidget* window = GetClientWindow(); window && window->parent() == Body) delete window;
}

QWidget* vordChild::GetClientWindow() const { return View ? View->GetWindow() : nullptr; }

void vordChild::SetLabel(TLabel* label) {
    Label = label;
    HorzRuler->SetLabel(label);
    VertRuler->SetLabel(label);
}

// With showPanel true the windows are placed and, unless the view is a label view, an existing
// panel is shown. With false the scroller is set up again too, and the panel is disabled.
void vordChild::Layout(bool showPanel) {
    QWidget* view = GetClientWindow();
    if (!view) return;
    const int w = Body->width(), h = Body->height();
    // A QRect made from two points includes both corners, hence the -1. A Body of 300 by 200 gives
    // the view 279 by 179 pixels at (21, 21), and the rulers are 279 and 179 long.
    view->setGeometry(QRect(QPoint(RulerBand, RulerBand), QPoint(w - 1, h - 1)));
    UnitButton->setGeometry(0, 0, RulerBand, RulerBand);
    HorzRuler->setGeometry(QRect(QPoint(RulerBand, 0), QPoint(w - 1, RulerBand - 1)));
    VertRuler->setGeometry(QRect(QPoint(0, RulerBand), QPoint(RulerBand - 1, h - 1)));
    if (Dimensions) Dimensions->move(RulerBand, RulerBand);
    if (showPanel) {
        if (Dimensions && !View->IsLabelView()) {
            Dimensions->setEnabled(true);
            Dimensions->show();
            Dimensions->raise();
        }
        return;
    }
    View->SetupScroller();
    view->update();
    if (Dimensions) Dimensions->setEnabled(false);
}

int vordChild::GetUnit() const { return UnitButton->GetUnit(); }

void vordChild::SetUnits(int unit) {
    HorzRuler->SetUnits(unit);
    VertRuler->SetUnits(unit);
    UnitButton->SetUnit(unit);
    UpdateDimensions();
}

void vordChild::ShowDimensions(TLabel* label) {
    Label = label;
    // The panel is kept for the same label and made anew for another. The first time the pointer
    // is null, and deleting it does nothing.
    if (!Dimensions || Dimensions->GetLabel() != label) {
        delete Dimensions;
        Dimensions = new TDimensionsDialog(Body, label, DimensionsDialogId, GetLanguageModule());
        try {
            Dimensions->Create();
        } catch (const TXOwl& error) {
            TraceLog("The dimensions panel cannot be made: %s\r\n", error.what());
            // The member is null before the deletion starts, so nothing reached from there finds a
            // half-destroyed panel.
            delete std::exchange(Dimensions, nullptr);
            return;
        }
    }
    Dimensions->setEnabled(true);
    Dimensions->show();
    Dimensions->raise();
    // Places the panel and disables it again, so it ends up visible but takes no input.
    Layout(false);
}

void vordChild::HideDimensions() {
    if (!Dimensions) return;
    Dimensions->hide();
    Dimensions->setEnabled(false);
}

void vordChild::UpdateDimensions() {
    if (Dimensions) Dimensions->UpdateFromLabel();
}

TVordStatusBar* vordChild::StatusBar() const {
    // Looked up at each call, as the top-level window need not be a TVordFrame. The status methods
    // do nothing when there is no bar.
    auto* frame = dynamic_cast<TVordFrame*>(Client.window());
    return frame ? frame->StatusBar : nullptr;
}

void vordChild::ShowPosition(double x, double y, int unit) {
    if (TVordStatusBar* bar = StatusBar()) bar->SetPosition(this, x, y, unit);
}

void vordChild::SetPrinterText(const char* text) {
    if (TVordStatusBar* bar = StatusBar()) bar->SetPrinterText(this, text);
}

void vordChild::SetDocumentText(const char* text) {
    if (TVordStatusBar* bar = StatusBar()) bar->SetDocumentText(this, text);
}

// With no display nobody reads a title, and the MDI area measures every title it has
// in the desktop's font, which would then be loaded into every job only for that.
void vordChild::SetTitle(const char* title) {
    if (!NoDisplay) setWindowTitle(QString::fromUtf8(title));
}

void vordChild::ShowModified(bool modified) {
    if (TVordStatusBar* bar = StatusBar()) bar->SetModified(this, modified);
}

void vordChild::SetHintText(const char* text) {
    if (TVordStatusBar* bar = StatusBar()) bar->SetMessage(this, text);
}

void vordChild::InvalidateRulers() {
    HorzRuler->Invalidate();
    VertRuler->Invalidate();
}

void vordChild::ClearRulerTracking() {
    HorzRuler->ClearTracking();
    VertRuler->ClearTracking();
}

// The extent comes in screen dots from the label's origin; the rulers take client
// coordinates, which they share with the view along their axes.
void vordChild::MarkRulers(const TRect& extent) {
    const TPoint origin = Label ? Label->GetOrigin() : TPoint();
    // With extent.left 30, origin.x 5 and a ruler scrolled by 12, the mark starts at 23.
    HorzRuler->ShowPosition(extent.left + origin.x - HorzRuler->GetScrollOffset(), extent.Width());
    VertRuler->ShowPosition(extent.top + origin.y - VertRuler->GetScrollOffset(), extent.Height());
}

void vordChild::ScrollRulers(const TPoint& position) {
    HorzRuler->ScrollTo(position.x);
    VertRuler->ScrollTo(position.y);
}

void vordChild::SetRulerRanges(const TSize& range) {
    HorzRuler->SetScrollRange(range.cx);
    VertRuler->SetScrollRange(range.cy);
}

void vordChild::CmNextUnit() {
    // The -1 asks view, rulers and button for the next unit, and they must step together to stay
    // on the same one. When a step lands on kDots the loop steps once more, so the method does not
    // end on dots.
    do {
        if (View) View->SetUnit(-1);
        SetUnits(-1);
    } while (GetUnit() == kDots);
    if (QWidget* view = GetClientWindow()) view->setFocus();
    UpdateDimensions();
    DeskTop().CurrentUnit = GetUnit();
}

void vordChild::EvMDIActivate(vordChild* activated, vordChild* deactivated) {
    TVordStatusBar* bar = StatusBar();
    // Only a deactivation without a successor clears the bar. When another child takes over, the
    // old one does nothing here, since the new one fills the bar itself.
    if (!activated && deactivated == this) {
        if (bar) {
            bar->SetActiveChild(nullptr);
            bar->Clear();
        }
        return;
    }
    vordApp* app = vordApp::Instance();
    // While prints run the bar is left as it is, even when this child becomes active.
    if (activated != this || !bar || (app && app->PrintsRunning != 0)) return;
    bar->SetActiveChild(this);
    // Nothing the window behind wrote stays.
    bar->SetText(std::string());
    if (View && Label) {
        View->ShowLabelStatus(true);
        ShowModified(View->IsDocumentModified());
    }
}

bool vordChild::DispatchCommand(int id) {
    if (id != NextUnitCommand) return false;
    CmNextUnit();
    return true;
}

bool vordChild::DispatchEnabler(TCommandEnabler& enabler) {
    if (enabler.GetId() != NextUnitCommand) return false;
    enabler.Enable(true);
    return true;
}

bool vordChild::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Body && event->type() == QEvent::Resize) Layout(false);
    return QMdiSubWindow::eventFilter(watched, event);
}

void vordChild::closeEvent(QCloseEvent* event) {
    // Nothing may be torn down before this answer, because an ignored event leaves the window
    // open. Once the close is accepted, WA_DeleteOnClose deletes the child.
    if (View && !View->CanClose()) {
        event->ignore();
        return;
    }
    if (View) View->CloseDocument();
    QMdiSubWindow::closeEvent(event);
}
