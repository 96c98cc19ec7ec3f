// Table cursors over a SQLite file, a folder of text tables (delimited and fixed), a CSV
// folder of the data source server and the private PostgreSQL server of the fixture.
#include "database/TFieldArray.h"
#include "platform/TOutwardText.h"
#include "database/TVordCursor.h"
#include "database/TVordDatabase.h"

#include "services/messages.h"
#include "controls/goodies.h"

#include "platform/TComRef.h"
#include "platform/TVariant.h"
#include "platform/attended.h"
#include "platform/automation.h"
#include "platform/message_service.h"

#include "DatabaseTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>

using database_test::Owner;
using database_test::PrivateOdbc;
using database_test::RunSql;
using database_test::StackTexts;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Walks, queries, counts and bookmarks records through TVordCursor over SQLite, text folders, the
// data source server and PostgreSQL, and expects the same answers where the same data is behind
// them. A case fills one kind of database, opens it, gives it to a cursor and reads fields by name
// as the cursor moves. The fixture holds the database, cursors are locals of the cases and point
// to it, so a cursor has to be gone before the database is replaced or reset. One case leaves the
// cursor class out and compares the engine's own record reading with Qt's ODBC driver, step by
// step.
constexpr char PostgresDriver[] = "PostgreSQL Unicode";

// The three records of PeopleCsv in the same order, so one expectation serves all kinds. The table
// is dropped first because the PostgreSQL server keeps it from one case to the next.
std::vector<QString> PeopleTable() {
    return {"DROP TABLE IF EXISTS people",
            "CREATE TABLE people (code VARCHAR(8), name VARCHAR(20))",
            "INSERT INTO people VALUES ('A-1', 'Smith'), ('B-2', 'Jones'), ('C-3', 'Brown')"};
}

const char PeopleCsv[] = "A-1,Smith\r\nB-2,Jones\r\nC-3,Brown\r\n";

class Cursor : public ::testing::Test {
protected:
    // The server is registered before the list is built, since the list picks up its "TEXT" driver
    // while it is being built.
    void SetUp() override {
        ASSERT_FALSE(odbc_.Password().empty()) << "the test server did not start";
        std::string error;
        ASSERT_EQ(platform::RegisterServer(BVDS_MODULE, error), S_OK) << error;
        BuildDriverList();
    }
    // The database goes first, while the engine it may still be connected to is there; the
    // selection form and the shared state follow.
    void TearDown() override {
        database_.reset();
        ReleaseRecordForm();
        database_test::ResetDatabaseState();
    }

    // Replaces the database held so far, which destroys it, so references and cursors from an
    // earlier call must not be used any more. The alias counts as a data source name for
    // PostgreSQL and as a path for the other drivers.
    TVordDatabase& Database(const std::string& driver, const std::string& alias, bool delimited = true) {
        database_ = std::make_unique<TVordDatabase>(&owner_);
        database_->DriverType = driver;
        database_->Alias = alias;
        database_->IsAlias = driver == PostgresDriver;
        database_->Delimited = delimited;
        return *database_;
    }
    // The people table in each kind of database, each in a folder of its own; its name there.
    std::string People(const std::string& kind) {
        // Each kind gets its own folder, so the text driver does not meet the server's CSV file or
        // the SQLite file.
        const std::string folder = folder_.file(kind);
        QDir().mkpath(QString::fromStdString(folder));
        const auto file = [&](const char* name) { return folder + "/" + name; };
        if (kind == "sqlite") {
            RunSql("QSQLITE", QString::fromStdString(file("shop.db")), PeopleTable());
            Database("SQLITE", file("shop.db"));
            return "people";
        }
        if (kind == "text") {
            WriteFile(file("PEOPLE.TXT"), PeopleCsv);
            // The schema gives the columns their names and widths, as the data file has no heading
            // line. The second offset, 8, is the width of the first field.
            WriteFile(file("PEOPLE.SCH"), "[PEOPLE.TXT]\nFileType=VARYING\nSeparator=,\nDelimiter=\"\n"
                                          "Field1=code,CHAR,8,0,0\nField2=name,CHAR,20,0,8\n");
            Database("ASCIIDRV", folder);
            return "PEOPLE.TXT";
        }
        if (kind == "server") {
            // No schema file is written here: the names of the columns come from PeopleFields,
            // which the cases pass to the cursor. The table is called "people", without the file's
            // extension.
            WriteFile(file("people.csv"), PeopleCsv);
            Database("TEXT", folder);
            return "people";
        }
        // Any other kind ends up here, so a misspelt one would quietly run on PostgreSQL.
        RunSql("QODBC", "vord_trust", PeopleTable());
        Database(PostgresDriver, "vord_trust");
        return "people";
    }
    // The people table's fields, which name the columns of the text tables.
    static const TFieldArray& PeopleFields() {
        // Built at the first call and kept until the program ends, so the reference returned and
        // pointers made from it stay valid for any cursor.
        static const TFieldArray fields = [] {
            TFieldArray made;
            made.Add(TVordField(1, "code", 8, 0));
            made.Add(TVordField(2, "name", 20, 8));
            return made;
        }();
        return fields;
    }

