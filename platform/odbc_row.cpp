/*
 * Reads the current record of an ODBC statement into QVariants by calling SQLGetData column by
 * column. The factory first checks the column types and keeps them; reading then picks the C type
 * for each column from that list, so the statement must have the same columns as the record the
 * factory saw. Texts are gathered in pieces, numbers in one call. A failed column stops the read
 * and hands back the driver's first diagnostic text.
 */
#include "platform/odbc_row.h"

#include <QSqlField>

#include <sqlext.h>

#include <algorithm>
#include <iterator>

namespace {

// `type` must be the ODBC C type of the same size as Number, since the driver writes straight into
// it. A null still carries the number's type.
template <typename Number>
bool readNumber(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT type, QVariant& value) {
    Number number{};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(statement, column, type, &number, sizeof number, &indicator))) return false;
    value = indicator == SQL_NULL_DATA ? QVariant(QMetaType::fromType<Number>()) : QVariant::fromValue(number);
    return true;
}

// In pieces as long as the buffer: the driver says a piece is not the last by its warning.
bool readText(SQLHSTMT statement, SQLUSMALLINT column, QVariant& value) {
    // The buffer is viewed as char16_t below, which needs units of equal size.
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    SQLWCHAR buffer[512];
    // The driver ends each piece with a terminator, so 512 units carry at most 511 characters.
    constexpr SQLLEN room = std::size(buffer) - 1;
    QString text;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN result = SQLGetData(statement, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        // An earlier piece already took the last of the text.
        if (result == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(result)) return false;
        if (indicator == SQL_NULL_DATA) {
            value = QVariant();  // no type, as Qt gives a null text
            return true;
        }
        // The indicator counts the bytes left before this call, not those delivered. For 700
        // characters the first call reports 1400 bytes, capped to 511 characters; the second
        // reports 378 bytes, the remaining 189. Without a total, the piece is taken as full.
        SQLLEN length = indicator == SQL_NO_TOTAL ? room : std::min<SQLLEN>(indicator / SQLLEN(sizeof(SQLWCHAR)), room);
        // A driver that counts the terminator in the length: Qt leaves it out too.
        if (length > 0 && buffer[length - 1] == 0) --length;
        text.append(QStringView(reinterpret_cast<const char16_t*>(buffer), length));
        if (result == SQL_SUCCESS) break;
    }
    value = text;
    return true;
}

// Only the first diagnostic record is read; the text is empty when there is none.
std::string diagnostic(SQLHSTMT statement) {
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, text, sizeof text, &length)))
        return {};
    return reinterpret_cast<const char*>(text);
}

}  // namespace

// One unsuitable column rules out the whole result, so a record is never read partly here and
// partly by Qt.
std::optional<OdbcRow> OdbcRow::Of(const QSqlRecord& record, bool wide, bool doubles) {
    if (!wide) return std::nullopt;
    OdbcRow row;
    for (int i = 0; i < record.count(); ++i) {
        const int type = record.field(i).metaType().id();
        switch (type) {
        case QMetaType::QString: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong:
            break;
        case QMetaType::Double:
            if (!doubles) return std::nullopt;
            break;
        default: return std::nullopt;
        }
        row.types_.push_back(type);
    }
    return row;
}

bool OdbcRow::Read(SQLHSTMT statement, std::vector<QVariant>& values, std::string& error) const {
    values.resize(types_.size());
    for (size_t i = 0; i < types_.size(); ++i) {
        // ODBC numbers columns from 1. They are read in ascending order, which many drivers
        // require of SQLGetData.
        const auto column = static_cast<SQLUSMALLINT>(i + 1);
        QVariant& value = values[i];
        bool read = false;
        switch (types_[i]) {
        case QMetaType::QString: read = readText(statement, column, value); break;
        case QMetaType::Int: read = readNumber<int>(statement, column, SQL_C_SLONG, value); break;
        case QMetaType::UInt: read = readNumber<uint>(statement, column, SQL_C_ULONG, value); break;
        case QMetaType::LongLong: read = readNumber<qlonglong>(statement, column, SQL_C_SBIGINT, value); break;
        case QMetaType::ULongLong: read = readNumber<qulonglong>(statement, column, SQL_C_UBIGINT, value); break;
        // Only Double is left here, as the factory lets no other type through.
        default: read = readNumber<double>(statement, column, SQL_C_DOUBLE, value); break;
        }
        if (!read) {
            // Fetched at once, because the next call on the statement would discard the
            // diagnostic. Values of earlier columns are already replaced.
            error = diagnostic(statement);
            return false;
        }
    }
    return true;
}
