#include "variables/TLinFuncOperator.h"

#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "platform/numbers.h"
#include "variables/TFormat.h"
#include "variables/TVar.h"
#include "variables/function_support.h"

namespace {

constexpr int ErrorVariableMissing = 1065;
constexpr int ErrorDivisionByZero = 1262;
// "bVarA": bit 0 A is a variable, bit 1 the divide form.
constexpr unsigned short AIsVariable = 1;
constexpr unsigned short DivideBit = 2;

double Operand(bool isVariable, TVar* var, const std::string& constant) {
    if (isVariable && var) return static_cast<double>(var->GetNumber());
    return platform::ParseDouble(constant);
}

}  // namespace

TLinFuncOperator::TLinFuncOperator(const TOperator& blank) : TOperator(blank) {
    OperatorKind = LinearFunction;
    ReferencesKept = false;
}

bool TLinFuncOperator::Read(TIO& io, TVars& labelVars) {
    TOperator::Read(io, labelVars);
    io.Read(AConst);
    io.Read(BConst);
    VarX = VarA = VarB = nullptr;
    bVarA = bVarB = DivideForm = false;
    // Each by its own key; a variable's id follows its flag only where the flag is set.
    const bool inVersion = FunctionVersion(*this) >= 24;
    int id = 0;
    if (ReadsField(io, inVersion)) {
        io.Read(id);
        VarX = FindListVarById(Inputs, id);
    }
    unsigned short a = 0;
    if (ReadsField(io, inVersion)) io.Read(a);
    DivideForm = (a & DivideBit) != 0;
    if (a & AIsVariable) {
        io.Read(id);
        VarA = FindListVarById(Inputs, id);
        bVarA = VarA != nullptr;
    }
    if (ReadsField(io, inVersion)) io.Read(bVarB);
    if (bVarB) {
        io.Read(id);
        VarB = FindListVarById(Inputs, id);
        bVarB = VarB != nullptr;
    }
    return true;
}

bool TLinFuncOperator::Write(TIO& io) {
    TOperator::Write(io);
    io.Write(AConst);
    io.Write(BConst);
    io.Write(VarX ? VarX->ID : 0);
    io.Write(static_cast<unsigned short>((bVarA ? AIsVariable : 0) | (DivideForm ? DivideBit : 0)));
    if (bVarA) io.Write(VarA ? VarA->ID : 0);
    io.Write(bVarB);
    if (bVarB) io.Write(VarB ? VarB->ID : 0);
    return true;
}

int TLinFuncOperator::Evaluate() {
    if (!VarX) return ErrorVariableMissing;
    std::string printed;
    VarX->GetPrintText(printed);
    const double x = static_cast<double>(VarX->GetNumber());
    const double a = Operand(bVarA, VarA, AConst);
    const double b = Operand(bVarB, VarB, BConst);
    double y = 0;
    if (DivideForm) {
        if (a == 0) return ErrorDivisionByZero;
        y = b + x / a;
    } else {
        y = a * x + b;
    }
    if (Outputs.empty()) return ErrorVariableMissing;
    TVar& output = *Outputs.front();
    if (output.GetFormat() && output.GetFormat()->ID == TFormat::DigitsId)
        return StoreOutputText(output, platform::FormatFixed(y, 0));
    return StoreOutputNumber(output, platform::FormatFixed(y, 8));
}

void TLinFuncOperator::ReplaceVar(TVar* old, TVar* replacement) {
    for (TVar** var : {&VarX, &VarA, &VarB}) {
        if (*var == old) *var = replacement;
    }
}

void TLinFuncOperator::SaveVarRefs() {
    keptA_ = VarA ? VarA->Name : "";
    keptB_ = VarB ? VarB->Name : "";
    keptX_ = VarX ? VarX->Name : "";
    ReferencesKept = true;
}

void TLinFuncOperator::CollectVarRefs(std::vector<TVarRef>& refs) const {
    TOperator::CollectVarRefs(refs);
    for (const TVar* var : {VarX, VarA, VarB})
        if (var) refs.push_back({var, var->ID});
}

void TLinFuncOperator::RestoreVarRefs() {
    if (!ReferencesKept) return;
    auto find = [&](const std::string& name) { return name.empty() ? nullptr : FindListVarByName(Inputs, name); };
    VarA = find(keptA_);
    VarB = find(keptB_);
    VarX = find(keptX_);
    ReferencesKept = false;
}
