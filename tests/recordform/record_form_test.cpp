// The record selection library as its clients meet it: vordlib loaded by ProgID through
// the automation layer, called by member name, its forms driven by clicks and keys.
#include "recordform/TRecordTable.h"

#include "platform/TComRef.h"
#include "platform/TVariant.h"
#include "platform/automation.h"
#include "platform/db_engine.h"
#include "platform/help.h"
#include "platform/message_service.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Drives a library object as a script would: it turns the member name into a dispatch id and then
// invokes that id. The tests thus depend on names, ids, flags and variants, and not on the
// library's C++ types.
class Client {
public:
    explicit Client(const char* progId) {
        std::string error;
        // A constructor returns nothing, so it can't use the ASSERT macros; a failed creation is
        // recorded and the test goes on.
        EXPECT_EQ(platform::CreateObject(progId, object_, error), S_OK) << error;
    }

    // Returns the raw result so that a test can also examine failures. An unknown name returns
    // before `excep` is cleared, so `excep` then still describes the call before it.
    HRESULT invoke(const char* name, const std::vector<TVariant>& args, uint16_t flags, TVariant& result) {
        DISPID id = 0;
        const HRESULT known = object_->GetIDsOfNames(name, LOCALE_ENGLISH_US, &id);
        if (FAILED(known)) return known;
        // Cleared for each invocation, so a description read afterwards belongs to this call and
        // not to an earlier failure.
        excep = {};
        return object_->Invoke(id, LOCALE_ENGLISH_US, flags, args, &result, &excep);
    }
    // For calls that must succeed. A failure is reported with the member name and its description,
    // and the result is still returned, so the test carries on.
    TVariant call(const char* name, const std::vector<TVariant>& args = {}, uint16_t flags = DISPATCH_METHOD) {
        TVariant result;
        EXPECT_EQ(invoke(name, args, flags, result), S_OK) << name << ": " << excep.Description;
        return result;
    }
    bool yes(const char* name) { return call(name).Bool(); }
    std::string get(const char* name) { return call(name, {}, DISPATCH_PROPERTYGET).String(); }
    void put(const char* name, const TVariant& value) { call(name, {value}, DISPATCH_PROPERTYPUT); }
    // The description of a call that fails with `expected`.
    std::string failure(const char* name, const std::vector<TVariant>& args = {}, uint16_t flags = DISPATCH_METHOD,
                        HRESULT expected = E_UNEXPECTED) {
        TVariant result;
        // The result is compared with one exact code, so a call that fails for a different reason
        // also fails the test.
        EXPECT_EQ(invoke(name, args, flags, result), expected) << name;
        return excep.Description;
    }
    std::pair<std::string, int16_t> value(const char* field) {
        // The library writes its error code through this reference. It starts at -1, a value
        // neither outcome uses: a field that is found gives 0 and an unknown one gives 1, so an
        // argument left unwritten would show.
        TVariant error(int16_t{-1});
        const std::string text = call("GetFieldValue", {TVariant(field), TVariant::Ref(error)}).String();
        return {text, error.I2()};
    }

    TExcepInfo excep;

private:
    TComRef<IDispatch> object_;
};

// Runs `act` on the modal form once it shows, while `member` of `client` runs.
TVariant whileShown(Client& client, const char* member, const std::function<void(QWidget&)>& act) {
    // Queued before the call, because the call does not return until the modal form closes. The
    // timer fires in the form's own event loop, when the form is the active modal widget.
    QTimer::singleShot(0, [&act] {
        QWidget* form = QApplication::activeModalWidget();
        // Leaves only this lambda, not the test, since ASSERT is a plain return.
        ASSERT_NE(form, nullptr);
        act(*form);
        // A form left open by a failed step must not hold the test.
        if (form->isVisible()) {
            ADD_FAILURE() << "the form stayed open";
            // Queued so that the form closes after this lambda has returned; that ends the modal
            // loop and lets the blocked call come back.
            QMetaObject::invokeMethod(form, "reject", Qt::QueuedConnection);
        }
    });
    return client.call(member);
}

