// The data source server's contract, as the designer meets it: BVDS loaded by ProgID
// through the automation layer and called by member name.
#include "platform/TComRef.h"
#include "platform/TVariant.h"
#include "platform/automation.h"

#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing::MatchesRegex;
using testing_support::TempDir;
using testing_support::WriteFile;

// An object called by member name, as a late-bound client calls it.
class Client {
public:
    explicit Client(IDispatch* object) : object_(object) {}
    // Unwraps the object a call answered in a variant, which is how the data source from
    // GetDataSet becomes a Client of its own.
    explicit Client(const TVariant& object) : object_(object.Object()) {}

    IDispatch* object() const { return object_.Get(); }

    // Runs a member that must succeed and returns what it answered. A failed HRESULT is recorded
    // by EXPECT_EQ, so the test is marked failed but runs on with whatever result holds. The flags
    // choose between method, property read and property write, since all three go through the same
    // Invoke.
    TVariant call(const char* name, const std::vector<TVariant>& args = {}, uint16_t flags = DISPATCH_METHOD) {
        TVariant result;
        const HRESULT status = invoke(name, args, flags, result);
        EXPECT_EQ(status, S_OK) << name << ": " << excep.Description;
        return result;
    }
    TVariant get(const char* name) { return call(name, {}, DISPATCH_PROPERTYGET); }
    void put(const char* name, const TVariant& value) { call(name, {value}, DISPATCH_PROPERTYPUT); }
    // The member's status code travels as its 32-bit return value, apart from the HRESULT: Open on
    // a table it cannot open answers 5 while the call itself is S_OK. 16-bit answers such as EOF
    // are read with call(...).I2() instead.
    int32_t status(const char* name, const std::vector<TVariant>& args = {}) { return call(name, args).I4(); }

    // The description of a call that must fail with E_UNEXPECTED.
    std::string failure(const char* name, const std::vector<TVariant>& args = {}, uint16_t flags = DISPATCH_METHOD) {
        TVariant result;
        EXPECT_EQ(invoke(name, args, flags, result), E_UNEXPECTED) << name;
        // The source is compared with the data source's ProgID, so this helper suits data source
        // objects and not the catalogue, which is created under another ProgID.
        EXPECT_EQ(excep.Source, "VORDLabel.BvDataSource") << name;
        return excep.Description;
    }

    // A field's value and its error code.
    std::pair<std::string, int16_t> value(const char* field) {
        // Starts at -1, which no expected code equals, so a member that leaves the argument alone
        // is noticed. It goes by reference and must come back as a 16-bit integer, which is
        // checked before I2() reads it.
        TVariant error(static_cast<int16_t>(-1));
        const TVariant text = call("GetFieldValue", {TVariant(field), TVariant::Ref(error)});
        EXPECT_EQ(error.Type(), VT_I2);
        return {text.String(), error.I2()};
    }

    // Details of the latest call that reached Invoke. The next such call resets them, so a text
    // needed later has to be copied out first, as failure() does by returning a string.
    TExcepInfo excep;

private:
    // Late binding in two steps: the name is turned into an id, then the id is invoked with the
    // arguments. A failure of either step comes back as the HRESULT, and the caller decides
    // whether it was expected.
    HRESULT invoke(const char* name, const std::vector<TVariant>& args, uint16_t flags, TVariant& result) {
        DISPID id = 0;
        const HRESULT known = object_->GetIDsOfNames(name, LOCALE_ENGLISH_US, &id);
        if (FAILED(known)) return known;
        // Cleared first so that the description of an earlier failure cannot pass for one of this
        // call.
        excep = {};
        return object_->Invoke(id, LOCALE_ENGLISH_US, flags, args, &result, &excep);
    }

    TComRef<IDispatch> object_;
};

