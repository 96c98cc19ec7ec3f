#include "variables/function_support.h"

#include "services/TVordError.h"
#include "controls/TIO.h"
#include "controls/message_ids.h"
#include "platform/TXOwl.h"
#include "variables/TLabelContext.h"
#include "variables/TOperator.h"
#include "variables/TVar.h"
#include "variables/TVars.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

constexpr int CurrentVersion = 29;

std::tuple<int, bool, int, int> RoomOf(const TVar& var) {
    return {var.GetPrintLength(), var.Multiline, var.LineLength, var.nLines};
}

}  // namespace

std::string ReadText(TIO& io, int size) {
    std::vector<char> buffer(static_cast<size_t>(size), '\0');
    io.Read(buffer.data(), size);
    return buffer.data();
}

int FunctionVersion(const TOperator& function) {
    return function.GetLabel() ? function.GetLabel()->GetVersion() : CurrentVersion;
}

void CheckStoredCount(int count, int max, const char* what) {
    if (count < 0 || count > max)
        throw TXOwl(TextTooLong, std::string(what) + ": stored count " + std::to_string(count) + " outside 0 to " +
                                     std::to_string(max));
}

TVar* FindListVarById(const std::vector<TVar*>& list, int id) {
    for (TVar* var : list) {
        if (var->ID == id) return var;
    }
    return nullptr;
}

TVar* FindListVarByName(const std::vector<TVar*>& list, const std::string& name) {
    for (TVar* var : list) {
        if (var->Name == name) return var;
    }
    return nullptr;
}

int IndexOfVar(const std::vector<TVar*>& list, const TVar* var) {
    if (!var) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->ID == var->ID) return static_cast<int>(i);
    }
    return -1;
}

int StoreOutputText(TVar& output, const std::string& text) {
    if (const int result = output.SetComputedText(text)) {
        ErrorStack().SetSubject(&output);
        return result;
    }
    output.SetChanged(true);
    return 0;
}

int StoreOutputNumber(TVar& output, const std::string& numberText) {
    if (const int result = output.SetNumberText(numberText)) {
        ErrorStack().SetSubject(&output);
        return result;
    }
    output.SetChanged(true);
    return 0;
}

TVarRooms TakeVarRooms(const TVars& vars) {
    TVarRooms rooms;
    for (const TVar* var : vars) rooms.emplace(var, RoomOf(*var));
    return rooms;
}

void FollowPartLengths(const TVars& vars, const TOperators& functions, const TVarRooms& before) {
    // Variables the edit changed; one it made comes with the functions it sized, and one it
    // removed is never looked at.
    std::unordered_set<const TVar*> changed;
    for (const TVar* var : vars)
        if (const auto was = before.find(var); was != before.end() && was->second != RoomOf(*var)) changed.insert(var);
    // Each round goes one function further down; a function feeds no function above it.
    for (size_t round = 0; round <= functions.size() && !changed.empty(); ++round) {
        std::unordered_set<const TVar*> next;
        for (TOperator* function : functions) {
            const auto reads = [&](const TVar* input) { return changed.count(input) != 0; };
            if (std::none_of(function->Inputs.begin(), function->Inputs.end(), reads)) continue;
            std::vector<std::tuple<int, bool, int, int>> outputs;
            for (const TVar* output : function->Outputs) outputs.push_back(RoomOf(*output));
            function->UpdateOutputs();
            for (size_t i = 0; i < function->Outputs.size(); ++i)
                if (RoomOf(*function->Outputs[i]) != outputs[i]) next.insert(function->Outputs[i]);
        }
        changed = std::move(next);
    }
}

void RefreshOutputObjects(TVar& output) {
    TLabelContext* label = output.GetLabel();
    if (!label) return;
    std::string text;
    output.GetDisplayText(text, false, false);
    label->ShowVarInObjects(output, text);
}

void DetachFromInputs(TOperator& function) {
    // The lists find functions by id: remove the entry only when it is this function,
    // not another one that a damaged file gave the same id.
    for (TVar* input : function.Inputs) {
        TOperators& readers = input->GetFunctions();
        TOperator* entry = FindOperatorById(readers, function.ID);
        if (entry == &function) readers.Remove(&function);
    }
}
