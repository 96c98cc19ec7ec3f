#pragma once
// One field of a data set: its name, type, size, kind and visibility. A field is
// owned by one data set (its Owner) and is one of that data set's fields while
// attached (DataSet); a calculated sub-field stays owned while its table is closed
// and is attached again at the next open. Values are read and written through the
// data set that the field is attached to; a field reads as null when its text is empty.
#include "datasource/field_types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TDataSet;
class TBvCalcField;

class TField {
public:
    TField(TDataSet& owner, std::string fieldName, TFieldType type, int32_t size, TFieldKind kind);
    ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet& Owner() const { return owner_; }
    // The data set whose fields hold this one; null while detached.
    TDataSet* DataSet() const { return dataSet_; }

    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(std::string name) { fieldName_ = std::move(name); }
    // The component name: sub-fields are found by it (the table's name, then the field's).
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TFieldType DataType() const { return type_; }
    int32_t Size() const { return size_; }
    void SetSize(int32_t size) { size_ = size; }
    TFieldKind FieldKind() const { return kind_; }
    bool IsCalculated() const { return kind_ == TFieldKind::fkCalculated; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }
    // The position of a data or internally calculated field among the definitions (from 1).
    int32_t FieldNo() const { return fieldNo_; }
    void SetFieldNo(int32_t number) { fieldNo_ = number; }
    // The slot of a calculated field among the record's calculated values.
    int32_t Offset() const { return offset_; }
    void SetOffset(int32_t offset) { offset_ = offset; }

    // The sub-field record this calculated field carries, if any.
    TBvCalcField* CalcRecord() const { return calcRecord_.get(); }
    void SetCalcRecord(std::unique_ptr<TBvCalcField> record);

    std::optional<std::string> Value() const;
    bool IsNull() const { return !Value().has_value(); }
    std::string AsString() const { return Value().value_or(std::string()); }
    void SetAsString(const std::string& value);
    void Clear();

private:
    friend class TDataSet;

    TDataSet& owner_;
    TDataSet* dataSet_ = nullptr;
    std::string fieldName_;
    std::string name_;
    TFieldType type_;
    int32_t size_;
    TFieldKind kind_;
    bool visible_ = true;
    bool readOnly_ = false;
    bool required_ = false;
    int32_t fieldNo_ = 0;
    int32_t offset_ = -1;
    std::unique_ptr<TBvCalcField> calcRecord_;
};