// The cast picks the TVariant constructor and with it the integer width. Widths differ by member:
// separators and the ReadWrite switch go as i2, while offsets, lengths and bookmark handles go as
// i4.
TVariant i2(int value) { return TVariant(static_cast<int16_t>(value)); }
TVariant i4(int value) { return TVariant(static_cast<int32_t>(value)); }

// Gives each test a temporary folder holding orders.csv and a catalogue object to ask for data
// sources. googletest builds a new fixture per test, so a test may rewrite the file or set up a
// table without affecting the next; only the registration is shared by the suite.
class Bvds : public ::testing::Test {
protected:
    // Runs once before the suite's first test. Registration has to precede CreateObject, which
    // finds the objects by ProgID.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_EQ(platform::RegisterServer(BVDS_MODULE, error), S_OK) << error;
    }

    Bvds() {
        std::string error;
        TComRef<IDispatch> object;
        // EXPECT and not ASSERT, because a googletest ASSERT leaves the function with a return
        // statement that a constructor cannot hold.
        EXPECT_EQ(platform::CreateObject("VORDLabel.BvDatabase", object, error), S_OK) << error;
        catalogue_ = std::make_unique<Client>(object.Get());
        // The sample covers three cases: a letter stored as the single Windows-1252 byte FC,
        // leading zeros that a numeric reading would lose, and a quoted value with the separator
        // inside it.
        WriteFile(folder_.file("orders.csv"), "007,M\xFCller,12\r\n008,Smith,3\r\n010,\"Lee, Ann\",40\r\n");
    }

    // A data source for the driver, as the designer sets up a delimited text table.
    Client source(const char* driver = "TEXT") { return Client(catalogue_->call("GetDataSet", {TVariant(driver)})); }

    // Names, split and renames are set while the table is closed, then come ConnectDB and Open.
    // The cursor is left on the first record, so tests can read or step without calling First.
    Client openOrders() {
        Client data = source();
        data.put("DatabaseName", TVariant(folder_.path()));
        data.put("TableName", TVariant("orders.csv"));
        data.call("ClearBvCalc", {i2(1)});
        // The leading 1 asks for records split at a separator, and the separator and quote follow
        // as character codes. With 0 the line stays whole, and sub-fields are cut from it by
        // offset and length.
        data.call("AddBvCalcDataSet", {i2(1), i2(','), i2('"')});
        // Index 1 is the first split field, because the hidden LINE stands before it.
        data.call("RenameField", {i4(1), TVariant("CODE")});
        data.call("RenameField", {i4(2), TVariant("NAME")});
        data.call("RenameField", {i4(3), TVariant("QTY")});
        EXPECT_EQ(data.status("ConnectDB"), 0);
        EXPECT_EQ(data.status("Open"), 0);
        return data;
    }

    // Declared before catalogue_ so that it is destroyed after it: members go in reverse order,
    // and the catalogue is let go before the folder.
    TempDir folder_;
    std::unique_ptr<Client> catalogue_;
};

