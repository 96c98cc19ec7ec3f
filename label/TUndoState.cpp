/*
 * Takes a snapshot of a label that can be compared with another and searched by id. Take turns the
 * label's objects, variables and functions into states holding binary records, sorts them by id
 * and notes the original orders separately. Trim then reduces two such snapshots to what differs
 * between them, relying on that sorting, as the Find methods do. WriteUndoRecord and
 * ReadUndoRecord carry the records through a temporary global memory block that TIO works on.
 */
#include "TUndoState.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "TGraphics.h"
#include "TLabel.h"
#include "TObject.h"
#include "label_modes.h"
#include "services/TVordError.h"
#include "controls/TIO.h"
#include "controls/message_ids.h"
#include "platform/TXOwl.h"
#include "platform/global_memory.h"
#include "variables/TOperator.h"
#include "variables/TVar.h"

namespace {

constexpr size_t FirstBlockSize = 256;

template <typename State>
bool ById(const State& a, const State& b) {
    return a.ID < b.ID;
}

// Binary search, so the list must be in ascending id order; Take sorts it, and trimming or
// forgetting entries keeps that order. The pointer goes into the vector and holds only until the
// list changes.
template <typename State>
const State* FindById(const std::vector<State>& states, int32_t id) {
    const auto at = std::lower_bound(states.begin(), states.end(), id,
                                     [](const State& state, int32_t wanted) { return state.ID < wanted; });
    return at != states.end() && at->ID == id ? &*at : nullptr;
}

// Keeps in each list only the states whose ids the other list lacks or holds otherwise.
template <typename State>
void TrimStates(std::vector<State>& before, std::vector<State>& after) {
    // Walks both sorted lists in step. With ids 1, 2, 4 before and 2, 3, 4 after, where 2 is equal
    // and 4 differs, 1 and 4 stay in before and 3 and 4 in after.
    std::vector<State> keptBefore, keptAfter;
    auto b = before.begin(), a = after.begin();
    while (b != before.end() || a != after.end()) {
        if (a == after.end() || (b != before.end() && b->ID < a->ID)) {
            keptBefore.push_back(std::move(*b++));
        } else if (b == before.end() || a->ID < b->ID) {
            keptAfter.push_back(std::move(*a++));
        } else {
            if (!(*b == *a)) {
                keptBefore.push_back(std::move(*b));
                keptAfter.push_back(std::move(*a));
            }
            ++b;
            ++a;
        }
    }
    before = std::move(keptBefore);
    after = std::move(keptAfter);
}

TUndoState::TObjectState ObjectState(TObject& object) {
    TUndoState::TObjectState state;
    state.ID = object.ID;
    // The drawing place is kept apart, as the order of all the objects.
    const int32_t zOrder = object.ZOrder;
    // Written as the same number for every object, so that a change of stacking alone does not
    // make two records differ. The real place is put back whether the write succeeds or throws.
    object.ZOrder = -1;
    try {
        state.Record = WriteUndoRecord([&](TIO& io) {
            // The picture is left out of the record, so equality of two graphics also has to ask
            // SamePicture.
            if (auto* picture = dynamic_cast<TGraphics*>(&object))
                picture->WriteWithoutPicture(io);
            else
                object.Write(io, false);
        });
    } catch (...) {
        object.ZOrder = zOrder;
        throw;
    }
    object.ZOrder = zOrder;
    state.Clone.reset(object.Clone());
    // The clone names its variables by id, 0 for none, and holds no pointers, since the variables
    // may leave the label while the snapshot lives on.
    state.Clone->VarID = object.Var ? object.Var->ID : 0;
    state.Clone->Var = nullptr;
    state.AuxVarID = object.AuxVar ? object.AuxVar->ID : 0;
    state.Clone->AuxVar = nullptr;
    return state;
}

TUndoState::TVarState VarState(TVar& var) {
    TUndoState::TVarState state;
    state.ID = var.ID;
    state.Class = typeid(var);
    state.UseCount = var.UseCount;
    state.Value = var.Value;
    state.InputType = var.InputType;
    state.Lifetime = var.Lifetime;
    // Writing gives a value set from outside its stored kind back; the variable keeps it.
    // A variable the binary form cannot hold is no failure here: the error stack is left
    // as it was, never naming a variable that a later step may free.
    const TVordError errors = ErrorStack();
    try {
        state.Record = WriteUndoRecord([&](TIO& io) { var.Write(io); });
    } catch (const TXOwl&) {
        // Record stays empty in this case; the value, use count, input type and lifetime were
        // copied before the write and still describe the variable.
        state.Unwritable = true;
        ErrorStack() = errors;
    }
    var.InputType = state.InputType;
    var.Lifetime = state.Lifetime;
    return state;
}

// Unlike for a variable, an exception while writing a function is not caught here and ends the
// whole snapshot.
TUndoState::TFunctionState FunctionState(TOperator& function) {
    TUndoState::TFunctionState state;
    state.ID = function.ID;
    state.Class = typeid(function);
    state.Kind = function.OperatorKind;
    state.Record = WriteUndoRecord([&](TIO& io) { function.Write(io); });
    return state;
}

}  // namespace

