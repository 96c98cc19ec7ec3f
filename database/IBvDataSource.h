#pragma once
// The designer's client of a data source (BvDataSource) of the data source server: one
// table or query. A status answer other than 0 fails that one call (false); automation
// errors are thrown as TXAuto.
#include "platform/TAutoProxy.h"

#include <cstdint>
#include <string>
#include <vector>

class IBvDataSource : public TAutoProxy {
public:
    void SetDatabaseName(const std::string& path);
    bool ConnectDB();
    void DisconnectDB();
    void SetTableName(const std::string& name);
    // Drops the table's split, sub-field and rename records, freeing the sub-fields.
    void ClearBvCalc();
    void AddBvCalcDataSet(bool delimited, char separator, char delimiter);
    // `index` counts the fields from 1.
    void RenameField(int32_t index, const std::string& name);
    // A fixed-width sub-field of the line.
    void AddBvCalcField(const std::string& name, int32_t offset, int32_t width);
    bool Open();
    // With values, they are bound to the statement's "?" markers in order.
    bool OpenSQL(const std::string& sql, const std::vector<TVariant>& values = {});
    void Close();
    // Lists, one entry per line.
    std::string GetTables();
    std::string GetFields();
    void GetFieldData(const std::string& field, int16_t& type, int16_t& length);
    bool First();
    bool Next();
    bool Prior();
    bool Last();
    // `unheld`: the value whole in UTF-8 when it holds a character that Windows-1252
    // lacks (ReadFieldAnswer), else empty.
    bool GetFieldValue(const std::string& field, std::string& value, std::string* unheld = nullptr);
    // The records of the open table or query.
    int32_t RecordCount();
    int32_t GetBookmark();
    void GotoBookmark(int32_t bookmark);
    void FreeBookmark(int32_t bookmark);

    // The table that a lookup's queries left open here for their next query, as the
    // cursor described it (its name, split and fields); empty when none. It goes with this
    // proxy, as the server's table does when the database closes.
    std::string HeldTable;

private:
    bool Succeeds(Member& member, const std::vector<TVariant>& args = {});
};

// A GetFieldValue answer of the data source or the record selection form: status 0 gives
// the value in Windows-1252; status 6 a value that holds a character Windows-1252 lacks,
// which comes in UTF-8: `unheld` takes it and `value` its '?' form. False for any other.
bool ReadFieldAnswer(std::string answer, int32_t status, std::string& value, std::string* unheld);