// Ids are part of an automation interface: a client may keep an id and skip the lookup by name, so
// renumbering a member breaks it. A new member needs its own row here, as the test checks just the
// names it lists.
TEST_F(Bvds, EveryMemberHasItsDispatchIdByName) {
    struct Case {
        const char* name;
        DISPID id;
    };
    const std::vector<Case> catalogue = {{"Init", 1},
                                         {"GetDataSet", 2},
                                         {"GetDrivers", 3},
                                         {"GetDriverType", 4},
                                         {"GetFileTypeName", 5},
                                         {"GetFileTypeFilter", 6},
                                         {"IsText", 7},
                                         {"GetFileTypeFilterCount", 8},
                                         {"GetFileTypeNameEx", 9},
                                         {"GetFileTypeFilterEx", 10}};
    const std::vector<Case> dataSource = {
        {"DatabaseType", 1},   {"DatabaseName", 2},    {"Init", 3},          {"TableName", 4},
        {"Open", 5},           {"OpenSQL", 6},         {"Close", 7},         {"GetTables", 8},
        {"GetFields", 9},      {"GetFieldData", 10},   {"First", 11},        {"Next", 12},
        {"Prior", 13},         {"Last", 14},           {"GetFieldValue", 15}, {"ConnectDB", 16},
        {"DisconnectDB", 17},  {"EOF", 18},            {"BOF", 19},          {"ClearBvCalc", 20},
        {"GetBookmark", 21},   {"AddBvCalcDataSet", 22}, {"AddBvCalcField", 23}, {"GotoBookmark", 24},
        {"FreeBookmark", 25},  {"RenameField", 26},    {"ReadWrite", 27},    {"Password", 28},
        {"SetFieldValue", 29}, {"Edit", 30},           {"Post", 31},         {"Append", 32},
        {"Delete", 33},        {"Cancel", 34}};
    Client data = source();
    for (const auto& [object, cases] : {std::pair{catalogue_->object(), catalogue}, std::pair{data.object(), dataSource}})
        for (const Case& c : cases) {
            // -1 is DISPID_UNKNOWN and stands in no row, so a lookup that reports success without
            // writing an id fails the comparison.
            DISPID id = -1;
            EXPECT_EQ(object->GetIDsOfNames(c.name, LOCALE_ENGLISH_US, &id), S_OK) << c.name;
            EXPECT_EQ(id, c.id) << c.name;
        }
}

TEST_F(Bvds, TheCatalogueAnswersItsDriversAndFilters) {
    struct Case {
        const char* member;
        std::vector<TVariant> args;
        TVariant answer;
    };
    // Besides the plain answers, the rows fix the fallbacks. Driver names ignore case, an unknown
    // driver counts as text, and a filter index past the end gives the first filter: index 7 of
    // TEXT answers *.txt, and index 1 of EXCEL, which has one filter, answers its name at index 0.
    const std::vector<Case> cases = {
        {"Init", {}, i4(0)},
        {"GetDrivers", {}, TVariant("TEXT\r\nEXCEL\r\n")},
        {"GetDriverType", {TVariant("excel")}, i4(0)},
        {"GetDriverType", {TVariant("TEXT")}, i4(1)},
        {"IsText", {TVariant("excel")}, i2(0)},
        {"IsText", {TVariant("TEXT")}, i2(1)},
        {"IsText", {TVariant("NO SUCH DRIVER")}, i2(1)},
        {"GetFileTypeFilter", {TVariant("TEXT")}, TVariant("*.txt")},
        {"GetFileTypeFilter", {TVariant("EXCEL")}, TVariant("*.xls")},
        {"GetFileTypeName", {TVariant("TEXT")}, TVariant("TEXT (*.txt)")},
        {"GetFileTypeFilterCount", {TVariant("TEXT")}, i4(2)},
        {"GetFileTypeFilterCount", {TVariant("Excel")}, i4(1)},
        {"GetFileTypeNameEx", {TVariant("TEXT"), i4(1)}, TVariant("CSV (Comma Delimited) (*.csv)")},
        {"GetFileTypeNameEx", {TVariant("TEXT"), i4(0)}, TVariant("TEXT (*.txt)")},
        {"GetFileTypeNameEx", {TVariant("EXCEL"), i4(1)}, TVariant("EXCEL (*.xls)")},
        {"GetFileTypeFilterEx", {TVariant("TEXT"), i4(0)}, TVariant("*.txt")},
        {"GetFileTypeFilterEx", {TVariant("TEXT"), i4(1)}, TVariant("*.csv")},
        {"GetFileTypeFilterEx", {TVariant("TEXT"), i4(7)}, TVariant("*.txt")},
        {"GetFileTypeFilterEx", {TVariant("EXCEL"), i4(0)}, TVariant("*.xls")},
    };
    for (const Case& c : cases) {
        const TVariant answer = catalogue_->call(c.member, c.args);
        EXPECT_TRUE(answer == c.answer) << c.member << " answered type " << answer.Type() << " " << answer.String();
    }
    // DatabaseType numbers the drivers the other way round from GetDriverType: EXCEL is 1 here and
    // 0 there, TEXT is 0 here and 1 there. The two numbers must not be exchanged.
    EXPECT_EQ(source("EXCEL").get("DatabaseType").I4(), 1);
    EXPECT_EQ(source("text").get("DatabaseType").I4(), 0);
}

