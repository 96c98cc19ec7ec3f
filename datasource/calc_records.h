#pragma once
// The layout a caller attaches to a table before opening it: a split record, calculated
// sub-fields and field renames. They are registered in process-wide lists (one set per
// module), take effect at the table's next open and stay registered across close and
// open until ClearCalc or the table's destruction. Not guarded: every table of a
// process is used from one thread.
#include "datasource/TBvCalcDataSet.h"
#include "datasource/TBvCalcField.h"

#include <cstdint>
#include <memory>
#include <string>

class TDataSet;
class TField;

// "Dataset tag already set" when the table carries a split record already.
void RegisterCalcDataSet(TDataSet& table, std::unique_ptr<TBvCalcDataSet> record);
// "Field tag already set" when the field carries a sub-field record already. A slice
// that reaches past the owning table's MaxStrLen, or a negative offset or length, is refused.
void RegisterCalcField(TField& field, std::unique_ptr<TBvCalcField> record);
// The index counts the fields from 1; a table carrying a delimited split record shifts
// it by one, past its hidden "LINE" field.
void RegisterRenameField(TDataSet& table, int32_t index, std::string newName, int32_t newSize);

// The open step: renames, then the table's sub-fields appended (hiding its data fields).
void ApplyRenamesAndCalcFields(TDataSet& table);
// The calculation of one record: each sub-field's slice of its source field.
void ComputeCalcFields(TDataSet& table);
// The close step: the sub-fields leave the table's fields and stay registered.
void DetachCalcFields(TDataSet& table);
// Removes everything registered for a closed table, freeing its detached sub-fields
// when `freeFields` is set. A table's destruction does this with the fields freed.
void ClearCalc(TDataSet& table, bool freeFields);

// The table's split record when it splits lines (Delimited set); null otherwise.
const TBvCalcDataSet* DelimitedSplitOf(const TDataSet& table);
