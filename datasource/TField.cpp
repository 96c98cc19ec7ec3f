/*
 * Sends a field's reads and writes to the data set it is attached to; while detached, a read gives
 * null and a write or a clear fails with an error naming the field.
 */
#include "TField.h"

#include "EDatabaseError.h"
#include "TBvCalcField.h"
#include "TDataSet.h"

#include <utility>

TField::TField(TDataSet& owner, std::string fieldName, TFieldType type, int32_t size, TFieldKind kind)
    : owner_(owner), fieldName_(std::move(fieldName)), type_(type), size_(size), kind_(kind) {}

// Defined here because destroying calcRecord_ needs the full TBvCalcField, which the header only
// declares.
TField::~TField() = default;

void TField::SetCalcRecord(std::unique_ptr<TBvCalcField> record) { calcRecord_ = std::move(record); }

std::optional<std::string> TField::Value() const {
    if (!dataSet_) return std::nullopt;
    return dataSet_->GetFieldData(*this);
}

void TField::SetAsString(const std::string& value) {
    if (!dataSet_) DatabaseError("Field '%s' has no dataset", fieldName_);
    dataSet_->SetFieldData(*this, value);
}

void TField::Clear() {
    if (!dataSet_) DatabaseError("Field '%s' has no dataset", fieldName_);
    dataSet_->SetFieldData(*this, std::nullopt);
}
