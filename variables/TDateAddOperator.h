#pragma once
// The date function (kind 7): adds days, months and years, each a constant or the
// leading number of an input variable, to the date of its date variable, into its
// first output. Negative offsets step the date back.
#include "variables/TOperator.h"

#include <string>

class TDateAddOperator : public TOperator {
public:
    // The kind built from the common part of a blank function, before Read.
    explicit TDateAddOperator(const TOperator& blank);

    bool Read(TIO& io, TVars& labelVars) override;
    bool Write(TIO& io) override;
    // 0, a refusal of the output, or 1065: no date variable, a date variable whose
    // character format is not the date format, an offset variable or the output missing.
    int Evaluate() override;
    void ReplaceVar(TVar* old, TVar* replacement) override;
    void UpdateOutputs() override;
    void SaveVarRefs() override;
    void RestoreVarRefs() override;
    void CollectVarRefs(std::vector<TVarRef>& refs) const override;

    bool bVarDay = false;
    bool bVarMonth = false;
    bool bVarYear = false;
    int Days = 0;
    int Months = 0;
    int Years = 0;
    TVar* DayVar = nullptr;
    TVar* MonthVar = nullptr;
    TVar* YearVar = nullptr;
    TVar* DateVar = nullptr;

private:
    std::string keptDay_, keptMonth_, keptYear_, keptDate_;
};