    PrivateOdbc odbc_;
    Owner owner_;
    TempDir folder_;
    std::unique_ptr<TVordDatabase> database_;
};

TEST_F(Cursor, EachKindOfDatabaseWalksItsRecordsInOrderAndCountsThem) {
    for (const std::string kind : {"sqlite", "text", "server", "postgres"}) {
        SCOPED_TRACE(kind);
        const std::string table = People(kind);
        ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, table.c_str())) << testing::PrintToString(StackTexts());
        TVordCursor cursor(database_.get());
        ASSERT_EQ(cursor.OpenTable(table, TVordCursor::AllRecords, nullptr, nullptr, &PeopleFields()), 0)
            << testing::PrintToString(StackTexts());
        // Asked before the first Next. Counting may have to run through the records, yet the walk
        // below must still begin at the first.
        EXPECT_EQ(cursor.GetRecordCount(), 3);
        std::vector<std::string> names;
        // Next comes before the first read, as an opened cursor stands ahead of its first record.
        // The loop ends when Next finds no further one.
        for (std::string name; cursor.Next() && cursor.GetFieldValue("name", name);) names.push_back(name);
        EXPECT_EQ(names, (std::vector<std::string>{"Smith", "Jones", "Brown"}));
        EXPECT_TRUE(cursor.First());
        std::string code;
        EXPECT_TRUE(cursor.GetFieldValue("code", code));
        EXPECT_EQ(code, "A-1") << "a forward-only cursor reads again from the start";
        EXPECT_TRUE(cursor.Last());
        EXPECT_TRUE(cursor.GetFieldValue("code", code));
        EXPECT_EQ(code, "C-3");
        EXPECT_EQ(cursor.FindField("nothing"), -1);
        std::string none = "kept";
        // A name that is not a column makes the read fail, unlike a null or short value, which
        // reads as empty text with success.
        EXPECT_FALSE(cursor.GetFieldValue("nothing", none));
        EXPECT_TRUE(cursor.Close());
        // A closed cursor answers false to moves and reads, so a caller need not ask first whether
        // it is open.
        EXPECT_FALSE(cursor.Next());
        EXPECT_FALSE(cursor.GetFieldValue("code", code));
        // Texts left by the refused calls would otherwise be printed with a failure of the next
        // kind.
        ErrorStack().Clear();
        database_->Close();
    }
}

TEST_F(Cursor, AQueryBindsItsValuesAndCountsItsResult) {
    for (const std::string kind : {"sqlite", "text", "server", "postgres"}) {
        SCOPED_TRACE(kind);
        const std::string table = People(kind);
        ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, table.c_str()));
        // The text table's name has a dot in it, so it has to be quoted inside the statement.
        const std::string from = kind == "text" ? "\"PEOPLE.TXT\"" : table;
        TVordCursor cursor(database_.get());
        ASSERT_EQ(cursor.OpenQuery("SELECT name FROM " + from + " WHERE name LIKE ? ORDER BY name", table,
                                   TVordCursor::AllRecords, nullptr, {QString("%o%")}, &PeopleFields()),
                  0)
            << testing::PrintToString(StackTexts());
        // Of the three names, Jones and Brown contain an "o" and Smith does not. ORDER BY then
        // puts Brown first, although Jones comes first in the table.
        EXPECT_EQ(cursor.GetRecordCount(), 2);
        std::string name;
        ASSERT_TRUE(cursor.Next());
        EXPECT_TRUE(cursor.GetFieldValue("name", name));
        EXPECT_EQ(name, "Brown");
        // Put into the statement as text, this value would make the condition name = 'x' OR
        // '1'='1' and match all three records. Bound, it is compared as a name and matches none.
        ASSERT_EQ(cursor.OpenQuery("SELECT name FROM " + from + " WHERE name = ?", table, TVordCursor::AllRecords,
                                   nullptr, {QString("x' OR '1'='1")}, &PeopleFields()),
                  0);
        EXPECT_EQ(cursor.GetRecordCount(), 0) << "a value is never part of the statement";
        EXPECT_FALSE(cursor.Next());
        ErrorStack().Clear();
        cursor.Close();
        database_->Close();
    }
}