// Looks the button up by object name, not by its caption, which depends on the language. A missing
// button ends this helper but not its caller.
void click(QWidget& form, const char* button) {
    auto* found = form.findChild<QPushButton*>(button);
    ASSERT_NE(found, nullptr) << button;
    QTest::mouseClick(found, Qt::LeftButton);
}

// Use it only on forms that hold a table view named DBGrid1, as the pointer is dereferenced at
// once.
QTableView& gridOf(QWidget& form) { return *form.findChild<QTableView*>("DBGrid1"); }

// Clicks in the first column. The event goes to the viewport, which is where item views take mouse
// input, and visualRect answers in that widget's coordinates. The row has to be scrolled into
// view.
void clickRow(QTableView& grid, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, grid.visualRect(grid.model()->index(row, 0)).center());
}

// Reads the titles in the order shown. Moving a column changes its visual place but not its
// logical index, so each place is first mapped to the model's column.
std::vector<std::string> columnTitles(QTableView& grid) {
    std::vector<std::string> titles;
    for (int visual = 0; visual < grid.horizontalHeader()->count(); ++visual)
        titles.push_back(grid.model()->headerData(grid.horizontalHeader()->logicalIndex(visual), Qt::Horizontal)
                             .toString()
                             .toStdString());
    return titles;
}

// Every test meets the library as registered in its settings.
class Registered : public ::testing::Test {
protected:
    // Runs once per suite, before the first fixture is built, because objects are created by
    // ProgID and need the registration. The suites that use this class under another name each run
    // it for themselves.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_EQ(platform::RegisterServer(VORDLIB_MODULE, error), S_OK) << error;
    }
};