// The codes seen here are 0 for success, 1 for no active data set, 2 for an unknown field, 3 for a
// step past the end and 4 for a step before the start.
TEST_F(Bvds, AWalkOfThreeRecordsAnswersItsStatusCodes) {
    Client data = openOrders();
    EXPECT_EQ(data.call("GetTables").String(), "orders\r\n");
    EXPECT_EQ(data.call("GetFields").String(), "CODE\r\nNAME\r\nQTY\r\n");
    EXPECT_EQ(data.status("First"), 0);
    EXPECT_EQ(data.call("BOF").I2(), 1);
    EXPECT_EQ(data.status("Prior"), 4) << "Prior on the first record";
    EXPECT_EQ(data.value("CODE"), (std::pair<std::string, int16_t>{"007", 0}));
    EXPECT_EQ(data.status("Next"), 0);
    EXPECT_EQ(data.status("Next"), 0);
    EXPECT_EQ(data.value("NAME"), (std::pair<std::string, int16_t>{"Lee, Ann", 0}));
    // Two steps from the first record reach the third and last, where EOF is still 0. Only the
    // further Next, which answers 3, turns EOF to 1, so a loop must test after stepping.
    EXPECT_EQ(data.call("EOF").I2(), 0);
    EXPECT_EQ(data.status("Next"), 3);
    EXPECT_EQ(data.call("EOF").I2(), 1);
    EXPECT_EQ(data.status("Last"), 0);
    EXPECT_EQ(data.value("NOSUCHFIELD"), (std::pair<std::string, int16_t>{"", 2}));
    EXPECT_EQ(data.value("line"), (std::pair<std::string, int16_t>{"010,\"Lee, Ann\",40", 0}))
        << "hidden, still readable by name";

    // Both start at 9, a value neither answer uses, so the expected results prove that the member
    // wrote to them. The second call, for an unknown field, must then overwrite 1 and 4095 with
    // zeros.
    TVariant type(static_cast<int16_t>(9));
    TVariant length(static_cast<int16_t>(9));
    data.call("GetFieldData", {TVariant("qty"), TVariant::Ref(type), TVariant::Ref(length)});
    EXPECT_EQ(type.I2(), 1) << "ftString";
    EXPECT_EQ(length.I2(), 4095);
    data.call("GetFieldData", {TVariant("NONE"), TVariant::Ref(type), TVariant::Ref(length)});
    EXPECT_EQ(type.I2(), 0);
    EXPECT_EQ(length.I2(), 0);

    data.call("Close");
    EXPECT_EQ(data.value("CODE"), (std::pair<std::string, int16_t>{"", 1})) << "no active data set";
    EXPECT_EQ(data.status("First"), 1);
    EXPECT_EQ(data.call("EOF").I2(), 1);
    // Listing the fields works on a closed table because the table is opened for it. The EOF check
    // after it makes sure that this does not leave the table open.
    EXPECT_EQ(data.call("GetFields").String(), "CODE\r\nNAME\r\nQTY\r\n") << "opened for the listing";
    EXPECT_EQ(data.call("EOF").I2(), 1) << "and closed again";
}

