#pragma once
// One step of a label's undo ring: clones of the objects it concerns, taken before the
// change, and the ids of the objects that were selected before the step began.
//
// A lookup set-up step (the database wizard's Finish on a lookup) also keeps the other
// side of what Finish changed: the lookup's set-up, the definitions of its variables,
// and the variables that are out of the label on this side, owned by the step until
// they go back.
//
// A deletion's step holds what went with its objects (the variables no object shows any
// more, the functions that computed them), owned by the step until undoing puts them back,
// with their places among the label's functions and objects. An undone paste holds the
// variables and functions it brought the same way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TVordListImp.h"
#include "variables/TOperator.h"
#include "variables/TSeekOperator.h"

class TObject;
class TVar;

// An object dialog's change: the label's variables and functions in their stored form,
// and the variables each object showed, as they are on the other side of the step.
struct TUndoLists {
    struct TShown {
        int32_t ObjectID = -1;
        int32_t VarID = 0;
        int32_t AuxVarID = 0;
        bool operator==(const TShown&) const = default;
    };
    std::string Bytes;
    std::vector<TShown> Shown;
    bool operator==(const TUndoLists&) const = default;
};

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

    // Where a variable out of the label was an input of a function.
    struct TInputPlace {
        int32_t FunctionID = -1;
        int32_t VarID = -1;
        int32_t Index = 0;
    };
    // An object that stays in the label and showed a variable out of it (as its second
    // variable when Aux).
    struct TShownBy {
        int32_t ObjectID = -1;
        int32_t VarID = -1;
        bool Aux = false;
    };
    // A function out of the label, with its variables by id: they may come back under
    // other ids, or be gone.
    struct THeldFunction {
        std::unique_ptr<TOperator> Function;
        std::vector<int32_t> InputIds;
        std::vector<int32_t> OutputIds;
    };

    TUndoData() = default;
    // Deletes the clones and the variables it holds.
    ~TUndoData();
    TUndoData(const TUndoData&) = delete;
    TUndoData& operator=(const TUndoData&) = delete;

    // Deletes the clones and empties the list.
    void ClearObjects();

    uint32_t StepKind = 0;
    TVordListImp<TObject> Objects;  // owned clones
    std::vector<int32_t> SelIds;    // ids selected before the step

    int32_t LookupID = -1;
    std::unique_ptr<TSeekOperator::TSetUp> SetUp;
    std::vector<std::unique_ptr<TVar>> Definitions;
    std::vector<std::unique_ptr<TVar>> Variables;
    std::vector<TInputPlace> InputPlaces;  // of Variables, in the order they were taken out
    std::vector<TShownBy> ShownBy;         // of Variables
    std::vector<THeldFunction> Functions;
    // A deletion: redoing it deletes its objects with what goes with them again.
    bool WithVariables = false;
    std::unique_ptr<TUndoLists> Lists;
    // With the lists: the other objects that show a variable, as they are on the other side
    // of the step (owned clones), so that each shows again what it showed there.
    TVordListImp<TObject> Showing;
    // An insert that brought variables and functions of its own (a paste): undoing it
    // takes them out with its objects, redoing puts them back.
    std::vector<int32_t> AddedVarIds;
    std::vector<int32_t> AddedFunctionIds;
};