// Gives each test two small text tables with their schemas and a fresh RecordForm, whose
// properties are put to known values so that no test depends on what the object holds at creation.
class Vordlib : public Registered {
protected:
    Vordlib() {
        // QTY rises from 3 to 11, so a condition such as "greater than 6" splits the records into
        // two and three.
        WriteFile(folder_.file("ITEMS.CSV"), "A-1,first,3\r\nB-2,second,5\r\nC-3,third,7\r\nD-4,fourth,9\r\nE-5,fifth,11\r\n");
        WriteFile(folder_.file("ITEMS.SCH"), "[ITEMS]\r\nFileType=VARYING\r\nSeparator=,\r\nDelimiter=\"\r\n"
                                             "Field1=CODE,CHAR,10,0,0\r\nField2=NOTE,CHAR,20,0,10\r\n"
                                             "Field3=QTY,CHAR,5,0,30\r\n");
        // The schema covers 15 characters: ten for PART from offset 0 and five for NUMBER from
        // offset 10. The tail "rest" belongs to no field and must not show up in one.
        WriteFile(folder_.file("LINES.TXT"), "ABCDEFGHIJ12345rest\r\nKLMNOPQRST67890more\r\n");
        WriteFile(folder_.file("LINES.SCH"), "[LINES]\r\nFileType=FIXED\r\nField1=PART,CHAR,10,0,0\r\n"
                                             "Field2=NUMBER,CHAR,5,0,10\r\n");
        form_.put("Language", TVariant(int32_t{1}));
        form_.put("DlgPos", TVariant("0,0"));
        form_.put("DlgSize", TVariant("0,0"));
        form_.put("DlgColumnFields", TVariant(",,,,,,,,,,,,,,,,,,,"));
        form_.put("DlgColumnWidths", TVariant("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
        form_.put("SQL", TVariant(""));
        form_.put("HelpFileName", TVariant(""));
    }
    // Closes the table while the folder still exists; the members are destroyed after this body.
    ~Vordlib() override { form_.call("Close"); }

    // The three properties say what to open and must be put before Open. The answer is Open's own,
    // so a table that can't be opened gives false rather than a failed call.
    bool openText(const char* table, const char* driver = "BVDS:TEXT") {
        form_.put("DatabaseName", TVariant(folder_.path()));
        form_.put("DriverName", TVariant(driver));
        form_.put("TableName", TVariant(table));
        return form_.yes("Open");
    }
    // The walk's answers: Next until false, then Prev until false.
    std::vector<std::string> walk(const char* field) {
        // Next steps onto the first picked record, and when it answers false the position stays on
        // the last one. Prev therefore starts with the record before it: B-2, C-3, D-4, then "|",
        // then C-3, B-2.
        std::vector<std::string> seen;
        while (form_.yes("Next")) seen.push_back(form_.value(field).first);
        seen.push_back("|");
        while (form_.yes("Prev")) seen.push_back(form_.value(field).first);
        return seen;
    }

    // Declared before the client, so it is built first and destroyed last: the table files outlive
    // the object that reads them.
    TempDir folder_;
    Client form_{"vordlib.RecordForm"};
};

// The ids are part of the interface, since a client may store an id instead of looking up the
// name. Renumbering a member would send such a client to the wrong one.
TEST_F(Vordlib, MembersHaveTheirDispatchIdsByName) {
    const std::vector<std::pair<const char*, DISPID>> cases = {
        {"Show", 1},  {"DatabaseName", 2}, {"TableName", 3},  {"Open", 4},         {"Close", 5},
        {"GetRecordCount", 6}, {"Next", 7}, {"Prev", 8},      {"GetFieldValue", 9}, {"DatabaseFriendlyName", 10},
        {"DriverName", 11}, {"SQL", 12},   {"Password", 13},  {"OpenSQL", 14},     {"PdxPassword", 15},
        {"Language", 16}, {"HelpFileName", 17}, {"DlgPos", 18}, {"DlgSize", 19},   {"DlgColumnWidths", 20},
        {"DlgColumnFields", 21}};
    TComRef<IDispatch> object;
    std::string error;
    ASSERT_EQ(platform::CreateObject("vordlib.RecordForm", object, error), S_OK);
    for (const auto& [name, id] : cases) {
        // Starts at a value outside the table, so a look-up that succeeds without writing an id is
        // caught.
        DISPID found = -1;
        EXPECT_EQ(object->GetIDsOfNames(name, LOCALE_ENGLISH_US, &found), S_OK) << name;
        EXPECT_EQ(found, id) << name;
    }
}

TEST_F(Vordlib, PropertiesKeepTheirValuesAsTheFormsContractSays) {
    form_.put("PdxPassword", TVariant("secret"));
    form_.put("Password", TVariant("other"));
    form_.put("DatabaseName", TVariant("/data"));
    // Both passwords can be put but read back as empty text, so a client can't get them out again.
    EXPECT_EQ(form_.get("PdxPassword"), "");
    EXPECT_EQ(form_.get("Password"), "");
    EXPECT_EQ(form_.get("DatabaseFriendlyName"), "/data");
    form_.put("Language", TVariant(int32_t{1}));
    // The value read is not the number that was put: 1 comes back as 0, just as the SAPVars object
    // answers 2 after 3.
    EXPECT_EQ(form_.call("Language", {}, DISPATCH_PROPERTYGET).I4(), 0);

    form_.put("DlgPos", TVariant("100,50"));
    EXPECT_EQ(form_.get("DlgPos"), "100,50");
    // A lone number sets the left edge; the top reads back as -1, which makes the form centre
    // itself vertically.
    form_.put("DlgPos", TVariant("100"));
    EXPECT_EQ(form_.get("DlgPos"), "100,-1");
    form_.put("DlgColumnFields", TVariant("\"First Name\",CODE"));
    // The text read back has no quotes. Put again as it stands, "First Name,CODE" splits at the
    // blank into three fields, so a client that saves this text must add the quotes itself.
    const std::string fields = form_.get("DlgColumnFields");
    EXPECT_EQ(fields.substr(0, 16), "First Name,CODE,");
    form_.put("DlgColumnFields", TVariant(fields));
    EXPECT_EQ(form_.get("DlgColumnFields").substr(0, 17), "First,Name,CODE,,");
    form_.put("DlgColumnWidths", TVariant("80, 120"));
    // The blank after the comma is dropped, and columns that were given no width read as 0.
    EXPECT_EQ(form_.get("DlgColumnWidths").substr(0, 9), "80,120,0,");

    // The description names the part that is no number, so the client can see which half of the
    // text was wrong.
    EXPECT_NE(form_.failure("DlgSize", {TVariant("wide,50")}, DISPATCH_PROPERTYPUT).find("wide"), std::string::npos);
    // Counting records before a table is open is an error and not a count of 0; the description
    // points to Open.
    EXPECT_NE(form_.failure("GetRecordCount").find("Open"), std::string::npos);
    EXPECT_EQ(form_.excep.Source, "vordlib.RecordForm");
}

TEST_F(Vordlib, WithNoRowPickedTheWalkIsTheCurrentRecord) {
    form_.put("HelpFileName", TVariant("labels.hlp"));
    ASSERT_TRUE(openText("ITEMS"));
    std::vector<HelpRequest> help;
    // The hook stores into a local vector, so it is taken away again once the form has closed.
    SetHelpHook([&help](const HelpRequest& request) {
        help.push_back(request);
        return true;
    });
    EXPECT_TRUE(whileShown(form_, "Show", [](QWidget& form) {
                    click(form, "Help");
                    QTableView& grid = gridOf(form);
                    // NoUpdate moves the current record without selecting it. The selection stays
                    // empty, which is the case under test: OK then has to fall back on the current
                    // record.
                    grid.selectionModel()->setCurrentIndex(grid.model()->index(1, 0), QItemSelectionModel::NoUpdate);
                    EXPECT_EQ(form.findChild<QLineEdit*>("ETable")->text(), "ITEMS");
                    click(form, "OK");
                }).Bool());
    SetHelpHook(nullptr);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].helpFile, "labels.hlp");
    EXPECT_EQ(help[0].command, HELP_CONTEXT);
    EXPECT_EQ(help[0].data, 25u);
    EXPECT_EQ(form_.call("GetRecordCount").I4(), 1);
    EXPECT_EQ(walk("NOTE"), (std::vector<std::string>{"second", "|"}));
    // Field names are matched without regard to case, so "qty" finds QTY. An unknown field gives
    // empty text and the error code 1, not a failed call.
    EXPECT_EQ(form_.value("qty"), (std::pair<std::string, int16_t>{"5", 0}));
    EXPECT_EQ(form_.value("MISSING"), (std::pair<std::string, int16_t>{"", 1}));
}