// A value that Windows-1252 cannot hold answers status 6 and comes whole in UTF-8, so that
// the designer names it; a value it holds answers 0 in Windows-1252 as ever.
TEST_F(Bvds, AValueWindows1252CannotHoldAnswersSixInUtf8) {
    // Replaces the fixture's file before it is opened, this time with UTF-8 text. The second name
    // is stored with the two bytes C3 BC and must come back as the one byte FC, with status 0.
    WriteFile(folder_.file("orders.csv"), "007,\xE6\x9D\xB1\xE4\xBA\xAC,12\r\n008,M\xC3\xBCller,3\r\n");
    Client data = openOrders();
    EXPECT_EQ(data.status("First"), 0);
    EXPECT_EQ(data.value("NAME"), (std::pair<std::string, int16_t>{"\xE6\x9D\xB1\xE4\xBA\xAC", 6}));
    EXPECT_EQ(data.value("CODE"), (std::pair<std::string, int16_t>{"007", 0}));
    EXPECT_EQ(data.status("Next"), 0);
    EXPECT_EQ(data.value("NAME"), (std::pair<std::string, int16_t>{"M\xFCller", 0}));
}

TEST_F(Bvds, AnEmptyTableAndAFailedOpenAnswerTheirCodes) {
    WriteFile(folder_.file("empty.txt"), "");
    Client data = source();
    data.put("DatabaseName", TVariant(folder_.path()));
    // The name has no extension, yet it finds empty.txt.
    data.put("TableName", TVariant("empty"));
    EXPECT_EQ(data.status("Open"), 5) << "not connected";
    data.status("ConnectDB");
    EXPECT_EQ(data.status("Open"), 0);
    // On a table without records First answers 0 but Last answers 3, so a status of 0 from First
    // does not prove that there is a record. The bookmark handle is 0 for the same reason: there
    // is nothing to mark.
    EXPECT_EQ(data.status("First"), 0);
    EXPECT_EQ(data.status("Last"), 3);
    EXPECT_EQ(data.call("GetBookmark").I4(), 0);
    data.call("Close");
    data.put("TableName", TVariant("missing"));
    EXPECT_EQ(data.status("Open"), 5);

    // ConnectDB reports 0 although the folder does not exist, so a caller learns of it at Open,
    // which answers 5, or from an empty table list.
    Client nowhere = source();
    nowhere.put("DatabaseName", TVariant(folder_.file("no such folder")));
    EXPECT_EQ(nowhere.status("ConnectDB"), 0) << "a missing folder stays disconnected without an error";
    nowhere.put("TableName", TVariant("orders.csv"));
    EXPECT_EQ(nowhere.status("Open"), 5);
    EXPECT_EQ(nowhere.call("GetTables").String(), "");
}

// Creates the data source directly by ProgID instead of through GetDataSet, and does not call
// Init. Without a table the members must not fail as calls: a property write is dropped, status
// codes are 1, texts are empty and EOF is 1.
TEST_F(Bvds, MembersBeforeInitAnswerNoTable) {
    TComRef<IDispatch> object;
    std::string error;
    ASSERT_EQ(platform::CreateObject("VORDLabel.BvDataSource", object, error), S_OK) << error;
    Client data(object.Get());
    data.put("DatabaseName", TVariant("/tmp"));
    EXPECT_EQ(data.get("DatabaseName").String(), "");
    EXPECT_EQ(data.status("Open"), 1);
    EXPECT_EQ(data.status("OpenSQL", {TVariant("SELECT 1")}), 1);
    EXPECT_EQ(data.status("ConnectDB"), 1);
    EXPECT_EQ(data.call("GetTables").String(), "");
    EXPECT_EQ(data.call("GetFields").String(), "");
    EXPECT_EQ(data.call("EOF").I2(), 1);
    EXPECT_EQ(data.value("X").second, 1);
    EXPECT_EQ(data.get("Password").String(), "");
}

// Each data source keeps its own cursor on the shared file. Moving the second to the last record
// leaves the first on 007, and closing the first leaves the second readable.
TEST_F(Bvds, TwoDataSourcesOpenOneFileAtOnce) {
    Client first = openOrders();
    Client second = openOrders();
    second.status("Last");
    EXPECT_EQ(first.value("CODE").first, "007");
    EXPECT_EQ(second.value("CODE").first, "010");
    first.call("Close");
    EXPECT_EQ(second.value("CODE").first, "010");
}

