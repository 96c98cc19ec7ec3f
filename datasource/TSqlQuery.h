#pragma once
// SQL over one table: at open the table is copied into an SQLite database in memory
// under its alias (every column TEXT, so values come back exactly), the one statement
// is run as given with its bound values, and its result rows become this data set's
// records. Reading only: no statement may attach, create or write anything.
//
// The copy outlives a close: the next open uses it again while the table's source
// stamp, alias and fields are the same (so a run of lookups copies the table once);
// a table that cannot tell its source is copied at every open.
#include "datasource/TDataSet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

// A value bound to a "?" of the statement: none (NULL), a number or a text (Windows-1252).
using TSqlValue = std::variant<std::monostate, int64_t, std::string>;

class TSqlQuery : public TDataSet {
public:
    explicit TSqlQuery(std::string name);
    ~TSqlQuery() override;

    // The one table the statement reads (null: none), and the name it has there. The
    // table must be open when the query opens. These setters work only while closed.
    void SetDataSet(TDataSet* table);
    TDataSet* DataSet() const { return table_; }
    void SetAlias(std::string alias);
    void SetSQL(std::string sql);
    void SetParams(std::vector<TSqlValue> values);

    int32_t RecNo() const override;
    void SetRecNo(int32_t number) override;
    int32_t RecordCount() const override { return static_cast<int32_t>(rows_.size()); }
    std::optional<std::string> GetFieldData(const TField& field) const override;
    std::optional<std::string> UnheldValue(const TField& field) const override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override { index_ = -1; }
    void InternalLast() override { index_ = static_cast<int32_t>(rows_.size()); }
    TGetResult GetRecord(TGetMode mode, bool doCheck) override;
    TBookmark RecordBookmark() const override { return recordIndex_; }
    void InternalGotoBookmark(TBookmark bookmark) override;

private:
    struct TCloseCopy {
        void operator()(sqlite3* db) const;
    };

    // The copy of the table for this open: the kept one while it still holds the table.
    sqlite3* CurrentCopy();

    TDataSet* table_ = nullptr;
    std::string alias_;
    std::string sql_;
    std::vector<TSqlValue> params_;
    std::unique_ptr<sqlite3, TCloseCopy> copy_;
    std::string copyKey_;

    std::vector<std::vector<std::optional<std::string>>> rows_;
    // The values, by row and column, that hold characters Windows-1252 lacks, in UTF-8.
    std::map<std::pair<size_t, size_t>, std::string> unheld_;
    int32_t index_ = -1;
    int32_t recordIndex_ = 0;
};
