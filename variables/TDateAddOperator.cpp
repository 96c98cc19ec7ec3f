#include "variables/TDateAddOperator.h"

#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "platform/numbers.h"
#include "variables/TDatePicture.h"
#include "variables/TFormat.h"
#include "variables/TLabelContext.h"
#include "variables/TVar.h"
#include "variables/TVarStep.h"
#include "variables/function_support.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr int ErrorVariableMissing = 1065;
constexpr int StepUp = 1;
constexpr int StepDown = 2;

// An offset's flag and variable id; a variable that is not among the inputs clears
// the flag.
void ReadOffsetVar(TIO& io, const std::vector<TVar*>& inputs, bool& flag, TVar*& var) {
    io.Read(flag);
    var = nullptr;
    if (!flag) return;
    int id = 0;
    io.Read(id);
    var = FindListVarById(inputs, id);
    flag = var != nullptr;
}

void WriteOffsetVar(TIO& io, bool flag, const TVar* var) {
    io.Write(flag);
    if (flag) io.Write(var ? var->ID : 0);
}

// Steps the date by one of its parts, back for a negative offset.
void StepPart(TDatePicture& picture, std::string& date, int32_t TVarStep::*part, int offset) {
    if (offset == 0) return;
    TVarStep step;
    step.Init(TVarStep::DateKind);
    step.StepDay = 0;
    step.*part = offset == INT_MIN ? INT_MAX : std::abs(offset);
    picture.Step(date, step, offset > 0 ? StepUp : StepDown);
}

}  // namespace

TDateAddOperator::TDateAddOperator(const TOperator& blank) : TOperator(blank) {
    OperatorKind = DateAdd;
    ReferencesKept = false;
}

bool TDateAddOperator::Read(TIO& io, TVars& labelVars) {
    TOperator::Read(io, labelVars);
    io.Read(Days);
    io.Read(Months);
    io.Read(Years);
    DateVar = DayVar = MonthVar = YearVar = nullptr;
    bVarDay = bVarMonth = bVarYear = false;
    // Each by its own key; a variable's id follows its flag only where the flag is set.
    const bool inVersion = FunctionVersion(*this) >= 24;
    if (ReadsField(io, inVersion)) {
        int id = 0;
        io.Read(id);
        DateVar = FindListVarById(Inputs, id);
    }
    if (ReadsField(io, inVersion)) ReadOffsetVar(io, Inputs, bVarDay, DayVar);
    if (ReadsField(io, inVersion)) ReadOffsetVar(io, Inputs, bVarMonth, MonthVar);
    if (ReadsField(io, inVersion)) ReadOffsetVar(io, Inputs, bVarYear, YearVar);
    return true;
}

bool TDateAddOperator::Write(TIO& io) {
    TOperator::Write(io);
    io.Write(Days);
    io.Write(Months);
    io.Write(Years);
    io.Write(DateVar ? DateVar->ID : 0);
    WriteOffsetVar(io, bVarDay, DayVar);
    WriteOffsetVar(io, bVarMonth, MonthVar);
    WriteOffsetVar(io, bVarYear, YearVar);
    return true;
}

int TDateAddOperator::Evaluate() {
    if (!DateVar || !DateVar->GetFormat() || DateVar->GetFormat()->ID != TFormat::DateId) return ErrorVariableMissing;
    const bool preview = GetLabel() && GetLabel()->IsEvaluating();
    std::string date = preview ? DateVar->PreviewValue : std::string();
    if (date.empty()) date = DateVar->Value;

    int offsets[3] = {Days, Months, Years};
    const struct {
        bool flag;
        TVar* var;
    } variables[3] = {{bVarDay, DayVar}, {bVarMonth, MonthVar}, {bVarYear, YearVar}};
    for (int i = 0; i < 3; ++i) {
        if (!variables[i].flag) continue;
        if (!variables[i].var) return ErrorVariableMissing;
        offsets[i] = platform::ParseInt32(variables[i].var->Value);
    }

    // The date as the variable holds it, with the century its picture may not show.
    TDatePicture picture;
    picture.SetText(DateVar->GetInputPicture()->GetText());
    std::string start;
    picture.Format(date, start, DateVar->GetInputPicture());
    date = start;
    // Years, then months, then days, as one step of a counter moves them; each part
    // separately, so that each may go its own way.
    StepPart(picture, date, &TVarStep::StepYear, offsets[2]);
    StepPart(picture, date, &TVarStep::StepMon, offsets[1]);
    StepPart(picture, date, &TVarStep::StepDay, offsets[0]);

    if (Outputs.empty()) return ErrorVariableMissing;
    TVar& output = *Outputs.front();
    std::string text;
    output.GetInputPicture()->Format(date, text, &picture);
    if (const int result = StoreOutputText(output, text)) return result;
    // Stored, the text is read as its picture reads it; the output keeps the whole date.
    if (!preview) output.GetInputPicture()->Format(output.Value, text, &picture);
    return 0;
}

void TDateAddOperator::ReplaceVar(TVar* old, TVar* replacement) {
    for (TVar** var : {&DateVar, &DayVar, &MonthVar, &YearVar}) {
        if (*var == old) *var = replacement;
    }
}

void TDateAddOperator::UpdateOutputs() {
    if (Outputs.empty() || !DateVar) return;
    TVar& output = *Outputs.front();
    output.Length = DateVar->Length;
    output.GetInputPicture()->SetText(DateVar->GetInputPicture()->GetText());
    RefreshOutputObjects(output);
}

void TDateAddOperator::SaveVarRefs() {
    keptDay_ = DayVar ? DayVar->Name : "";
    keptMonth_ = MonthVar ? MonthVar->Name : "";
    keptYear_ = YearVar ? YearVar->Name : "";
    keptDate_ = DateVar ? DateVar->Name : "";
    ReferencesKept = true;
}

void TDateAddOperator::CollectVarRefs(std::vector<TVarRef>& refs) const {
    TOperator::CollectVarRefs(refs);
    for (const TVar* var : {DateVar, DayVar, MonthVar, YearVar})
        if (var) refs.push_back({var, var->ID});
}

void TDateAddOperator::RestoreVarRefs() {
    if (!ReferencesKept) return;
    auto find = [&](const std::string& name) { return name.empty() ? nullptr : FindListVarByName(Inputs, name); };
    DayVar = find(keptDay_);
    MonthVar = find(keptMonth_);
    YearVar = find(keptYear_);
    DateVar = find(keptDate_);
    ReferencesKept = false;
}