TEST_F(Bvds, SqlWithABoundValueIsWalkedAndClosedWithItsTable) {
    Client data = openOrders();
    data.call("Close");
    // The table is named by its file, in double quotes because of the dot. The second argument is
    // an array with one value for each question mark, so 008 is compared as text and keeps its
    // zeros.
    EXPECT_EQ(data.status("OpenSQL", {TVariant("SELECT NAME, QTY FROM \"orders.csv\" WHERE CODE = ?"),
                                      TVariant::Array({TVariant("008")})}),
              0);
    EXPECT_EQ(data.call("GetFields").String(), "NAME\r\nQTY\r\n");
    EXPECT_EQ(data.status("First"), 0);
    EXPECT_EQ(data.value("NAME"), (std::pair<std::string, int16_t>{"Smith", 0}));
    EXPECT_EQ(data.status("Next"), 3);

    // Opened while the previous query is still open, which it replaces. The quantities are 12, 3
    // and 40, and two of them exceed 5; the cast is needed because the fields of a text table are
    // strings.
    EXPECT_EQ(data.status("OpenSQL", {TVariant("SELECT COUNT(*) AS N FROM \"orders.csv\" WHERE CAST(QTY AS INTEGER) > 5")}),
              0)
        << "one argument: the statement alone";
    EXPECT_EQ(data.value("N").first, "2");
    TVariant type(static_cast<int16_t>(0));
    TVariant length(static_cast<int16_t>(0));
    data.call("GetFieldData", {TVariant("N"), TVariant::Ref(type), TVariant::Ref(length)});
    EXPECT_EQ(type.I2(), 3) << "ftInteger, as the engine gives it";

    data.call("Close");
    EXPECT_EQ(data.call("EOF").I2(), 1) << "query and table closed";
    EXPECT_EQ(data.value("N").second, 1);
}

// Three statements must be refused with status 5: one that attaches a database, one that deletes
// records, and one whose question mark has no bound value. The checks on the disk then show that
// neither a new file nor a change was left behind.
TEST_F(Bvds, SqlThatWouldAttachOrChangeAnswersFiveAndWritesNothing) {
    Client data = openOrders();
    // A relative name in ATTACH would resolve against the working directory, so that is where the
    // file would appear. It is removed first, lest one left by an earlier run fail the test.
    const std::filesystem::path attached = std::filesystem::current_path() / "x.db";
    std::filesystem::remove(attached);
    for (const char* sql : {"ATTACH DATABASE 'x.db' AS x", "DELETE FROM \"orders.csv\"",
                            "SELECT 1 FROM \"orders.csv\" WHERE CODE = ?"})
        EXPECT_EQ(data.status("OpenSQL", {TVariant(sql)}), 5) << sql;
    EXPECT_FALSE(std::filesystem::exists(attached));
    EXPECT_EQ(testing_support::ReadFile(folder_.file("orders.csv")),
              "007,M\xFCller,12\r\n008,Smith,3\r\n010,\"Lee, Ann\",40\r\n");
}

// A handle is valid from GetBookmark until FreeBookmark, and using or freeing it afterwards is an
// automation error rather than a status code. Handles that mark a record are not 0, the answer for
// an empty table.
TEST_F(Bvds, BookmarkHandlesAreTheSourcesOwnKeys) {
    Client data = openOrders();
    data.status("Next");
    const int32_t second = data.call("GetBookmark").I4();
    EXPECT_NE(second, 0);
    data.status("Last");
    data.call("GotoBookmark", {i4(second)});
    EXPECT_EQ(data.value("CODE").first, "008");
    data.call("FreeBookmark", {i4(second)});
    EXPECT_EQ(data.failure("GotoBookmark", {i4(second)}), "Bookmark not found") << "freed";
    EXPECT_EQ(data.failure("FreeBookmark", {i4(second)}), "Bookmark not found");
    EXPECT_EQ(data.failure("GotoBookmark", {i4(12345)}), "Bookmark not found") << "never given out";
}

