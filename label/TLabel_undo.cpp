// The undo ring of a label: the last 20 editing steps, each undone by exchanging its
// clones with the live objects and turned into its own inverse, so that redoing a
// step is undoing it again.
#include <algorithm>

#include "TLabel.h"
#include "TObject.h"
#include "TUndoData.h"
#include "variables/TPicture.h"
#include "variables/TSeekOperator.h"
#include "variables/TVar.h"

#include "controls/message_ids.h"
#include "platform/TXOwl.h"
#include "platform/global_memory.h"

#include <cstring>

namespace {

int32_t VarIdOf(const TObject& object) { return object.Var ? object.Var->ID : 0; }

void ChangeUse(TVar* var, int delta) {
    if (var) var->UseCount += delta;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The ring slot of the step `back` steps before the newest; `head` is the slot the next step takes.
size_t SlotBefore(int head, int back) {
    return size_t(((head - 1 - back) % TLabel::UndoSlots + TLabel::UndoSlots) % TLabel::UndoSlots);
}

// Exchanges what the lookup set-up writes into a variable it keeps: name, kind, length,
// lifetime, quantity flag, format and pictures.
void ExchangeFieldDefinition(TVar& live, TVar& kept) {
    std::swap(live.Name, kept.Name);
    std::swap(live.InputType, kept.InputType);
    std::swap(live.Length, kept.Length);
    std::swap(live.Lifetime, kept.Lifetime);
    std::swap(live.VarQuantity, kept.VarQuantity);
    TFormat* format = live.GetFormat();
    const int formatId = live.FormatID;
    live.SetFormat(kept.GetFormat());
    live.FormatID = kept.FormatID;
    kept.SetFormat(format);
    kept.FormatID = formatId;
    std::unique_ptr<TPicture> input = live.GetInputPicture()->Clone();
    std::unique_ptr<TPicture> output = live.GetOutputPicture()->Clone();
    live.SetInputPicture(kept.GetInputPicture()->Clone());
    live.SetOutputPicture(kept.GetOutputPicture()->Clone());
    kept.SetInputPicture(std::move(input));
    kept.SetOutputPicture(std::move(output));
}

// The step's references to a variable that comes back under another id.
void Renumber(TUndoData& step, int32_t from, int32_t to) {
    for (TObject* clone : step.Objects)
        if (clone->VarID == from) clone->VarID = to;
    for (TUndoData::TInputPlace& place : step.InputPlaces)
        if (place.VarID == from) place.VarID = to;
    for (TUndoData::TShownBy& place : step.ShownBy)
        if (place.VarID == from) place.VarID = to;
    for (TUndoData::THeldFunction& held : step.Functions) {
        std::replace(held.InputIds.begin(), held.InputIds.end(), from, to);
        std::replace(held.OutputIds.begin(), held.OutputIds.end(), from, to);
    }
    if (!step.SetUp) return;
    for (TVordField& field : step.SetUp->Fields)
        if (field.VarID == from) field.VarID = to;
    std::replace(step.SetUp->OutputIds.begin(), step.SetUp->OutputIds.end(), from, to);
}

// The variables of the ids that the label has, in their order.
std::vector<TVar*> VarsOfIds(const TVars& vars, const std::vector<int32_t>& ids) {
    std::vector<TVar*> found;
    for (int32_t id : ids)
        if (TVar* var = FindVarById(vars, id)) found.push_back(var);
    return found;
}

bool Holds(const TUndoData& step, int32_t varId) {
    return std::any_of(step.Variables.begin(), step.Variables.end(),
                       [&](const std::unique_ptr<TVar>& var) { return var && var->ID == varId; });
}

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

void TLabel::DropStepIfNothingMoved() {
    const bool pressStepNewest = pressStep_ == undoHead_;
    pressStep_ = -1;
    if (!pressStepNewest || undoHeld_ == 0 || undoUndone_ > 0) return;
    const size_t slot = SlotBefore(undoHead_, 0);
    const TUndoData* step = undo_[slot].get();
    if (!step) return;
    for (const TObject* clone : step->Objects) {
        const TObject* object = FindObject(clone->ID);
        if (!object || object->GetRect() != clone->GetRect()) return;
    }
    undo_[slot].reset();
    undoHead_ = int(slot);
    --undoHeld_;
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

void TLabel::RecordChangedObjectGone(int32_t objectId) {
    for (int back = undoUndone_; back < undoHeld_; ++back) {
        TUndoData* step = undo_[SlotBefore(undoHead_, back)].get();
        if (!step || step->StepKind != TUndoData::Change) continue;
        if (std::none_of(step->Objects.begin(), step->Objects.end(),
                         [objectId](const TObject* clone) { return clone->ID == objectId; }))
            continue;
        step->StepKind = TUndoData::Delete;
        return;
    }
}

bool TLabel::Undo(bool advance) {
    if (undoUndone_ >= undoHeld_) return false;
    const size_t slot = SlotBefore(undoHead_, undoUndone_);
    if (advance) ++undoUndone_;
    if (undo_[slot]) UndoStep(*undo_[slot]);
    return true;
}

bool TLabel::Redo() {
    if (undoUndone_ == 0) return false;
    --undoUndone_;
    return Undo(false);
}

TUndoData& TLabel::BeginLookupStep(const TSeekOperator& lookup) {
    DropUndone();
    BeginUndoStep(TUndoData::LookupSetUp);
    TUndoData& step = *undo_[size_t(undoHead_)];
    undoHead_ = (undoHead_ + 1) % UndoSlots;
    step.LookupID = lookup.ID;
    step.SetUp = std::make_unique<TSeekOperator::TSetUp>(lookup.CopySetUp());
    for (const TVar* output : lookup.Outputs) step.Definitions.push_back(std::make_unique<TVar>(*output));
    return step;
}

void TLabel::DropLookupVariable(TUndoData& step, TVar* var) {
    std::vector<TObject*> showing;
    for (TObject* object : objects_)
        if (object->Var == var) showing.push_back(object);
    for (TObject* object : showing) {
        TObject* clone = object->Clone();
        clone->VarID = var->ID;
        step.Objects.Add(clone);
        ChangeUse(var, -1);
        RemoveObject(object, true);
    }
    // The variable goes as Finish left it: no definition to exchange.
    std::erase_if(step.Definitions, [&](const std::unique_ptr<TVar>& kept) { return kept->ID == var->ID; });
    takeOutVariable(step, var);
}

std::unique_ptr<TUndoLists> TLabel::SaveLists() {
    auto lists = std::make_unique<TUndoLists>();
    // Writing gives a value set from outside its stored kind back; here it stays set.
    std::vector<std::pair<TVar*, int>> setFromOutside;
    for (TVar* var : variables_)
        if (var->InputType == TVar::FromOutside) setFromOutside.emplace_back(var, var->Lifetime);
    const auto keepSet = [&] {
        for (const auto& [var, lifetime] : setFromOutside) {
            var->InputType = TVar::FromOutside;
            var->Lifetime = lifetime;
        }
    };
    HGLOBAL block = GlobalAlloc(GHND, 1024);
    if (!block) return nullptr;
    try {
        {
            TIO io;
            io.SetOutputBlock(&block);
            io.Open();
            io.Rewind();
            if (!WriteVariables(variables_, io, false) || !WriteFunctions(functions_, io, false))
                throw TXOwl(TextWriteFailed, "the variables could not be kept for undo");
            io.Strip();
        }
        lists->Bytes.assign(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
        GlobalUnlock(block);
    } catch (const TXOwl&) {
        // Without them the step takes back the object alone.
        keepSet();
        GlobalFree(block);
        return nullptr;
    }
    keepSet();
    GlobalFree(block);
    for (const TObject* object : objects_)
        lists->Shown.push_back(
            {object->ID, object->Var ? object->Var->ID : 0, object->AuxVar ? object->AuxVar->ID : 0});
    // By id: the drawing order is the objects' own.
    std::sort(lists->Shown.begin(), lists->Shown.end(),
              [](const TUndoLists::TShown& a, const TUndoLists::TShown& b) { return a.ObjectID < b.ObjectID; });
    return lists;
}

std::vector<std::unique_ptr<TObject>> TLabel::CloneShowing(const TObject& edited) const {
    std::vector<std::unique_ptr<TObject>> clones;
    for (const TObject* object : objects_)
        if (object != &edited && (object->Var || object->AuxVar)) clones.emplace_back(object->Clone());
    return clones;
}

void TLabel::RecordListsForUndo(std::unique_ptr<TUndoLists> before, std::vector<std::unique_ptr<TObject>> showing) {
    if (!before || undoHeld_ == 0) return;
    TUndoData& step = newestStep();
    const std::unique_ptr<TUndoLists> after = SaveLists();
    if (step.StepKind != TUndoData::Change || (after && *before == *after)) return;
    step.Lists = std::move(before);
    for (std::unique_ptr<TObject>& clone : showing) step.Showing.Add(clone.release());
}

void TLabel::exchangeLists(TUndoData& step) {
    std::unique_ptr<TUndoLists> now = SaveLists();
    if (!now) return;
    const TUndoLists& kept = *step.Lists;
    for (TObject* object : objects_) {
        object->Var = nullptr;
        object->AuxVar = nullptr;
    }
    for (TOperator* function : functions_) delete function;
    functions_.Clear();
    for (TVar* var : variables_) delete var;
    variables_.Clear();
    HGLOBAL block = GlobalAlloc(GHND, kept.Bytes.size());
    if (block) {
        std::memcpy(GlobalLock(block), kept.Bytes.data(), kept.Bytes.size());
        GlobalUnlock(block);
        TIO io;
        io.SetInputBlock(&block);
        io.Open();
        io.Rewind();
        // What the label wrote itself reads back; a failure leaves what was read.
        if (ReadVariables(variables_, io, false)) ReadFunctions(functions_, io, false);
        io.Close();
        GlobalFree(block);
    }
    // Each object shows what it showed on that side; one made since keeps what it shows.
    const auto find = [](const TUndoLists& lists, int32_t objectId) {
        const auto at = std::find_if(lists.Shown.begin(), lists.Shown.end(),
                                     [&](const TUndoLists::TShown& shown) { return shown.ObjectID == objectId; });
        return at == lists.Shown.end() ? nullptr : &*at;
    };
    for (TObject* object : objects_) {
        const TUndoLists::TShown* shown = find(kept, object->ID);
        if (!shown) shown = find(*now, object->ID);
        if (!shown) continue;
        object->Var = shown->VarID ? FindVarById(variables_, shown->VarID) : nullptr;
        object->VarID = object->Var ? object->Var->ID : 0;
        object->AuxVar = shown->AuxVarID ? FindVarById(variables_, shown->AuxVarID) : nullptr;
    }
    step.Lists = std::move(now);
}

void TLabel::exchangeShowing(TUndoData& step) {
    const std::vector<TObject*> kept(step.Showing.begin(), step.Showing.end());
    step.Showing.Flush();
    for (TObject* clone : kept) {
        TObject* live = FindObject(clone->ID);
        if (!live) {
            delete clone;
            continue;
        }
        // The lists are exchanged: the live object shows what it shows on this side.
        clone->Var = live->Var;
        clone->AuxVar = live->AuxVar;
        clone->VarID = VarIdOf(*live);
        // In the live object's place: the file writes the objects in the order of the lists.
        if (live->SelectState != 0) selection_.Detach(live);
        objects_.Replace(clone);
        std::replace(zOrder_.begin(), zOrder_.end(), live, clone);
        clone->ZOrder = live->ZOrder;
        step.Showing.Add(live);
    }
}

TUndoData& TLabel::newestStep() { return *undo_[SlotBefore(undoHead_, 0)]; }

void TLabel::takeOutVariable(TUndoData& step, TVar* var) {
    for (TObject* object : objects_) {
        if (object->Var == var) {
            object->Var = nullptr;
            ChangeUse(var, -1);
            step.ShownBy.push_back({object->ID, var->ID, false});
        }
        if (object->AuxVar == var) {
            object->AuxVar = nullptr;
            step.ShownBy.push_back({object->ID, var->ID, true});
        }
    }
    for (TOperator* function : functions_) {
        for (auto at = std::find(function->Inputs.begin(), function->Inputs.end(), var); at != function->Inputs.end();
             at = std::find(function->Inputs.begin(), function->Inputs.end(), var)) {
            step.InputPlaces.push_back({function->ID, var->ID, int32_t(at - function->Inputs.begin())});
            function->Inputs.erase(at);
        }
        var->GetFunctions().Remove(function);
    }
    variables_.Remove(var);
    step.Variables.emplace_back(var);
}

// Kept with its variables as ids; the references of its kind (named parts, targets) are
// kept by name or place and taken up again when it goes back.
void TLabel::takeOutFunction(TUndoData& step, TOperator* function) {
    TUndoData::THeldFunction held;
    for (const TVar* var : function->Inputs) held.InputIds.push_back(var->ID);
    for (const TVar* var : function->Outputs) held.OutputIds.push_back(var->ID);
    function->SaveVarRefs();
    for (TVar* var : variables_) var->GetFunctions().Remove(function);
    function->Inputs.clear();
    function->Outputs.clear();
    functions_.Remove(function);
    held.Function.reset(function);
    step.Functions.push_back(std::move(held));
}

void TLabel::putBackFunctions(TUndoData& step) {
    for (TUndoData::THeldFunction& held : step.Functions) {
        TOperator* function = held.Function.release();
        // A function made while this one was out may have taken its id.
        if (FindOperatorById(functions_, function->ID)) function->ID = NextFreeOperatorId(functions_);
        function->Inputs = VarsOfIds(variables_, held.InputIds);
        function->Outputs = VarsOfIds(variables_, held.OutputIds);
        function->RestoreVarRefs();
        for (TVar* input : function->Inputs)
            if (!input->GetFunctions().Contains(function)) input->GetFunctions().Add(function);
        functions_.Add(function);
    }
    step.Functions.clear();
}

void TLabel::putBackVariables(TUndoData& step) {
    std::vector<TVar*> returned;
    for (std::unique_ptr<TVar>& held : step.Variables) {
        // A variable made while this one was out may have taken its id.
        if (FindVarById(variables_, held->ID)) {
            int32_t id = NextFreeVarId(variables_, 0);
            while (Holds(step, id)) id = NextFreeVarId(variables_, id);
            Renumber(step, held->ID, id);
            held->ID = id;
        }
        returned.push_back(held.get());
        variables_.Add(held.release());
    }
    step.Variables.clear();
    putBackFunctions(step);
    for (const TUndoData::TShownBy& place : step.ShownBy) {
        TObject* object = FindObject(place.ObjectID);
        TVar* var = FindVarById(variables_, place.VarID);
        if (!object || !var) continue;
        if (place.Aux && !object->AuxVar) {
            object->AuxVar = var;
        } else if (!place.Aux && !object->Var) {
            object->Var = var;
            ChangeUse(var, 1);
        }
    }
    step.ShownBy.clear();
    // Or its name; the functions have taken up their references by the old names first.
    for (TVar* var : returned)
        if (FindVarByName(variables_, var->Name.c_str(), var->ID))
            var->Name = MakeUniqueName(variables_, var->Name.c_str());
    // In the reverse order of their removal, so that each input returns to its place.
    for (auto place = step.InputPlaces.rbegin(); place != step.InputPlaces.rend(); ++place) {
        TOperator* function = FindOperatorById(functions_, place->FunctionID);
        TVar* var = FindVarById(variables_, place->VarID);
        if (!function || !var) continue;
        const auto at = std::min<size_t>(size_t(place->Index), function->Inputs.size());
        function->Inputs.insert(function->Inputs.begin() + std::ptrdiff_t(at), var);
        if (!var->GetFunctions().Contains(function)) var->GetFunctions().Add(function);
    }
    step.InputPlaces.clear();
}

void TLabel::undoLookupStep(TUndoData& step) {
    const bool undoing = step.StepKind == TUndoData::LookupSetUp;
    if (!undoing) {
        SelectIds(step.SelIds);
        removeObjects(step);
    }
    putBackVariables(step);
    auto* lookup = dynamic_cast<TSeekOperator*>(FindOperatorById(functions_, step.LookupID));
    if (lookup) {
        lookup->ExchangeSetUp(*step.SetUp, variables_);
        // What the other side read and this one does not leaves the label.
        for (int32_t id : step.SetUp->OutputIds) {
            TVar* var = FindVarById(variables_, id);
            if (var && !lookup->HasOutput(var)) takeOutVariable(step, var);
        }
    }
    for (const std::unique_ptr<TVar>& kept : step.Definitions) {
        TVar* live = FindVarById(variables_, kept->ID);
        if (!live) continue;
        ExchangeFieldDefinition(*live, *kept);
        if (FindVarByName(variables_, live->Name.c_str(), live->ID))
            live->Name = MakeUniqueName(variables_, live->Name.c_str());
    }
    if (undoing) restoreObjects(step);
    step.StepKind = undoing ? TUndoData::LookupSetUpUndone : TUndoData::LookupSetUp;
}

void TLabel::restoreObjects(TUndoData& step) {
    for (TObject* clone : step.Objects) {
        if (clone->Kind == TObject::KindOle) continue;
        TObject* copy = clone->Clone();
        copy->Select(true);
        AddObject(copy, true);
        copy->Var = FindVariable(copy->VarID);
        ChangeUse(copy->Var, 1);
    }
}

void TLabel::removeObjects(TUndoData& step) {
    for (TObject* clone : step.Objects) {
        TObject* live = FindObject(clone->ID);
        if (!live) continue;
        ChangeUse(live->Var, -1);
        live->VarID = VarIdOf(*live);
        RemoveObject(live, true);
    }
}

// In the order that puts them back where they were: functions go back at the end of
// their list, variables at the front of theirs.
void TLabel::takeOutAdded(TUndoData& step) {
    std::vector<TOperator*> functions;
    for (TOperator* function : functions_)
        if (Contains(step.AddedFunctionIds, function->ID)) functions.push_back(function);
    for (TOperator* function : functions) takeOutFunction(step, function);
    std::vector<TVar*> vars;
    for (TVar* var : variables_)
        if (Contains(step.AddedVarIds, var->ID)) vars.insert(vars.begin(), var);
    for (TVar* var : vars) takeOutVariable(step, var);
}

void TLabel::dropObjects(TUndoData& step) {
    for (TObject* clone : step.Objects)
        if (TObject* live = FindObject(clone->ID)) dropObjectWithVariables(*live, step);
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
        if (step.WithVariables)
            dropObjects(step);
        else
            removeObjects(step);
        takeOutAdded(step);
        step.StepKind = TUndoData::Delete;
        break;
    case TUndoData::Delete: {
        // An undone paste holds only what it brought; it may come back under other ids.
        const bool added = !step.AddedVarIds.empty() || !step.AddedFunctionIds.empty();
        std::vector<const TVar*> vars;
        for (const std::unique_ptr<TVar>& var : step.Variables) vars.push_back(var.get());
        std::vector<const TOperator*> functions;
        for (const TUndoData::THeldFunction& held : step.Functions) functions.push_back(held.Function.get());
        putBackVariables(step);
        restoreObjects(step);
        if (added) {
            step.AddedVarIds.clear();
            for (const TVar* var : vars) step.AddedVarIds.push_back(var->ID);
            step.AddedFunctionIds.clear();
            for (const TOperator* function : functions) step.AddedFunctionIds.push_back(function->ID);
        }
        step.StepKind = TUndoData::Insert;
        break;
    }
    case TUndoData::LookupSetUp:
    case TUndoData::LookupSetUpUndone: undoLookupStep(step); break;
    default:
        if (step.Lists) {
            exchangeLists(step);
            exchangeShowing(step);
        }
        for (TObject* clone : clones) {
            TObject* live = FindObject(clone->ID);
            if (!live) continue;
            live->VarID = VarIdOf(*live);
            RemoveObject(live, false);
            AddObject(clone, true);
            // With the lists exchanged the live object shows what it showed on that side;
            // the clone's own pointers went with the lists of the other.
            if (step.Lists) {
                clone->VarID = VarIdOf(*live);
                clone->AuxVar = live->AuxVar;
            }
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
        // The lists came back whole: the objects' uses are counted again.
        if (step.Lists) countVariableUse();
        // The objects came back as they were, showing what they showed: the values pushed
        // again would put the variables' designer texts in place of what the file holds.
        UpdateStatus(true);
        CheckObjects();
        return;
    }
    UpdateStatus(true);
    UpdateVariableValues(nullptr, true, true);
}
