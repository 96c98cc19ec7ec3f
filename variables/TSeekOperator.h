#pragma once
// The database lookup (kind 4): fills variables from the records of a table or
// query, one record per evaluation. It owns its database settings, its fields and
// its parameters.
//
// Here it is complete in its stored form (both stream forms, the older versions
// converted on reading) and in what it does to its variable references. Reading
// records needs the database access: until that is built, a run whose lookup has
// a used output fails at its start with 1086 (the database cannot be opened), and an
// evaluation without a cursor returns 1085.
#include "variables/TOperator.h"
#include "variables/TSeekParam.h"
#include "database/TVordDatabase.h"
#include "database/TVordField.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSeekOperator : public TOperator {
public:
    static constexpr int DialogColumns = 20;
    // Cursor modes (SeekType).
    enum { FirstRecord = 0, AllRecords = 1, PickedRecords = 2, LastRecord = 3 };

    // The kind built from the common part of a blank function, before Read.
    explicit TSeekOperator(const TOperator& blank);
    // A new lookup of the dialogs: no fields, no parameters, Lifetime 1.
    TSeekOperator(TLabelContext* label, int id);

    bool Read(TIO& io, TVars& labelVars) override;
    bool Write(TIO& io) override;
    int Evaluate() override;
    int BeginRun(int factor) override;
    void ReplaceVar(TVar* old, TVar* replacement) override;
    void SaveVarRefs() override;
    void RestoreVarRefs() override;
    // A changed input triggers the lookup only when it filters by its inputs.
    bool DependsOnInputs() const override { return bUseFilter; }

    // The index of the first field with that name, or -1.
    int FindField(const std::string& name) const;

    TVordDatabase& GetDatabase() { return *database_; }
    const TVordDatabase& GetDatabase() const { return *database_; }

    std::string TableName;
    std::vector<TVordField> Fields;
    bool ASCIIDefined = false;
    std::string Index;
    std::string SQL;
    bool CustomSQL = false;
    TSeekParams Params;
    int32_t SkipRecords = 0;
    bool bUseFilter = false;
    int SeekType = AllRecords;
    // The record selection form's place and columns, kept with the lookup.
    std::array<int32_t, 2> DlgPos{};
    std::array<int32_t, 2> DlgSize{};
    std::array<int32_t, DialogColumns> DlgColumnWidths{};
    std::array<std::string, DialogColumns> DlgColumnFields{};

private:
    void SetDefaults();
    void ReadDatabase(TIO& io, int version);
    void ReadFields(TIO& io, TVars& labelVars, int version);
    void ReadOldFields(TIO& io, TVars& labelVars);
    void ReadOldTextLayout(TIO& io);
    void ConvertEveryLabelLifetime();
    void DropUnreferencedOutputs(TVars& labelVars);
    void ReadDialogState(TIO& io);
    bool HasUsedOutput() const;

    std::unique_ptr<TVordDatabase> database_;
};
