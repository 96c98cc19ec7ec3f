#pragma once
// The linear function (kind 3): y = A × x + B, or y = B + x / A in the divide form,
// from the number of the input x and constants or input variables A and B, into its
// first output.
#include "variables/TOperator.h"

#include <string>

class TLinFuncOperator : public TOperator {
public:
    // The kind built from the common part of a blank function, before Read.
    explicit TLinFuncOperator(const TOperator& blank);

    // Reads every stored field, so the stream stays in step even when a stored
    // variable id is not among the inputs (that variable then stays unset).
    bool Read(TIO& io, TVars& labelVars) override;
    bool Write(TIO& io) override;
    int Evaluate() override;
    void ReplaceVar(TVar* old, TVar* replacement) override;
    void SaveVarRefs() override;
    void RestoreVarRefs() override;
    void CollectVarRefs(std::vector<TVarRef>& refs) const override;

    std::string AConst;
    std::string BConst;
    bool bVarA = false;
    bool bVarB = false;
    bool DivideForm = false;
    TVar* VarA = nullptr;
    TVar* VarB = nullptr;
    TVar* VarX = nullptr;

private:
    std::string keptA_, keptB_, keptX_;
};
