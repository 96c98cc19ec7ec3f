/*
 * Keeps a list of at most one entry in step with the first database look-up of the current view's
 * label, and runs the commands that edit or delete that look-up. CurrentFunction and the list's
 * text belong together: FillFunctionList sets both, and UpdateFromLabel compares both to see
 * whether a refill is due. Commands and enablers come in through the two Dispatch methods, which
 * return false for other ids so that the caller can route them on. CurrentFunction is a bare
 * pointer to an operator of the label, so the list is refilled after a wizard run or a deletion.
 */
#include "TDBControlBar.h"

#include "TComboControlGadget.h"
#include "TControlBarFrame.h"
#include "TFlatButtonGadget.h"
#include "TFlatSeparatorGadget.h"
#include "TODComboGadget.h"
#include "database_wizard.h"

#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "documents/vordView.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "label/TUndoData.h"
#include "platform/window_styles.h"
#include "variables/TOperator.h"

namespace {

constexpr int kWidth = 150, kListHeight = 160;
constexpr int kSelectionHeight = 14;
// Indexes into the desktop's ControlBars, whose saved Location the docking methods read.
constexpr int kTextBarSlot = 0, kSpareSlot = 2, kDatabaseSlot = 4;

int savedLocation(int slot) { return DeskTop().ControlBars[size_t(slot)].Location; }

}  // namespace

TDBControlBar::TDBControlBar(int id, const char* title, TControlBarFrame* frame, QWidget* parent, bool isDefault,
                             const QFont& font)
    : TVordControlBar(id, title, frame, parent, isDefault, font) {
    FunctionList = new TODComboGadget(nullptr, FunctionListId, 10, 10, kWidth, kListHeight, TODCombo::Functions,
                                      platform::CBS_DROPDOWNLIST | platform::CBS_SORT, 0);
    QFont comboFont("MS Sans Serif");
    comboFont.setPixelSize(11);
    FunctionList->setFont(comboFont);
    FunctionList->setMinimumHeight(kSelectionHeight);
    // The list only shows the look-up's name.
    FunctionList->setEnabled(false);
    // The list was made without a parent; the gadget becomes its parent here.
    Insert(new TComboControlGadget(*FunctionList));
    Insert(new TFlatSeparatorGadget);
    Insert(new TFlatButtonGadget(CmRunDatabaseWizardId, CmRunDatabaseWizardId));
    Insert(new TFlatButtonGadget(CmDeleteFunctionId, CmDeleteFunctionId));
}

// Names a neighbour only when exactly one of the two other bars was saved at location 1. With both
// there, or neither, the answer is -1.
int TDBControlBar::GetDockNeighbour() const {
    const bool textTop = savedLocation(kTextBarSlot) == 1, spareTop = savedLocation(kSpareSlot) == 1;
    if (textTop && !spareTop) return kTextBarSlot;
    if (!textTop && spareTop) return kSpareSlot;
    return -1;
}

// A neighbour decides first: with the text bar saved at 1 and the spare one at 2, the result is 3
// whatever this bar's own location. Without a neighbour, a saved location from 1 to 4 gives 3 and
// any other gives 2.
int TDBControlBar::GetDockPosition() const {
    if (GetDockNeighbour() != -1) return 3;
    const int location = savedLocation(kDatabaseSlot);
    return location >= 1 && location <= 4 ? 3 : 2;
}

void TDBControlBar::Reset() {
    TVordControlBar::Reset();
    FunctionList->ClearList();
    CurrentFunction = nullptr;
}

void TDBControlBar::Refill() { FillFunctionList(); }

void TDBControlBar::UpdateFromLabel(TLabel& label) {
    // Changes to a label that the current view does not show leave the list alone.
    if (!CurrentView || CurrentView->GetLabel() != &label) return;
    const TOperator* lookup = FirstLookup(label);
    // Both tests are needed: a renamed look-up keeps its pointer, and only the text tells the
    // difference.
    if (lookup != CurrentFunction || FunctionList->GetText() != (lookup ? lookup->Name : std::string()))
        FillFunctionList();
}

void TDBControlBar::CloseDropDowns() { FunctionList->ShowDropDown(false); }