TEST_F(Cursor, AServerTableServesALookupsQueriesFromOneReadUntilItsFileChanges) {
    const std::string table = People("server");
    const std::string file = folder_.file("server/people.csv");
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, table.c_str()));
    TVordCursor cursor(database_.get());
    // Each value once: the cursor keeps a small result by its value.
    const auto replace = [&](const std::string& bytes) {
        // The new file is written aside, given the old one's time and renamed over it. Kelly is as
        // long as Jones, so size and time are equal and the file's identity is what differs.
        const auto time = std::filesystem::last_write_time(file);
        WriteFile(file + ".new", bytes);
        std::filesystem::last_write_time(file + ".new", time);
        std::filesystem::rename(file + ".new", file);
    };
    // One change to the file and the lookup after it: what is done, the value bound, the result
    // expected from OpenQuery and the names found.
    struct Step {
        const char* change;
        std::function<void()> act;
        const char* value;
        int opened;
        std::vector<std::string> names;
    };
    // The order matters, since each step works on the file the one before left. Smyth is looked up
    // as "Smy%" and later as "%yth": the first lookup finds nothing, and repeating its value could
    // be answered from that kept empty result without looking at the file.
    const std::vector<Step> steps = {
        {"the first value reads the file", [] {}, "S%", 0, {"Smith"}},
        {"Smith becomes Smyth in place, size and time kept: not read again",
         [&] { testing_support::RewriteKeepingSizeAndTime(file, "A-1,Smyth\r\n"); }, "Smy%", 0, {}},
        {"the time moves on: read again",
         [&] { std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1)); },
         "%yth", 0, {"Smyth"}},
        {"another file of the same size and time in its place: read again",
         [&] { replace("A-1,Smyth\r\nB-2,Kelly\r\nC-3,Brown\r\n"); }, "K%", 0, {"Kelly"}},
        {"the file removed: the lookup fails", [&] { std::filesystem::remove(file); }, "B%", TVordCursor::OpenFailed, {}},
        {"the file back: read again", [&] { WriteFile(file, PeopleCsv); }, "J%", 0, {"Jones"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.act();
        ASSERT_EQ(cursor.OpenQuery("SELECT * FROM people WHERE name LIKE ?", table, TVordCursor::AllRecords, nullptr,
                                   {QString(step.value)}, &PeopleFields()),
                  step.opened);
        std::vector<std::string> found;
        // A step whose open is expected to fail reads no records, and its list of names is
        // expected to be empty.
        for (std::string name; step.opened == 0 && cursor.Next() && cursor.GetFieldValue("name", name);)
            found.push_back(name);
        EXPECT_EQ(found, step.names);
        ErrorStack().Clear();
    }

    // The table that the queries held is let go: a table opened after them starts at its
    // first record, and its fields can be listed after a close (as the server splits the
    // lines, without the lookup's names).
    ASSERT_EQ(cursor.OpenTable(table, TVordCursor::AllRecords, nullptr, nullptr, &PeopleFields()), 0);
    std::vector<std::string> codes;
    for (std::string code; cursor.Next() && cursor.GetFieldValue("code", code);) codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<std::string>{"A-1", "B-2", "C-3"}));
    ASSERT_EQ(cursor.OpenQuery("SELECT * FROM people WHERE name LIKE ?", table, TVordCursor::AllRecords, nullptr,
                               {QString("Br%")}, &PeopleFields()),
              0);
    cursor.Close();
    cursor.ReadFieldDescs(table);
    // FindField counts from 1, so the second column is 2. The name is FIELD2 because
    // ReadFieldDescs is not given the names the lookup used.
    EXPECT_EQ(cursor.FindField("FIELD2"), 2) << testing::PrintToString(StackTexts());
}

