// The undo ring of a label: the last 20 editing steps. A step keeps the label as it was
// when its operation began and, once the operation ended, only what the operation made,
// removed or changed, on both sides. Undoing and redoing put one side back into the
// label's own objects, variables and functions by id, so that what the step did not
// concern stays as it is, and turn the step into its own inverse.
#include <algorithm>
#include <typeinfo>

#include "TInPlaceEditor.h"
#include "TLabel.h"
#include "TObject.h"
#include "TUndoData.h"
#include "variables/TClockVar.h"
#include "variables/TOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"
#include "variables/functionlist.h"

#include "controls/TIO.h"

namespace {

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The ring slot of the step `back` steps before the newest; `head` is the slot the next step takes.
size_t SlotBefore(int head, int back) {
    return size_t(((head - 1 - back) % TLabel::UndoSlots + TLabel::UndoSlots) % TLabel::UndoSlots);
}

// The ids a step changed on either side, ascending and once each.
template <typename State>
std::vector<int32_t> ChangedIds(const std::vector<State>& one, const std::vector<State>& other) {
    std::vector<int32_t> ids;
    ids.reserve(one.size() + other.size());
    for (const State& state : one) ids.push_back(state.ID);
    for (const State& state : other) ids.push_back(state.ID);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::unique_ptr<TVar> MakeVariableOfClass(const std::type_index& kind, TLabel* label) {
    if (kind == typeid(TPromptVar)) return std::make_unique<TPromptVar>(label);
    if (kind == typeid(TClockVar)) return std::make_unique<TClockVar>(label);
    return std::make_unique<TVar>(label);
}

// The variable takes the state the step kept of it; one the binary form cannot hold keeps
// its definition.
void PutVarState(TVar& var, const TUndoState::TVarState& state) {
    if (!state.Unwritable) ReadUndoRecord(state.Record, [&](TIO& io) { var.Read(io); });
    var.InputType = state.InputType;
    var.Lifetime = state.Lifetime;
    var.UseCount = state.UseCount;
    var.Value = state.Value;
}

// The function takes the state of the record, its variables found by id among `vars`.
void PutFunctionRecord(TOperator& function, const std::string& record, TVars& vars) {
    function.Inputs.clear();
    function.Outputs.clear();
    ReadUndoRecord(record, [&](TIO& io) { function.Read(io, vars); });
}

bool Points(const TOperator& function, const std::vector<TVar*>& gone) {
    for (const std::vector<TVar*>* list : {&function.Inputs, &function.Outputs})
        for (const TVar* var : *list)
            if (std::find(gone.begin(), gone.end(), var) != gone.end()) return true;
    return false;
}

template <typename List>
std::vector<int32_t> IdsOf(const List& items) {
    std::vector<int32_t> ids;
    ids.reserve(items.size());
    for (const auto* item : items) ids.push_back(item->ID);
    return ids;
}

// The items of the list in the order of `ids`; any the order does not name follow in their
// own order.
template <typename Item>
std::vector<Item*> InOrder(const std::vector<Item*>& items, const std::vector<int32_t>& ids) {
    std::vector<Item*> ordered;
    for (int32_t id : ids)
        for (Item* item : items)
            if (item->ID == id && std::find(ordered.begin(), ordered.end(), item) == ordered.end()) {
                ordered.push_back(item);
                break;
            }
    for (Item* item : items)
        if (std::find(ordered.begin(), ordered.end(), item) == ordered.end()) ordered.push_back(item);
    return ordered;
}

}  // namespace

bool TLabel::BeginUndoStep(unsigned kind) {
    // A step begun inside an operation's dialog (the database wizard from its button) is
    // part of the operation's step.
    if (kind == 1 && joining()) return true;
    closeOpenStep();
    if (kind == 1) {
        auto pending = std::make_unique<TUndoData>();
        for (TObject* object : selection_) pending->SelIds.push_back(object->ID);
        pending->Start = std::make_unique<TUndoState>(TUndoState::Take(*this));
        pending_ = std::move(pending);
        return true;
    }
    if (!pending_) pending_ = std::make_unique<TUndoData>();
    if (!pending_->Start) pending_->Start = std::make_unique<TUndoState>(TUndoState::Take(*this));
    pending_->StepKind = kind;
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
    // Inside an operation's dialog the kind waits for the operation, which may record its
    // own; a cancelled dialog still ends the step with this one.
    if (joining()) {
        pending_->StepKind = uint32_t(kind);
        return true;
    }
    closeOpenStep();
    // An insert recorded without the state before it: its objects are new.
    const bool withoutStart = !pending_ || !pending_->Start;
    std::vector<int32_t> inserted;
    if (kind == TUndoData::Insert && withoutStart)
        for (const TObject* object : objects) inserted.push_back(object->ID);
    BeginUndoStep(unsigned(kind));
    for (int32_t id : inserted) pending_->Start->ForgetObject(id);
    stepOpen_ = true;
    return true;
}

bool TLabel::RecordUndo(int kind, TObject* object) {
    TVordListImp<TObject> list;
    list.Add(object);
    return RecordUndo(kind, list);
}

void TLabel::EndUndoStep() {
    if (joining()) return;
    // Only what a step begun inside the operation's dialog recorded: the dialog was cancelled.
    if (pending_ && pending_->StepKind != 0) stepOpen_ = true;
    closeOpenStep();
}

void TLabel::RunAsOneStep(int kind, const std::function<void()>& operation) {
    BeginUndoStep(1);
    hostDialog([&] {
        operation();
        return 0;
    });
    RecordUndo(kind, TVordListImp<TObject>());
    EndUndoStep();
}

bool TLabel::joining() const { return dialogsOpen_ > 0 && pending_; }

int TLabel::hostDialog(const std::function<int()>& dialog) {
    ++dialogsOpen_;
    try {
        const int result = dialog();
        --dialogsOpen_;
        return result;
    } catch (...) {
        --dialogsOpen_;
        throw;
    }
}

std::unique_ptr<TUndoData> TLabel::endRecordedStep() {
    if (!stepOpen_) return nullptr;
    stepOpen_ = false;
    std::unique_ptr<TUndoData> step = std::move(pending_);
    step->Before = std::move(*step->Start);
    step->Start.reset();
    step->After = TUndoState::Take(*this);
    if (TUndoState::Trim(step->Before, step->After)) return nullptr;
    return step;
}

// A step that changed something enters the ring: the steps that could have been redone
// go, and with 20 held the oldest. One that changed nothing leaves the ring as it was.
void TLabel::closeOpenStep() {
    std::unique_ptr<TUndoData> step = endRecordedStep();
    if (!step) return;
    DropUndone();
    if (undoHeld_ < UndoSlots) ++undoHeld_;
    undo_[size_t(undoHead_)] = std::move(step);
    undoHead_ = (undoHead_ + 1) % UndoSlots;
}

void TLabel::CancelUndoStep() {
    if (std::unique_ptr<TUndoData> step = endRecordedStep()) UndoStep(*step);
}

void TLabel::takeBackDialogStep() {
    // What a step begun inside the dialog recorded (the database wizard from its button)
    // goes with the dialog.
    if (pending_ && pending_->StepKind != 0) stepOpen_ = true;
    CancelUndoStep();
}

void TLabel::KeepForUndo(TVar* var) {
    if (!var) return;
    if (TUndoData* step = collectingStep())
        step->HeldVariables.emplace_back(var);
    else
        delete var;
}

void TLabel::KeepForUndo(TOperator* function) {
    if (!function) return;
    if (TUndoData* step = collectingStep())
        step->HeldFunctions.emplace_back(function);
    else
        delete function;
}

TUndoData* TLabel::collectingStep() { return pending_.get(); }

bool TLabel::Undo(bool advance) {
    closeEditorForUndo();
    closeOpenStep();
    if (undoUndone_ >= undoHeld_) return false;
    const size_t slot = SlotBefore(undoHead_, undoUndone_);
    if (advance) ++undoUndone_;
    if (undo_[slot]) UndoStep(*undo_[slot]);
    return true;
}

bool TLabel::Redo() {
    closeEditorForUndo();
    closeOpenStep();
    if (undoUndone_ == 0) return false;
    --undoUndone_;
    return Undo(false);
}

// The edit in place ends as kept, its step the newest.
void TLabel::closeEditorForUndo() {
    if (!editor_ || editor_->GetMode() != 0) return;
    editor_->SetState(2);
    editor_.reset();
}

void TLabel::takeOutFunction(TOperator* function) {
    for (TVar* var : variables_) var->GetFunctions().Remove(function);
    function->Inputs.clear();
    function->Outputs.clear();
    functions_.Remove(function);
    KeepForUndo(function);
}

void TLabel::DropVariable(TVar* var) {
    std::vector<TObject*> showing;
    for (TObject* object : objects_)
        if (object->Var == var) showing.push_back(object);
    for (TObject* object : showing) {
        object->Var = nullptr;
        --var->UseCount;
        // The object whose dialog runs leaves the label now and goes when the dialog closes.
        RemoveObject(object, object != inDialog_);
    }
    RemoveVariableIfUnused(var);
}

// ---------------------------------------------------------------- undoing and redoing

TVar* TLabel::ownVariable(int32_t id) const { return id ? FindVarById(variables_, id) : nullptr; }

void TLabel::SelectIds(const std::vector<int32_t>& ids) {
    for (TObject* object : objects_)
        if (Contains(ids, object->ID)) SelectObject(object, true);
}

void TLabel::UndoStep(TUndoData& step) {
    DeselectAll();
    const TUndoState& target = step.Undone ? step.After : step.Before;
    const TUndoState& other = step.Undone ? step.Before : step.After;
    std::vector<TVar*> gone;
    putVariables(step, target, other, gone);
    putFunctions(step, target, other, gone);
    putObjects(step, target, other, gone);
    putRFID(target, other, gone);
    // Every function is among the readers of each of its inputs, and no other.
    for (TVar* var : variables_) var->GetFunctions().Clear();
    for (TOperator* function : functions_)
        for (TVar* input : function->Inputs)
            if (!input->GetFunctions().Contains(function)) input->GetFunctions().Add(function);
    // The selection is rebuilt from scratch: the restored clones may carry a state.
    for (TObject* object : objects_) object->Select(false);
    selection_.Flush();
    SelectIds(step.Undone ? step.After.Selection : step.SelIds);
    step.Undone = !step.Undone;
    switch (step.StepKind) {
    case TUndoData::Insert: step.StepKind = TUndoData::Delete; break;
    case TUndoData::Delete: step.StepKind = TUndoData::Insert; break;
    case TUndoData::ChangeOne: step.StepKind = TUndoData::ChangeOneUndone; break;
    case TUndoData::ChangeOneUndone: step.StepKind = TUndoData::ChangeOne; break;
    case TUndoData::LookupSetUp: step.StepKind = TUndoData::LookupSetUpUndone; break;
    case TUndoData::LookupSetUpUndone: step.StepKind = TUndoData::LookupSetUp; break;
    default: break;
    }
    // The objects came back as they were, with their statuses and layouts, showing what
    // they showed: neither are values pushed into them, which would put the variables'
    // designer texts over what the file holds, nor are the others laid out again.
    PlanPrinterPrompts();
    // The design is the one of that point, and so are its overlaps.
    if (designedOverlapsKept_) KeepDesignedOverlaps();
    UpdateStatus(true);
}

// Each variable the step changed takes its state on the target side in place; one of
// another class, or one the target side lacks, goes out into the step, which gives back
// what it holds of the target side. `gone` receives the variables that left the label.
void TLabel::putVariables(TUndoData& step, const TUndoState& target, const TUndoState& other,
                          std::vector<TVar*>& gone) {
    for (int32_t id : ChangedIds(target.Variables, other.Variables)) {
        const TUndoState::TVarState* state = target.FindVariable(id);
        TVar* live = FindVarById(variables_, id);
        if (live && state && typeid(*live) == state->Class) {
            PutVarState(*live, *state);
            continue;
        }
        if (live) {
            variables_.Remove(live);
            live->GetFunctions().Clear();
            gone.push_back(live);
            step.HeldVariables.emplace_back(live);
        }
        if (!state) continue;
        std::unique_ptr<TVar> var = step.TakeVariable(id, state->Class);
        if (!var) var = MakeVariableOfClass(state->Class, this);
        PutVarState(*var, *state);
        variables_.Add(var.release());
    }
    if (IdsOf(variables_) != target.VarOrder) {
        const std::vector<TVar*> ordered = InOrder(std::vector<TVar*>(variables_.begin(), variables_.end()), target.VarOrder);
        variables_.Clear();
        // The list puts new entries first.
        for (auto var = ordered.rbegin(); var != ordered.rend(); ++var) variables_.Add(*var);
    }
}

// As putVariables for the functions; a function that kept a variable that left the label
// reads its own record again, so that it takes the variable of that id that is there now.
void TLabel::putFunctions(TUndoData& step, const TUndoState& target, const TUndoState& other,
                          const std::vector<TVar*>& gone) {
    const std::vector<int32_t> changed = ChangedIds(target.Functions, other.Functions);
    for (int32_t id : changed) {
        const TUndoState::TFunctionState* state = target.FindFunction(id);
        TOperator* live = FindOperatorById(functions_, id);
        // A run a function was in (a lookup's records left open by the preview or a print)
        // belongs to the point it leaves: at the point it reaches, it starts from the first.
        if (live) live->EndRun();
        if (live && state && typeid(*live) == state->Class) {
            PutFunctionRecord(*live, state->Record, variables_);
            continue;
        }
        if (live) {
            functions_.Remove(live);
            live->Inputs.clear();
            live->Outputs.clear();
            step.HeldFunctions.emplace_back(live);
        }
        if (!state) continue;
        std::unique_ptr<TOperator> function = step.TakeFunction(id, state->Class);
        if (!function) {
            const TOperator blank(this);
            function = MakeOperatorOfKind(state->Kind, blank);
        }
        if (!function) continue;
        function->EndRun();
        PutFunctionRecord(*function, state->Record, variables_);
        functions_.Add(function.release());
    }
    for (TOperator* function : functions_)
        if (!std::binary_search(changed.begin(), changed.end(), function->ID) && Points(*function, gone))
            PutFunctionRecord(*function, WriteUndoRecord([&](TIO& io) { function->Write(io); }), variables_);
    if (IdsOf(functions_) != target.FunctionOrder) {
        const std::vector<TOperator*> ordered =
            InOrder(std::vector<TOperator*>(functions_.begin(), functions_.end()), target.FunctionOrder);
        functions_.Clear();
        for (TOperator* function : ordered) functions_.Add(function);
    }
}

// Each object the step changed leaves the label into the step, and a copy of its clone on
// the target side takes its place in the drawing order; the others that showed a
// variable that left the label show the one of that id there now.
void TLabel::putObjects(TUndoData& step, const TUndoState& target, const TUndoState& other,
                        const std::vector<TVar*>& gone) {
    const bool toAfter = step.Undone;
    std::vector<TObject*> restored;
    for (int32_t id : ChangedIds(target.Objects, other.Objects)) {
        const TUndoState::TObjectState* state = target.FindObject(id);
        TObject* live = FindObject(id);
        TObject* put = nullptr;
        if (state) {
            std::unique_ptr<TObject> held = step.TakeObject(id, toAfter);
            put = held ? held.release() : state->Clone->Clone();
            put->Var = ownVariable(state->Clone->VarID);
            put->VarID = state->Clone->VarID;
            put->AuxVar = ownVariable(state->AuxVarID);
            put->SelectState = 0;
        }
        if (live && put) {
            if (live->SelectState != 0) selection_.Detach(live);
            objects_.Detach(live);
            objects_.Add(put);
            std::replace(zOrder_.begin(), zOrder_.end(), live, put);
            put->ZOrder = live->ZOrder;
        } else if (live) {
            RemoveObject(live, false);
        } else if (put) {
            put->ZOrder = -1;
            AddObject(put, false);
        }
        if (live) step.HoldObject(live, !toAfter);
        if (put) restored.push_back(put);
    }
    // A clone shows what its object showed when it was kept; the view may show the other
    // side of its variable now (values, or what the object was designed with). One without
    // contents of its own keeps no design to tell the side: the state it comes from does.
    std::vector<TObject*> otherSide;
    for (TObject* object : restored) {
        const bool keptWithValues = object->ContentsLeftOut ? target.ValuesShown : object->KeptDesign.has_value();
        if (object->Var && keptWithValues != IsDataPreviewMode()) otherSide.push_back(object);
    }
    // A clone lays itself out when first drawn, and a layout forgets that the object lies
    // outside the label: it is laid out here and keeps the status it was kept with. One that
    // shows the other side now is checked again: its status was of what it showed then.
    for (TObject* object : restored) {
        if (!object->NeedsLayout || std::find(otherSide.begin(), otherSide.end(), object) != otherSide.end())
            continue;
        const auto status = object->Status;
        object->UpdateForPrinter();
        object->Status = status;
    }
    if (!otherSide.empty()) {
        ShowValuesIn(otherSide);
        checkStatuses();
    }
    for (TObject* object : objects_) {
        if (std::find(gone.begin(), gone.end(), object->Var) != gone.end()) {
            object->Var = ownVariable(object->Var->ID);
            object->VarID = object->Var ? object->Var->ID : 0;
        }
        if (std::find(gone.begin(), gone.end(), object->AuxVar) != gone.end())
            object->AuxVar = ownVariable(object->AuxVar->ID);
    }
    if (IdsOf(objects_) != target.ObjectOrder)
        objects_.Arrange(InOrder(std::vector<TObject*>(objects_.begin(), objects_.end()), target.ObjectOrder));
    if (IdsOf(zOrder_) != target.DrawingOrder) {
        zOrder_ = InOrder(zOrder_, target.DrawingOrder);
        RenumberZOrder();
    }
}

void TLabel::putRFID(const TUndoState& target, const TUndoState& other, const std::vector<TVar*>& gone) {
    if (target.RFID == other.RFID) {
        for (TRFIDBlockData& block : RFID.Blocks)
            if (std::find(gone.begin(), gone.end(), block.Var) != gone.end()) block.Var = ownVariable(block.Var->ID);
        return;
    }
    RFID.RFIDID = target.RFID.RFIDID;
    RFID.RFIDAntenna = target.RFID.RFIDAntenna;
    RFID.RFIDnBlocks = target.RFID.RFIDnBlocks;
    RFID.Blocks = target.RFID.Blocks;
    for (TRFIDBlockData& block : RFID.Blocks)
        block.Var = block.RFIDBlockVarID != -1 ? ownVariable(block.RFIDBlockVarID) : nullptr;
}
