/*
 * Holds the child windows and keeps track of the active one. Qt's activation signal arrives in
 * ChildActivated, which tells the old and the new child and then remembers the new one in
 * LastActive; a child being destroyed reports through ChildClosing, so LastActive does not outlive
 * it. Menu commands come in through DispatchCommand and their state through DispatchEnabler, and
 * the two have to cover the same ids. Changes to the grid or the data preview are stored in the
 * shared DeskTop settings first and then carried to the open views.
 */
#include "vordClient.h"

#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "dialogs/designer/TLangDialog.h"
#include "documents/document_link.h"
#include "vordChild.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPointer>
#include <QStyle>

#include <algorithm>

namespace {

QColor applicationWorkspace(const QPalette& palette) { return palette.color(QPalette::Dark); }

}  // namespace

QWidget* FindChildAtPoint(QWidget* parent, QPoint screenPoint) {
    if (!parent) return nullptr;
    // childAt finds the deepest widget under the point, so the loop climbs until it reaches a
    // direct child of parent. A point over the bare parent gives null.
    QWidget* hit = parent->childAt(parent->mapFromGlobal(screenPoint));
    while (hit && hit->parentWidget() != parent) hit = hit->parentWidget();
    return hit;
}

vordClient::vordClient(QWidget* parent) : QMdiArea(parent) {
    setBackground(applicationWorkspace(palette()));
    connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) { ChildActivated(window); });
}

// The children go while the client is whole: a child going tells the client (ChildClosing).
// Every child window goes here, also one the area no longer lists (closed, its deletion
// still pending), which the base class would otherwise delete after this part is gone.
vordClient::~vordClient() {
    // Guarded pointers, because deleting one child could take another with it. That entry is then
    // null, and its delete does nothing.
    std::vector<QPointer<vordChild>> children;
    for (vordChild* child : findChildren<vordChild*>()) children.emplace_back(child);
    for (const QPointer<vordChild>& child : children) delete child.data();
}

vordChild* vordClient::GetActiveChild() const { return dynamic_cast<vordChild*>(activeSubWindow()); }

std::vector<vordChild*> vordClient::GetChildren() const {
    std::vector<vordChild*> children;
    for (QMdiSubWindow* window : subWindowList())
        if (auto* child = dynamic_cast<vordChild*>(window)) children.push_back(child);
    return children;
}

void vordClient::ChildClosing(vordChild& child) {
    if (LastActive != &child) return;
    // Cleared before the call, so that a later activation does not reach for a child that is gone.
    // The null successor passed next makes EvMDIActivate empty the status bar.
    LastActive = nullptr;
    child.EvMDIActivate(nullptr, &child);
}

void vordClient::ShowChild(vordChild& child, bool maximized) {
    addSubWindow(&child);
    if (!viewport()->size().isEmpty()) {
        // The area placed the child for the size it had; grown, it stays within the area,
        // its title bar's buttons in reach.
        child.resize(NormalChildSize());
        const QRect area = viewport()->rect();
        // In an area of 900 by 600 a child is 600 by 400, so x may run from 0 to 300 and y from 0
        // to 200; one placed at (350, 50) moves to (300, 50). The inner max keeps the upper bound
        // from falling below 0, as std::clamp needs its bounds in order.
        child.move(std::clamp(child.x(), 0, std::max(0, area.width() - child.width())),
                   std::clamp(child.y(), 0, std::max(0, area.height() - child.height())));
    }
    // Only the active child's state counts, and minimizing leaves the flag alone, so
    // ChildrenMaximized still tells how the next activated child should appear. The connection is
    // made before the child is shown below, or that first change would go unseen.
    connect(&child, &QMdiSubWindow::windowStateChanged, this, [this, &child](Qt::WindowStates, Qt::WindowStates now) {
        if (&child != activeSubWindow() || (now & Qt::WindowMinimized)) return;
        ChildrenMaximized = (now & Qt::WindowMaximized) != 0;
    });
    if (maximized)
        child.showMaximized();
    else
        child.showNormal();
}

QSize vordClient::NormalChildSize() const { return viewport()->size() * 2 / 3; }

void vordClient::ChildActivated(QMdiSubWindow* window) {
    auto* activated = dynamic_cast<vordChild*>(window);
    vordChild* deactivated = LastActive;
    // Without this, a signal for the child that is active already would make it write its status
    // texts again.
    if (activated == deactivated) return;
    // The next active child after a maximised one (closed, say) is maximised too.
    if (activated && ChildrenMaximized && !activated->isMaximized()) activated->showMaximized();
    // The old child is told before the new one, both while LastActive still names the old. Without
    // a new child only the old one is called, and it empties the status bar.
    if (deactivated) deactivated->EvMDIActivate(activated, deactivated);
    if (activated) activated->EvMDIActivate(activated, deactivated);
    LastActive = activated;
}