TEST_F(Cursor, TheServersFirstMoveStaysOnTheFirstRecord) {
    const std::string table = People("server");
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, table.c_str()));
    TVordCursor cursor(database_.get());
    ASSERT_EQ(cursor.OpenTable(table, TVordCursor::FirstRecord, nullptr, nullptr, &PeopleFields()), 0);
    // FirstRecord limits the count to 1 but not the moves: the second Next below still reaches
    // B-2.
    EXPECT_EQ(cursor.GetRecordCount(), 1);
    std::string code;
    ASSERT_TRUE(cursor.Next());
    EXPECT_TRUE(cursor.GetFieldValue("code", code));
    EXPECT_EQ(code, "A-1");
    ASSERT_TRUE(cursor.Next());
    EXPECT_TRUE(cursor.GetFieldValue("code", code));
    EXPECT_EQ(code, "B-2");
    // Saved on B-2, then moved on to C-3, so the read after RestoreBookmark shows whether the
    // cursor really went back.
    cursor.SaveBookmark();
    ASSERT_TRUE(cursor.Next());
    cursor.RestoreBookmark();
    EXPECT_TRUE(cursor.GetFieldValue("code", code));
    EXPECT_EQ(code, "B-2");
}

TEST_F(Cursor, AFixedWidthTableIsCutByItsLayout) {
    WriteFile(folder_.file("FIXED.TXT"), "HelloABC\r\nHi\r\nWorld\r\n");
    Database("ASCIIDRV", folder_.path(), false);
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, "FIXED.TXT"));
    TFieldArray layout;
    // Both offsets are -1, so positions come from the widths: A takes characters 1 to 5 and B the
    // three after them.
    layout.Add(TVordField(1, "A", 5, -1));
    layout.Add(TVordField(2, "B", 3, -1));
    TVordCursor cursor(database_.get());
    ASSERT_EQ(cursor.OpenTable("FIXED.TXT", TVordCursor::AllRecords, nullptr, &layout, &layout), 0)
        << testing::PrintToString(StackTexts());
    EXPECT_EQ(cursor.GetRecordCount(), 3);
    struct Row {
        std::string a, b;
    };
    // "HelloABC" fills both fields. "Hi" is shorter than the five characters of A and gives an
    // empty field, not a part of one. "World" fills A exactly and leaves nothing for B.
    const std::vector<Row> expected{{"Hello", "ABC"}, {"", ""}, {"World", ""}};
    for (const Row& row : expected) {
        ASSERT_TRUE(cursor.Next());
        // Preset to "x", so an empty result shows that the read wrote to the text and did not
        // leave it alone.
        std::string a = "x", b = "x", other = "x";
        EXPECT_TRUE(cursor.GetFieldValue("A", a));
        EXPECT_TRUE(cursor.GetFieldValue("B", b)) << "a line shorter than the field still reads";
        EXPECT_TRUE(cursor.GetFieldValue("C", other)) << "a name outside the layout reads empty";
        EXPECT_EQ(a, row.a);
        EXPECT_EQ(b, row.b);
        EXPECT_EQ(other, "");
    }
}

// A UTF-8 line whose accents are a letter and a combining mark is cut at the characters
// its file writes, each field then composed: no accent moves a field of the line.
TEST_F(Cursor, AFixedWidthUtf8LineIsCutAtTheCharactersItsFileWrites) {
    // "Cafe", its combining mark and five blanks make the ten characters of NAME. Were the letter
    // and the mark joined before the cut, the name would have nine, and the field would take the
    // first digit of the price. The same holds for the second line, with six characters and four
    // blanks.
    WriteFile(folder_.file("MENU.TXT"), "B-100 Cafe\xCC\x81     4.20  \r\nB-200 Mu\xCC\x88sli    2.75  \r\n");
    Database("ASCIIDRV", folder_.path(), false);
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, "MENU.TXT"));
    TFieldArray layout;
    layout.Add(TVordField(1, "CODE", 6, -1));
    layout.Add(TVordField(2, "NAME", 10, -1));
    layout.Add(TVordField(3, "PRICE", 6, -1));
    TVordCursor cursor(database_.get());
    ASSERT_EQ(cursor.OpenTable("MENU.TXT", TVordCursor::AllRecords, nullptr, &layout, &layout), 0)
        << testing::PrintToString(StackTexts());
    for (const auto& [name, price] : {std::pair("Caf\xE9", "4.20"), std::pair("M\xFCsli", "2.75")}) {
        ASSERT_TRUE(cursor.Next());
        std::string text, unheld;
        // The third argument takes the text when it has characters that Windows-1252 lacks. Joined
        // with its mark, the accented letter is a single byte there, so it stays empty.
        EXPECT_TRUE(cursor.GetFieldValue("NAME", text, &unheld));
        EXPECT_EQ(text, name);
        EXPECT_EQ(unheld, "") << "composed, the name is one Windows-1252 holds";
        EXPECT_TRUE(cursor.GetFieldValue("PRICE", text));
        EXPECT_EQ(text, price);
    }
}

