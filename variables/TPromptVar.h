#pragma once
// A variable whose value the operator types in when printing starts, with an
// optional default (offered) or fixed value.
#include "variables/TVar.h"

class TPromptVar : public TVar {
public:
    static constexpr int NoDefault = 0, OfferedDefault = 1, FixedDefault = 2;

    // Kind 1.
    explicit TPromptVar(TLabelContext* label);
    // The kind is left for the caller to set.
    TPromptVar(TLabelContext* label, int id);
    // Kind 1 with the definition of `other`, and its prompt fields when it is a
    // prompted variable (a dialog turns any variable into a prompted one so).
    explicit TPromptVar(const TVar& other);
    TPromptVar(const TPromptVar& other) : TPromptVar(static_cast<const TVar&>(other)) {}

    bool Read(TIO& io) override;
    bool Write(TIO& io) override;
    void GetDisplayText(std::string& out, bool showFixed, bool showValue) override;
    int BeginRun(int runMode) override;
    int ResetSaved() override;
    int NextLifetime(int labels, int perLabel) override;
    void FillDialog(TVarDialogXfer& xfer) override;
    int ReadDialog(TVarDialogXfer& xfer) override;
    std::string GetProperty(const std::string& name) const override;

    std::string Prompt;
    int PromptType = 0;  // 0 once per run, 1 every Lifetime labels, 2 for the print quantity
    std::string DefaultValue;
    // The value of the last run, kept by the print run for a reprint with the same answers.
    std::string SavedValue;
    int DefaultType = NoDefault;
    bool DynamicValue = false;
    bool ValueRequired = true;

private:
    std::string Decorated(const std::string& value) const;
};
