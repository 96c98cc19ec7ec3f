#include "variables/TEuroOperator.h"

#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "platform/numbers.h"
#include "variables/TEuroCurrency.h"
#include "variables/TVar.h"
#include "variables/function_support.h"

#include <climits>
#include <cmath>

namespace {

constexpr int ErrorVariableMissing = 1065;

struct RoundingRule {
    double factor;    // n = amount × factor + 0.5, cut toward zero; 0: no rounding step
    double unit;      // the value printed is n × unit
    int decimals;
    bool trailingZero;  // "%.1f0": one decimal and the character 0
};

// Rounding 0 to 9: to 0.01, 0.05, 0.1, 0.25, 0.5, 1, 5, 10, 50, 100.
constexpr RoundingRule Rules[] = {
    {0, 0, 2, false},    {20, 0.05, 2, false}, {0, 0, 1, true},     {4, 0.25, 2, false}, {2, 0.5, 1, true},
    {0, 0, 0, false},    {0.2, 5, 0, false},   {0.1, 10, 0, false}, {0.02, 50, 0, false}, {0.01, 100, 0, false},
};

}  // namespace

TEuroOperator::TEuroOperator(const TOperator& blank) : TOperator(blank) {
    OperatorKind = Currency;
    ReferencesKept = false;
}

TEuroOperator::TEuroOperator(TLabelContext* label, int id) : TOperator(label, id) { OperatorKind = Currency; }

TEuroCurrency* TEuroOperator::FindCurrency(const std::string& name) {
    for (TEuroCurrency& currency : Currencies()) {
        if (currency.Name == name) return &currency;
    }
    return nullptr;
}

std::string TEuroOperator::RoundedText(double amount, int rounding) {
    const RoundingRule& rule = Rules[rounding >= 0 && rounding <= 9 ? rounding : 0];
    double value = amount;
    if (rule.factor != 0) {
        // Rounded on the magnitude, so that -1.23 goes to -1.25 as 1.23 goes to 1.25.
        const double n = std::floor(std::fabs(amount) * rule.factor + 0.5);
        value = n == 0 ? 0.0 : std::copysign(n * rule.unit, amount);
    }
    std::string text = platform::FormatFixed(value, rule.decimals);
    if (rule.trailingZero) text += '0';
    return text;
}

bool TEuroOperator::Read(TIO& io, TVars& labelVars) {
    TOperator::Read(io, labelVars);
    io.Read(InCurrency);
    int count = 0;
    io.Read(count);
    CheckStoredCount(count, SHRT_MAX, "currency targets");
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    if (profile) profile->StartCounter(2);
    Targets.clear();
    for (int i = 0; i < count; ++i) {
        TEuroVar target;
        io.Read(target.Currency);
        if (const TEuroCurrency* currency = FindCurrency(target.Currency)) target.Symbol = currency->Symbol;
        io.Read(target.VarID);
        target.Var = FindListVarById(Outputs, target.VarID);
        if (target.Var) Targets.push_back(std::move(target));
    }
    if (profile) profile->StopCounter();
    io.Read(Rounding);
    return true;
}

bool TEuroOperator::Write(TIO& io) {
    TOperator::Write(io);
    io.Write(InCurrency);
    io.Write(static_cast<int>(Targets.size()));
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    if (profile) profile->StartCounter(2);
    for (const TEuroVar& target : Targets) {
        io.Write(target.Currency);
        io.Write(target.Var ? target.Var->ID : target.VarID);
    }
    if (profile) profile->StopCounter();
    io.Write(Rounding);
    return true;
}

int TEuroOperator::Evaluate() {
    const TEuroCurrency* source = FindCurrency(InCurrency);
    if (Inputs.empty() || !source) return ErrorVariableMissing;
    const double base = source->ToBase(static_cast<double>(Inputs.front()->GetNumber()));
    for (const TEuroVar& target : Targets) {
        const TEuroCurrency* currency = FindCurrency(target.Currency);
        if (!target.Var || !currency) return ErrorVariableMissing;
        // The first refusal stops the conversion; later targets keep their values.
        if (const int result = StoreOutputNumber(*target.Var, RoundedText(currency->FromBase(base), Rounding)))
            return result;
    }
    return 0;
}

void TEuroOperator::SaveVarRefs() {
    for (TEuroVar& target : Targets) target.KeptName = target.Var ? target.Var->Name : "";
    ReferencesKept = true;
}

void TEuroOperator::CollectVarRefs(std::vector<TVarRef>& refs) const {
    TOperator::CollectVarRefs(refs);
    // A target without a variable writes back the id it was read with.
    for (const TEuroVar& target : Targets)
        refs.push_back(target.Var ? TVarRef{target.Var, target.Var->ID} : TVarRef{nullptr, target.VarID});
}

void TEuroOperator::RestoreVarRefs() {
    if (!ReferencesKept) return;
    for (TEuroVar& target : Targets)
        target.Var = target.KeptName.empty() ? nullptr : FindListVarByName(Outputs, target.KeptName);
    ReferencesKept = false;
}
