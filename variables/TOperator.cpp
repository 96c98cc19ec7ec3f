#include "variables/TOperator.h"

#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "variables/TLabelContext.h"
#include "variables/TVar.h"
#include "variables/TVars.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr int CurrentVersion = 29;

// Reads a counted list of variable ids, keeping the variables the label has.
void ReadVarList(TIO& io, TVars& labelVars, std::vector<TVar*>& list) {
    const int count = ReadCount(io);
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    if (profile) profile->StartCounter(1);
    list.clear();
    for (int i = 0; i < count; ++i) {
        int id = 0;
        io.Read(id);
        if (TVar* var = FindVarById(labelVars, id)) list.push_back(var);
    }
    if (profile) profile->StopCounter();
}

void WriteVarList(TIO& io, const std::vector<TVar*>& list) {
    io.Write(static_cast<int>(list.size()));
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    if (profile) profile->StartCounter(1);
    for (const TVar* var : list) io.Write(var->ID);
    if (profile) profile->StopCounter();
}

int SmallestFreeId(const std::set<int>& used) {
    int id = 1;
    while (used.count(id)) ++id;
    return id;
}

}  // namespace

TOperator::TOperator(TLabelContext* label, int id) : ID(id), label_(label) {}

TOperator::TOperator(TLabelContext* label) : label_(label) {}

TOperator::TOperator(const TOperator& other)
    : ID(other.ID),
      OperatorKind(other.OperatorKind),
      Name(other.Name),
      Inputs(other.Inputs),
      Outputs(other.Outputs),
      Lifetime(other.Lifetime),
      BasedOnQuantity(other.BasedOnQuantity),
      Review(other.Review),
      label_(other.label_) {}

TOperator::~TOperator() {
    Inputs.clear();
    Outputs.clear();
}

void TOperator::SetName(const std::string& name) { Name = name.substr(0, NameSize - 1); }

bool TOperator::Read(TIO& io, TVars& labelVars) {
    const int version = label_ ? label_->GetVersion() : CurrentVersion;
    io.Read(ID);
    char name[NameSize] = {};
    io.Read(name, static_cast<int>(NameSize));
    Name.assign(name, strnlen(name, NameSize));
    io.Read(OperatorKind);
    ReadVarList(io, labelVars, Inputs);
    ReadVarList(io, labelVars, Outputs);
    BasedOnQuantity = false;
    Review = false;
    if (ReadsField(io, version >= 18)) io.Read(BasedOnQuantity);
    if (ReadsField(io, version >= 19)) io.Read(Review);
    for (TVar* input : Inputs) {
        if (!input->GetFunctions().Contains(this)) input->GetFunctions().Add(this);
    }
    return true;
}

bool TOperator::Write(TIO& io) {
    io.Write(ID);
    io.Write(Name.substr(0, NameSize - 1).c_str());
    io.Write(OperatorKind);
    WriteVarList(io, Inputs);
    WriteVarList(io, Outputs);
    io.Write(BasedOnQuantity);
    io.Write(Review);
    return true;
}

int TOperator::Evaluate() { return 0; }

int TOperator::BeginRun(int factor) {
    LabelCounter = Lifetime < 0 ? Lifetime + 1 : factor * Lifetime + 1;
    return 0;
}

int TOperator::AdvanceLabels(int labels) {
    if (Lifetime < 0) return 0;
    LabelCounter += labels;
    if (Lifetime > 0 && labels == 0) ++LabelCounter;
    return 0;
}

int TOperator::EndRun() { return 0; }

int TOperator::EvaluateOnce() {
    if (Evaluated) return 0;
    Evaluating = true;
    Evaluated = true;
    const int result = Evaluate();
    Evaluating = false;
    return result;
}

void TOperator::ReplaceVar(TVar*, TVar*) {}

bool TOperator::GetOutputSample(int, std::string&) { return false; }

void TOperator::UpdateOutputs() {}

int TOperator::GetOutputLength(const TVar&) const { return 0; }

void TOperator::SaveVarRefs() {}

void TOperator::RestoreVarRefs() {}

bool TOperator::DependsOnInputs() const { return true; }

bool TOperator::IsEan128CodedOutput(const TVar*) const { return false; }

void TOperator::CollectVarRefs(std::vector<TVarRef>& refs) const {
    for (const std::vector<TVar*>* list : {&Inputs, &Outputs})
        for (const TVar* var : *list) refs.push_back({var, var->ID});
}

bool TOperator::IsUsed(bool any) const {
    // A label file may chain a function's output back into its own inputs; the
    // question is then answered once per function.
    static thread_local std::set<const TOperator*> asking;
    if (!asking.insert(this).second) return false;
    bool used = false;
    for (const TVar* output : Outputs) {
        if (output->IsUsed(any)) {
            used = true;
            break;
        }
    }
    asking.erase(this);
    return used;
}

int TOperator::GetScaledLifetime(int factor) const { return Lifetime < 0 ? Lifetime : Lifetime * factor; }

bool TOperator::IsLifetimeOver(int factor) const {
    const int s = GetScaledLifetime(factor);
    return s >= 0 ? LabelCounter >= s : LabelCounter == s + 1;
}

bool TOperator::HasInput(const TVar* var) const {
    return std::any_of(Inputs.begin(), Inputs.end(), [&](const TVar* v) { return v->ID == var->ID; });
}

bool TOperator::HasOutput(const TVar* var) const {
    return std::any_of(Outputs.begin(), Outputs.end(), [&](const TVar* v) { return v->ID == var->ID; });
}

bool TOperators::Remove(const TOperator* op) {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const TOperator* o) { return o->ID == op->ID; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

bool TOperators::Contains(const TOperator* op) const {
    return std::any_of(items_.begin(), items_.end(), [&](const TOperator* o) { return o->ID == op->ID; });
}

TOperator* FindOperatorById(const TOperators& list, int id) {
    for (TOperator* op : list) {
        if (op->ID == id) return op;
    }
    return nullptr;
}

TOperator* FindOperatorByName(const TOperators& list, const char* name, int exceptId) {
    for (TOperator* op : list) {
        if (op->ID != exceptId && op->Name == (name ? name : "")) return op;
    }
    return nullptr;
}

int NextFreeOperatorId(const TOperators& list) {
    std::set<int> used;
    for (const TOperator* op : list) used.insert(op->ID);
    return SmallestFreeId(used);
}

int NextFreeOperatorIdBoth(const TOperators& a, const TOperators& b) {
    std::set<int> used;
    for (const TOperator* op : a) used.insert(op->ID);
    for (const TOperator* op : b) used.insert(op->ID);
    return SmallestFreeId(used);
}