// The indicator column marks the current record, the first one when the form opens, and
// OK with nothing picked walks that record.
TEST_F(Vordlib, TheFirstRecordIsCurrentAndMarkedInTheIndicatorColumn) {
    ASSERT_TRUE(openText("ITEMS"));
    EXPECT_TRUE(whileShown(form_, "Show", [](QWidget& form) {
                    QTableView& grid = gridOf(form);
                    // The grid's vertical header serves as the indicator column, so the mark is
                    // looked for there and not in a cell.
                    QHeaderView& indicator = *grid.verticalHeader();
                    EXPECT_TRUE(indicator.isVisible());
                    EXPECT_GE(indicator.width(), 10);
                    EXPECT_EQ(grid.currentIndex().row(), 0);
                    testing_support::SaveGrab(form, "recordform", "record_form_first_current");
                    // Dark pixels of the arrow in the first row's cell, none in the second's.
                    const QImage image = indicator.grab().toImage();
                    const auto dark = [&](int row) {
                        int count = 0;
                        const int top = indicator.sectionViewportPosition(row);
                        // Scans just the height of one row across the full header width. Each
                        // pixel with a grey value under 80 adds one, so lighter lines and shading
                        // don't count.
                        for (int y = top; y < top + indicator.sectionSize(row); ++y)
                            for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 80;
                        return count;
                    };
                    // More than four dark pixels are enough, as the exact shape of the arrow may
                    // vary with the style.
                    EXPECT_GT(dark(0), 4);
                    EXPECT_EQ(dark(1), 0);
                    click(form, "OK");
                }).Bool());
    EXPECT_EQ(form_.call("GetRecordCount").I4(), 1);
    EXPECT_EQ(walk("CODE"), (std::vector<std::string>{"A-1", "|"}));
}

