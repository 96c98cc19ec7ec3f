#pragma once
// What an undo step keeps of a label at one point: each object as a clone, each variable
// and function as the record it writes (a variable with what its record leaves out: the
// count of objects showing it and its value), the orders of the two lists and of drawing,
// the RFID blocks and the selection. Variables and functions are kept by id and record,
// never by pointer, and the clones show their variables by id only, so that nothing a
// state holds points into a label.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "TRFIDData.h"

class TIO;
class TLabel;
class TObject;
class TOperator;
class TVar;

struct TUndoState {
    struct TObjectState {
        int32_t ID = 0;
        std::unique_ptr<TObject> Clone;  // Var and AuxVar null; VarID names the variable
        int32_t AuxVarID = 0;
        // As the label file holds it, its drawing place left out, and the bytes of a
        // picture kept inside the label, which the clone shares.
        std::string Record;
        bool operator==(const TObjectState& other) const;
    };
    struct TVarState {
        int32_t ID = 0;
        std::type_index Class = typeid(void);
        std::string Record;
        int UseCount = 0;
        std::string Value;
        // As they are in the label, where the record holds a value's stored kind, or
        // reading it would put them in order.
        int InputType = 0;
        int Lifetime = -1;
        // A value of its definition does not fit the binary form: no record, kept as it is.
        bool Unwritable = false;
        bool operator==(const TVarState&) const = default;
    };
    struct TFunctionState {
        int32_t ID = 0;
        std::type_index Class = typeid(void);
        int Kind = 0;
        std::string Record;
        bool operator==(const TFunctionState&) const = default;
    };
    struct TRFIDState {
        int32_t RFIDID = -1;
        int32_t RFIDAntenna = 0;
        int32_t RFIDnBlocks = 0;
        std::vector<TRFIDBlockData> Blocks;  // each Var null, its RFIDBlockVarID the variable's id or -1
        bool operator==(const TRFIDState& other) const;
    };

    // By id, ascending.
    std::vector<TObjectState> Objects;
    std::vector<TVarState> Variables;
    std::vector<TFunctionState> Functions;
    // Ids in the order of the label's lists and of drawing. The objects' list is ordered by
    // size, yet a size that changed in it leaves it as it was, and the file follows it.
    std::vector<int32_t> VarOrder;
    std::vector<int32_t> FunctionOrder;
    std::vector<int32_t> ObjectOrder;
    std::vector<int32_t> DrawingOrder;
    TRFIDState RFID;
    std::vector<int32_t> Selection;
    // Variable Values showed: the objects' clones show values, not what they were designed with.
    bool ValuesShown = false;

    // The label as it is. The clone of an embedded object shares its part, which so
    // stays in the document while a step may bring the object back.
    static TUndoState Take(TLabel& label);
    // Keeps in `before` and `after` only what differs between them; the orders, the RFID
    // blocks and the selections stay whole. True when nothing but the selection differs.
    static bool Trim(TUndoState& before, TUndoState& after);
    // Drops the object of that id (an insert recorded without its state before).
    void ForgetObject(int32_t id);

    const TObjectState* FindObject(int32_t id) const;
    const TVarState* FindVariable(int32_t id) const;
    const TFunctionState* FindFunction(int32_t id) const;
};

// A record of the stream form: the bytes `write` puts into a binary stream of its own,
// with its numbered sub-streams. Throws TXOwl when it cannot be written.
std::string WriteUndoRecord(const std::function<void(TIO&)>& write);
// Reads a record made by WriteUndoRecord through `read`. Throws TXOwl when it cannot be read.
void ReadUndoRecord(const std::string& record, const std::function<void(TIO&)>& read);
