#pragma once
// The coclass BvDataSource: one table of a text folder or a workbook, with SQL over it.
// After Init it owns one connection, exactly one table (text or worksheet) and one
// query whose one data set is that table. Members answer status codes where the
// contract names them; other failures are automation errors.
//
// The active data set is the query while it is open, else the table while it is open.
// Bookmark handles are keys into the object's own table of bookmarks, never addresses.
#include "platform/TAutoObject.h"

#include "datasource/TDataSet.h"

#include <map>
#include <memory>
#include <string>

class TBvDatabase;
class TExcelDataSet;
class TSqlQuery;
class TTextDataSet;

class TBvDataSource : public TAutoObject {
public:
    TBvDataSource();
    ~TBvDataSource() override;
    static IDispatch* Make();

protected:
    void Call(const TAutoMember& member, TAutoCall& call) override;

private:
    struct TBookmarkEntry {
        const TDataSet* DataSet;
        TBookmark Bookmark;
    };

    void Init();
    void SetDatabaseType(int32_t type);
    int32_t Open();
    int32_t OpenSQL(const std::string& sql, const std::vector<TVariant>* values);
    void Close();
    std::string GetFields();
    int32_t Move(int32_t member);
    std::string GetFieldValue(const std::string& name, TVariant& error) const;
    void AddBvCalcField(const std::string& name, const std::string& source, int32_t offset, int32_t len);
    int32_t GetBookmark();
    const TBookmarkEntry& FindBookmark(int32_t handle) const;
    void SetFieldValue(const std::string& name, const std::string& value, TVariant& error);
    void ActOnTextTable(int32_t member);

    // The table: the worksheet table if there is one, else the text table.
    TDataSet* Table() const;
    std::string TableName() const;
    void SetTableName(const std::string& name);
    TDataSet* ActiveDataSet() const;
    void FreeTable();

    std::unique_ptr<TBvDatabase> connection_;
    std::unique_ptr<TTextDataSet> textTable_;
    std::unique_ptr<TExcelDataSet> excelTable_;
    std::unique_ptr<TSqlQuery> query_;
    std::map<int32_t, TBookmarkEntry> bookmarks_;
    int32_t lastBookmark_ = 0;
};