// The steps depend on state: the first refusals need the open table and connection that openOrders
// leaves, and Close comes before the sub-field cases. The split record registered by openOrders
// survives Close, which is why a second one is refused.
TEST_F(Bvds, FailuresAreAutomationErrorsWithTheirText) {
    Client data = openOrders();
    EXPECT_EQ(data.failure("ClearBvCalc", {i2(1)}), "Cannot perform this operation on an open dataset");
    EXPECT_EQ(data.failure("TableName", {TVariant("x")}, DISPATCH_PROPERTYPUT),
              "Cannot perform this operation on an open dataset");
    EXPECT_EQ(data.failure("DatabaseName", {TVariant("x")}, DISPATCH_PROPERTYPUT),
              "Cannot perform this operation on an open database");
    EXPECT_EQ(data.failure("ReadWrite", {i2(1)}, DISPATCH_PROPERTYPUT),
              "Cannot set read/write property while cursor is open.");
    EXPECT_EQ(data.failure("Edit"), "Cannot modify a read-only dataset");
    EXPECT_EQ(data.failure("Delete"), "TTextDataSet is a ReadOnly dataset.");
    data.call("Close");
    EXPECT_EQ(data.failure("AddBvCalcDataSet", {i2(0), i2(','), i2(0)}), "Dataset tag already set");
    // The message holds the table's generated name with a number that varies, hence the pattern.
    // The name is refused for its blank.
    EXPECT_THAT(data.failure("AddBvCalcField", {TVariant("BAD NAME"), TVariant(""), i4(0), i4(1)}),
                MatchesRegex("'AutoTextDataSet[0-9]+BAD NAME' is not a valid component name"));
    // 4090 + 10 = 4100, which is more than the 4095 characters a line may have.
    EXPECT_THAT(data.failure("AddBvCalcField", {TVariant("S"), TVariant(""), i4(4090), i4(10)}),
                MatchesRegex("Sub-field 'S' at offset 4090 with length 10 does not fit in 4095 characters"));
}

TEST_F(Bvds, SubFieldsAndEditsReachTheFile) {
    // Each line has 14 characters: four for the code and ten for the name, padded with blanks. The
    // two sub-fields below, at 0 with length 4 and at 4 with length 10, cover it exactly.
    WriteFile(folder_.file("fixed.txt"), "0007Mueller   \r\n0008Smith     \r\n");
    Client data = source();
    data.put("DatabaseName", TVariant(folder_.path()));
    data.put("TableName", TVariant("fixed"));
    data.call("ClearBvCalc", {i2(1)});
    data.call("AddBvCalcDataSet", {i2(0), i2(','), i2('"')});
    data.call("AddBvCalcField", {TVariant("CODE"), TVariant(""), i4(0), i4(4)});
    data.call("AddBvCalcField", {TVariant("NAME"), TVariant(""), i4(4), i4(10)});
    // Has to be set before Open, since the property is refused while the cursor is open.
    data.put("ReadWrite", i2(1));
    EXPECT_EQ(data.get("ReadWrite").I2(), 1);
    data.status("ConnectDB");
    ASSERT_EQ(data.status("Open"), 0);
    EXPECT_EQ(data.call("GetFields").String(), "CODE\r\nNAME\r\n");
    EXPECT_EQ(data.value("NAME").first, "Mueller   ");
    data.call("Edit");
    TVariant error(static_cast<int16_t>(-1));
    data.call("SetFieldValue", {TVariant("NAME"), TVariant("M\xFCller"), TVariant::Ref(error)});
    EXPECT_EQ(error.I2(), 0);
    data.call("SetFieldValue", {TVariant("NOPE"), TVariant("x"), TVariant::Ref(error)});
    EXPECT_EQ(error.I2(), 2);
    data.call("Post");
    // The new name has six characters and is padded with four blanks to the sub-field's ten, so
    // the line keeps its length. The file is read while the table is still open, so Post itself
    // must have written it.
    EXPECT_EQ(testing_support::ReadFile(folder_.file("fixed.txt")), "0007M\xFCller    \r\n0008Smith     \r\n");

    // A sub-field is a component named after the table and the field, so the same field name
    // cannot be added twice, even for another slice.
    EXPECT_THAT(data.failure("AddBvCalcField", {TVariant("NAME"), TVariant(""), i4(0), i4(1)}),
                MatchesRegex("A component named AutoTextDataSet[0-9]+NAME already exists"));
}

