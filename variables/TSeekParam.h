#pragma once
// One parameter of a database lookup: a column, a comparison and the input variable
// whose value the column is compared with.
#include <memory>
#include <string>
#include <vector>

class TIO;
class TLabelContext;
class TVar;
class TVars;

class TSeekParam {
public:
    // Comparisons (ParamRelation); 6 takes the value followed by a wildcard.
    enum Relation { Equal = 0, Greater = 1, GreaterEqual = 2, Less = 3, LessEqual = 4, NotEqual = 5, BeginsWith = 6 };

    explicit TSeekParam(TLabelContext* label) : label_(label) {}

    // "ParamField", "ParamRelation", "ParamVarID"; the variable is looked up among
    // the label's variables (null when it is not there).
    bool Read(TIO& io, TVars& labelVars);
    bool Write(TIO& io) const;

    TLabelContext* GetLabel() const { return label_; }

    std::string ParamField;
    int ParamRelation = Equal;
    TVar* Var = nullptr;
    std::string KeptName;

private:
    TLabelContext* label_;
};

// The parameters of one lookup, which owns them.
using TSeekParams = std::vector<std::unique_ptr<TSeekParam>>;