TEST_F(Vordlib, ThreeRowsPickedWithShiftAreWalkedInRecordOrder) {
    ASSERT_TRUE(openText("ITEMS"));
    EXPECT_TRUE(whileShown(form_, "Show", [](QWidget& form) {
                    QTableView& grid = gridOf(form);
                    clickRow(grid, 3);
                    // The range is picked upwards, from row 3 to row 1. The walk must still begin
                    // with B-2, so it follows the order of the records and not that of the clicks.
                    clickRow(grid, 1, Qt::ShiftModifier);
                    testing_support::SaveGrab(form, "recordform", "record_form_three_picked");
                    // A double click accepts the form just as OK does. Shift stays down because a
                    // plain click would shrink the selection to row 1 before the form closes.
                    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                                       grid.visualRect(grid.model()->index(1, 0)).center());
                }).Bool());
    EXPECT_EQ(form_.call("GetRecordCount").I4(), 3);
    EXPECT_EQ(walk("CODE"), (std::vector<std::string>{"B-2", "C-3", "D-4", "|", "C-3", "B-2"}));
}

TEST_F(Vordlib, CancelAnswersFalseAndTheGeometryComesBack) {
    ASSERT_TRUE(openText("ITEMS"));
    form_.put("DlgPos", TVariant("100"));
    form_.put("DlgSize", TVariant("600,300"));
    form_.put("DlgColumnFields", TVariant("QTY,CODE"));
    // CODE asks for far more than the grid can show; its width is cut to the grid's width less 35
    // pixels.
    form_.put("DlgColumnWidths", TVariant("40,2000"));
    QPoint placed;
    EXPECT_FALSE(whileShown(form_, "Show", [&](QWidget& form) {
                     placed = form.pos();
                     QTableView& grid = gridOf(form);
                     // The listed fields come first in the order given, and NOTE, which is not
                     // listed, follows them.
                     EXPECT_EQ(columnTitles(grid), (std::vector<std::string>{"QTY", "CODE", "NOTE"}));
                     EXPECT_EQ(grid.horizontalHeader()->sectionSize(grid.horizontalHeader()->logicalIndex(1)),
                               grid.width() - 35);
                     click(form, "Cancel");
                 }).Bool());
    // Top -1: the form was centred.
    EXPECT_GT(placed.y(), 0);
    // Cancel discards the choice of records but not the layout: the position put as "100" now
    // reads back as the place where the form really stood.
    EXPECT_EQ(form_.get("DlgPos"), std::to_string(placed.x()) + "," + std::to_string(placed.y()));
    EXPECT_EQ(form_.get("DlgSize"), "600,300");
    const std::string widths = form_.get("DlgColumnWidths");
    EXPECT_EQ(widths.substr(0, 3), "40,");
    // After the form has been shown, the last slot reads -1, as the table has just three columns.
    EXPECT_EQ(widths.substr(widths.size() - 3), ",-1");
    EXPECT_EQ(form_.get("DlgColumnFields").substr(0, 14), "QTY,CODE,NOTE,");
}

TEST_F(Vordlib, AFixedSchemaCutsEachLineIntoItsFields) {
    ASSERT_TRUE(openText("LINES"));
    whileShown(form_, "Show", [](QWidget& form) {
        EXPECT_EQ(columnTitles(gridOf(form)), (std::vector<std::string>{"PART", "NUMBER"}));
        testing_support::SaveGrab(form, "recordform", "record_form_fixed_schema");
        click(form, "OK");
    });
    // Needs no Next: once the form closes with OK, the fields can be read from the chosen record
    // straight away.
    EXPECT_EQ(form_.value("PART").first, "ABCDEFGHIJ");
    EXPECT_EQ(form_.value("NUMBER").first, "12345");
}

