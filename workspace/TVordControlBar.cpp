/*
 * Binds a format bar to the editable label view of the active child window. FollowActiveView asks
 * WritableActiveView for that view and calls Reset and Refill only on a change or when MarkStale
 * was called. The other virtual methods are neutral defaults for derived bars.
 */
#include "TVordControlBar.h"

#include "TControlBarFrame.h"

#include "documents/vordView.h"
#include "label/TLabel.h"

TVordControlBar::TVordControlBar(int id, const char* title, TControlBarFrame* frame, QWidget* parent,
                                 bool isDefault, const QFont& font)
    : TDockableControlBarEx(id, title, parent, isDefault, font), Frame(frame) {}

bool TVordControlBar::AcceptsObjectType(int) const { return true; }

int TVordControlBar::GetDockPosition() const { return 0; }

int TVordControlBar::GetDockNeighbour() const { return -1; }

void TVordControlBar::UpdateFromLabel(TLabel&) {}

void TVordControlBar::MarkStale() { Stale = true; }

void TVordControlBar::Reset() { CurrentView = nullptr; }

bool TVordControlBar::DispatchCommand(int) { return false; }

bool TVordControlBar::DispatchEnabler(TCommandEnabler&) { return false; }

vordView* TVordControlBar::WritableActiveView(bool insist) const {
    // Each missing link, from the frame to an editable label, gives null, which FollowActiveView
    // treats as no view.
    if (!Frame || !Frame->HasActiveChild()) return nullptr;
    auto* view = dynamic_cast<vordView*>(Frame->GetActiveView());
    if (!view) return nullptr;
    TLabel* label = view->GetLabel();
    if (!label || label->IsDiscarded() || !view->CanEditObjects(insist, false)) return nullptr;
    return view;
}

bool TVordControlBar::FollowActiveView(bool insist) {
    vordView* view = WritableActiveView(insist);
    if (!view) {
        if (CurrentView) Reset();
        return false;
    }
    if (view != CurrentView || Stale) {
        // Reset runs while CurrentView is still the old view; the new one is stored before Refill
        // so that Refill can use it.
        Reset();
        CurrentView = view;
        Refill();
        Stale = false;
    }
    return true;
}

void TVordControlBar::moveEvent(QMoveEvent* event) {
    // Open lists are closed before the base class handles the move.
    CloseDropDowns();
    TDockableControlBarEx::moveEvent(event);
}

void TVordControlBar::hideEvent(QHideEvent* event) {
    CloseDropDowns();
    TDockableControlBarEx::hideEvent(event);
}
