#include "variables/TVars.h"

#include "variables/TVar.h"

#include <algorithm>
#include <set>

bool TVars::Remove(const TVar* var) {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const TVar* v) { return v->ID == var->ID; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

TVar* FindVarById(const TVars& vars, int id) {
    for (TVar* var : vars) {
        if (var->ID == id) return var;
    }
    return nullptr;
}

TVar* FindVarByName(const TVars& vars, const char* name, int exceptId) {
    const std::string wanted = name ? name : "";
    for (TVar* var : vars) {
        if (var->Name == wanted && (exceptId == -1 || var->ID != exceptId)) return var;
    }
    return nullptr;
}

namespace {

int SmallestFreeAbove(const std::set<int>& used, int start) {
    int id = start + 1;
    while (used.count(id)) ++id;
    return id;
}

}  // namespace

int NextFreeVarId(const TVars& vars, int start) {
    std::set<int> used;
    for (const TVar* var : vars) used.insert(var->ID);
    return SmallestFreeAbove(used, start);
}

int NextFreeVarIdBoth(const TVars& a, const TVars& b, int start) {
    std::set<int> used;
    for (const TVar* var : a) used.insert(var->ID);
    for (const TVar* var : b) used.insert(var->ID);
    return SmallestFreeAbove(used, start);
}

std::string MakeUniqueName(const TVars& vars, const char* base) {
    std::string name = std::string(base ? base : "").substr(0, TVar::MaxNameLength);
    if (!FindVarByName(vars, name.c_str(), -1)) return name;
    for (int n = 1;; ++n) {
        const std::string digits = std::to_string(n);
        std::string candidate = name.substr(0, TVar::MaxNameLength - digits.size()) + digits;
        if (!FindVarByName(vars, candidate.c_str(), -1)) return candidate;
    }
}