bool TDBControlBar::DispatchCommand(int id) {
    if (id == CmRunDatabaseWizardId) {
        CmRunDatabaseWizard();
        return true;
    }
    if (id == CmDeleteFunctionId) {
        CmDeleteFunction();
        return true;
    }
    return false;
}

bool TDBControlBar::DispatchEnabler(TCommandEnabler& enabler) {
    if (enabler.GetId() == CmRunDatabaseWizardId) {
        CeDatabase(enabler);
        return true;
    }
    if (enabler.GetId() == CmDeleteFunctionId) {
        CeDeleteFunction(enabler);
        return true;
    }
    return false;
}

TOperator* TDBControlBar::FirstLookup(TLabel& label) {
    for (TOperator* function : label.GetFunctions())
        if (function->OperatorKind == TOperator::DatabaseLookup) return function;
    return nullptr;
}

void TDBControlBar::FillFunctionList() {
    FunctionList->ClearList();
    CurrentFunction = nullptr;
    TLabel* label = CurrentView ? CurrentView->GetLabel() : nullptr;
    // The condition itself assigns CurrentFunction, which therefore stays null without a view, a
    // label or a look-up.
    if (label && (CurrentFunction = FirstLookup(*label))) FunctionList->AddString(CurrentFunction->Name);
    const int index = CurrentFunction ? FunctionList->FindExact(CurrentFunction->Name) : 0;
    FunctionList->SetSelIndex(index);
}

void TDBControlBar::CeDatabase(TCommandEnabler& enabler) {
    // Leaves the enabler unanswered, but DispatchEnabler still returns true, so the routing ends
    // at this bar.
    if (!Frame || !Frame->HasClient()) return;
    enabler.Enable(FollowActiveView(false));
}

// Relies on the pointer from the last fill and does not search the label again.
void TDBControlBar::CeDeleteFunction(TCommandEnabler& enabler) { enabler.Enable(CurrentView && CurrentFunction); }

void TDBControlBar::CmRunDatabaseWizard() { RunWizard(nullptr); }

void TDBControlBar::EditDatabase(QWidget* parent) { RunWizard(parent); }

void TDBControlBar::RunWizard(QWidget* parent) {
    // The wizard is for the active label, whether or not the bar has been shown since it
    // became active: a property dialog may ask before any enabler ran.
    if (!FollowActiveView(false)) return;
    TLabel* label = CurrentView->GetLabel();
    // Neither the wizard nor the deletion runs while the label has an in-place editor open.
    if (!label || label->GetInPlaceEditor()) return;
    TDatabaseWizard* wizard = GetDatabaseWizard();
    if (!wizard || !wizard->IsDatabaseAvailable()) return;
    const bool finished = wizard->RunDatabaseWizard(*label, this, parent);
    // The run may have made, renamed or removed the look-up the list shows.
    FillFunctionList();
    // A cancelled wizard changed nothing. Run from an object's dialog, the wizard's changes
    // are the dialog's: its Cancel takes them back, so only its OK marks the label changed.
    if (finished && !parent) CurrentView->MarkModified();
    label->UpdateStatus(true);
}

void TDBControlBar::CmDeleteFunction() {
    TLabel* label = CurrentView ? CurrentView->GetLabel() : nullptr;
    if (!label || label->GetInPlaceEditor()) return;
    // Searched afresh in the label, so the deletion does not depend on how recent CurrentFunction
    // is.
    if (TOperator* function = FirstLookup(*label)) {
        // Used while anything of the label refers to one of its outputs.
        if (label->IsFunctionUsed(*function)) {
            ErrorStack().Clear();
            ShowMessageById(this, FunctionInUseMessage);
            return;
        }
        // One step: Undo brings the look-up back with its fields.
        label->BeginUndoStep(1);
        // The removal has to lie between BeginUndoStep and EndUndoStep to belong to the step.
        label->RemoveFunctionIfUnused(*function, false);
        // The object list is empty because no object of the label is deleted, just the look-up.
        label->RecordUndo(TUndoData::Delete, TVordListImp<TObject>());
        label->EndUndoStep();
        // The pointer is dropped right after the removal. If the label holds a second look-up, the
        // refill shows that one next.
        CurrentFunction = nullptr;
        FillFunctionList();
        CurrentView->MarkModified();
    }
    label->UpdateStatus(true);
}
