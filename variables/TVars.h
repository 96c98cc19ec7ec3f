#pragma once
// The variables of a label. The list holds pointers only: the label (or a dialog's
// working copy) deletes the variables. New entries go to the front, so iteration
// starts with the newest.
#include <string>
#include <vector>

class TLabelContext;
class TVar;

class TVars {
public:
    explicit TVars(TLabelContext* label = nullptr) : label_(label) {}

    void Add(TVar* var) { items_.insert(items_.begin(), var); }
    // Removes the entry with the variable's ID; false when there is none.
    bool Remove(const TVar* var);
    void Clear() { items_.clear(); }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    TVar* operator[](size_t i) const { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    TLabelContext* GetLabel() const { return label_; }

private:
    TLabelContext* label_;
    std::vector<TVar*> items_;
};

TVar* FindVarById(const TVars& vars, int id);
// The first variable named exactly `name` whose ID is not exceptId (-1: any ID).
TVar* FindVarByName(const TVars& vars, const char* name, int exceptId);
// The smallest id above `start` that no variable of the list (of either list) has.
int NextFreeVarId(const TVars& vars, int start);
int NextFreeVarIdBoth(const TVars& a, const TVars& b, int start);
// `base` when no variable has that name, else base cut to 12 - (digits of n)
// characters followed by n, for the first n = 1, 2, ... that no variable has.
std::string MakeUniqueName(const TVars& vars, const char* base);
