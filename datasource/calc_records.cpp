/*
 * Holds the layouts attached to tables and applies them around open and close. The Register
 * functions put a split record on its table, a sub-field record on its field and a rename into a
 * list. At open, ApplyRenamesAndCalcFields renames or hides fields and then appends the
 * sub-fields; ComputeCalcFields cuts their text for the current record; DetachCalcFields takes
 * them out at close. ClearCalc ends the registrations of a closed table. Both lists are shared by
 * all tables, so walking them means filtering by table.
 */
#include "calc_records.h"

#include "EDatabaseError.h"
#include "TBvRenameField.h"
#include "TDataSet.h"
#include "TField.h"

#include "platform/codepage.h"
#include "platform/nocase.h"

#include <algorithm>
#include <vector>

namespace {

// TBvCalcFields: the calculated fields carrying a sub-field record, in registration order.
std::vector<TField*>& calcFields() {
    static std::vector<TField*> fields;
    return fields;
}

// TBvRenameFields: every rename record, in registration order.
std::vector<std::unique_ptr<TBvRenameField>>& renameFields() {
    static std::vector<std::unique_ptr<TBvRenameField>> records;
    return records;
}

// A sub-field of the table: owned by it and named after it.
bool isSubFieldOf(const TField& field, const TDataSet& table) {
    // The lists span all tables, so the owner is tested first; the name test then admits only
    // fields named table plus field, such as "City" of table "Orders" under the name "OrdersCity".
    return &field.Owner() == &table && platform::EqualNoCase(field.Name(), table.Name() + field.FieldName());
}

}  // namespace

void RegisterCalcDataSet(TDataSet& table, std::unique_ptr<TBvCalcDataSet> record) {
    if (table.CalcRecord()) DatabaseError("Dataset tag already set");
    table.SetCalcRecord(std::move(record));
}

void RegisterCalcField(TField& field, std::unique_ptr<TBvCalcField> record) {
    if (field.CalcRecord()) DatabaseError("Field tag already set");
    // Summed in 64 bits, since an offset and a length of 2000000000 each would overflow int32_t
    // before the limit is tested.
    const int64_t end = int64_t{record->Offset} + record->Len;
    const int32_t longest = field.Owner().MaxStrLen();
    if (record->Offset < 0 || record->Len < 0 || end > longest)
        DatabaseError("Sub-field '" + field.FieldName() + "' at offset " + std::to_string(record->Offset) +
                      " with length " + std::to_string(record->Len) + " does not fit in " +
                      std::to_string(longest) + " characters");
    field.SetCalcRecord(std::move(record));
    std::vector<TField*>& fields = calcFields();
    // A field is listed once, or the open step would append it twice.
    if (std::find(fields.begin(), fields.end(), &field) == fields.end()) fields.push_back(&field);
}

void RegisterRenameField(TDataSet& table, int32_t index, std::string newName, int32_t newSize) {
    // The shift is settled here and not at open, so the split record has to be registered before
    // the renames. With it, index 1 is stored as 2 and later picks fields[1].
    const int32_t fieldIndex = DelimitedSplitOf(table) ? index + 1 : index;
    renameFields().push_back(std::make_unique<TBvRenameField>(table, fieldIndex, std::move(newName), newSize));
}

const TBvCalcDataSet* DelimitedSplitOf(const TDataSet& table) {
    const TBvCalcDataSet* record = table.CalcRecord();
    return record && record->Delimited ? record : nullptr;
}

void ApplyRenamesAndCalcFields(TDataSet& table) {
    for (const auto& rename : renameFields()) {
        if (rename->DataSet != &table) continue;
        const auto& fields = table.Fields();
        // An index outside the table's fields is passed over without an error.
        if (rename->FieldIndex < 1 || rename->FieldIndex > static_cast<int32_t>(fields.size())) continue;
        TField& field = *fields[static_cast<size_t>(rename->FieldIndex - 1)];
        if (rename->NewName.empty()) {
            field.SetVisible(false);
            continue;
        }
        std::vector<TFieldDef>& defs = table.FieldDefs();
        // The definition is found by the field's old name, so the search has to run before
        // SetFieldName.
        const auto def = std::find_if(defs.begin(), defs.end(),
                                      [&](const TFieldDef& d) { return d.Name == field.FieldName(); });
        field.SetFieldName(rename->NewName);
        if (rename->NewSize != 0) field.SetSize(rename->NewSize);
        if (def != defs.end()) {
            def->Name = rename->NewName;
            if (rename->NewSize != 0) def->Size = rename->NewSize;
        }
    }

    bool appended = false;
    // Sub-fields join after the renames, so they do not disturb the positions that rename indexes
    // refer to.
    for (TField* field : calcFields())
        if (isSubFieldOf(*field, table)) {
            table.AddField(*field);
            appended = true;
        }
    if (!appended) return;
    for (TField* field : table.Fields())
        if (field->FieldKind() == TFieldKind::fkData) field->SetVisible(false);
}

void ComputeCalcFields(TDataSet& table) {
    if (!table.CalcRecord()) return;
    const auto& fields = table.Fields();
    for (TField* field : fields) {
        if (!field->IsCalculated() || !field->CalcRecord()) continue;
        const TBvCalcField& record = *field->CalcRecord();
        // An empty source name means the first field. An unknown name leaves source null, and the
        // sub-field is set to empty text.
        const TField* source = record.SourceField.empty() ? (fields.empty() ? nullptr : fields.front())
                                                          : table.FindField(record.SourceField);
        std::string slice;
        // Cut at the characters the source writes, so that no accent moves a sub-field.
        if (const std::optional<QString> written = source ? table.WrittenValue(*source) : std::nullopt) {
            slice = platform::UnicodeToAnsi(written->mid(record.Offset, record.Len));
        } else if (source) {
            const std::string text = source->AsString();
            // substr throws when it starts past the end, so a short text gives an empty slice
            // instead. Offset 3 and length 4 cut "DEFG" from "ABCDEFGHIJ" and "D" from "ABCD".
            if (static_cast<size_t>(record.Offset) < text.size())
                slice = text.substr(static_cast<size_t>(record.Offset), static_cast<size_t>(record.Len));
        }
        field->SetAsString(slice);
    }
}

void DetachCalcFields(TDataSet& table) {
    const std::vector<TField*>& registered = calcFields();
    // A copy, so that removing fields from the table does not upset the loop.
    const std::vector<TField*> fields = table.Fields();
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if ((*it)->IsCalculated() && std::find(registered.begin(), registered.end(), *it) != registered.end())
            table.RemoveField(**it);
}

void ClearCalc(TDataSet& table, bool freeFields) {
    if (table.Active()) DatabaseError("Cannot perform this operation on an open dataset");
    table.SetCalcRecord(nullptr);

    std::vector<TField*>& fields = calcFields();
    // Runs backwards so that erasing entry i leaves the indexes still to visit unchanged.
    for (size_t i = fields.size(); i-- > 0;) {
        TField* field = fields[i];
        if (&field->Owner() != &table) continue;
        // The pointer leaves the list before the field may be freed, so the list never holds a
        // dangling entry.
        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i));
        field->SetCalcRecord(nullptr);
        if (freeFields && !field->DataSet()) table.FreeField(*field);
    }

    auto& renames = renameFields();
    renames.erase(std::remove_if(renames.begin(), renames.end(),
                                 [&](const auto& record) { return record->DataSet == &table; }),
                  renames.end());
}
