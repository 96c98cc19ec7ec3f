/*
 * Runs the worksheet table against small workbook fixtures and compares what comes out, nearly all
 * of it as text. Most tests share a parameterised fixture that connects a TBvDatabase to a
 * workbook and points a TExcelDataSet at it by connection name, so that a test has only to name a
 * sheet and open it. Skips, caps and names are set while the table is closed, because their
 * setters refuse an open one. The plain tests towards the end build their own connections, for
 * misnamed, unreadable, damaged and doubly opened workbooks.
 */
#include "datasource/TBvDatabase.h"
#include "datasource/TExcelDataSet.h"
#include "datasource/TTextDataSet.h"
#include "datasource/calc_records.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// The name is joined to the path as it is, so it must be relative to the excel folder of the test
// data.
std::string fixture(const std::string& name) { return testing_support::TestDataFolder() + "/excel/" + name; }

// Turns a throwing step into a comparable text. An empty result means that nothing was thrown, so
// a case that expects a message also fails when its step succeeds. Something thrown that is no
// std::exception passes through and fails the test itself.
template <class Step>
std::string failure(Step step) {
    try {
        step();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Every record of the table, each a list of its visible fields' texts ("<null>" for none).
std::vector<std::vector<std::string>> records(TDataSet& table) {
    std::vector<std::vector<std::string>> rows;
    // The walk starts at First() wherever the cursor stood and leaves the table at its end, so a
    // test that needs a position must set it again afterwards.
    for (table.First(); !table.Eof(); table.Next()) {
        std::vector<std::string> row;
        for (const TField* field : table.Fields())
            if (field->Visible()) row.push_back(field->IsNull() ? "<null>" : field->AsString());
        rows.push_back(row);
    }
    return rows;
}

// Names come in the order of Fields(). Hidden fields are left out, which is how a test sees that a
// calculated field stands in place of the worksheet's own.
std::vector<std::string> fieldNames(const TDataSet& table) {
    std::vector<std::string> names;
    for (const TField* field : table.Fields())
        if (field->Visible()) names.push_back(field->FieldName());
    return names;
}

// A workbook connection on one fixture, and a table on it.
class ExcelTable : public ::testing::TestWithParam<const char*> {
protected:
    // Driver and file name come before the connect, since a connected database refuses to change
    // either. The table refers to the connection by the name "Workbook", not by pointer, so the
    // two strings must stay equal.
    ExcelTable() : connection_("Workbook"), table_("Sheet") {
        connection_.SetDriver(TBvDbDriver::bdkExcel);
        connection_.SetFileName(fixture(GetParam()));
        connection_.SetConnected(true);
        table_.SetDatabaseName("Workbook");
    }

    // The table must be closed here, because SetTableName refuses an open table. Tests that open
    // twice call Close() in between.
    void open(const std::string& sheet) {
        table_.SetTableName(sheet);
        table_.Open();
    }

    // Declared before the table, so the table is destroyed first, while its connection still
    // exists.
    TBvDatabase connection_;
    TExcelDataSet table_;
};

// Each TEST_P below runs once per file, so both workbooks must hold the same sheets and cells; a
// fixture changed in one format has to be changed in the other.
INSTANTIATE_TEST_SUITE_P(BothKinds, ExcelTable, ::testing::Values("orders.xls", "orders.xlsx"));

TEST_P(ExcelTable, WorksheetsAreTablesNamedWithADollar) {
    ASSERT_TRUE(connection_.Connected());
    EXPECT_EQ(connection_.GetTableNames(), (std::vector<std::string>{"Values$", "Header$", "Skipped$", "Numbers$"}))
        << "a chart sheet is no table";
}

TEST_P(ExcelTable, CellsReadTheSameOnEveryMachine) {
    // The listing gives "Values$", yet the name opens without the dollar sign too; other tests use
    // the form with it.
    open("Values");
    // The first row supplies the names. A column without a usable header is called F and its
    // position, here F3 for the third, and a repeated NAME gets _1, then _2, so that FindField can
    // tell the columns apart.
    EXPECT_EQ(fieldNames(table_), (std::vector<std::string>{"CODE", "NAME", "F3", "NAME_1", "NAME_2", "AMOUNT", "DAY",
                                                             "STAMP", "TIME", "PAID", "CHECK", "NOTE"}));
    EXPECT_EQ(table_.RecordCount(), 2);
    // The expected texts are fixed: month before day, four-digit years, a point as decimal
    // separator and Windows-1252 bytes such as \xFC. A cell holding an error reads as the error's
    // text, while an empty cell is null. The second STAMP shows a date without any time of day.
    EXPECT_EQ(records(table_),
              (std::vector<std::vector<std::string>>{
                  {"007", "M\xFCller \x80", "x", "first", "second", "12", "03/07/2001", "03/07/2001 14:05:09",
                   "14:05:09", "True", "#N/A", "<null>"},
                  {"008", "Smith", "y", "third", "fourth", "1.5", "12/31/1999", "01/01/2000", "00:00:01", "False",
                   "#DIV/0!", "last"},
              }));
    // AMOUNT holds 12 and 1.5 but is still a string field: the type does not follow the cell
    // contents. 255 is its size while MaxStrLen is left alone.
    EXPECT_EQ(table_.FindField("AMOUNT")->DataType(), TFieldType::ftString);
    EXPECT_EQ(table_.FindField("AMOUNT")->Size(), 255);
}

TEST_P(ExcelTable, AHeaderOnlySheetIsAtEndOfDataAtOnce) {
    open("Header");
    EXPECT_EQ(fieldNames(table_), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(table_.RecordCount(), 0);
    // With no record to stand on, both ends are reported together, so a loop on Eof() runs zero
    // times.
    EXPECT_TRUE(table_.Eof());
    EXPECT_TRUE(table_.Bof());
}

TEST_P(ExcelTable, SkipYMovesTheHeaderRowDown) {
    open("Skipped");
    EXPECT_EQ(fieldNames(table_), (std::vector<std::string>{"Report", "F2"}));
    // The skips can only change on a closed table, and they take effect at the next open.
    table_.Close();
    // Two rows are dropped, so the third becomes the header and the records start at the fourth.
    table_.SetSkipY(2);
    open("Skipped");
    EXPECT_EQ(fieldNames(table_), (std::vector<std::string>{"ITEM", "QTY"}));
    EXPECT_EQ(records(table_), (std::vector<std::vector<std::string>>{{"pen", "3"}, {"ink", "4"}}));
    table_.Close();
    // SkipY is still 2, so the skips add up: the header row stays ITEM, QTY and the first column
    // goes, which leaves QTY alone.
    table_.SetSkipX(1);
    open("Skipped");
    EXPECT_EQ(fieldNames(table_), (std::vector<std::string>{"QTY"}));
}

TEST_P(ExcelTable, MaxRecsAndMaxFieldsCapTheTable) {
    // The first two members are the caps, the last two the expected size of the table.
    struct Case {
        int32_t maxRecs;
        int32_t maxFields;
        int32_t records;
        size_t fields;
    };
    // The sheet has 50 records and 4 fields. A cap of 0 means no limit, and a cap beyond the sheet
    // changes nothing: {60, 9} still gives 50 and 4. The same table is reused, so both caps are
    // set afresh in every round.
    for (const Case& c : std::vector<Case>{{10, 0, 10, 4}, {0, 2, 50, 2}, {60, 9, 50, 4}, {0, 0, 50, 4}}) {
        table_.SetMaxRecs(c.maxRecs);
        table_.SetMaxFields(c.maxFields);
        open("Numbers$");
        EXPECT_EQ(table_.RecordCount(), c.records) << c.maxRecs;
        EXPECT_EQ(table_.Fields().size(), c.fields) << c.maxFields;
        table_.Last();
        // N counts the records from 1, so its value in the last record proves that the cap keeps
        // the first ones: with a cap of 10, Last() lands on N = 10.
        EXPECT_EQ(table_.FindField("N")->AsString(), std::to_string(c.records));
        table_.Close();
    }
}

TEST_P(ExcelTable, ValuesAreCutToMaxStrLen) {
    table_.SetMaxStrLen(3);
    // Sheet names are found whatever their case. The texts in this sheet look like "row 7", so a
    // limit of three leaves "row".
    open("numbers");
    EXPECT_EQ(table_.FindField("TEXT")->AsString(), "row");
}

TEST_P(ExcelTable, MovesBookmarksAndRecNo) {
    open("Numbers");
    table_.SetRecNo(7);
    EXPECT_EQ(table_.FindField("N")->AsString(), "7");
    // Copied out of the returned value, so it stays usable after the cursor has moved on.
    const TBookmark seventh = *table_.GetBookmark();
    table_.Last();
    EXPECT_EQ(table_.RecNo(), 50);
    table_.GotoBookmark(seventh);
    // 343 is 7 cubed, so the whole record came back with the bookmark and not just its number.
    EXPECT_EQ(table_.FindField("CUBE")->AsString(), "343");
    table_.First();
    table_.Prior();
    EXPECT_TRUE(table_.Bof());
    // Record number 50 is valid here but bookmark 50 is not: in this table of 50 records it is
    // already out of range.
    EXPECT_EQ(failure([&] { table_.GotoBookmark(50); }), "Bookmark not found");
    EXPECT_EQ(failure([&] { table_.GotoBookmark(-1); }), "Bookmark not found");
}

TEST_P(ExcelTable, SubFieldsSliceWorksheetFields) {
    // With false the records are not split into separated values; the registration only lets
    // calculated fields be added. The separator and quote given here play no part in the expected
    // result.
    RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(false, ',', '"'));
    TField& field = table_.CreateField("SHORT", TFieldType::ftString, 3, TFieldKind::fkCalculated);
    field.SetName(table_.Name() + "SHORT");
    // Takes 3 characters of NAME from offset 0, so "Smith" gives "Smi". The name with an umlaut
    // gives three bytes as well, because the text holds one byte per character.
    RegisterCalcField(field, std::make_unique<TBvCalcField>("NAME", 0, 3));
    open("Values");
    // The worksheet's own fields are no longer visible once a calculated field exists, though NAME
    // can still be read as its source.
    EXPECT_EQ(fieldNames(table_), (std::vector<std::string>{"SHORT"}));
    EXPECT_EQ(records(table_), (std::vector<std::vector<std::string>>{{"M\xFCl"}, {"Smi"}}));
}

// Exposes the fetch so that the record check on an empty position can be asked.
class ProbedExcelDataSet : public TExcelDataSet {
public:
    using TExcelDataSet::GetRecord;
    using TExcelDataSet::InternalFirst;
    using TExcelDataSet::TExcelDataSet;
};

TEST_P(ExcelTable, EveryFailureHasItsText) {
    // No driver is set, and the case below relies on this connection then being a text one.
    TBvDatabase folder("Folder");
    folder.SetFileName(testing_support::TestDataFolder());
    folder.SetConnected(true);
    // Given a driver and a file but never connected, so that the open gets past the driver check
    // and fails on the closed connection.
    TBvDatabase closed("Closed");
    closed.SetDriver(TBvDbDriver::bdkExcel);
    closed.SetFileName(fixture(GetParam()));
    // Each call makes its own table and destroys it on leaving, so a failed open carries nothing
    // over to the next case.
    auto openOn = [](const char* database, const char* sheet) {
        TExcelDataSet table("Other");
        table.SetDatabaseName(database);
        table.SetTableName(sheet);
        table.Open();
    };
    struct Case {
        const char* situation;
        std::function<void()> step;
        std::string message;
    };
    // The order matters. The "edit" case opens table_ and leaves it open, and the cases after it
    // that use table_ depend on that; moved in front of it, the setter cases would throw nothing.
    const std::vector<Case> cases = {
        {"empty DatabaseName", [&] { openOn("", "Values"); }, "Database name missing"},
        {"no connection of that name", [&] { openOn("Nope", "Values"); }, "Cannot connect to database 'Nope'"},
        {"connection of the text driver", [&] { openOn("Folder", "Values"); }, "Wrong database driver."},
        {"connection not connected", [&] { openOn("Closed", "Values"); },
         "Cannot perform this operation on a closed database"},
        {"empty TableName", [&] { openOn("Workbook", "  "); }, "Missing TableName property"},
        {"no worksheet of that name", [&] { openOn("Workbook", "Chart"); }, "Table does not exists."},
        {"edit", [&] { open("Values"), table_.Edit(); }, "Cannot modify a read-only dataset"},
        {"append", [&] { table_.Append(); }, "Cannot modify a read-only dataset"},
        {"delete", [&] { table_.Delete(); }, "TExcelDataSet is a ReadOnly dataset."},
        {"DatabaseName set while open", [&] { table_.SetDatabaseName("x"); },
         "Cannot perform this operation on an open dataset"},
        {"TableName set while open", [&] { table_.SetTableName("x"); }, "Cannot perform this operation on an open dataset"},
        {"SkipX set while open", [&] { table_.SetSkipX(1); }, "Cannot perform this operation on an open dataset"},
        {"SkipY set while open", [&] { table_.SetSkipY(1); }, "Cannot perform this operation on an open dataset"},
        {"MaxFields set while open", [&] { table_.SetMaxFields(1); }, "Cannot perform this operation on an open dataset"},
        {"MaxRecs set while open", [&] { table_.SetMaxRecs(1); }, "Cannot perform this operation on an open dataset"},
        {"MaxStrLen set while open", [&] { table_.SetMaxStrLen(1); }, "Cannot perform this operation on an open dataset"},
        {"going to a bookmark out of range", [&] { table_.GotoBookmark(2); }, "Bookmark not found"},
        {"a field written", [&] { table_.FindField("NAME")->SetAsString("x"); }, "Dataset not in edit or insert mode"},
        {"record check on an empty position",
         [&] {
             ProbedExcelDataSet probe("Probe");
             probe.SetDatabaseName("Workbook");
             probe.SetTableName("Numbers");
             probe.Open();
             // Puts the cursor before the first record, so that asking for the current one with
             // the check switched on has nothing to return, although the sheet has records.
             probe.InternalFirst();
             probe.GetRecord(TGetMode::gmCurrent, true);
         },
         "No Records"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(c.step), c.message) << c.situation;
}

TEST(ExcelWorkbook, TheKindComesFromTheFilesFirstBytes) {
    testing_support::TempDir folder;
    // An xlsx workbook under an xls name: it must open by its content, as the extension would
    // choose the wrong reader.
    std::filesystem::copy_file(fixture("orders.xlsx"), folder.file("misnamed.xls"));
    testing_support::WriteFile(folder.file("fake.xls"), "CODE,NAME\r\n");
    TBvDatabase workbook("Misnamed");
    workbook.SetDriver(TBvDbDriver::bdkExcel);
    workbook.SetFileName(folder.file("misnamed.xls"));
    workbook.SetConnected(true);
    EXPECT_EQ(workbook.GetTableNames().size(), 4u);

    // A FIFO that nobody writes is refused at once, as a file that is no workbook.
    ASSERT_EQ(::mkfifo(folder.file("stalled.xlsx").c_str(), 0600), 0);
    TBvDatabase fake("Fake");
    fake.SetDriver(TBvDbDriver::bdkExcel);
    // One connection serves all three paths. That works because a failed connect leaves it
    // disconnected, and only then may the file name be changed.
    for (const std::string& path :
         {folder.file("fake.xls"), folder.file("missing.xlsx"), folder.file("stalled.xlsx")}) {
        fake.SetFileName(path);
        EXPECT_EQ(failure([&] { fake.SetConnected(true); }), "Cannot connect to database '" + path + "'");
        EXPECT_FALSE(fake.Connected());
        // Asking an unusable workbook for its tables gives an empty list and does not throw.
        EXPECT_TRUE(fake.GetTableNames().empty());
    }
}

TEST(ExcelWorkbook, SharedStringsFormulasEscapesAndThe1904System) {
    TBvDatabase connection("Shared");
    connection.SetDriver(TBvDbDriver::bdkExcel);
    connection.SetFileName(fixture("shared.xlsx"));
    connection.SetConnected(true);
    EXPECT_EQ(connection.GetTableNames(), (std::vector<std::string>{"Shared$"}));
    TExcelDataSet table("Table");
    table.SetDatabaseName("Shared");
    table.SetTableName("Shared$");
    table.Open();
    EXPECT_EQ(fieldNames(table), (std::vector<std::string>{"F1", "KEY", "VALUE", "WHEN"}));
    // In the 1904 system day 0 is 1 January 1904, so a serial of 1.75 reads as 2 January, 18:00.
    // The other cells show that a tab and outer spaces are kept and that a large number switches
    // to exponent form.
    EXPECT_EQ(records(table), (std::vector<std::vector<std::string>>{
                                  {"<null>", "ab", "-2.5", "01/01/1904"},
                                  {"tab\there", "1e+21", "True", "#REF!"},
                                  {"<null>", " \xE4 ", "0.1", "01/02/1904 18:00:00"},
                              }));
}

TEST(ExcelWorkbook, ASheetThatCannotBeReadFailsTheOpenNamingSheetAndReason) {
    TBvDatabase connection("Broken");
    connection.SetDriver(TBvDbDriver::bdkExcel);
    connection.SetFileName(fixture("broken.xlsx"));
    connection.SetConnected(true);
    TExcelDataSet table("Table");
    table.SetDatabaseName("Broken");
    table.SetTableName("Values");
    const std::string error = failure([&] { table.Open(); });
    // rfind with position 0 can only match at the start, so this checks the beginning of the
    // message and leaves the reader's further detail open.
    EXPECT_EQ(error.rfind("Cannot read sheet 'Values': The part xl/worksheets/sheet1.xml cannot be read", 0), 0u)
        << error;
    // The failed open leaves the table closed and empty, which is why another sheet can be named
    // below without a Close().
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0);
    table.SetTableName("Header");
    table.Open();
    EXPECT_EQ(fieldNames(table), (std::vector<std::string>{"A", "B"})) << "the other sheets read";
}

TEST(ExcelWorkbook, TwoConnectionsOnOneWorkbookReadAtOnce) {
    TBvDatabase first("First");
    TBvDatabase second("Second");
    for (TBvDatabase* connection : {&first, &second}) {
        connection->SetDriver(TBvDbDriver::bdkExcel);
        connection->SetFileName(fixture("orders.xlsx"));
        connection->SetConnected(true);
    }
    TExcelDataSet a("A");
    TExcelDataSet b("B");
    a.SetDatabaseName("First");
    b.SetDatabaseName("Second");
    a.SetTableName("Numbers");
    b.SetTableName("Numbers");
    a.Open();
    b.Open();
    b.Last();
    // Moving b to its last record must not move a, although both read the same file.
    EXPECT_EQ(a.FindField("N")->AsString(), "1");
    EXPECT_EQ(b.FindField("N")->AsString(), "50");
    first.SetConnected(false);
    EXPECT_FALSE(a.Active()) << "disconnecting closes the connection's tables";
    EXPECT_TRUE(b.Active());
}

}  // namespace
