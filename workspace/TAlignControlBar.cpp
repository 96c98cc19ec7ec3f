#include "TAlignControlBar.h"

#include "TControlBarFrame.h"
#include "TFlatButtonGadget.h"

#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "documents/vordView.h"
#include "label/TLabel.h"

#include <QGuiApplication>

namespace {

constexpr int kAlignSlot = 3;
// Flags of TLabel::AlignSelection for buttons 170 to 177: tops, bottoms, vertical
// centres, left edges, right edges, horizontal centres, spread across, spread down.
constexpr int kFlags[] = {1, 4, 2, 16, 64, 32, 128, 8};

}  // namespace

TAlignControlBar::TAlignControlBar(int id, const char* title, TControlBarFrame* frame, QWidget* parent,
                                   bool isDefault, const QFont& font)
    : TVordControlBar(id, title, frame, parent, isDefault, font) {
    for (int command = CmAlignFirst; command <= CmAlignLast; ++command) Insert(new TFlatButtonGadget(command, command));
}

int TAlignControlBar::GetDockPosition() const {
    const int location = DeskTop().ControlBars[kAlignSlot].Location;
    return location == 1 || location == 2 ? 3 : 2;
}

int TAlignControlBar::AlignFlags(int id) {
    return id >= CmAlignFirst && id <= CmAlignLast ? kFlags[id - CmAlignFirst] : 0;
}

bool TAlignControlBar::DispatchCommand(int id) {
    if (id < CmAlignFirst || id > CmAlignLast) return false;
    CmAlign(id);
    return true;
}

void TAlignControlBar::CeAlignRefresh(TCommandEnabler& enabler) {
    auto* view = Frame && Frame->HasActiveChild() ? dynamic_cast<vordView*>(Frame->GetActiveView()) : nullptr;
    CurrentView = view;
    CeAlign(enabler);
}

void TAlignControlBar::CeAlign(TCommandEnabler& enabler) {
    TLabel* label = CurrentView ? CurrentView->GetLabel() : nullptr;
    enabler.Enable(label && label->GetSelection().size() > 0 && CurrentView->CanEditObjects(false, false));
}

void TAlignControlBar::CmAlign(int id) {
    TLabel* label = CurrentView ? CurrentView->GetLabel() : nullptr;
    if (!label) return;
    int flags = AlignFlags(id);
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) flags += LabelReference;
    const auto repaintSelection = [this, label] {
        const TPoint origin = CurrentView->GetScrollOrigin();
        CurrentView->InvalidateRect(label->GetSelectionScreenRect(true).OffsetBy(-origin.x, -origin.y));
    };
    repaintSelection();
    label->AlignSelection(flags);
    label->CheckObjects();
    repaintSelection();
    CurrentView->MarkModified();
}
