#pragma once
// The record selection form: the table in a grid where the operator picks the records
// to print, with the database and the table named above it and OK, Cancel and Help on
// the right. A double click on the grid is OK. It owns the data components the form's
// table or query is read through: a connection and a text and a worksheet table of
// the data source classes, and an engine database.
#include "TRecordTable.h"

#include "datasource/TBvDatabase.h"
#include "datasource/TExcelDataSet.h"
#include "datasource/TSqlQuery.h"
#include "datasource/TTextDataSet.h"

#include "platform/db_engine.h"

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;
class TDBGridDrag;

class TFSelRecord : public QDialog {
public:
    // The form's texts in dictionary language `dictionaryIndex`; Help opens topic 25 of `helpFile`.
    TFSelRecord(int dictionaryIndex, std::string helpFile);
    ~TFSelRecord() override;

    // Closes the data set and lets go of the connections.
    void CloseData();
    // Opens an engine database: a folder (or SQLite file) when `folder` is set, else the alias.
    bool OpenEngineDatabase(const std::string& alias, const std::string& folder, const std::string& password);
    hDBIDb EngineDatabase() const { return database_; }

    QLineEdit* EDatabase;
    QLineEdit* ETable;
    TDBGridDrag* DBGrid1;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
    TRecordTable Records;

    TBvDatabase BvDatabase1{"BvDatabase1"};
    TTextDataSet TextTable{"TextTable"};
    TExcelDataSet ExcelTable{"ExcelTable"};
    TSqlQuery Query1{"Query1"};

private:
    std::string helpFile_;
    hDBIDb database_ = 0;
    bool databaseOpen_ = false;
};
