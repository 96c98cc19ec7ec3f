/*
 * Copies all records of a data set or an engine cursor into memory and serves them to the grid as
 * a Qt table model. Both loads fill the columns first and then the rows, inside one model reset,
 * so views never see the two out of step. Two numberings run side by side: grid columns count the
 * visible fields only, while FindField and FieldText count all fields. Values are stored as read
 * and become text in FormatFieldValue on each request.
 */
#include "TRecordTable.h"

#include "datasource/TDataSet.h"

#include "platform/codepage.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdio>

namespace {

// Types without a date or time part of their own fall to Text and are handed out as they read.
TValueKind kindOf(TFieldType type) {
    switch (type) {
        case TFieldType::ftDate: return TValueKind::Date;
        case TFieldType::ftTime: return TValueKind::Time;
        case TFieldType::ftDateTime: return TValueKind::DateTime;
        default: return TValueKind::Text;
    }
}

// The engine's field types: 2 date, 10 time, 11 timestamp.
TValueKind kindOf(int16_t engineType) {
    switch (engineType) {
        case 2: return TValueKind::Date;
        case 10: return TValueKind::Time;
        case 11: return TValueKind::DateTime;
        default: return TValueKind::Text;
    }
}

// Month and day are padded to two digits, the year is not: 3 July 2024 gives "07/03/2024".
std::string dateText(const QDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%2.2d/%2.2d/%d", date.month(), date.day(), date.year());
    return text;
}

std::string timeText(const QTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d", time.hour(), time.minute(), time.second());
    return text;
}

}  // namespace

std::string FormatFieldValue(const QVariant& value, TValueKind kind, std::string* unheld) {
    // Cleared before the early returns, so the caller never sees the text of an earlier value.
    if (unheld) unheld->clear();
    if (!value.isValid() || value.isNull()) return {};
    switch (kind) {
        case TValueKind::Date: return dateText(value.toDate());
        case TValueKind::Time: return timeText(value.toTime());
        case TValueKind::DateTime: {
            const QDateTime stamp = value.toDateTime();
            return dateText(stamp.date()) + " " + timeText(stamp.time());
        }
        case TValueKind::Text: break;
    }
    // Byte arrays come from a data set already in Windows-1252, so they pass unchanged. Other text
    // is converted, and the conversion fills `whole` when a character has no place there.
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().toStdString();
    std::string whole;
    std::string text = platform::UnicodeToAnsi(value.toString(), whole);
    if (unheld) *unheld = std::move(whole);
    return text;
}

TRecordTable::TRecordTable(QObject* parent) : QAbstractTableModel(parent) {}

// Builds the map from grid column to field: with fields A, B (hidden) and C, shown_ is 0, 2, so
// grid column 1 is field 2. Call it only within a model reset, as it changes the column count.
void TRecordTable::setColumns(std::vector<TColumn> columns) {
    fields_ = std::move(columns);
    shown_.clear();
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].Visible) shown_.push_back(static_cast<int>(i));
}

void TRecordTable::Load(TDataSet& dataSet) {
    // Everything up to endResetModel changes the shape of the model; the reset signal then makes
    // the grid choose its first record again.
    beginResetModel();
    std::vector<TColumn> columns;
    for (const TField* field : dataSet.Fields())
        columns.push_back({platform::AnsiToUnicode(field->FieldName()), kindOf(field->DataType()), field->Visible()});
    setColumns(std::move(columns));
    rows_.clear();
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        std::vector<QVariant> row;
        for (const TField* field : dataSet.Fields()) {
            // What Windows-1252 lacks is kept as the table holds it, to be shown and named.
            if (const std::optional<std::string> unheld = dataSet.UnheldValue(*field)) {
                // Stored as a QString rather than bytes, which later sends it through the
                // conversion in FormatFieldValue, where the whole text is found again.
                row.push_back(QVariant(QString::fromStdString(*unheld)));
                continue;
            }
            const std::optional<std::string> value = field->Value();
            // A field without a value is stored as an invalid QVariant, which reads as empty text.
            row.push_back(value ? QVariant(QByteArray::fromStdString(*value)) : QVariant());
        }
        rows_.push_back(std::move(row));
    }
    endResetModel();
}

uint16_t TRecordTable::Load(hDBICur cursor) {
    beginResetModel();
    std::vector<TDbiFieldDesc> descs;
    uint16_t error = DbiGetFieldDescs(cursor, descs);
    std::vector<TColumn> columns;
    columns.reserve(descs.size());
    for (const TDbiFieldDesc& desc : descs)
        columns.push_back({platform::AnsiToUnicode(desc.name), kindOf(desc.type), true});
    setColumns(std::move(columns));
    rows_.clear();
    // Records are read only when the field descriptions came through; otherwise the table stays
    // without rows and that error is answered.
    if (error == DBIERR_NONE) error = DbiSetToBegin(cursor);
    // The result that ends the loop is not handed back, so running out of records still answers
    // DBIERR_NONE.
    while (error == DBIERR_NONE && DbiGetNextRecord(cursor) == DBIERR_NONE) {
        std::vector<QVariant> row(descs.size());
        // The engine counts fields from 1, the row from 0: row[0] takes field 1.
        for (size_t i = 0; i < descs.size(); ++i) DbiGetField(cursor, static_cast<int>(i) + 1, row[i]);
        rows_.push_back(std::move(row));
    }
    endResetModel();
    return error;
}

int TRecordTable::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TRecordTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant TRecordTable::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const int field = shown_.at(static_cast<size_t>(index.column()));
    std::string unheld;
    const std::string text = FieldText(index.row(), field, unheld);
    // The grid shows the whole text where Windows-1252 cannot hold it, so the operator sees the
    // real characters.
    return unheld.empty() ? platform::AnsiToUnicode(text) : QString::fromStdString(unheld);
}

QVariant TRecordTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return QVariant();
    // The grid also reads this title as the key of its sort marks, so it has to stay the plain
    // field name.
    return FieldName(section);
}

const QString& TRecordTable::FieldName(int column) const {
    return fields_.at(static_cast<size_t>(shown_.at(static_cast<size_t>(column)))).Name;
}

// The answer is a field number for FieldText, not a grid column, and may belong to a hidden field.
// Of names that differ only in case, the first is found.
int TRecordTable::FindField(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// The checked access throws std::out_of_range for a bad row or field, so a -1 from FindField has
// to be handled before calling this.
std::string TRecordTable::FieldText(int row, int field, std::string& unheld) const {
    const QVariant& value = rows_.at(static_cast<size_t>(row)).at(static_cast<size_t>(field));
    return FormatFieldValue(value, fields_.at(static_cast<size_t>(field)).Kind, &unheld);
}