TEST_F(Vordlib, DriverNamesChooseTheKindCaseSensitively) {
    form_.put("DatabaseName", TVariant(testing_support::TestDataFolder() + "/excel/orders.xlsx"));
    form_.put("DriverName", TVariant("BVDS:EXCEL"));
    // The trailing dollar sign names a whole worksheet, as is usual when a workbook is read as
    // tables.
    form_.put("TableName", TVariant("Numbers$"));
    ASSERT_TRUE(form_.yes("Open"));
    whileShown(form_, "Show", [](QWidget& form) {
        QTableView& grid = gridOf(form);
        EXPECT_EQ(grid.model()->rowCount(), 50);
        clickRow(grid, 4);
        click(form, "OK");
    });
    // Row 4 counts from 0, so it is the fifth record, and 5 squared is 25.
    EXPECT_EQ(form_.value("SQUARE").first, "25");
    // Lower case is no server kind: an engine alias of that name, which there is none of.
    EXPECT_FALSE(openText("ITEMS", "bvds:text"));
    // These kinds make Open answer false; the call itself still succeeds, which `yes` checks.
    for (const char* unreadable : {"PARADOX", "DBASE", "STANDARD"}) EXPECT_FALSE(openText("ITEMS", unreadable));
    EXPECT_TRUE(openText("ITEMS", "ASCIIDRV"));
}

// A text table of the server and one of a text folder of the engine are queried alike.
TEST_F(Vordlib, QueriesOverATextTableRunWithTheirValuesBound) {
    for (const char* driver : {"BVDS:TEXT", "ASCIIDRV"}) {
        // Adds the driver to each failure message, as both rounds run the same checks.
        SCOPED_TRACE(driver);
        form_.put("DatabaseName", TVariant(folder_.path()));
        form_.put("DriverName", TVariant(driver));
        form_.put("TableName", TVariant("ITEMS"));
        // QTY is a CHAR field, hence the cast: compared as text, "11" sorts before "6" and E-5
        // would be lost.
        form_.put("SQL", TVariant("SELECT CODE, QTY FROM ITEMS\r\nWHERE CAST(QTY AS INTEGER) > ?"));
        // The values travel in one array and fill the question marks in order. With 6 bound, the
        // quantities 7, 9 and 11 remain.
        ASSERT_TRUE(form_.call("OpenSQL", {TVariant::Array({TVariant(int32_t{6})})}).Bool());
        whileShown(form_, "Show", [](QWidget& form) {
            QTableView& grid = gridOf(form);
            EXPECT_EQ(grid.model()->rowCount(), 3);
            // Picks all three rows, so that the walk below covers the whole result and not just
            // the current record.
            QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
            click(form, "OK");
        });
        EXPECT_EQ(walk("CODE"), (std::vector<std::string>{"C-3", "D-4", "E-5", "|", "D-4", "C-3"}));
        form_.put("SQL", TVariant("DELETE FROM ITEMS"));
        // A statement that changes data is refused with false. The second driver then reads the
        // same file and still expects three rows, so nothing may have been deleted.
        EXPECT_FALSE(form_.yes("OpenSQL"));
    }
}

TEST_F(Vordlib, CallsFromAnotherThreadAreRefused) {
    HRESULT result = S_OK;
    std::thread other([&] {
        // The object is created on the new thread without an error; it is the call that gets
        // refused. `invoke` is used because `call` would report the refusal as a failure.
        Client sap("vordlib.SAPVars");
        TVariant answer;
        result = sap.invoke("Init", {}, DISPATCH_METHOD, answer);
    });
    // The result is read after the join, so the two threads never touch it at the same time.
    other.join();
    EXPECT_EQ(result, RPC_E_WRONG_THREAD);
}