TEST_F(Cursor, ATextLayoutOfMoreThan4000CharactersIsRefused) {
    WriteFile(folder_.file("WIDE.TXT"), "x\r\n");
    Database("ASCIIDRV", folder_.path(), false);
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, "WIDE.TXT"));
    // The limit is on the sum of the widths: 3999 + 1 = 4000 still opens, and 4000 + 1 = 4001
    // gives -1.
    for (const auto& [width, result] : std::vector<std::pair<int, int>>{{4000, 0}, {4001, -1}}) {
        TFieldArray layout;
        layout.Add(TVordField(1, "A", width - 1, -1));
        layout.Add(TVordField(2, "B", 1, -1));
        TVordCursor cursor(database_.get());
        EXPECT_EQ(cursor.OpenTable("WIDE.TXT", TVordCursor::AllRecords, nullptr, &layout, &layout), result) << width;
    }
    platform::TOutwardText text;
    ErrorStack().GetText(text);
    // The stack holds this one text, so the layout of exactly 4000 characters left nothing on it.
    EXPECT_EQ(text.Text(), LoadResString(TVordCursor::LayoutTooWide));
    ErrorStack().Clear();
}

TEST_F(Cursor, EngineValuesReadAsTheirTypesPrint) {
    RunSql("QSQLITE", QString::fromStdString(folder_.file("shop.db")),
           {"CREATE TABLE goods (made DATE, price REAL, ok BOOLEAN, note VARCHAR(10), at TIME, stamp TIMESTAMP, "
            "picture BLOB, count INTEGER)",
            "INSERT INTO goods VALUES ('2001-03-02', 2, 1, NULL, '10:20:30', '2001-03-02 10:00:00', x'414243', 7)",
            "INSERT INTO goods VALUES ('2001-12-31', 2.5, 0, 'x', NULL, NULL, NULL, NULL)"});
    Database("SQLITE", folder_.file("shop.db"));
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, "goods"));
    TVordCursor cursor(database_.get());
    ASSERT_EQ(cursor.OpenTable("goods", TVordCursor::AllRecords, nullptr), 0) << testing::PrintToString(StackTexts());
    // Dates print with the month first. A real without a fraction prints as "2", one with a
    // fraction with six decimals, as 2.500000. The blob's bytes 41, 42 and 43 come back as the
    // text ABC, and nulls read as empty text whatever the type of their column.
    const std::vector<std::vector<std::pair<const char*, const char*>>> rows{
        {{"made", "03/02/2001"}, {"price", "2"}, {"ok", "True"}, {"note", ""}, {"at", "10:20:30"},
         {"stamp", "03/02/2001 10:00:00"}, {"picture", "ABC"}, {"count", "7"}},
        {{"made", "12/31/2001"}, {"price", "2.500000"}, {"ok", "False"}, {"note", "x"}, {"at", ""}, {"stamp", ""},
         {"picture", ""}, {"count", ""}}};
    for (const auto& row : rows) {
        ASSERT_TRUE(cursor.Next());
        for (const auto& [field, expected] : row) {
            std::string text;
            EXPECT_TRUE(cursor.GetFieldValue(field, text)) << field;
            EXPECT_EQ(text, expected) << field;
        }
    }
    // The type numbers are those of the fields: 2 for the date and 1 for the text. An unknown name
    // gives 0, which therefore cannot be a column's type.
    EXPECT_EQ(cursor.GetFieldType("made"), 2);
    EXPECT_EQ(cursor.GetFieldType("note"), 1);
    EXPECT_EQ(cursor.GetFieldType("nothing"), 0);
}

TEST_F(Cursor, AServerTimestampAndNullReadAsTheEngineFormatsThem) {
    Database(PostgresDriver, "vord_trust");
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, "items"));
    TVordCursor cursor(database_.get());
    // No field list is passed, as the server names the columns itself. The order by code fixes
    // which record comes first.
    ASSERT_EQ(cursor.OpenQuery("SELECT stamp, qty FROM items ORDER BY code", "items", TVordCursor::AllRecords, nullptr), 0)
        << testing::PrintToString(StackTexts());
    EXPECT_EQ(cursor.GetRecordCount(), 2);
    std::string stamp, qty;
    ASSERT_TRUE(cursor.Next());
    EXPECT_TRUE(cursor.GetFieldValue("stamp", stamp));
    EXPECT_TRUE(cursor.GetFieldValue("qty", qty));
    EXPECT_EQ(stamp, "03/02/2001 10:00:00");
    EXPECT_EQ(qty, "3");
    ASSERT_TRUE(cursor.Next());
    EXPECT_TRUE(cursor.GetFieldValue("stamp", stamp));
    // The second record's stamp is null. It must overwrite the first record's text with an empty
    // one, since the same string is used for both reads.
    EXPECT_EQ(stamp, "");
}

