#pragma once
// One step of a label's undo ring: clones of the objects it concerns, taken before the
// change, and the ids of the objects that were selected before the step began.
#include <cstdint>
#include <vector>

#include "TVordListImp.h"

class TObject;

class TUndoData {
public:
    enum : uint32_t { Insert = 2, Delete = 3, Change = 4, ChangeOne = 5, ChangeOneUndone = 6 };

    TUndoData() = default;
    // Deletes the clones.
    ~TUndoData();
    TUndoData(const TUndoData&) = delete;
    TUndoData& operator=(const TUndoData&) = delete;

    // Deletes the clones and empties the list.
    void ClearObjects();

    uint32_t StepKind = 0;
    TVordListImp<TObject> Objects;  // owned clones
    std::vector<int32_t> SelIds;    // ids selected before the step
};