TEST(FieldValues, DatesAndTimesReadAsTheClientsExpectAndBlanksAsEmpty) {
    // Single digits show the padding, and a day that differs from the month shows the order: 7
    // March reads 03/07, month first.
    const QDateTime stamp(QDate(2001, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(FormatFieldValue(stamp, TValueKind::DateTime), "03/07/2001 14:05:09");
    EXPECT_EQ(FormatFieldValue(stamp.date(), TValueKind::Date), "03/07/2001");
    EXPECT_EQ(FormatFieldValue(stamp.time(), TValueKind::Time), "14:05:09");
    EXPECT_EQ(FormatFieldValue(QVariant(), TValueKind::DateTime), "");
    // A null date still carries its type, unlike the empty QVariant above; both have to read as
    // empty text.
    EXPECT_EQ(FormatFieldValue(QVariant(QMetaType(QMetaType::QDate)), TValueKind::Date), "");
}

class PostgreSql : public Vordlib {
protected:
    // Members are built before this body runs, so the ODBC settings are in place when the engine
    // starts. On the way out the body of the destructor runs first, and the engine stops before
    // those settings are taken back.
    PostgreSql() { DbiInit(); }
    ~PostgreSql() override { DbiExit(); }

private:
    testing_support::ScopedOdbcFiles odbcFiles_{
        testing_support::ReadFile(std::string(PG_TEST_SERVER_DIR) + "/odbcinst.ini"),
        testing_support::ReadFile(std::string(PG_TEST_SERVER_DIR) + "/odbc.ini")};
};

TEST_F(PostgreSql, AnAliasTableShowsAndItsTimestampsReadAsDates) {
    // Without a configured server the test counts as skipped, not as failed.
    if (!std::filesystem::exists(std::string(PG_TEST_SERVER_DIR) + "/odbc.ini")) GTEST_SKIP() << "no test server";
    form_.put("DatabaseName", TVariant("vord_trust"));
    form_.put("DriverName", TVariant("PostgreSQL Unicode"));
    form_.put("TableName", TVariant("items"));
    ASSERT_TRUE(form_.yes("Open"));
    whileShown(form_, "Show", [](QWidget& form) {
        QTableView& grid = gridOf(form);
        clickRow(grid, 0);
        // Ctrl adds the second row to the first instead of replacing it, so two records are
        // walked.
        clickRow(grid, 1, Qt::ControlModifier);
        click(form, "OK");
    });
    // The empty text is the second record's blank timestamp, not the end of the walk; the end is
    // marked by "|".
    EXPECT_EQ(walk("STAMP"), (std::vector<std::string>{"03/02/2001 10:00:00", "", "|", "03/02/2001 10:00:00"}));
}

// ---------------------------------------------------------------- SAP variables

using SAPVars = Registered;

TEST_F(SAPVars, NamesAreFoundExactlyAndTheFirstPairWins) {
    Client sap("vordlib.SAPVars");
    sap.call("Init");
    sap.call("AddVar", {TVariant("A"), TVariant("X")});
    // A second pair for a name already present does not replace the first, so A still gives X.
    // Names are case-sensitive here, unlike the field names of the record form.
    sap.call("AddVar", {TVariant("A"), TVariant("Y")});
    EXPECT_EQ(sap.call("GetSAPName", {TVariant("A")}).String(), "X");
    EXPECT_EQ(sap.call("GetSAPName", {TVariant("a")}).String(), "");
    sap.put("Language", TVariant(int32_t{3}));
    EXPECT_EQ(sap.call("Language", {}, DISPATCH_PROPERTYGET).I4(), 2);
    sap.put("Language", TVariant(int32_t{1}));
    // Another object shares the pairs.
    Client other("vordlib.SAPVars");
    EXPECT_EQ(other.call("GetSAPName", {TVariant("A")}).String(), "X");
    // The pairs belong to the library and not to one object, so closing through one client empties
    // them for the other too.
    sap.call("Close");
    EXPECT_EQ(other.call("GetSAPName", {TVariant("A")}).String(), "");
}

TEST_F(SAPVars, AnEmptySAPNameKeepsTheFormOpenWithItsMessage) {
    Client sap("vordlib.SAPVars");
    sap.call("Init");
    sap.call("AddVar", {TVariant("Code"), TVariant("MATNR")});
    sap.call("AddVar", {TVariant("Batch"), TVariant("CHARG")});
    std::vector<std::string> messages;
    // Answers the message box at once; without it the box would wait for a user inside the click
    // on OK. It writes to the local list and is removed below.
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned) {
        messages.push_back(text);
        return platform::IDOK;
    });
    EXPECT_TRUE(whileShown(sap, "Show", [&](QWidget& form) {
                    auto* grid = form.findChild<QTableWidget*>("VarGrid");
                    // The first column holds the program's own names and is fixed; just the SAP
                    // names beside them can be edited.
                    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
                    // Sets the cell directly, without an editor, to reach the state in which OK
                    // has to refuse.
                    grid->item(1, 1)->setText("");
                    click(form, "OK");
                    EXPECT_TRUE(form.isVisible());
                    EXPECT_EQ(messages, (std::vector<std::string>{"You must define all SAP variable names!"}));
                    grid->editItem(grid->item(1, 1));
                    // An open cell editor is a child of the viewport, so this finds the line edit
                    // that editItem has just made.
                    auto* editor = grid->viewport()->findChild<QLineEdit*>();
                    ASSERT_NE(editor, nullptr);
                    QTest::keyClicks(editor, "LOTNR");
                    QTest::keyClick(editor, Qt::Key_Return);
                    // The grid takes the edit when the Return has been handled.
                    QApplication::processEvents();
                    testing_support::SaveGrab(form, "recordform", "sap_form");
                    click(form, "OK");
                }).Bool());
    platform::SetMessageAnswerer(nullptr);
    // The edited name is stored when the form is accepted, so Batch no longer gives CHARG.
    EXPECT_EQ(sap.call("GetSAPName", {TVariant("Batch")}).String(), "LOTNR");
    sap.call("Close");
}

