#pragma once
// The currency conversion (kind 8): converts the number of its first input from a
// source currency into each target currency, rounded as Rounding says, into the
// target's variable.
#include "variables/TEuroVar.h"
#include "variables/TOperator.h"

#include <string>
#include <vector>

class TEuroCurrency;

class TEuroOperator : public TOperator {
public:
    // The kind built from the common part of a blank function, before Read.
    explicit TEuroOperator(const TOperator& blank);
    // A new conversion of the text dialog: no source currency, no targets, Rounding 0.
    TEuroOperator(TLabelContext* label, int id);

    bool Read(TIO& io, TVars& labelVars) override;
    bool Write(TIO& io) override;
    // 0, or 1065 (no input, an unknown source or target currency, a target without its
    // variable), or the first target variable's refusal, which stops the conversion
    // there.
    int Evaluate() override;
    void SaveVarRefs() override;
    void RestoreVarRefs() override;
    void CollectVarRefs(std::vector<TVarRef>& refs) const override;

    // The first currency of the application's list with that name, or null.
    static TEuroCurrency* FindCurrency(const std::string& name);
    // The amount rounded as `rounding` says (0 to 9; other values as 0), as text.
    // Negative amounts round as positive ones do.
    static std::string RoundedText(double amount, int rounding);

    std::string InCurrency;
    std::vector<TEuroVar> Targets;
    int Rounding = 0;
};
