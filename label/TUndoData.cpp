/*
 * Hands objects, variables and functions in and out of an undo step's ownership. Taking one moves
 * its pointer out and erases the entry, so a second request for it gets null.
 */
#include "TUndoData.h"

#include <algorithm>

#include "TObject.h"
#include "variables/TOperator.h"
#include "variables/TVar.h"

namespace {

template <typename T>
std::unique_ptr<T> TakeHeld(std::vector<std::unique_ptr<T>>& held, int32_t id, const std::type_index& kind) {
    // The class must match as well as the id, so a successor of another class under the same id is
    // not handed out.
    const auto at = std::find_if(held.begin(), held.end(), [&](const std::unique_ptr<T>& item) {
        const T& kept = *item;
        return kept.ID == id && std::type_index(typeid(kept)) == kind;
    });
    if (at == held.end()) return nullptr;
    std::unique_ptr<T> taken = std::move(*at);
    held.erase(at);
    return taken;
}

}  // namespace

TUndoData::TUndoData() = default;

// Defined here, where TObject, TVar and TOperator are complete, because unique_ptr needs the full
// type to delete what it owns.
TUndoData::~TUndoData() = default;

void TUndoData::HoldObject(TObject* object, bool after) {
    object->Var = object->AuxVar = nullptr;
    // An object held earlier under this id and side is deleted here, leaving TakeObject one match.
    std::erase_if(HeldObjects,
                  [&](const THeldObject& held) { return held.Object->ID == object->ID && held.After == after; });
    HeldObjects.push_back({std::unique_ptr<TObject>(object), after});
}

std::unique_ptr<TObject> TUndoData::TakeObject(int32_t id, bool after) {
    const auto at = std::find_if(HeldObjects.begin(), HeldObjects.end(),
                                 [&](const THeldObject& held) { return held.Object->ID == id && held.After == after; });
    if (at == HeldObjects.end()) return nullptr;
    std::unique_ptr<TObject> taken = std::move(at->Object);
    HeldObjects.erase(at);
    return taken;
}

std::unique_ptr<TVar> TUndoData::TakeVariable(int32_t id, const std::type_index& kind) {
    return TakeHeld(HeldVariables, id, kind);
}

std::unique_ptr<TOperator> TUndoData::TakeFunction(int32_t id, const std::type_index& kind) {
    return TakeHeld(HeldFunctions, id, kind);
}
