#pragma once
// The records the selection grid shows, read whole when a table or query opens: one
// column per field (hidden fields are kept for GetFieldValue but not shown), values as
// their data set or the engine gives them. The grid shows the visible fields only.
#include "platform/db_engine.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>
#include <vector>

class TDataSet;

enum class TValueKind : uint8_t { Text, Date, Time, DateTime };

class TRecordTable : public QAbstractTableModel {
public:
    struct TColumn {
        QString Name;
        TValueKind Kind = TValueKind::Text;
        bool Visible = true;
    };

    explicit TRecordTable(QObject* parent = nullptr);

    // Reads every record of an open data set, from the first.
    void Load(TDataSet& dataSet);
    // Reads every record of an engine cursor, from the beginning; answers the engine's result.
    uint16_t Load(hDBICur cursor);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The field of grid column `column`.
    const QString& FieldName(int column) const;
    // The field of that name, without regard to case, among all fields; -1 when there is none.
    int FindField(const QString& name) const;
    // The value of field `field` of record `row` as the form hands it out (Windows-1252);
    // `unheld` is the value whole in UTF-8 when it holds a character that Windows-1252
    // lacks, and empty otherwise.
    std::string FieldText(int row, int field, std::string& unheld) const;

private:
    void setColumns(std::vector<TColumn> columns);

    std::vector<TColumn> fields_;
    std::vector<int> shown_;
    std::vector<std::vector<QVariant>> rows_;
};

// Dates "%2.2d/%2.2d/%d" (month, day, year), times "%2.2d:%2.2d:%2.2d", both joined by a
// blank; a value that is not there reads as empty text. A text that Windows-1252 cannot
// hold is also given whole in `unheld` (UTF-8) when given, else that is empty.
std::string FormatFieldValue(const QVariant& value, TValueKind kind, std::string* unheld = nullptr);
