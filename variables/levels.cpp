#include "variables/levels.h"

#include "variables/TOperator.h"
#include "variables/TVar.h"
#include "variables/TVars.h"

#include <algorithm>

int ComputeFunctionLevels(TVars& vars, TOperators& functions) {
    const TVar* quantity = nullptr;
    for (TVar* var : vars) {
        const int kind = var->InputType;
        const bool fromFunction = kind == TVar::FunctionResult || kind == TVar::DatabaseField || kind == TVar::FunctionOnly;
        var->SetLevel(fromFunction ? -1 : 0);
        if (var->VarQuantity && !quantity) quantity = var;
    }
    for (TOperator* function : functions) function->Level = -1;

    int highest = 0;
    bool changed = true;
    while (changed) {
        changed = false;
        for (TOperator* function : functions) {
            if (function->Level != -1 || !function->IsUsed(false)) continue;
            int level = 0;
            bool ready = true;
            for (const TVar* input : function->Inputs) {
                if (input->GetLevel() < 0) ready = false;
                level = std::max(level, input->GetLevel());
            }
            if (function->BasedOnQuantity && quantity && !quantity->IsDownstreamOf(function)) {
                if (quantity->GetLevel() < 0) ready = false;
                level = std::max(level, quantity->GetLevel());
            }
            if (!ready) continue;
            function->Level = level + 1;
            for (TVar* output : function->Outputs) output->SetLevel(level + 1);
            highest = std::max(highest, level + 1);
            changed = true;
        }
    }
    return highest;
}
