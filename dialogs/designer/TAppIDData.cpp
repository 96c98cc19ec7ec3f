/*
 * Owns at most one prompted variable and keeps it in VarList for as long as it owns it: TakeVar
 * and DropVar change both together, so VarList must outlive the entry.
 */
#include "dialogs/designer/TAppIDData.h"

#include "label/TLabel.h"
#include "variables/TPromptVar.h"
#include "variables/TVars.h"

TAppIDData::TAppIDData(TLabel* label, TVars* varList, bool makeVar) : Label(label), VarList(varList) {
    if (makeVar) MakeVar();
}

void TAppIDData::MakeVar() {
    auto* var = new TPromptVar(Label, FreeVarId());
    var->InputType = TVar::Prompted;
    var->DefaultType = TPromptVar::FixedDefault;
    TakeVar(var);
}

TAppIDData::~TAppIDData() { DropVar(); }

int TAppIDData::FreeVarId() const { return NextFreeVarIdBoth(*VarList, Label->GetVariables(), 0); }

void TAppIDData::DropVar() {
    if (!Var) return;
    VarList->Remove(Var);
    delete Var;
    Var = nullptr;
}

void TAppIDData::TakeVar(TPromptVar* var) {
    // The old variable is deleted here, so `var` must not be the one already held.
    DropVar();
    Var = var;
    VarList->Add(var);
}

TAppIDData& TAppIDData::operator=(const TAppIDData& other) {
    if (this == &other) return *this;
    // Dropped before FreeVarId is asked, so that the copy may get the id just given up.
    DropVar();
    if (other.Var) {
        auto* copy = new TPromptVar(*other.Var);
        copy->ID = FreeVarId();
        TakeVar(copy);
    }
    IdentifierID = other.IdentifierID;
    Multiplier = other.Multiplier;
    CalcCheckDigit = other.CalcCheckDigit;
    LabelVarID = other.LabelVarID;
    return *this;
}