TEST_F(Bvds, WorksheetsThroughTheServer) {
    Client data = source("EXCEL");
    // For this driver DatabaseName is the workbook file and not a folder, and the tables are its
    // sheets, listed with a trailing $.
    data.put("DatabaseName", TVariant(testing_support::TestDataFolder() + "/excel/orders.xlsx"));
    EXPECT_EQ(data.status("ConnectDB"), 0);
    EXPECT_EQ(data.call("GetTables").String(), "Values$\r\nHeader$\r\nSkipped$\r\nNumbers$\r\n");
    data.put("TableName", TVariant("Numbers$"));
    ASSERT_EQ(data.status("Open"), 0);
    EXPECT_EQ(data.call("GetFields").String(), "N\r\nSQUARE\r\nCUBE\r\nTEXT\r\n");
    EXPECT_EQ(data.status("Last"), 0);
    EXPECT_EQ(data.value("CUBE").first, "125000");
    EXPECT_EQ(data.get("Password").String(), "") << "no text table";
    EXPECT_EQ(data.get("ReadWrite").I2(), 0);
    TVariant error(static_cast<int16_t>(-1));
    // Writing to a worksheet answers 1, the code for no table, although the sheet is open and N
    // exists. The members that edit or hold a password act on text tables alone.
    data.call("SetFieldValue", {TVariant("N"), TVariant("1"), TVariant::Ref(error)});
    EXPECT_EQ(error.I2(), 1);
    EXPECT_EQ(data.status("OpenSQL", {TVariant("SELECT TEXT FROM \"Numbers$\" WHERE N = ?"), TVariant::Array({i4(3)})}),
              0);
    EXPECT_EQ(data.value("TEXT").first, "row 3");
    data.call("Close");
    data.put("TableName", TVariant("Missing$"));
    EXPECT_EQ(data.status("Open"), 5);

    Client broken = source("EXCEL");
    broken.put("DatabaseName", TVariant(testing_support::TestDataFolder() + "/excel/broken.xlsx"));
    broken.status("ConnectDB");
    broken.put("TableName", TVariant("Values"));
    EXPECT_EQ(broken.status("Open"), 5) << "a sheet that cannot be read";
    EXPECT_EQ(broken.call("EOF").I2(), 1);
}

// The refused change still costs the table: Open answers 1 afterwards, not 5. To recover, the
// client disconnects, sets the driver and names the table again; the folder need not be set again.
// Split and renames belonged to the old table, so the new one shows its plain LINE.
TEST_F(Bvds, ChangingTheDriverWhileConnectedLeavesNoTable) {
    Client data = openOrders();
    EXPECT_EQ(data.failure("DatabaseType", {i4(1)}, DISPATCH_PROPERTYPUT),
              "Cannot perform this operation on an open database");
    EXPECT_EQ(data.status("Open"), 1);
    data.status("DisconnectDB");
    data.put("DatabaseType", i4(0));
    data.put("TableName", TVariant("orders.csv"));
    data.status("ConnectDB");
    EXPECT_EQ(data.status("Open"), 0);
    EXPECT_EQ(data.call("GetFields").String(), "LINE\r\n") << "the records went with the old table";
}

}  // namespace
