// Whether a variable is still used, answered by counting what refers to it, and the check
// that a label is whole. Every road that takes a variable out of the label asks the one
// question, so that nothing that still reads a variable finds it gone or freed.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "TLabel.h"
#include "TObject.h"
#include "TUndoData.h"
#include "variables/TOperator.h"
#include "variables/TVar.h"
#include "variables/TVars.h"

namespace {

// The pointer decides when there is one, and the ID counts only for a reference not yet tied to a
// variable. With Var null, ID 7 matches the variable whose ID is 7; with Var set to another
// variable, the same ID 7 does not. An ID of 0 or less refers to nothing.
bool Refers(const TOperator::TVarRef& ref, const TVar& var) {
    return ref.Var ? ref.Var == &var : ref.ID > 0 && ref.ID == var.ID;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

// Counts places, not users: an object with the same variable in Var and AuxVar adds two. The
// function given as except is passed over, so that its own references do not keep its results in
// use.
int TLabel::CountVariableUses(const TVar& var, const TOperator* except) const {
    int uses = 0;
    for (const TObject* object : objects_) uses += int(object->Var == &var) + int(object->AuxVar == &var);
    std::vector<TOperator::TVarRef> refs;
    for (const TOperator* function : functions_) {
        if (function == except) continue;
        // One vector serves all the functions, so it is emptied first; references left over from
        // the previous function would be counted again.
        refs.clear();
        function->CollectVarRefs(refs);
        for (const TOperator::TVarRef& ref : refs) uses += int(Refers(ref, var));
    }
    for (const TRFIDBlockData& block : RFID.Blocks) uses += int(block.Var == &var);
    return uses;
}

// The function itself is excepted, so one that reads its own output is not in use for that reason
// alone. A function without outputs is never in use.
bool TLabel::IsFunctionUsed(const TOperator& function) const {
    return std::any_of(function.Outputs.begin(), function.Outputs.end(),
                       [&](const TVar* output) { return IsVariableUsed(*output, &function); });
}

// Returns false and changes nothing for null or for a variable still in use. Otherwise the
// variable leaves the label and is handed to KeepForUndo.
bool TLabel::RemoveVariableIfUnused(TVar* var) {
    if (!var || IsVariableUsed(*var)) return false;
    variables_.Remove(var);
    // The variable goes out without its readers, so it carries no pointers to functions that may
    // leave the label separately.
    var->GetFunctions().Clear();
    KeepForUndo(var);
    return true;
}

void TLabel::RemoveFunctionIfUnused(TOperator& function, bool withInputs) {
    if (IsFunctionUsed(function)) return;
    // Copied, because the variables are still needed after the function has been taken out.
    std::vector<TVar*> vars = function.Outputs;
    // An input that is also an output, or is listed twice, is added once; otherwise the loop below
    // would come again to a variable already taken out.
    if (withInputs)
        for (TVar* input : function.Inputs)
            if (std::find(vars.begin(), vars.end(), input) == vars.end()) vars.push_back(input);
    // The function has to go first: RemoveVariableIfUnused excepts no function, so this one's
    // references would still keep its variables in use.
    takeOutFunction(&function);
    for (TVar* var : vars) RemoveVariableIfUnused(var);
}

// A prompt, a counter, a clock or a fixed value is its own source; a function's result and
// a field's value are filled by a function of the label, a lookup only for a ticked field.
bool TLabel::IsVariableFilled(const TVar& var) const {
    if (var.InputType != TVar::FunctionResult && var.InputType != TVar::DatabaseField &&
        var.InputType != TVar::FunctionOnly)
        return true;
    return std::any_of(functions_.begin(), functions_.end(),
                       [&](const TOperator* function) { return function->Fills(var); });
}

// Changes nothing and returns the first fault found as text, or an empty string for a whole label.
// The undo ring is checked last because it needs everything the earlier loops put into referred.
std::string TLabel::CheckIntegrity() const {
    std::set<int32_t> ids;
    std::set<std::string> names;
    for (const TVar* var : variables_) {
        if (!ids.insert(var->ID).second) return "two variables have the id " + std::to_string(var->ID);
        if (!names.insert(var->Name).second) return "two variables are named " + Quoted(var->Name);
    }
    // IDs are unique within a kind only: a variable, a function and an object may all have ID 3.
    ids.clear();
    for (const TOperator* function : functions_)
        if (!ids.insert(function->ID).second) return "two functions have the id " + std::to_string(function->ID);
    ids.clear();
    const std::vector<TObject*> objects(objects_.begin(), objects_.end());
    for (const TObject* object : objects)
        if (!ids.insert(object->ID).second) return "two objects have the id " + std::to_string(object->ID);

    // Everything of the label that points at a variable or a function.
    std::set<const void*> referred;
    // Notes the pointer for the undo check and tells whether the label has the variable. Null
    // passes, as it means that no variable is bound.
    const auto own = [&](const TVar* var) {
        referred.insert(var);
        return !var || HasVariable(var);
    };
    for (const TObject* object : objects) {
        if (!own(object->Var) || !own(object->AuxVar))
            return "the object " + Quoted(object->Name) + " shows a variable the label does not have";
        // VarID and Var must agree when both are there: VarID 4 with a variable of ID 6 is a
        // fault. An object with a VarID but no Var passes here; TakeObjectsForLayout can give such
        // an object placeholder text.
        if (object->Var && object->VarID != object->Var->ID)
            return "the object " + Quoted(object->Name) + " names the variable " + std::to_string(object->VarID) +
                   " but shows " + Quoted(object->Var->Name);
        for (const TVar* var : {object->Var, object->AuxVar})
            if (var && !IsVariableFilled(*var))
                return "the object " + Quoted(object->Name) + " shows " + Quoted(var->Name) +
                       ", which nothing fills at print";
    }
    std::vector<TOperator::TVarRef> refs;
    for (const TOperator* function : functions_) {
        refs.clear();
        function->CollectVarRefs(refs);
        for (const TOperator::TVarRef& ref : refs) {
            if (ref.Var && !own(ref.Var))
                return "the function " + Quoted(function->Name) + " refers to a variable the label does not have";
            // A reference without a pointer must at least name an ID the label has. As in Refers,
            // an ID of 0 or less is an empty reference and passes.
            if (!ref.Var && ref.ID > 0 && !FindVarById(variables_, ref.ID))
                return "the function " + Quoted(function->Name) + " refers to the variable " + std::to_string(ref.ID) +
                       ", which the label does not have";
        }
        // Inputs and the variable's list of readers are two sides of one link. This loop checks
        // from function to variable, the loop over the variables below from variable to function.
        for (const TVar* input : function->Inputs)
            if (!input->GetFunctions().Contains(function))
                return "the function " + Quoted(function->Name) + " is not among the readers of " + Quoted(input->Name);
    }
    for (const TRFIDBlockData& block : RFID.Blocks) {
        if (!own(block.Var)) return "an RFID block is bound to a variable the label does not have";
        if (block.Var && block.RFIDBlockVarID != block.Var->ID)
            return "an RFID block names the variable " + std::to_string(block.RFIDBlockVarID) + " but holds " +
                   Quoted(block.Var->Name);
    }
    for (const TVar* var : variables_) {
        for (const TOperator* reader : var->GetFunctions()) {
            referred.insert(reader);
            // The reader is looked up by its address first, so HasInput is called only on a
            // function known to be in the label.
            if (std::find(functions_.begin(), functions_.end(), reader) == functions_.end() || !reader->HasInput(var))
                return "a reader of " + Quoted(var->Name) + " is no function of the label that reads it";
        }
        // UseCount covers only objects that show the variable through Var. A variable shown by two
        // objects and referred to once by a function has a UseCount of 2, while CountVariableUses
        // gives 3.
        const auto shown =
            std::count_if(objects.begin(), objects.end(), [var](const TObject* object) { return object->Var == var; });
        if (var->UseCount != int(shown))
            return "the use count of " + Quoted(var->Name) + " is " + std::to_string(var->UseCount) + ", but " +
                   std::to_string(shown) + " objects show it";
    }

    // The ring holds only what is out of the label, and each thing once: it deletes what it holds.
    std::vector<const TUndoData*> steps;
    for (const auto& step : undo_)
        if (step) steps.push_back(step.get());
    // The step still being gathered holds things just as the finished ones do, so it is checked
    // with them.
    if (pending_) steps.push_back(pending_.get());
    // One set for all the steps, so a thing held by two different steps is found as well as one
    // held twice in the same step.
    std::set<const void*> held;
    for (const TUndoData* step : steps) {
        for (const auto& var : step->HeldVariables) {
            if (HasVariable(var.get()) || referred.count(var.get()))
                return "the undo ring holds the variable " + Quoted(var->Name) + ", which the label still uses";
            if (!held.insert(var.get()).second)
                return "the undo ring holds the variable " + Quoted(var->Name) + " twice";
        }
        for (const auto& function : step->HeldFunctions) {
            if (std::find(functions_.begin(), functions_.end(), function.get()) != functions_.end() ||
                referred.count(function.get()))
                return "the undo ring holds the function " + Quoted(function->Name) + ", which the label still uses";
            if (!held.insert(function.get()).second)
                return "the undo ring holds the function " + Quoted(function->Name) + " twice";
        }
        // Nothing above records objects in referred, so being in the label's own list is the only
        // test for them.
        for (const auto& kept : step->HeldObjects) {
            if (std::find(objects.begin(), objects.end(), kept.Object.get()) != objects.end())
                return "the undo ring holds the object " + Quoted(kept.Object->Name) + ", which is in the label";
            if (!held.insert(kept.Object.get()).second)
                return "the undo ring holds the object " + Quoted(kept.Object->Name) + " twice";
        }
    }
    return {};
}