void vordClient::RepaintChildren() {
    for (QMdiSubWindow* window : subWindowList()) {
        auto* child = dynamic_cast<vordChild*>(window);
        QWidget* view = child ? child->GetClientWindow() : nullptr;
        // A label view paints in its viewport, which an update of the view itself leaves as
        // it was on the screen.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
            area->viewport()->update();
        else
            (view ? view : window)->update();
    }
}

void vordClient::ForwardSettingChange(const char* section) {
    for (vordChild* child : GetChildren())
        if (TViewLink* view = child->GetView(); view && view->IsLabelView()) view->SettingChange(section);
}

void vordClient::ZoomChildren() {
    for (vordChild* child : GetChildren())
        if (TViewLink* view = child->GetView()) {
            if (DeskTop().DefaultZoom == 1)
                view->ZoomToLabel();
            else
                view->ZoomToPage();
        }
}

void vordClient::CascadeChildren() {
    // The window library's cascade gives each window its size hint, which for a child
    // framed by rulers is its title bar alone: here each keeps the size of a new child.
    // The windows go in their stacking order, so the active one stays in front.
    const QRect area = viewport()->rect();
    const QSize size = NormalChildSize();
    // At least 1, so that the windows are offset even if the style reports no title bar height.
    // With an area of 900 by 600, windows of 600 by 400 and a step of 20, the eleventh window sits
    // at (200, 200) and just fits; the twelfth would reach down to 620 and starts again at (0, 0).
    const int step = std::max(1, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    QPoint at(0, 0);
    for (QMdiSubWindow* window : subWindowList(QMdiArea::StackingOrder)) {
        if (window->isMinimized() || window->isHidden()) continue;
        // Past the area's corner the next window starts from its top left again.
        if (at.x() + size.width() > area.width() || at.y() + size.height() > area.height()) at = QPoint(0, 0);
        // A maximized window is restored first, so that the geometry set next is the one it shows.
        window->showNormal();
        window->setGeometry(QRect(at, size));
        at += QPoint(step, step);
    }
    ZoomChildren();
}

void vordClient::TileChildren(bool horizontal) {
    if (horizontal) {
        // Children stacked top to bottom, each the client's full width.
        const QList<QMdiSubWindow*> windows = subWindowList();
        const int count = static_cast<int>(windows.size());
        const QRect area = viewport()->rect();
        for (int i = 0; i < count; ++i) {
            windows[i]->showNormal();
            // Multiplying before dividing spreads the remainder: three windows in a height of 500
            // start at 0, 166 and 333, each 166 high. With no windows the loop does not run, so
            // there is no division by zero.
            windows[i]->setGeometry(0, area.height() * i / count, area.width(), area.height() / count);
        }
    } else {
        tileSubWindows();
    }
    ZoomChildren();
}

void vordClient::ArrangeIcons() {
    const QRect area = viewport()->rect();
    QPoint at(0, area.height());
    int rowHeight = 0;
    for (QMdiSubWindow* window : subWindowList()) {
        if (!window->isMinimized()) continue;
        const QSize size = window->size();
        // The first icon fixes the row height, and rows fill from the bottom up. In an area of 500
        // by 300, icons of 200 by 30 go to (0, 270) and (200, 270); the third would end at 600 and
        // opens a new row at (0, 240).
        if (rowHeight == 0) {
            rowHeight = size.height();
            at.ry() -= rowHeight;
        } else if (at.x() + size.width() > area.width()) {
            at = QPoint(0, at.y() - rowHeight);
        }
        window->move(at);
        at.rx() += size.width();
    }
}

void vordClient::CmLabelSetup() {
    if (vordChild* child = GetActiveChild(); child && child->GetView()) child->GetView()->LabelSetup();
}

void vordClient::CeLabelSetup(TCommandEnabler& enabler) {
    vordChild* child = GetActiveChild();
    enabler.Enable(!OnLabelProduction && child && child->GetView());
}

void vordClient::CmLanguage() { TLangDialog(this).Execute(); }

void vordClient::CmSnapToGrid() {
    DeskTop().SnapToGrid = !DeskTop().SnapToGrid;
    DeskTop().Save(false);
}

void vordClient::CeSnapToGrid(TCommandEnabler& enabler) {
    enabler.Enable(true);
    enabler.SetCheck(DeskTop().SnapToGrid ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
}

void vordClient::CmShowGrid() {
    DeskTop().GridVisible = !DeskTop().GridVisible;
    DeskTop().Save(false);
    // The setting is shared, so the other children have to be redrawn too, not just the active
    // one.
    RepaintChildren();
}

void vordClient::CeShowGrid(TCommandEnabler& enabler) {
    enabler.Enable(true);
    enabler.SetCheck(DeskTop().GridVisible ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
}

void vordClient::CmDataPreview(int mode) {
    // Stored before the views are told, so a view that looks the mode up while updating finds the
    // new one.
    DeskTop().VariableViewMode = mode;
    DeskTop().Save(false);
    for (vordChild* child : GetChildren())
        if (TViewLink* view = child->GetView(); view && view->IsLabelView()) {
            view->ShowLabelStatus(false);
            view->UpdateVariableValues();
        }
}

void vordClient::CeDataPreview(TCommandEnabler& enabler, int mode) {
    // A single label view in TypingOnLabelMode disables the command, whichever child is active,
    // since CmDataPreview updates the label views of all children.
    bool typing = false;
    for (vordChild* child : GetChildren())
        if (TViewLink* view = child->GetView(); view && view->IsLabelView())
            typing = typing || view->GetMouseMode() == TypingOnLabelMode;
    enabler.Enable(!typing);
    enabler.SetCheck(DeskTop().VariableViewMode == mode ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
}

// True means that the id belongs here, even if the command then finds nothing to do, as
// CmLabelSetup does without an active child. False tells the caller that the id was not handled.
bool vordClient::DispatchCommand(int id) {
    switch (id) {
        case CmLabelSetupId: CmLabelSetup(); return true;
        case CmLanguageId: CmLanguage(); return true;
        case CmSnapToGridId: CmSnapToGrid(); return true;
        case CmShowGridId: CmShowGrid(); return true;
        case CmDataPreviewOffId: CmDataPreview(0); return true;
        case CmDataPreviewOnId: CmDataPreview(1); return true;
        case CmCascadeChildrenId: CascadeChildren(); return true;
        case CmTileChildrenId: TileChildren(false); return true;
        case CmTileChildrenHorizId: TileChildren(true); return true;
        case CmArrangeIconsId: ArrangeIcons(); return true;
        // Each child is asked through its closeEvent, so one whose view refuses stays open.
        case CmCloseChildrenId: closeAllSubWindows(); return true;
        case CmFilePrintId: CmFilePrint(); return true;
        case CmFilePrintPreviewId: CmFilePrintPreview(); return true;
        case CmPrinterSetupId: CmPrinterSetup(); return true;
        case CmPrinterPropertiesId: CmPrinterProperties(); return true;
        case CmDownloadId: CmDownload(); return true;
        default: return false;
    }
}

bool vordClient::DispatchEnabler(TCommandEnabler& enabler) {
    switch (enabler.GetId()) {
        case CmLabelSetupId: CeLabelSetup(enabler); return true;
        // Nothing keeps the language from being chosen.
        case CmLanguageId: enabler.Enable(true); return true;
        case CmSnapToGridId: CeSnapToGrid(enabler); return true;
        case CmShowGridId: CeShowGrid(enabler); return true;
        case CmDataPreviewOffId: CeDataPreview(enabler, 0); return true;
        case CmDataPreviewOnId: CeDataPreview(enabler, 1); return true;
        case CmCascadeChildrenId:
        case CmTileChildrenId:
        case CmTileChildrenHorizId:
        case CmArrangeIconsId:
        case CmCloseChildrenId: enabler.Enable(!subWindowList().isEmpty()); return true;
        case CmFilePrintId:
        case CmFilePrintPreviewId: CePrint(enabler); return true;
        case CmPrinterSetupId:
        case CmPrinterPropertiesId: CePrinterSetup(enabler, enabler.GetId()); return true;
        case CmDownloadId: CeDownload(enabler); return true;
        default: return false;
    }
}

void vordClient::changeEvent(QEvent* event) {
    QMdiArea::changeEvent(event);
    // EvSysColorChange sets the palettes of the views and not the client's own, so it does not
    // bring control back here.
    if (event->type() == QEvent::PaletteChange) EvSysColorChange();
}

void vordClient::EvSysColorChange() {
    setBackground(applicationWorkspace(palette()));
    TDeskTop& desk = DeskTop();
    // With SysBackground on, the stored colour follows the palette's Base colour. Otherwise it
    // stays as it is and is only applied to the label views again.
    if (desk.SysBackground) {
        const QColor window = palette().color(QPalette::Base);
        desk.Background = TColor(window.red(), window.green(), window.blue());
    }
    const QColor background(desk.Background.Red(), desk.Background.Green(), desk.Background.Blue());
    for (vordChild* child : GetChildren())
        if (TViewLink* view = child->GetView(); view && view->IsLabelView())
            if (QWidget* window = view->GetWindow()) {
                // Works on a copy of the window's palette with one role replaced, so its other
                // colours are kept.
                QPalette colors = window->palette();
                colors.setColor(QPalette::Window, background);
                window->setPalette(colors);
            }
}
