#pragma once
// One step of a label's undo ring: what its operation made, removed or changed, as it was
// before the step and as it is after it (the objects as clones, the variables and
// functions as their records, the orders, the RFID blocks), and the ids of the objects
// selected on either side. Undoing puts the side before back into the label's own
// objects, variables and functions by id; redoing puts the side after back.
//
// The step owns what is out of the label on the side the label is on, so that nothing an
// older step, a window or a binding still holds is ever freed while the step may bring it
// back: the variables and functions its operation took out, and those undoing or redoing
// took out.
#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

#include "TUndoState.h"

class TObject;
class TOperator;
class TVar;

class TUndoData {
public:
    enum : uint32_t {
        Insert = 2,
        Delete = 3,
        Change = 4,
        ChangeOne = 5,
        ChangeOneUndone = 6,
        LookupSetUp = 7,
        LookupSetUpUndone = 8
    };

    TUndoData();
    // Deletes the clones and what it holds.
    ~TUndoData();
    TUndoData(const TUndoData&) = delete;
    TUndoData& operator=(const TUndoData&) = delete;

    // An object that left the label for the other side of the step (`after`: the label went
    // back to the side before), its variables no longer pointed at; TakeObject gives it
    // back when the label returns to that side, so that it comes back as itself.
    void HoldObject(TObject* object, bool after);
    std::unique_ptr<TObject> TakeObject(int32_t id, bool after);
    // What the step holds of that id and class, no longer held; null when it holds none.
    std::unique_ptr<TVar> TakeVariable(int32_t id, const std::type_index& kind);
    std::unique_ptr<TOperator> TakeFunction(int32_t id, const std::type_index& kind);

    uint32_t StepKind = 0;
    std::vector<int32_t> SelIds;  // ids selected before the step

    // The label when the step began, until the step ends; then only what differs.
    std::unique_ptr<TUndoState> Start;
    TUndoState Before;
    TUndoState After;
    // The label is on the side before.
    bool Undone = false;

    struct THeldObject {
        std::unique_ptr<TObject> Object;
        bool After = false;
    };
    std::vector<THeldObject> HeldObjects;
    std::vector<std::unique_ptr<TVar>> HeldVariables;
    std::vector<std::unique_ptr<TOperator>> HeldFunctions;
};