// ---------------------------------------------------------------- shortcuts

using Utilities = Registered;

TEST_F(Utilities, AShortcutIsADesktopEntryAndAMissingFolderIsAnError) {
    TempDir folder;
    Client utilities("vordlib.Utilities");
    // The .lnk ending becomes .desktop. The argument text is split at blanks outside quotes and
    // each part is quoted again, so "my job.job" stays one argument. Neither of the two numbers
    // appears in the entry.
    utilities.call("CreateShortCut", {TVariant(folder.file("Label Designer.lnk")), TVariant("/opt/label/quorra3"),
                                      TVariant("-p \"my job.job\""), TVariant("/opt/label"), TVariant(int32_t{1}),
                                      TVariant("/opt/label/quorra3.png"), TVariant(int32_t{0})});
    EXPECT_EQ(ReadFile(folder.file("Label Designer.desktop")),
              "[Desktop Entry]\nType=Application\nName=Label Designer\n"
              "Exec=\"/opt/label/quorra3\" \"-p\" \"my job.job\"\nPath=/opt/label\nIcon=/opt/label/quorra3.png\n");
    const std::string missing = folder.file("none/x.lnk");
    const std::string error = utilities.failure(
        "CreateShortCut", {TVariant(missing), TVariant("a"), TVariant(""), TVariant(""), TVariant(int32_t{1}),
                           TVariant(""), TVariant(int32_t{0})});
    // The message names the path with its new ending, that is, the file that could not be written.
    EXPECT_NE(error.find(folder.file("none/x.desktop")), std::string::npos) << error;
    // The folder is not created on the way, so a mistyped path leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(folder.file("none")));
}

// Clients send their texts in Windows-1252; the file's name and entry are UTF-8.
TEST_F(Utilities, AShortcutsWindows1252TextsBecomeUtf8) {
    TempDir folder;
    Client utilities("vordlib.Utilities");
    // The byte FC is u with diaeresis in Windows-1252 and becomes C3 BC in UTF-8; DF, the sharp s,
    // becomes C3 9F. The literal is split before "e.job" because a hex escape runs on over hex
    // digits and would swallow the e.
    utilities.call("CreateShortCut", {TVariant(folder.file("M\xFCller.lnk")), TVariant("/opt/M\xFCller/quorra3"),
                                      TVariant("-p \"Gr\xFC\xDF"
                                               "e.job\""),
                                      TVariant("/opt/M\xFCller"), TVariant(int32_t{1}),
                                      TVariant("/opt/M\xFCller/icon.png"), TVariant(int32_t{0})});
    EXPECT_EQ(ReadFile(folder.file("M\xC3\xBCller.desktop")),
              "[Desktop Entry]\nType=Application\nName=M\xC3\xBCller\n"
              "Exec=\"/opt/M\xC3\xBCller/quorra3\" \"-p\" \"Gr\xC3\xBC\xC3\x9F"
              "e.job\"\n"
              "Path=/opt/M\xC3\xBCller\nIcon=/opt/M\xC3\xBCller/icon.png\n");
    // The name must be converted too, with no second file left under the unconverted bytes.
    EXPECT_FALSE(std::filesystem::exists(folder.file("M\xFCller.desktop")));
}

}  // namespace
