#pragma once
// The values of an ODBC result's current record as Qt's ODBC driver gives them (the same
// types, nulls and texts), read here column by column for a result of texts and numbers.
// Qt's driver first asks each text value for its length with no buffer, which the driver
// manager refuses by building an error record; over a print of thousands of records that
// record costs more than the value itself.
#include <QSqlRecord>
#include <QVariant>

#include <sql.h>

#include <optional>
#include <string>
#include <vector>

class OdbcRow {
public:
    // The reader of a result whose columns are all texts and numbers, as Qt types them;
    // none when Qt reads texts as narrow characters (`wide` false), decimals as anything
    // but doubles, or a column holds another type.
    static std::optional<OdbcRow> Of(const QSqlRecord& record, bool wide, bool doubles);
    // Reads every column of the statement's current record, once; false with the
    // driver's text when one cannot be read.
    bool Read(SQLHSTMT statement, std::vector<QVariant>& values, std::string& error) const;

private:
    std::vector<int> types_;  // the columns' QMetaType ids
};