// The engine reads a server's records of texts and numbers itself: every value, in every
// order and walk, must be the one Qt's own ODBC driver gives for the same record.
TEST_F(Cursor, AServerRecordReadsAsQtsOwnDriverReadsIt) {
    const QString create = "CREATE TABLE mixed (id integer, name varchar(12), note text, code char(6), qty integer, "
                           "big bigint, price numeric(10,2), weight float8, small smallint, ok boolean, made date)";
    // Values that a detour through another type would change: 9007199254740993 is 2 to the power
    // of 53 plus 1, which a double cannot hold, and the texts mix accents, a euro sign, a tab and
    // a line break.
    const QString filled = "INSERT INTO mixed VALUES (3, 'Café ü €', 'Müsli\tund\r\nBrot', 'B-1', -7, "
                           "9007199254740993, 12.50, 0.1, -3, true, '1999-12-31')";
    // The first record is all null but for its id, the second holds empty texts and zeros. Reading
    // one for the other would show in the null check below.
    std::vector<QString> table{"DROP TABLE IF EXISTS mixed", create,
                               "INSERT INTO mixed VALUES (1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                               "INSERT INTO mixed VALUES (2, '', '', '', 0, 0, 0, 0, 0, false, '2001-03-02')", filled};
    // Texts at the edges of the pieces a value is read in, and past Qt's own 64 KB.
    for (const int length : {510, 511, 512, 513, 1023, 1024, 70000}) {
        QString text;
        while (text.size() < length) text += QString::fromUtf8("Ab€ü");
        // The text grows by four characters at a time and may pass the length wanted, so it is cut
        // to it exactly.
        text.truncate(length);
        // The length takes the place of every %1, so it is also the id, and the long records sort
        // after the first three by their length.
        table.push_back(QString("INSERT INTO mixed VALUES (%1, 'long', '%2', 'L', %1, %1, %1.25, %1.5, 1, true, NULL)")
                            .arg(length)
                            .arg(text));
    }
    RunSql("QODBC", "vord_trust", table);
    // A separate Qt connection to the same data source gives the expected values; it shares no
    // cursor or position with the engine's.
    QSqlDatabase oracleDb = QSqlDatabase::addDatabase("QODBC", "oracle");
    oracleDb.setDatabaseName("vord_trust");
    ASSERT_TRUE(oracleDb.open()) << oracleDb.lastError().text().toStdString();
    ASSERT_EQ(DbiInit(), DBIERR_NONE);
    hDBIDb database = 0;
    ASSERT_EQ(DbiOpenDatabase("vord_trust", {}, {}, database), DBIERR_NONE) << DbiGetErrorInfo().text;

    // The second statement binds a value and reverses the order, so the longest text comes first.
    // The third brings in the columns the others leave out, the date among them.
    const std::vector<std::pair<std::string, std::vector<QVariant>>> statements{
        {"SELECT name, note, code, qty, big, price, weight, ok FROM mixed ORDER BY id", {}},
        {"SELECT qty, note FROM mixed WHERE id > ? ORDER BY id DESC", {QVariant(1)}},
        {"SELECT * FROM mixed ORDER BY id", {}}};
    for (const auto& [sql, values] : statements) {
        QSqlQuery oracle(oracleDb);
        ASSERT_TRUE(oracle.prepare(QString::fromStdString(sql)));
        for (size_t i = 0; i < values.size(); ++i) oracle.bindValue(int(i), values[i]);
        ASSERT_TRUE(oracle.exec()) << oracle.lastError().text().toStdString();
        // The number of records is found by walking the result once. This is also the position the
        // walk below uses for "after the last record".
        int rows = 0;
        while (oracle.next()) ++rows;
        const int columns = oracle.record().count();
        for (const bool forwardOnly : {true, false}) {
            // Each seed gives a walk of 60 steps that can be repeated exactly, and the failure
            // texts name seed and step. With both cursor modes that makes 2 x 6 x 60 = 720 steps
            // for a statement.
            for (unsigned seed = 1; seed <= 6; ++seed) {
                hDBICur cursor = 0;
                ASSERT_EQ(DbiQExecDirect(database, sql, values, forwardOnly, cursor), DBIERR_NONE)
                    << DbiGetErrorInfo().text;
                std::mt19937 random(seed);
                // Follows where the cursor should be: -1 before the first record, 0 to rows - 1 on
                // a record, and rows after the last.
                int at = -1;
                for (int step = 0; step < 60; ++step) {
                    const std::string where = sql + (forwardOnly ? " forward" : " scrolling") + ", seed " +
                                              std::to_string(seed) + ", step " + std::to_string(step);
                    // Cases 2 and 3 both move forward, so half of the steps go on, a quarter go
                    // back and a quarter return to the start. The walk therefore gets into the
                    // result instead of staying near its beginning.
                    switch (random() % 4) {
                    case 0:
                        // A move that fails at either end leaves the cursor outside the records.
                        // From there the opposite move lands on the nearest one: after the last,
                        // going back gives rows - 1.
                        if (DbiGetPriorRecord(cursor) == DBIERR_NONE) --at;
                        else at = -1;
                        break;
                    case 1:
                        ASSERT_EQ(DbiSetToBegin(cursor), DBIERR_NONE) << where;
                        at = -1;
                        break;
                    default:
                        if (DbiGetNextRecord(cursor) == DBIERR_NONE) ++at;
                        else at = rows;
                    }
                    // Going beyond rows would mean that the engine delivered a record the other
                    // driver does not have.
                    ASSERT_LE(at, rows) << where;
                    if (at < 0 || at >= rows) continue;
                    ASSERT_TRUE(oracle.seek(at)) << where;
                    // Fields in any order, some twice.
                    for (int read = 0; read < columns + 2; ++read) {
                        const int field = int(random() % unsigned(columns));
                        QVariant value;
                        // The engine numbers fields from 1 and Qt from 0, hence the + 1 on this
                        // side only.
                        ASSERT_EQ(DbiGetField(cursor, field + 1, value), DBIERR_NONE) << where << DbiGetErrorInfo().text;
                        const QVariant expected = oracle.value(field);
                        // Type and null are checked apart from the value, because comparing two
                        // QVariants can convert between number types and so call values of
                        // different types equal.
                        EXPECT_EQ(value.metaType().id(), expected.metaType().id()) << where << ", field " << field;
                        EXPECT_EQ(value.isNull(), expected.isNull()) << where << ", field " << field;
                        EXPECT_TRUE(value == expected) << where << ", field " << field << ": "
                                                       << value.toString().left(40).toStdString() << " against "
                                                       << expected.toString().left(40).toStdString();
                    }
                }
                ASSERT_EQ(DbiCloseCursor(cursor), DBIERR_NONE);
            }
        }
    }
    DbiCloseDatabase(database);
    // The last QSqlDatabase of the connection has to be let go before Qt removes its name; the
    // queries ended with the loop above.
    oracleDb = QSqlDatabase();
    QSqlDatabase::removeDatabase("oracle");
}

TEST_F(Cursor, ATableOfMoreThan9999RecordsCountsThemAll) {
    std::string lines;
    // One line for each record with its number in it, 12000 in all, which is well past four
    // digits.
    for (int i = 1; i <= 12000; ++i) lines += std::to_string(i) + ",Name " + std::to_string(i) + "\r\n";
    WriteFile(folder_.file("BIG.TXT"), lines);
    Database("ASCIIDRV", folder_.path());
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, "BIG.TXT"));
    TVordCursor cursor(database_.get());
    ASSERT_EQ(cursor.OpenTable("BIG.TXT", TVordCursor::AllRecords, nullptr), 0) << testing::PrintToString(StackTexts());
    EXPECT_EQ(cursor.GetRecordCount(), 12000);
    int walked = 0;
    while (cursor.Next()) ++walked;
    // The walk is counted on its own, so a count that is right while records are lost, or the
    // reverse, is noticed.
    EXPECT_EQ(walked, 12000);
    ErrorStack().Clear();
}

