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
    bool GetFieldValue(const std::string& field, std::string& value);
    int32_t GetBookmark();
    void GotoBookmark(int32_t bookmark);
    void FreeBookmark(int32_t bookmark);

private:
    bool Succeeds(Member& member, const std::vector<TVariant>& args = {});
};
