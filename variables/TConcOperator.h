#pragma once
// The concatenation (kind 1): joins the printed texts of its parts, one input
// variable each, with a separator, into its first output; a join longer than the
// output holds is refused there, never cut.
#include "variables/TOperator.h"

#include <string>
#include <vector>

class TConcOperator : public TOperator {
public:
    static constexpr int MaxParts = 512;
    // A separator of up to 10 characters, room for escape forms such as CR LF's #0D#0A.
    static constexpr size_t SeparatorSize = 11;
    static constexpr int MaxOutputLength = 4095;

    // The kind built from the common part of a blank function, before Read.
    explicit TConcOperator(const TOperator& blank);
    // With makeOutput, a new output variable "Concatenate" (InputType 5, Length 10)
    // joins the function's outputs and the label's variables; throws TXOwl 32761
    // when it cannot be made.
    TConcOperator(TLabelContext* label, int id, TVars& labelVars, bool makeOutput);

    bool Read(TIO& io, TVars& labelVars) override;
    bool Write(TIO& io) override;
    int Evaluate() override;
    void UpdateOutputs() override;
    int GetOutputLength(const TVar& output) const override;
    void SaveVarRefs() override;
    void RestoreVarRefs() override;
    void CollectVarRefs(std::vector<TVarRef>& refs) const override;

    // Keeps the separator within its 10 characters.
    void SetSeparator(const std::string& separator);
    const std::string& GetSeparator() const { return separator_; }
    // The separator as it is put between the parts: "##" is '#', '#' with one or two
    // hexadecimal digits the byte of that value; a '#' before anything else stays.
    std::string DecodedSeparator() const;

    // While a property dialog replaces the variable of the object it edits, the parts
    // are held as the names of the objects that show them. InputsToObjectNames takes
    // the parts out (the inputs emptied, the function off their reader lists) and keeps
    // one name per part: `editedName` for the edited object's variables, else the name of
    // an object that shows the part (empty when none does). InputsFromObjectNames makes
    // the parts again: the edited object's variables for its name, the others as they
    // were, shown or not; then it updates the output. Nothing when no names are held.
    void InputsToObjectNames(TVar* editedVar, TVar* editedAuxVar, const std::string& editedName);
    void InputsFromObjectNames(TVar* editedVar, TVar* editedAuxVar, const std::string& editedName);
    std::vector<std::string> GetObjectNames() const;
    bool AreNamesHeld() const { return namesHeld_; }

    // The VarID of each part, in order; a variable may appear more than once.
    std::vector<int> Parts;

private:
    // The lines and length of the longest join: each part as long as it prints, a
    // multi-line part with its lines.
    struct TOutputShape {
        bool Multiline = false;
        int LineLength = 0;
        int nLines = 1;
        int Length = 0;
    };
    TOutputShape GetOutputShape() const;
    void AppendPart(TVar* var);

    std::string separator_;
    std::vector<int> keptPositions_;
    // A part while the names are held: the object's name, and the variable of a part the
    // edited object does not give (0 for one it gives).
    struct THeldPart {
        std::string ObjectName;
        int VarID = 0;
    };
    std::vector<THeldPart> held_;
    bool namesHeld_ = false;
};