// A state without a clone equals nothing, not even itself, so trimming keeps it.
bool TUndoState::TObjectState::operator==(const TObjectState& other) const {
    if (ID != other.ID || Record != other.Record || AuxVarID != other.AuxVarID || !Clone || !other.Clone ||
        Clone->VarID != other.Clone->VarID)
        return false;
    const auto* picture = dynamic_cast<const TGraphics*>(Clone.get());
    const auto* otherPicture = dynamic_cast<const TGraphics*>(other.Clone.get());
    return !picture || !otherPicture || picture->SamePicture(*otherPicture);
}

bool TUndoState::TRFIDState::operator==(const TRFIDState& other) const {
    // The sizes are compared first because the loop indexes both lists by the same position; the
    // order of the blocks therefore counts.
    if (RFIDID != other.RFIDID || RFIDAntenna != other.RFIDAntenna || RFIDnBlocks != other.RFIDnBlocks ||
        Blocks.size() != other.Blocks.size())
        return false;
    for (size_t i = 0; i < Blocks.size(); ++i) {
        const TRFIDBlockData& a = Blocks[i];
        const TRFIDBlockData& b = other.Blocks[i];
        if (a.RFIDBlockNum != b.RFIDBlockNum || a.RFIDBlockType != b.RFIDBlockType ||
            a.RFIDBlockData != b.RFIDBlockData || a.RFIDBlockVarID != b.RFIDBlockVarID)
            return false;
    }
    return true;
}

TUndoState TUndoState::Take(TLabel& label) {
    TUndoState state;
    for (TObject* object : label.objects_) state.Objects.push_back(ObjectState(*object));
    for (TVar* var : label.variables_) {
        state.Variables.push_back(VarState(*var));
        state.VarOrder.push_back(var->ID);
    }
    for (TOperator* function : label.functions_) {
        state.Functions.push_back(FunctionState(*function));
        state.FunctionOrder.push_back(function->ID);
    }
    for (const TObject* object : label.objects_) state.ObjectOrder.push_back(object->ID);
    state.ValuesShown = IsDataPreviewMode();
    for (const TObject* object : label.zOrder_) state.DrawingOrder.push_back(object->ID);
    // Sorted only after the orders were noted: variables standing as 7, 3, 5 give VarOrder 7, 3, 5
    // but states 3, 5, 7.
    std::sort(state.Objects.begin(), state.Objects.end(), ById<TObjectState>);
    std::sort(state.Variables.begin(), state.Variables.end(), ById<TVarState>);
    std::sort(state.Functions.begin(), state.Functions.end(), ById<TFunctionState>);

    const TRFIDData& rfid = label.RFID;
    state.RFID.RFIDID = rfid.RFIDID;
    state.RFID.RFIDAntenna = rfid.RFIDAntenna;
    state.RFID.RFIDnBlocks = rfid.RFIDnBlocks;
    state.RFID.Blocks = rfid.Blocks;
    for (TRFIDBlockData& block : state.RFID.Blocks) {
        // As the record names it: a variable out of the label is none.
        if (block.Var) block.RFIDBlockVarID = label.HasVariable(block.Var) ? block.Var->ID : -1;
        // The copied block keeps just the id, so the snapshot never points at a variable that may
        // be gone.
        block.Var = nullptr;
    }
    for (const TObject* object : label.selection_) state.Selection.push_back(object->ID);
    return state;
}

