#include "dialogs/designer/TEanWizData.h"

#include "dialogs/designer/TAppIDData.h"
#include "label/TLabel.h"
#include "variables/TVar.h"

TEanWizData::TEanWizData(TLabel* label) : Label(label), Vars(label) {}

TEanWizData::~TEanWizData() {
    for (TAppIDData*& entry : Entries) {
        delete entry;
        entry = nullptr;
    }
    for (TVar* var : Vars) delete var;
    Vars.Clear();
}
