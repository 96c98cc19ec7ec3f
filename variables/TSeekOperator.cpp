#include "variables/TSeekOperator.h"

#include "app/services/TVordError.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "controls/long32.h"
#include "platform/TXOwl.h"
#include "variables/TLabelContext.h"
#include "variables/TVar.h"
#include "variables/TVars.h"
#include "variables/function_support.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int ErrorNoCursor = 1085;
constexpr int ErrorDatabaseNotOpened = 1086;
constexpr int DialogPlaceStream = 6;
constexpr int DialogFieldsStream = 7;
constexpr int FilterStream = 10;
constexpr int MaxFields = SHRT_MAX;

bool IsProfile(TIO& io) { return dynamic_cast<TProfileIO*>(&io) != nullptr; }

void StartCounter(TIO& io, int fields) {
    if (auto* profile = dynamic_cast<TProfileIO*>(&io)) profile->StartCounter(fields);
}

void StopCounter(TIO& io) {
    if (auto* profile = dynamic_cast<TProfileIO*>(&io)) profile->StopCounter();
}

// Whether a function other than `except` reads or fills the variable.
bool UsedElsewhere(const TVar& var, const TOperator& except, const TOperators& functions) {
    auto uses = [&](const TOperator* function) {
        return function != &except && (function->HasInput(&var) || function->HasOutput(&var));
    };
    return std::any_of(functions.begin(), functions.end(), uses) ||
           std::any_of(var.GetFunctions().begin(), var.GetFunctions().end(), uses);
}

}  // namespace

TSeekOperator::TSeekOperator(const TOperator& blank) : TOperator(blank), database_(new TVordDatabase(blank.GetLabel())) {
    SetDefaults();
}

TSeekOperator::TSeekOperator(TLabelContext* label, int id) : TOperator(label, id), database_(new TVordDatabase(label)) {
    SetDefaults();
}

void TSeekOperator::SetDefaults() {
    OperatorKind = DatabaseLookup;
    Lifetime = 1;
    ReferencesKept = false;
}

