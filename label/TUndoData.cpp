#include "TUndoData.h"

#include "TObject.h"

TUndoData::~TUndoData() { ClearObjects(); }

void TUndoData::ClearObjects() {
    for (TObject* object : Objects) delete object;
    Objects.Flush();
}