TEST_F(Cursor, PickingRecordsWithNobodyAtTheScreenPrintsNothing) {
    const std::string table = People("sqlite");
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, table.c_str()));
    // With nobody there the form cannot be shown, so the open ends as a cancelled selection and
    // says why on stderr.
    platform::SetUnattended(true);
    TVordCursor cursor(database_.get());
    testing::internal::CaptureStderr();
    EXPECT_EQ(cursor.OpenTable(table, TVordCursor::PickedRecords, nullptr), TVordCursor::SelectionCancelled);
    // Capturing ends here, before the checks, so that their own messages appear again.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("needs a user"), std::string::npos) << said;
    EXPECT_FALSE(cursor.IsOpen());
    // The refusal comes before the form is created; nothing is left that would have to be
    // released.
    EXPECT_EQ(RecordFormProxy(), nullptr);
}

// The record selection form is given the help file, the database's first session password
// and, for an engine database, its folder or file.
TEST_F(Cursor, TheSelectionFormIsToldTheHelpFileAndTheSessionPassword) {
    std::string error;
    ASSERT_EQ(platform::RegisterServer(VORDLIB_STANDIN, error), S_OK) << error;
    const std::string table = People("sqlite");
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, table.c_str()));
    // Two passwords are added although the form takes one: with a single one the case could not
    // show that the first is chosen.
    database_->AddSessionPassword("first");
    database_->AddSessionPassword("second");
    GoodiesState().helpFile = "/opt/label/VORD.HLP";
    // Picking records is refused without a user, so the case claims one while the table is opened
    // and takes it back at once.
    platform::SetAttendedForTests(true);
    TVordCursor cursor(database_.get());
    EXPECT_EQ(cursor.OpenTable(table, TVordCursor::PickedRecords, nullptr), TVordCursor::Opened);
    platform::SetAttendedForTests(false);
    GoodiesState().helpFile.clear();
    // The stand-in keeps what it was given; the form is one object for every client.
    TComRef<IDispatch> form;
    ASSERT_EQ(platform::CreateObject("vordlib.RecordForm", form, error), S_OK) << error;
    // Reads one property by its number. The form is asked through its IDispatch, as a client
    // outside the program would do.
    const auto property = [&](DISPID id) {
        TVariant value;
        TExcepInfo excep;
        EXPECT_EQ(form->Invoke(id, LOCALE_ENGLISH_US, DISPATCH_PROPERTYGET, {}, &value, &excep), S_OK);
        return value.String();
    };
    EXPECT_EQ(property(17), "/opt/label/VORD.HLP") << "HelpFileName";
    EXPECT_EQ(property(15), "first") << "PdxPassword";
    EXPECT_EQ(property(2), database_->GetResolvedPath()) << "DatabaseName";
    cursor.Close();
}

