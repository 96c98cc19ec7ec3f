#pragma once
// A function of a label: computes the values of its output variables from its
// input variables. The kinds (concatenation, lookup, ...) derive from it. A function
// never owns its variables; the label's variable list does.
#include <array>
#include <string>
#include <vector>

class TIO;
class TLabelContext;
class TVar;
class TVars;

class TOperator {
public:
    // One reference of a function to a variable: a pointer, or an id alone where the
    // function finds the variable by id when it runs (a join's parts).
    struct TVarRef {
        const TVar* Var = nullptr;
        int ID = 0;
    };

    enum Kind {
        Concatenation = 1,
        Subset = 2,
        LinearFunction = 3,
        DatabaseLookup = 4,
        Ean128 = 5,
        CheckDigit = 6,
        DateAdd = 7,
        Currency = 8,
        External = 9,
        Ean128Coded = 10,
    };
    // The kinds a label stores; an external function is refused.
    static constexpr std::array<int, 9> StoredKinds = {Concatenation, Subset,  LinearFunction, DatabaseLookup, Ean128,
                                                       CheckDigit,    DateAdd, Currency,       Ean128Coded};
    static constexpr size_t NameSize = 32;  // 31 characters and the terminating zero

    TOperator(TLabelContext* label, int id);
    // A blank function that the label reader completes with Read.
    explicit TOperator(TLabelContext* label);
    // The common part: id, kind, name, label, the same variables, lifetime and flags.
    TOperator(const TOperator& other);
    TOperator& operator=(const TOperator&) = delete;
    virtual ~TOperator();

    // The common head; kinds read and write their own fields after it. Input and
    // output ids that the label does not have are dropped; the function adds itself
    // to the reading-function list of each input.
    virtual bool Read(TIO& io, TVars& labelVars);
    virtual bool Write(TIO& io);
    // 0, or a message id (the details on the error stack).
    virtual int Evaluate();
    virtual int BeginRun(int factor);
    virtual int AdvanceLabels(int labels);
    virtual int EndRun();
    // Evaluate, unless already evaluated since the flag was last cleared.
    virtual int EvaluateOnce();
    virtual void ReplaceVar(TVar* old, TVar* replacement);
    virtual bool GetOutputSample(int varId, std::string& out);
    virtual void UpdateOutputs();
    // The length of the longest text the function writes into `output` (its parts as
    // they print); 0 when the output keeps the length it has. UpdateOutputs gives each
    // output this length, and the output's refusal of a value too long asks it too.
    virtual int GetOutputLength(const TVar& output) const;
    virtual void SaveVarRefs();
    virtual void RestoreVarRefs();
    // Whether a change of an input triggers the function (a database lookup only
    // with its filter on).
    virtual bool DependsOnInputs() const;
    // Whether `var` is this function's EAN/UCC-128 coded-data output.
    virtual bool IsEan128CodedOutput(const TVar* var) const;
    // Every reference the function holds to a variable: its inputs and outputs, then
    // the members of its kind. What refers to a variable keeps it in the label.
    virtual void CollectVarRefs(std::vector<TVarRef>& refs) const;
    // Whether a run of the function writes a value into `var`: one of its outputs.
    virtual bool Fills(const TVar& var) const { return HasOutput(&var); }

    // Some output variable is used (TVar::IsUsed with the same flag).
    bool IsUsed(bool any) const;
    // Lifetime when negative, else Lifetime × factor.
    int GetScaledLifetime(int factor) const;
    // The lifetime rule of a run: s >= 0 needs the label counter to reach s, s < 0
    // needs it to equal s + 1.
    bool IsLifetimeOver(int factor) const;
    bool HasInput(const TVar* var) const;
    bool HasOutput(const TVar* var) const;
    TLabelContext* GetLabel() const { return label_; }
    // Keeps the name within its 31 characters.
    void SetName(const std::string& name);

    int ID = -1;
    int OperatorKind = 0;
    std::string Name;
    std::vector<TVar*> Inputs;
    std::vector<TVar*> Outputs;
    int Level = -1;
    bool Evaluated = false;
    bool Evaluating = false;
    int Lifetime = -1;
    int LabelCounter = 0;
    bool BasedOnQuantity = false;
    bool Review = false;
    bool ReferencesKept = false;

private:
    TLabelContext* label_;
};

// The functions of a label, or the functions that read one variable. It holds
// pointers only; the label deletes its functions.
class TOperators {
public:
    explicit TOperators(TLabelContext* label = nullptr) : label_(label) {}

    void Add(TOperator* op) { items_.push_back(op); }
    // Removes the entry with the function's ID; false when there is none.
    bool Remove(const TOperator* op);
    bool Contains(const TOperator* op) const;
    void Clear() { items_.clear(); }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    TOperator* operator[](size_t i) const { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    TLabelContext* GetLabel() const { return label_; }

private:
    TLabelContext* label_;
    std::vector<TOperator*> items_;
};

TOperator* FindOperatorById(const TOperators& list, int id);
TOperator* FindOperatorByName(const TOperators& list, const char* name, int exceptId);
// The smallest id from 1 upwards that no function of the list (of either list) has.
int NextFreeOperatorId(const TOperators& list);
int NextFreeOperatorIdBoth(const TOperators& a, const TOperators& b);
