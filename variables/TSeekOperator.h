#pragma once
// The database lookup (kind 4): fills variables from the records of a table or
// query, one record per evaluation. It owns its database settings, its fields, its
// parameters and, during a run, its cursor. The end of its records ends the run.
//
// Input variables named in its SQL (":Name", the name not followed by a letter, a
// digit or '_') are bound to "?" markers, never pasted into the statement.
#include "variables/TOperator.h"
#include "variables/TSeekParam.h"
#include "database/TVordCursor.h"
#include "database/TVordDatabase.h"
#include "database/TVordField.h"

#include <QVariant>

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

    // A cursor it kept open (the data preview's) is closed: it read the table of the set-up before.
    bool Read(TIO& io, TVars& labelVars) override;
    bool Write(TIO& io) override;
    int Evaluate() override;
    int BeginRun(int factor) override;
    int EndRun() override;
    void ReplaceVar(TVar* old, TVar* replacement) override;
    void SaveVarRefs() override;
    void RestoreVarRefs() override;
    void CollectVarRefs(std::vector<TVarRef>& refs) const override;
    // A field's variable is filled while its field is ticked.
    bool Fills(const TVar& var) const override;
    // A changed input triggers the lookup only when it filters by its inputs.
    bool DependsOnInputs() const override { return bUseFilter; }
    // Whether running out of records can end a run without a quantity: not when the
    // lookup starts over, nor when it opens again on inputs that never change.
    bool CanEndUnlimitedRun() const;
    // The last evaluation found the records used up (5500 with 15012), which ends a run
    // as it should.
    bool AreRecordsUsedUp() const { return recordsUsedUp_; }
    // The record being read, for a message about a failed label: "<name>: record <n> of
    // <table>"; empty while the lookup stands on no record.
    std::string GetPositionText() const;
    // A pasted output renamed from `from` to `to` keeps its field.
    void RenameKeptOutput(const std::string& from, const std::string& to);
    // A pasted input renamed from `from` to `to` keeps its placeholders in the filter and
    // its parameters.
    void RenameKeptInput(const std::string& from, const std::string& to);

    // The index of the first field with that name, or -1.
    int FindField(const std::string& name) const;

    TVordDatabase& GetDatabase() { return *database_; }
    // The open cursor during a run, or null.
    TVordCursor* GetCursor() const { return cursor_.get(); }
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
    bool IsPreview() const;
    int EvaluateThroughOnce();
    int OpenRecords(bool preview, bool once);
    int OpenSource(bool query, bool once, int mode, bool& kept, std::string& failure);
    int FirstRecordOfOpening(bool preview);
    int ReadRecord(bool preview);
    bool AllInputsFixed() const;
    // The SQL with its placeholders as "?" and their values in order; false with the
    // reason when a value does not fit its column.
    bool BindParameters(std::string& sql, std::vector<QVariant>& values, std::string& failure) const;
    bool BindValue(TVar& var, QVariant& value) const;
    std::string HeaderText() const;
    std::string ParameterText() const;

    std::unique_ptr<TVordDatabase> database_;
    std::unique_ptr<TVordCursor> cursor_;
    bool openPending_ = false;
    int recordsServed_ = 0;
    bool keptOpen_ = false;
    bool bookmarkTaken_ = false;
    bool positionKept_ = false;
    bool recordsUsedUp_ = false;
};