int TSeekOperator::FindField(const std::string& name) const {
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (Fields[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

bool TSeekOperator::Read(TIO& io, TVars& labelVars) {
    TOperator::Read(io, labelVars);
    const int version = FunctionVersion(*this);
    ReadDatabase(io, version);
    TableName = ReadText(io);
    if (version >= 23) {
        ReadFields(io, labelVars, version);
    } else {
        ReadOldFields(io, labelVars);
    }
    Index = ReadText(io);
    io.Read(SeekType);
    io.Read(Lifetime);
    SQL = ReadText(io);
    CustomSQL = false;
    if (version >= 18) io.Read(CustomSQL);

    int count = 0;
    io.Read(count);
    CheckStoredCount(count, MaxFields, "lookup parameters");
    Params.clear();
    StartCounter(io, 3);
    for (int i = 0; i < count; ++i) {
        auto param = std::make_unique<TSeekParam>(GetLabel());
        param->Read(io, labelVars);
        if (param->Var) Params.push_back(std::move(param));
    }
    StopCounter(io);
    ConvertEveryLabelLifetime();

    ASCIIDefined = false;
    if (version >= 14) io.Read(ASCIIDefined);
    if (version >= 14 && version <= 22) {
        if (ASCIIDefined) ReadOldTextLayout(io);
        DropUnreferencedOutputs(labelVars);
    }
    SkipRecords = 0;
    if (version >= 25) {
        Long32 skip;
        io.Read(skip);
        SkipRecords = skip;
    }
    if (!IsProfile(io)) ReadDialogState(io);
    io.SetCurrentStream(FilterStream);
    try {
        io.Read(bUseFilter);
    } catch (const TXOwl&) {
        bUseFilter = !Params.empty();
    }
    io.ResetCurrentStream();
    return true;
}

void TSeekOperator::ReadDatabase(TIO& io, int version) {
    if (version >= 25) {
        database_->Read(io);
        return;
    }
    // Older labels name a database of the label's own list.
    const std::string name = ReadText(io);
    if (std::vector<TVordDatabase*>* list = GetLabel() ? GetLabel()->GetDatabases() : nullptr) {
        if (TVordDatabase* found = FindDatabaseByName(*list, name)) *database_ = *found;
    }
}

void TSeekOperator::ReadFields(TIO& io, TVars& labelVars, int version) {
    int count = 0;
    io.Read(count);
    CheckStoredCount(count, MaxFields, "lookup fields");
    Fields.clear();
    StartCounter(io, version >= 28 ? 6 : 5);
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        TVordField field;
        io.Read(field.Number);
        field.Name = ReadText(io);
        io.Read(field.Width);
        if (version >= 28) {
            io.Read(field.Offset);
        } else {
            field.Offset = offset;
        }
        offset += field.Width;
        io.Read(field.Selected);
        io.Read(field.VarID);
        field.Var = FindVarById(labelVars, field.VarID);
        Fields.push_back(std::move(field));
    }
    StopCounter(io);
}

void TSeekOperator::ReadOldFields(TIO& io, TVars& labelVars) {
    Fields.clear();
    int names = 0;
    io.Read(names);
    CheckStoredCount(names, MaxFields, "lookup fields");
    for (int i = 0; i < names; ++i) {
        TVordField field;
        field.Name = ReadText(io);
        Fields.push_back(std::move(field));
    }
    int pairs = 0;
    io.Read(pairs);
    CheckStoredCount(pairs, MaxFields, "lookup field variables");
    for (int k = 0; k < pairs; ++k) {
        TVordField field;
        field.Name = ReadText(io);
        int id = 0;
        io.Read(id);
        // A variable that one of the first k fields already has is not taken again.
        const bool taken = std::any_of(Fields.begin(), Fields.begin() + std::min<size_t>(size_t(k), Fields.size()),
                                       [&](const TVordField& f) { return f.VarID == id; });
        if (!taken) {
            field.VarID = id;
            field.Var = FindVarById(labelVars, id);
            field.Selected = true;
        }
        Fields.push_back(std::move(field));
    }
}

void TSeekOperator::ReadOldTextLayout(TIO& io) {
    int count = 0;
    io.Read(count);
    CheckStoredCount(count, MaxFields, "text layout fields");
    std::vector<TVordField> layout;
    for (int i = 0; i < count; ++i) {
        const std::string name = ReadText(io);
        int width = 0;
        io.Read(width);
        const int at = FindField(name);
        if (at < 0) continue;
        TVordField field = Fields[static_cast<size_t>(at)];
        field.Number = static_cast<int>(layout.size());
        field.Width = width;
        field.Offset = 0;
        layout.push_back(std::move(field));
    }
    Fields = std::move(layout);
}

void TSeekOperator::ConvertEveryLabelLifetime() {
    if (Lifetime != -1) return;
    Lifetime = 1;
    for (const auto& param : Params) {
        if (param->Var->IsLifetimeFollowingQuantity()) BasedOnQuantity = true;
        const int labels = param->Var->GetLifetimeLabels(1);
        if (labels > 0) Lifetime = labels;
    }
}

void TSeekOperator::DropUnreferencedOutputs(TVars& labelVars) {
    std::vector<TVar*> kept, dropped;
    for (TVar* output : Outputs) {
        const bool referenced = std::any_of(Fields.begin(), Fields.end(),
                                            [&](const TVordField& f) { return f.Var && f.Var->ID == output->ID; });
        if (referenced) {
            kept.push_back(output);
        } else if (std::find(dropped.begin(), dropped.end(), output) == dropped.end()) {
            dropped.push_back(output);
        }
    }
    Outputs = std::move(kept);
    const TOperators none;
    const TOperators& functions = GetLabel() ? GetLabel()->GetFunctions() : none;
    for (TVar* output : dropped) {
        // Only a variable that nothing else refers to is deleted, so that no function
        // is left holding it.
        const bool elsewhere = UsedElsewhere(*output, *this, functions) || HasInput(output) ||
                               std::any_of(Params.begin(), Params.end(), [&](const auto& p) { return p->Var == output; });
        // The list finds variables by id: remove only this variable, not another one
        // that a damaged file gave the same id.
        if (elsewhere || FindVarById(labelVars, output->ID) != output) continue;
        labelVars.Remove(output);
        delete output;
    }
}

void TSeekOperator::ReadDialogState(TIO& io) {
    io.SetCurrentStream(DialogPlaceStream);
    try {
        for (int32_t* value : {&DlgPos[0], &DlgPos[1], &DlgSize[0], &DlgSize[1]}) {
            Long32 v;
            io.Read(v);
            *value = v;
        }
        uint8_t bytes[DialogColumns * 4];
        io.Read(static_cast<void*>(bytes), static_cast<int>(sizeof bytes));
        for (size_t i = 0; i < DialogColumns; ++i) {
            const uint8_t* b = bytes + 4 * i;
            DlgColumnWidths[i] = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                                      uint32_t(b[3]) << 24);
        }
    } catch (const TXOwl&) {
        DlgPos.fill(-1);
        DlgSize.fill(-1);
        DlgColumnWidths.fill(-1);
    }
    io.ResetCurrentStream();
    io.SetCurrentStream(DialogFieldsStream);
    try {
        for (std::string& field : DlgColumnFields) field = ReadText(io);
    } catch (const TXOwl&) {
        DlgColumnFields.fill({});
    }
    io.ResetCurrentStream();
}

bool TSeekOperator::Write(TIO& io) {
    TOperator::Write(io);
    database_->Write(io);
    io.Write(TableName.c_str());
    io.Write(static_cast<int>(Fields.size()));
    StartCounter(io, 6);
    for (const TVordField& field : Fields) {
        io.Write(field.Number);
        io.Write(field.Name.c_str());
        io.Write(field.Width);
        io.Write(field.Offset);
        io.Write(field.Selected);
        io.Write(field.Var ? field.Var->ID : field.VarID);
    }
    StopCounter(io);
    io.Write(Index.c_str());
    io.Write(SeekType);
    io.Write(Lifetime);
    io.Write(SQL.c_str());
    io.Write(CustomSQL);
    io.Write(static_cast<int>(Params.size()));
    StartCounter(io, 3);
    for (const auto& param : Params) param->Write(io);
    StopCounter(io);
    io.Write(ASCIIDefined);
    io.Write(Long32(SkipRecords));
    if (!IsProfile(io)) {
        io.SetCurrentStream(DialogPlaceStream);
        for (int32_t value : {DlgPos[0], DlgPos[1], DlgSize[0], DlgSize[1]}) io.Write(Long32(value));
        uint8_t bytes[DialogColumns * 4];
        for (size_t i = 0; i < DialogColumns; ++i) {
            const uint32_t v = static_cast<uint32_t>(DlgColumnWidths[i]);
            for (size_t b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
        }
        io.Write(static_cast<const void*>(bytes), static_cast<int>(sizeof bytes));
        io.ResetCurrentStream();
        io.SetCurrentStream(DialogFieldsStream);
        for (const std::string& field : DlgColumnFields) io.Write(field.c_str());
        io.ResetCurrentStream();
    }
    io.SetCurrentStream(FilterStream);
    io.Write(bUseFilter);
    io.ResetCurrentStream();
    return true;
}

bool TSeekOperator::HasUsedOutput() const {
    for (const TVar* output : Outputs) {
        if (output->InputType != TVar::FromOutside && output->IsUsed(false)) return true;
    }
    return false;
}

int TSeekOperator::BeginRun(int factor) {
    TOperator::BeginRun(factor);
    const bool preview = GetLabel() && GetLabel()->IsEvaluating();
    if (!HasUsedOutput() && !preview) return 0;
    // Opening the database is the database access's part; without it the database
    // cannot be opened.
    ErrorStack().PushString(database_->Alias);
    return ErrorDatabaseNotOpened;
}

int TSeekOperator::Evaluate() {
    const bool preview = GetLabel() && GetLabel()->IsEvaluating();
    if (!HasUsedOutput() && !preview) return 0;
    return ErrorNoCursor;
}

void TSeekOperator::ReplaceVar(TVar* old, TVar* replacement) {
    if (!old || !replacement || old->Name == replacement->Name) return;
    const std::string from = ":" + old->Name;
    const std::string to = ":" + replacement->Name;
    for (size_t at = SQL.find(from); at != std::string::npos; at = SQL.find(from, at + to.size())) {
        SQL.replace(at, from.size(), to);
    }
}

void TSeekOperator::SaveVarRefs() {
    for (const auto& param : Params) param->KeptName = param->Var ? param->Var->Name : "";
    for (TVordField& field : Fields) field.KeptVarName = field.Var ? field.Var->Name : "";
    ReferencesKept = true;
}

void TSeekOperator::RestoreVarRefs() {
    if (!ReferencesKept) return;
    for (const auto& param : Params) param->Var = FindListVarByName(Inputs, param->KeptName);
    for (TVordField& field : Fields) {
        field.Var = field.KeptVarName.empty() ? nullptr : FindListVarByName(Outputs, field.KeptVarName);
        field.VarID = field.Var ? field.Var->ID : -1;
    }
    ReferencesKept = false;
}
