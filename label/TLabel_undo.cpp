// The undo ring of a label: the last 20 editing steps, each undone by exchanging its
// clones with the live objects and turned into its own inverse, so that redoing a
// step is undoing it again.
#include <algorithm>

#include "TLabel.h"
#include "TLabelOperations.h"
#include "TObject.h"
#include "TUndoData.h"
#include "variables/TVar.h"

namespace {

int32_t VarIdOf(const TObject& object) { return object.Var ? object.Var->ID : 0; }

void ChangeUse(TVar* var, int delta) {
    if (var) var->UseCount += delta;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

bool TLabel::BeginUndoStep(unsigned kind) {
    if (kind == 1) {
        pendingSelection_.clear();
        for (TObject* object : selection_) pendingSelection_.push_back(object->ID);
        return true;
    }
    std::unique_ptr<TUndoData>& slot = undo_[size_t(undoHead_)];
    if (undoHeld_ == UndoSlots)
        slot.reset();
    else
        ++undoHeld_;
    slot = std::make_unique<TUndoData>();
    slot->StepKind = kind;
    slot->SelIds = std::move(pendingSelection_);
    pendingSelection_.clear();
    return true;
}

void TLabel::DropUndone() {
    while (undoUndone_ > 0) {
        undoHead_ = (undoHead_ + UndoSlots - 1) % UndoSlots;
        undo_[size_t(undoHead_)].reset();
        --undoHeld_;
        --undoUndone_;
    }
}

bool TLabel::RecordUndo(int kind, const TVordListImp<TObject>& objects) {
    DropUndone();
    BeginUndoStep(unsigned(kind));
    TUndoData& step = *undo_[size_t(undoHead_)];
    step.ClearObjects();
    for (TObject* object : objects) {
        if (object->Kind == TObject::KindOle) continue;
        if (kind == TUndoData::Delete && object->LockedPosition) continue;
        TObject* clone = object->Clone();
        clone->VarID = VarIdOf(*clone);
        step.Objects.Add(clone);
    }
    undoHead_ = (undoHead_ + 1) % UndoSlots;
    return true;
}

bool TLabel::RecordUndo(int kind, TObject* object) {
    TVordListImp<TObject> list;
    list.Add(object);
    return RecordUndo(kind, list);
}

bool TLabel::Undo(bool advance) {
    if (undoUndone_ >= undoHeld_) return false;
    const int slot = ((undoHead_ - 1 - undoUndone_) % UndoSlots + UndoSlots) % UndoSlots;
    if (advance) ++undoUndone_;
    if (undo_[size_t(slot)]) UndoStep(*undo_[size_t(slot)]);
    return true;
}

bool TLabel::Redo() {
    if (undoUndone_ == 0) return false;
    --undoUndone_;
    return Undo(false);
}

void TLabel::SelectIds(const std::vector<int32_t>& ids) {
    for (TObject* object : objects_)
        if (Contains(ids, object->ID)) SelectObject(object, true);
}

void TLabel::UndoStep(TUndoData& step) {
    DeselectAll();
    const std::vector<TObject*> clones(step.Objects.begin(), step.Objects.end());
    switch (step.StepKind) {
    case TUndoData::Insert:
        SelectIds(step.SelIds);
        for (TObject* clone : clones) {
            TObject* live = FindObject(clone->ID);
            if (!live) continue;
            ChangeUse(live->Var, -1);
            live->VarID = VarIdOf(*live);
            RemoveObject(live, true);
        }
        step.StepKind = TUndoData::Delete;
        break;
    case TUndoData::Delete:
        for (TObject* clone : clones) {
            if (clone->Kind == TObject::KindOle) continue;
            TObject* copy = clone->Clone();
            copy->Select(true);
            AddObject(copy, true);
            copy->Var = FindVariable(copy->VarID);
            ChangeUse(copy->Var, 1);
        }
        step.StepKind = TUndoData::Insert;
        break;
    default:
        for (TObject* clone : clones) {
            TObject* live = FindObject(clone->ID);
            if (!live) continue;
            live->VarID = VarIdOf(*live);
            RemoveObject(live, false);
            AddObject(clone, true);
            clone->Var = FindVariable(clone->VarID);
            step.Objects.Detach(clone);
            step.Objects.Add(live);
            if (clone->Var != live->Var) {
                ChangeUse(clone->Var, 1);
                ChangeUse(live->Var, -1);
            }
        }
        // The selection is rebuilt from scratch: the restored clones may carry a state.
        for (TObject* object : objects_) object->Select(false);
        selection_.Flush();
        if (step.StepKind == TUndoData::ChangeOneUndone) {
            for (TObject* clone : clones)
                if (FindObject(clone->ID) == clone) SelectObject(clone, true);
            step.StepKind = TUndoData::ChangeOne;
        } else {
            SelectIds(step.SelIds);
            if (step.StepKind == TUndoData::ChangeOne) step.StepKind = TUndoData::ChangeOneUndone;
        }
        break;
    }
    UpdateStatus(true);
    if (TLabelOperations* operations = GetLabelOperations()) operations->UpdateVariableValues(*this, nullptr, true, true);
}
