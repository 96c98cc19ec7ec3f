#pragma once
// A worksheet of a workbook connection as a read-only table. The first row of the
// sheet's data block (the used range less SkipY rows and SkipX columns) names the
// fields; each further row is a record. The sheet is parsed once when the connection
// first asks for it, and a field read is a look-up in its cells.
#include "datasource/TDataSet.h"

#include <cstdint>
#include <memory>
#include <string>

#include <QString>

class TBvDatabase;
class TSheetCells;

class TExcelDataSet : public TDataSet {
public:
    explicit TExcelDataSet(std::string name);
    ~TExcelDataSet() override;

    // Every setter works only while the table is closed.
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(std::string name);
    // The worksheet's name; one trailing "$" is ignored.
    const std::string& TableName() const { return tableName_; }
    void SetTableName(std::string name);
    int32_t SkipX() const { return skipX_; }
    void SetSkipX(int32_t columns);
    int32_t SkipY() const { return skipY_; }
    void SetSkipY(int32_t rows);
    // Caps on the number of fields and records when above 0.
    int32_t MaxFields() const { return maxFields_; }
    void SetMaxFields(int32_t fields);
    int32_t MaxRecs() const { return maxRecs_; }
    void SetMaxRecs(int32_t records);

    int32_t RecNo() const override;
    void SetRecNo(int32_t number) override;
    int32_t RecordCount() const override { return records_; }
    std::optional<std::string> GetFieldData(const TField& field) const override;
    std::optional<std::string> UnheldValue(const TField& field) const override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override { index_ = -1; }
    void InternalLast() override { index_ = records_; }
    TGetResult GetRecord(TGetMode mode, bool doCheck) override;
    TBookmark RecordBookmark() const override { return recordIndex_; }
    void InternalGotoBookmark(TBookmark bookmark) override;
    void InternalPost() override;
    void InternalDelete() override;
    void DoOnCalcFields() override;

private:
    // The text of the data block's cell (row 1 is the header row), not yet cut: as the
    // workbook holds it, and in Windows-1252.
    QString CellUnicode(int32_t row, int32_t column) const;
    std::string CellText(int32_t row, int32_t column) const;

    std::string databaseName_;
    std::string tableName_;
    int32_t skipX_ = 0;
    int32_t skipY_ = 0;
    int32_t maxFields_ = 0;
    int32_t maxRecs_ = 0;

    TBvDatabase* connection_ = nullptr;
    std::shared_ptr<const TSheetCells> sheet_;
    int32_t records_ = 0;
    int32_t fieldCount_ = 0;
    int32_t index_ = -1;
    int32_t recordIndex_ = 0;
};
