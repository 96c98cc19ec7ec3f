#pragma once
// The EAN/UCC-128 function (kind 5, and kind 10 read from files, which behaves the
// same): composes GS1-128 data from parts, each an input variable tied to an
// application identifier. Its outputs are the coded data "EAN" (starting with FNC1,
// variable-length fields ended by FNC1) and the human-readable "TextEAN" with each
// identifier between the separators.
#include "variables/TOperator.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class TAppID;

class TEan128Operator : public TOperator {
public:
    static constexpr int MaxParts = 512;
    // FNC1 as the coded data carries it (byte 188).
    static constexpr char FNC1 = static_cast<char>(0xBC);

    struct Part {
        int VariableID = 0;
        int AppID = 0;  // a TAppID's ID
        int Multiplier = 0;
    };

    // The kind built from the common part of a blank function, before Read.
    explicit TEan128Operator(const TOperator& blank);
    // With makeOutput, the outputs "EAN" (character format 2006) and "TextEAN" join the
    // function's outputs and the label's variables; throws TXOwl 32761 when they
    // cannot be made.
    TEan128Operator(TLabelContext* label, int id, TVars& labelVars, bool makeOutput);

    // A stored count of parts above 512 is refused (TXOwl 10005).
    bool Read(TIO& io, TVars& labelVars) override;
    bool Write(TIO& io) override;
    // 0, or a message id. Every part is judged by the value it prints (CheckValue), a
    // group by its joined text (CheckGroupText); the first that breaks its identifier's
    // rules stops the run.
    int Evaluate() override;
    bool GetOutputSample(int varId, std::string& out) override;
    void UpdateOutputs() override;
    // The longest text of each output: every identifier with its separators or FNC1,
    // its data as long as MaxLen allows, the check digit included.
    int GetOutputLength(const TVar& output) const override;
    void SaveVarRefs() override;
    void RestoreVarRefs() override;
    bool IsEan128CodedOutput(const TVar* var) const override;
    void CollectVarRefs(std::vector<TVarRef>& refs) const override;
    // An output renamed while its references are kept by name keeps its role.
    void RenameKeptOutput(const std::string& from, const std::string& to);

    // Appends one part: in the human form the identifier between the separators, its
    // digits (and the multiplier), a computed check digit where the value lacks it, the
    // value up to MaxLen and, in the coded form, FNC1 after every element string but
    // those of predefined length (the last FNC1 of the data is dropped by the caller).
    void AppendPart(std::string& out, const TAppID& identifier, const std::string& value, int multiplier,
                    bool human) const;
    // The value with the check digit computed where it is one short of a fixed length.
    static std::string WithCheckDigit(const TAppID& identifier, const std::string& value);
    // The value itself against its identifier's rules: its length, digits or the
    // characters of GS1 data (format 2), a check digit given and a date YYMMDD. 0, or
    // 1158, 1159, 1215, 1100 or 1214 with the identifier and the value named on the
    // error stack.
    static int CheckValue(TLabelContext* label, const TAppID& identifier, const std::string& value, TVar* var,
                          int multiplier);
    // A group's joined text against its identifier's characters, digits and length: 0, or
    // 1210 with the message id 1158 or 1159 and the detail on the error stack.
    static int CheckGroupText(TLabelContext* label, const TAppID& identifier, const std::string& text, TVar* var,
                              int multiplier);
    // The mod-10 check digit of a digit string (weights 3, 1, ... from the right), or
    // '*' when it holds anything but digits.
    static char CheckDigitOf(const std::string& digits);

    char LeftSeparator = '(';
    char RightSeparator = ')';
    std::vector<Part> Parts;
    TVar* CodedOutput = nullptr;
    TVar* HumanOutput = nullptr;

private:
    // Builds both texts from the parts' printed texts (with the checks) or their
    // designer texts (samples, without checks).
    int Compose(std::string& coded, std::string& human, bool sample);
    // The lengths GetOutputLength gives the coded and the human-readable output;
    // nothing while a part's variable or identifier is missing.
    std::optional<std::pair<long long, long long>> OutputLengths() const;

    std::string keptCoded_, keptHuman_;
    std::vector<int> keptPositions_;
    bool composing_ = false;
};
