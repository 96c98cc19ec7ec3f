#include "TUndoData.h"

#include "TObject.h"
#include "variables/TVar.h"

TUndoData::~TUndoData() { ClearObjects(); }

void TUndoData::ClearObjects() {
    for (TObject* object : Objects) delete object;
    Objects.Flush();
    for (TObject* object : Showing) delete object;
    Showing.Flush();
}