// Both snapshots must still be sorted by id. Returns true when nothing differs; the orders and
// RFID data are compared but left whole. Selection and ValuesShown do not count, so a step that
// changed only the selection also gives true.
bool TUndoState::Trim(TUndoState& before, TUndoState& after) {
    TrimStates(before.Objects, after.Objects);
    TrimStates(before.Variables, after.Variables);
    TrimStates(before.Functions, after.Functions);
    return before.Objects.empty() && after.Objects.empty() && before.Variables.empty() &&
           after.Variables.empty() && before.Functions.empty() && after.Functions.empty() &&
           before.VarOrder == after.VarOrder && before.FunctionOrder == after.FunctionOrder &&
           before.ObjectOrder == after.ObjectOrder && before.DrawingOrder == after.DrawingOrder &&
           before.RFID == after.RFID;
}

void TUndoState::ForgetObject(int32_t id) {
    std::erase_if(Objects, [id](const TObjectState& state) { return state.ID == id; });
    std::erase(ObjectOrder, id);
    std::erase(DrawingOrder, id);
    std::erase(Selection, id);
}

const TUndoState::TObjectState* TUndoState::FindObject(int32_t id) const { return FindById(Objects, id); }

const TUndoState::TVarState* TUndoState::FindVariable(int32_t id) const { return FindById(Variables, id); }

const TUndoState::TFunctionState* TUndoState::FindFunction(int32_t id) const { return FindById(Functions, id); }

std::string WriteUndoRecord(const std::function<void(TIO&)>& write) {
    HGLOBAL block = GlobalAlloc(GHND, FirstBlockSize);
    if (!block) throw TXOwl(TextWriteFailed, "no memory for an undo step");
    std::string record;
    try {
        {
            // The inner scope destroys the TIO before the block is read. The handle is passed by
            // address, and the code below uses whatever handle the variable then holds.
            TIO io;
            io.SetOutputBlock(&block);
            io.Open();
            io.Rewind();
            write(io);
            io.Strip();
        }
        // Copied by size, not as a C string, because the record is binary and may contain zero
        // bytes.
        record.assign(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
        GlobalUnlock(block);
    } catch (...) {
        GlobalFree(block);
        throw;
    }
    GlobalFree(block);
    return record;
}

void ReadUndoRecord(const std::string& record, const std::function<void(TIO&)>& read) {
    // At least one byte is asked for, because a movable block of size 0 has no memory to lock, and
    // an empty record would leave GlobalLock returning null.
    HGLOBAL block = GlobalAlloc(GHND, std::max<size_t>(record.size(), 1));
    if (!block) throw TXOwl(TextWriteFailed, "no memory for an undo step");
    std::memcpy(GlobalLock(block), record.data(), record.size());
    GlobalUnlock(block);
    try {
        TIO io;
        io.SetInputBlock(&block);
        io.Open();
        io.Rewind();
        read(io);
        // Closed inside the try, so that an exception from closing frees the block too.
        io.Close();
    } catch (...) {
        GlobalFree(block);
        throw;
    }
    // The block ends with this call, so the callback must not keep pointers into it.
    GlobalFree(block);
}
