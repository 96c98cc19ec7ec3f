#pragma once
// One application identifier chosen in the EAN/UCC-128 wizard: the identifier, how
// its check digit and multiplier apply, and the prompted variable that holds its data.
class TLabel;
class TPromptVar;
class TVars;

class TAppIDData {
public:
    // With `makeVar`, a new prompted variable with a fixed value (DefaultType 2) and an
    // id that neither `varList` nor the label's variables use joins `varList`.
    TAppIDData(TLabel* label, TVars* varList, bool makeVar);
    // The variable leaves the list and is deleted.
    ~TAppIDData();
    TAppIDData(const TAppIDData&) = delete;
    // The other's identifier, multiplier and check-digit choice, and a copy of its
    // variable under a free id in place of the own one.
    TAppIDData& operator=(const TAppIDData& other);

    // Takes `var` (owned from now on) as the variable; it joins the list.
    void TakeVar(TPromptVar* var);
    // A new prompted variable with a fixed value, as construction with `makeVar` makes.
    void MakeVar();

    TPromptVar* Var = nullptr;
    int IdentifierID = 0;
    bool CalcCheckDigit = true;
    TLabel* Label;
    TVars* VarList;
    int Multiplier = 0;  // index in the multiplier or length list, 0 to 9
    // The label's variable the entry stands for (an input of the function the wizard
    // edits), kept through edits so that the input keeps its name and id; 0 for an entry
    // the wizard made.
    int LabelVarID = 0;

private:
    // The smallest id from 1 up that neither the list nor the label uses.
    int FreeVarId() const;
    void DropVar();
};