TEST_F(Cursor, AMissingTableGivesTheAliasTheTableAndTheEnginesText) {
    const std::string table = People("sqlite");
    ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, table.c_str()));
    TVordCursor cursor(database_.get());
    EXPECT_EQ(cursor.OpenTable("gone", TVordCursor::AllRecords, nullptr), TVordCursor::OpenFailed);
    const std::vector<std::string> texts = StackTexts();
    ASSERT_FALSE(texts.empty());
    // Alias and table share the first text, joined by a comma, and the engine's own texts come
    // after it.
    EXPECT_EQ(texts.front(), database_->Alias + ", gone");
    ErrorStack().Clear();
}

}  // namespace

namespace {

TEST_F(Cursor, ASmallResultIsKeptForTheCursorsLifeByItsValues) {
    for (const std::string kind : {"sqlite", "server"}) {
        SCOPED_TRACE(kind);
        const std::string table = People(kind);
        ASSERT_TRUE(OpenLabelDatabase(*database_, nullptr, table.c_str()));
        TVordCursor cursor(database_.get());
        // Runs the same statement on the same cursor with another value and returns the names
        // found. The cursor is not closed in between, as the kept results belong to it.
        const auto names = [&](const char* value) {
            std::vector<std::string> found;
            EXPECT_EQ(cursor.OpenQuery("SELECT * FROM people WHERE name LIKE ?", table, TVordCursor::AllRecords,
                                       nullptr, {QString(value)}, &PeopleFields()),
                      0);
            for (std::string name; cursor.Next() && cursor.GetFieldValue("name", name);) found.push_back(name);
            return found;
        };
        EXPECT_EQ(names("S%"), std::vector<std::string>{"Smith"});
        if (kind == "sqlite")
            RunSql("QSQLITE", QString::fromStdString(folder_.file("sqlite/shop.db")), {"UPDATE people SET name = 'Jack'"});
        else
            WriteFile(folder_.file("server/people.csv"), "X-9,Jack\r\n");
        // The data behind the table holds no Smith any more, so the name can come from the result
        // kept for "S%" and from nowhere else.
        EXPECT_EQ(names("S%"), std::vector<std::string>{"Smith"}) << "asked once";
        // "J%" has not been asked before, so it sees the change: the SQL update renamed all three
        // records to Jack, while the CSV file was replaced by a single line.
        EXPECT_EQ(names("J%").size(), kind == "sqlite" ? 3u : 1u) << "other values ask again";
        ErrorStack().Clear();
        cursor.Close();
        database_->Close();
    }
}

}  // namespace
