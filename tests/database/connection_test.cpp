// Connections through the engine against the private PostgreSQL server of the test
// fixture (scripts/pg-test-server), its data sources and the data source server.
#include "database/TFieldArray.h"
#include "database/TVordCursor.h"
#include "database/TVordDatabase.h"
#include "database/credentials.h"
#include "database/odbc_sources.h"
#include "database/table_fields.h"

#include "services/tracelog.h"
#include "controls/TIO.h"

#include "platform/TComRef.h"
#include "platform/TVariant.h"
#include "platform/attended.h"
#include "platform/automation.h"
#include "platform/profile.h"

#include "DatabaseTestSupport.h"
#include "StoredBlock.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QWidget>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

using database_test::Owner;
using database_test::PrivateOdbc;
using database_test::StackTexts;
using testing_support::ReadBlock;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteBlock;
using testing_support::WriteFile;

namespace {

// Runs label databases from driver list to closed connection: finding drivers, opening aliases,
// files and folders, asking for and storing passwords, reporting errors and making ODBC data
// sources. A case builds the driver list, gives a TVordDatabase its driver and alias, opens it and
// then looks at its tables, its fields or the texts on the error stack. The driver list, the
// engine, the error stack and the prompt and message hooks are reached through free functions and
// not held by the fixture, so tear-down resets the database state after each case. Cases that need
// the data source server's drivers register it before they build the list.
constexpr char PostgresDriver[] = "PostgreSQL Unicode";

// Runs one statement on a new SQLite file through a Qt connection of its own. It returns nothing
// because ASSERT needs a void function; a failure here ends the helper, not the test that called
// it.
void MakeSqliteFile(const std::string& path, const char* statement) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
        db.setDatabaseName(QString::fromStdString(path));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(statement));
    }
    // Qt wants no QSqlDatabase or query of a connection alive when its name is removed, which is
    // why the block above ends first. With the name free again, the helper can be called more than
    // once.
    QSqlDatabase::removeDatabase("maker");
}

class Connection : public ::testing::Test {
protected:
    // Servers registered by one test are no other test's.
    testing_support::ScopedSettingsFolder settings_;
    // An empty password is how PrivateOdbc shows that its server did not start. The installer is
    // loaded after odbc_ is built; cases that put another PrivateOdbc in its place reset the state
    // and load it again.
    void SetUp() override {
        ASSERT_FALSE(odbc_.Password().empty()) << "the test server did not start";
        LoadOdbcInstaller();
    }
    void TearDown() override { database_test::ResetDatabaseState(); }

    // IsAlias makes the alias a data source name. The SQLite and text cases leave it alone and
    // give a file or a folder instead.
    void useAlias(TVordDatabase& database, const std::string& alias) {
        database.DriverType = PostgresDriver;
        database.IsAlias = true;
        database.Alias = alias;
    }
    std::vector<std::string> driverTypes() {
        std::vector<std::string> types;
        for (const TDriverRecord& record : DriverList()) types.emplace_back(record.szType);
        return types;
    }
    // A case calls this before BuildDriverList, as the list takes up the server's drivers while it
    // is built. Without it the list ends after the PostgreSQL driver, with no "TEXT" and no
    // "EXCEL".
    static void registerServer() {
        std::string error;
        ASSERT_EQ(platform::RegisterServer(BVDS_MODULE, error), S_OK) << error;
    }

    PrivateOdbc odbc_;
    Owner owner_;
};

TEST_F(Connection, TheDriverListHoldsTheTextDriverSqliteTheOdbcDriversThenTheServersDrivers) {
    registerServer();
    BuildDriverList();
    // Built twice on purpose: the second build has to replace the first, or the list compared
    // below would hold its drivers twice.
    BuildDriverList();
    EXPECT_EQ(driverTypes(), (std::vector<std::string>{"ASCIIDRV", "SQLITE", PostgresDriver, "TEXT", "EXCEL"}));
    EXPECT_TRUE(IsDatabaseAvailable(true));
    EXPECT_STREQ(FindDriver("TEXT")->szDbType, "BVDS");
    EXPECT_STREQ(FindDriver(PostgresDriver)->szDbType, "ODBC");
    // A driver that is not an ODBC one is answered with its own name, as "ASCIIDRV" is below, so a
    // caller gets a name back in both cases.
    EXPECT_EQ(GetOdbcDriverName(PostgresDriver), PostgresDriver);
    EXPECT_EQ(GetOdbcDriverName("ASCIIDRV"), "ASCIIDRV");
}

TEST_F(Connection, WithoutTheServerThereAreNoServerDriversAndNoTextDriver) {
    BuildDriverList();
    EXPECT_EQ(driverTypes(), (std::vector<std::string>{"ASCIIDRV", "SQLITE", PostgresDriver}));
    // The name "TEXT" is not enough to count as the server's text driver: with the server
    // unregistered it is not in the list, and the answer is 0.
    EXPECT_EQ(IsBvTextDriver("TEXT"), 0);
}

TEST_F(Connection, WithoutTheEngineOnlyTheTextDriverIsListedAndTheStartErrorIsShown) {
    // Qt SQL finds no SQLite driver where its plugins are not. A driver once loaded stays
    // for the life of the process, so the case runs in a fresh process of the program, which
    // says what it found and ends with its verdict.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child folds four findings into its exit code and prints them, so a failure shows which
    // one was wrong. Availability is asked with false and with true, yet one message in total is
    // allowed. Once CloseDatabaseEngine has run, asking with true answers yes again: the no
    // belonged to the list that was built, not to the process.
    EXPECT_EXIT(
        {
            const TempDir noPlugins;
            QCoreApplication::setLibraryPaths({QString::fromStdString(noPlugins.path())});
            std::vector<std::string> shown;
            platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned style) {
                // Keeps the text for the count and the search for the error code; 0x2101 is 8449
                // in decimal, and both forms must be in it.
                shown.push_back(text);
                return platform::DefaultAnswer(style);
            });
            BuildDriverList();
            const bool listed = driverTypes() == std::vector<std::string>{"ASCIIDRV"};
            const bool unavailable = !IsDatabaseAvailable(false) && !IsDatabaseAvailable(true);
            const bool told = shown.size() == 1 && shown[0].find("Error code: 8449 (0x2101)") != std::string::npos;
            CloseDatabaseEngine();
            const bool unbuilt = IsDatabaseAvailable(true);
            std::cerr << "listed " << listed << ", unavailable " << unavailable << ", told " << told
                      << ", not built: available " << unbuilt << "\n";
            std::_Exit(listed && unavailable && told && unbuilt ? 0 : 1);
        },
        testing::ExitedWithCode(0), "listed 1, unavailable 1, told 1, not built: available 1");
}

TEST_F(Connection, TheTrustedDataSourceOpensAndListsItsTablesAndFields) {
    BuildDriverList();
    TVordDatabase database(&owner_);
    useAlias(database, "vord_trust");
    ASSERT_TRUE(OpenLabelDatabase(database, nullptr, "items")) << testing::PrintToString(StackTexts());
    // The quotes are part of the search, so a longer table name that merely contains "items" does
    // not pass.
    EXPECT_NE(database.GetTableList(nullptr).find("\"items\""), std::string::npos);

    TFieldArray fields;
    EXPECT_EQ(GetTableFields(database, nullptr, "items", true, &fields, nullptr, true), "code,note,stamp,qty");
    // Each offset is the sum of the widths before it: 0, then 20, then 20 + 255 = 275, then 275 +
    // 20 = 295.
    struct Expected {
        const char* name;
        int type;
        int width;
        int offset;
    } expected[] = {{"code", 1, 20, 0}, {"note", 3, 255, 20}, {"stamp", 11, 20, 275}, {"qty", 6, 10, 295}};
    ASSERT_EQ(fields.GetItemsInContainer(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fields[i].Name, expected[i].name);
        EXPECT_EQ(fields[i].Type, expected[i].type) << expected[i].name;
        EXPECT_EQ(fields[i].Width, expected[i].width) << expected[i].name;
        EXPECT_EQ(fields[i].Offset, expected[i].offset) << expected[i].name;
        // Field numbers start at 1 while the array starts at 0, so the field at index 0 carries
        // number 1.
        EXPECT_EQ(fields[i].Number, i + 1);
        // Follows the last argument of GetTableFields, true here. The SQLite case passes false and
        // finds its fields unselected.
        EXPECT_TRUE(fields[i].Selected);
    }
    EXPECT_TRUE(database.Close());
    EXPECT_FALSE(database.IsOpen());
}

TEST_F(Connection, APromptedPasswordGoesToTheCredentialsFileNotTheLabel) {
    BuildDriverList();
    int asked = 0;
    // The prompt writes into a buffer the caller owns, of PasswordBufferSize bytes; snprintf keeps
    // within it and ends the text. Returning true means a password was given, false that the user
    // cancelled.
    SetPasswordPrompt([&](QWidget*, char* buffer) {
        ++asked;
        std::snprintf(buffer, PasswordBufferSize, "%s", odbc_.Password().c_str());
        return true;
    });
    TVordDatabase database(&owner_);
    useAlias(database, "vord_pw");
    ASSERT_TRUE(OpenLabelDatabase(database, nullptr, nullptr)) << testing::PrintToString(StackTexts());
    EXPECT_EQ(asked, 1);
    // The password is filed under driver, alias and a third key that is empty here. A lookup has
    // to give the same three to find it.
    EXPECT_EQ(FindStoredPassword(PostgresDriver, "vord_pw", ""), odbc_.Password());
    struct stat info {};
    ASSERT_EQ(stat(CredentialsFile().c_str(), &info), 0);
    // The mask 0777 leaves the permission bits alone, and 0600 means that the owner may read and
    // write and nobody else may do either.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Searches the bytes the database writes into a label. The open has just used the password, so
    // a copy left in a written member would turn up here.
    const std::string stored = WriteBlock([&](TIO& io) { database.Write(io); });
    EXPECT_EQ(stored.find(odbc_.Password()), std::string::npos) << "the label keeps no password";

    // The next connection finds the password without asking.
    database.Close();
    // A second object holds nothing of the first, so its password can come from the stored file
    // alone; the count staying at 1 shows that the prompt was not called.
    TVordDatabase again(&owner_);
    useAlias(again, "vord_pw");
    EXPECT_TRUE(OpenLabelDatabase(again, nullptr, nullptr));
    EXPECT_EQ(asked, 1);
}

TEST_F(Connection, ACredentialsFileOthersCanReadIsIgnored) {
    ASSERT_TRUE(StorePassword(PostgresDriver, "vord_pw", "", "secret"));
    EXPECT_EQ(FindStoredPassword(PostgresDriver, "vord_pw", ""), "secret");
    // Mode 0644 lets group and others read the file. Its content is unchanged, yet the same lookup
    // now answers with the empty string, as it does for a password that was not stored.
    chmod(CredentialsFile().c_str(), 0644);
    EXPECT_EQ(FindStoredPassword(PostgresDriver, "vord_pw", ""), "");
}

TEST_F(Connection, ACancelledPromptLeavesItClosedWithTheEngineTextsThenTheAlias) {
    BuildDriverList();
    SetPasswordPrompt([](QWidget*, char*) { return false; });
    TVordDatabase database(&owner_);
    useAlias(database, "vord_pw");
    EXPECT_FALSE(OpenLabelDatabase(database, nullptr, nullptr));
    EXPECT_FALSE(database.IsOpen());
    const std::vector<std::string> texts = StackTexts();
    // The engine's three texts come first, in its own order: the data source, the SQLSTATE 28000
    // for a refused login and the driver's message. The open then adds the alias, which is why
    // "vord_pw" stands at both ends.
    ASSERT_EQ(texts.size(), 4u) << testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "vord_pw") << "the data source";
    EXPECT_EQ(texts[1], "28000");
    EXPECT_NE(texts[2].find("password"), std::string::npos) << texts[2];
    EXPECT_EQ(texts[3], "vord_pw");
}

TEST_F(Connection, AWrongPasswordAsksAgainAndNeverShowsInTheTexts) {
    BuildDriverList();
    int asked = 0;
    SetPasswordPrompt([&](QWidget*, char* buffer) {
        // The first call gives a wrong password and the second cancels, which ends the attempt
        // with the count at 2.
        if (++asked > 1) return false;
        std::snprintf(buffer, PasswordBufferSize, "%s", "wrong-secret");
        return true;
    });
    TVordDatabase database(&owner_);
    useAlias(database, "vord_pw");
    EXPECT_FALSE(OpenLabelDatabase(database, nullptr, nullptr));
    EXPECT_EQ(asked, 2);
    // Every text is searched, as a driver's message or a connection string in a context could
    // carry the password along.
    for (const std::string& text : StackTexts()) EXPECT_EQ(text.find("wrong-secret"), std::string::npos) << text;
    EXPECT_EQ(FindStoredPassword(PostgresDriver, "vord_pw", ""), "") << "a refused password is not kept";
}

TEST_F(Connection, AnEngineErrorGivesItsContextsNewestFirstThenItsText) {
    // This case works on the engine directly, with no driver list and no label database, so it has
    // to start the engine itself.
    ASSERT_EQ(DbiInit(), DBIERR_NONE);
    hDBIDb handle = 0;
    const uint16_t error = DbiOpenDatabase("vord_unknown", {}, {}, handle);
    ASSERT_EQ(error, DBIERR_UNKNOWNDB);
    ReportDatabaseError(error);
    std::vector<std::string> texts = StackTexts();
    // The alias was the last context added and comes first, then the SQLSTATE IM002 for a data
    // source that is not found, then the message. No fourth text follows, as no label database
    // took part in the open.
    ASSERT_EQ(texts.size(), 3u) << testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "vord_unknown");
    EXPECT_EQ(texts[1], "IM002");
    EXPECT_NE(texts[2].find("not found"), std::string::npos) << texts[2];

    // Without this the three texts of the first report would still be on the stack and the
    // comparison below would fail.
    ErrorStack().Clear();
    // The engine's last error is still the unknown data source. Since this code differs from it,
    // the contexts kept for that error must not be added.
    ReportDatabaseError(DBIERR_WRONGTBLTYPE);
    EXPECT_EQ(StackTexts(), (std::vector<std::string>{DbiGetErrorString(DBIERR_WRONGTBLTYPE)}))
        << "not the last error: the engine's text for the code alone";
}

TEST_F(Connection, AnAliasThatIsAConnectionStringOrAFileIsRefused) {
    ASSERT_EQ(DbiInit(), DBIERR_NONE);
    // Two strings of connection attributes, a file name and a real data source with an attribute
    // behind it. The last shows that the name is judged as a whole: "vord_trust" alone would open.
    for (const char* alias : {"DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1", "SERVER=127.0.0.1", "shop.DSN",
                              "vord_trust;PWD=x"}) {
        hDBIDb handle = 0;
        EXPECT_EQ(DbiOpenDatabase(alias, {}, {}, handle), DBIERR_UNKNOWNDB) << alias;
        // The code is the one an unknown data source gives, so the text is what tells a refused
        // form of name from a name that does not exist.
        EXPECT_EQ(DbiGetErrorInfo().text, "Not a data source name.") << alias;
    }
}

TEST_F(Connection, AnOldLabelsPasswordIsUsedAndMovesToTheCredentialsFile) {
    BuildDriverList();
    TVordDatabase database(&owner_);
    useAlias(database, "vord_pw");
    // Stands for a password that came with a label. No prompt is set in this case, so the open has
    // to use this one, and it files it under the same keys as a typed one.
    database.DBPassword = odbc_.Password();
    ASSERT_TRUE(OpenLabelDatabase(database, nullptr, nullptr));
    EXPECT_EQ(FindStoredPassword(PostgresDriver, "vord_pw", ""), odbc_.Password());
}

TEST_F(Connection, AMissingDataSourceIsOfferedOnceAndUnattendedTheAnswerIsNo) {
    BuildDriverList();
    int offers = 0;
    // Counts the questions and gives the default answer, which for this question means no.
    platform::SetMessageAnswerer([&](const std::string&, const std::string&, unsigned style) {
        ++offers;
        return platform::DefaultAnswer(style);
    });
    const std::string before = ReadFile(odbc_.OdbcIni());
    TVordDatabase database(&owner_);
    useAlias(database, "vord_missing");
    EXPECT_FALSE(OpenLabelDatabase(database, nullptr, nullptr));
    // The same object is opened again: the question has been answered once, so this open fails
    // without asking and the count stays at 1.
    EXPECT_FALSE(OpenLabelDatabase(database, nullptr, nullptr));
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(ReadFile(odbc_.OdbcIni()), before) << "declined: no data source written";
    // The last text is the alias in this failure too, after whatever the engine put on the stack.
    EXPECT_EQ(StackTexts().back(), "vord_missing");
}

// The question is the opening window's, as the installer's dialog that a Yes brings is.
TEST_F(Connection, TheDataSourceQuestionBelongsToTheWindowThatOpens) {
    BuildDriverList();
    QWidget window;
    std::vector<QWidget*> parents;
    // The message has to reach the shower with its parent window, so the case counts as attended
    // while it runs. Both settings are undone below, as they would otherwise stay for the cases
    // that follow.
    platform::SetAttendedForTests(true);
    platform::SetMessageShower([&](const QString&, const QString&, unsigned style, QWidget* parent) {
        parents.push_back(parent);
        return platform::DefaultAnswer(style);
    });
    TVordDatabase database(&owner_);
    useAlias(database, "vord_missing");
    EXPECT_FALSE(OpenLabelDatabase(database, &window, nullptr));
    platform::SetMessageShower(nullptr);
    platform::SetAttendedForTests(false);
    // Comparing the whole list checks two things at once: one question was shown, and its parent
    // was the window given to the open.
    EXPECT_EQ(parents, std::vector<QWidget*>{&window});
}

TEST_F(Connection, AYesMakesTheDataSourceAndOpensIt) {
    BuildDriverList();
    platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return platform::IDYES; });
    // A data source that names only its driver cannot reach the server: the open still
    // fails, now at the driver, after the data source was made and imported.
    TVordDatabase database(&owner_);
    useAlias(database, "vord_new");
    EXPECT_FALSE(OpenLabelDatabase(database, nullptr, nullptr));
    EXPECT_NE(ReadFile(odbc_.OdbcIni()).find("[vord_new]"), std::string::npos);
    std::vector<std::string> names;
    // The engine's list must hold the new name although the driver list was not built again after
    // the answer.
    DbiOpenDatabaseList(names);
    EXPECT_NE(std::find(names.begin(), names.end(), "vord_new"), names.end());
}

TEST_F(Connection, ADriverProbeReadsTheInstalledListAndWritesNothing) {
    const std::string before = ReadFile(odbc_.OdbcIni());
    // A present and a missing driver are both asked for, so a probe that gives one answer for
    // everything fails.
    EXPECT_TRUE(IsOdbcDriverInstalled(PostgresDriver));
    EXPECT_FALSE(IsOdbcDriverInstalled("No Such Driver"));
    EXPECT_EQ(ReadFile(odbc_.OdbcIni()), before);
    // The installer is loaded when first asked: a probe after it was freed loads it again.
    FreeOdbcInstaller();
    EXPECT_TRUE(IsOdbcDriverInstalled(PostgresDriver));
}

TEST_F(Connection, AMovedFolderIsFoundBesideTheLabel) {
    BuildDriverList();
    TempDir labels;
    // The owner's document path tells the database where the label lies; the file itself need not
    // exist.
    owner_.Document = labels.file("stock.lbl");
    WriteFile(labels.file("ITEMS.TXT"), "A-1,3\r\n");
    TVordDatabase database(&owner_);
    database.DriverType = "ASCIIDRV";
    database.Alias = "C:\\Gone\\Data";
    ASSERT_TRUE(OpenLabelDatabase(database, nullptr, "ITEMS"));
    // The stored folder cannot be found, so the open falls back to the folder of the label, where
    // ITEMS.TXT is.
    EXPECT_EQ(database.GetResolvedPath(), labels.path());
    // The fallback belongs to the open with a table. The table list stays empty here, although the
    // label's folder holds a text file.
    EXPECT_EQ(database.GetTableList(nullptr), "");
}

TEST_F(Connection, AFolderOfTextTablesListsItsFilesQuotedAndTheirSchemaFields) {
    BuildDriverList();
    TempDir folder;
    WriteFile(folder.file("A.TXT"), "");
    WriteFile(folder.file("B\"Q.TXT"), "");
    WriteFile(folder.file("A.SCH"), "[A.TXT]\nField1=CODE,CHAR,6,0,0\nField2=QTY,CHAR,4,0,6\n");
    TVordDatabase database(&owner_);
    database.DriverType = "ASCIIDRV";
    database.Alias = folder.path();
    database.Delimited = true;
    // Names are quoted and a quote inside one is doubled, so B"Q.TXT can be told from the end of
    // its entry. A.SCH is in the folder too but is not a table and is left out.
    EXPECT_EQ(database.GetTableList(nullptr), "\"A.TXT\",\"B\"\"Q.TXT\"");
    TFieldArray fields;
    EXPECT_EQ(GetTableFields(database, nullptr, "A.TXT", true, &fields, nullptr, false), "CODE,QTY");
    EXPECT_EQ(fields[1].Width, 4) << "as wide as the schema declares";
    EXPECT_EQ(fields[1].Offset, 6);
    database.Delimited = false;
    // The schema file is still there and unchanged; turning Delimited off is enough to get an
    // empty list.
    EXPECT_EQ(GetTableFields(database, nullptr, "A.TXT", true, &fields, nullptr, false), "")
        << "a fixed-width table's fields come from the wizard";
}

TEST_F(Connection, ASqliteFileListsItsTablesAndTheirTypes) {
    BuildDriverList();
    TempDir folder;
    // Covers a declared length, which becomes the width 8, two types without one, and TEXT, whose
    // missing length becomes the width 255.
    MakeSqliteFile(folder.file("shop.db"), "CREATE TABLE goods (code VARCHAR(8), made TIMESTAMP, price REAL, note TEXT)");
    TVordDatabase database(&owner_);
    database.DriverType = "SQLITE";
    database.Alias = folder.file("shop.db");
    EXPECT_EQ(database.GetTableList(nullptr), "\"goods\",\"sqlite_master\"") << "system tables by the setting";
    std::vector<std::unique_ptr<TVordField>> list;
    // The fields can be delivered into an array or into a vector that owns them; the form not
    // wanted is passed as null.
    EXPECT_EQ(GetTableFields(database, nullptr, "goods", true, nullptr, &list, false), "code,made,price,note");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->Width, 8);
    EXPECT_EQ(list[1]->Type, 11);
    EXPECT_EQ(list[2]->Type, 7);
    EXPECT_EQ(list[3]->Width, 255);
    EXPECT_FALSE(list[0]->Selected);
}

TEST_F(Connection, AFolderDatabaseTakesTheDriverOfTheTableChosen) {
    BuildDriverList();
    TempDir folder;
    WriteFile(folder.file("A.TXT"), "");
    MakeSqliteFile(folder.file("shop.db"), "CREATE TABLE goods (code VARCHAR(8))");
    TVordDatabase database(&owner_);
    database.DriverType = "SQLITE";
    database.Alias = folder.path();
    // The alias is the folder, so the driver follows the file picked in it: "shop.db" keeps SQLITE
    // and "A.TXT" changes it to ASCIIDRV. The database is closed again afterwards.
    database.AdoptTableDriver(nullptr, "shop.db");
    EXPECT_EQ(database.DriverType, "SQLITE");
    database.AdoptTableDriver(nullptr, "A.TXT");
    EXPECT_EQ(database.DriverType, "ASCIIDRV");
    EXPECT_FALSE(database.IsOpen());
    // The folder's database opens, but the folder has gone: its table list is refused.
    database.Alias = folder.file("gone");
    database.AdoptTableDriver(nullptr, "A.TXT");
    EXPECT_EQ(database.DriverType, "ASCIIDRV");
    EXPECT_FALSE(database.IsOpen()) << "closed on the refused list too";
    // The refused table list may leave its texts behind; they were expected and are dropped.
    ErrorStack().Clear();
}

TEST_F(Connection, AServerTablesSchemaFileWinsOverTheDataSource) {
    registerServer();
    BuildDriverList();
    TempDir folder;
    WriteFile(folder.file("orders.csv"), "007,Smith,12\r\n");
    // The data has three columns and the schema names two, with a width of 9 that no value in the
    // file has. Both can come from the schema alone.
    WriteFile(folder.file("orders.sch"), "[orders]\nField1=CODE,CHAR,3,0,0\nField2=NAME,CHAR,9,0,3\n");
    TVordDatabase database(&owner_);
    database.DriverType = "TEXT";
    database.Alias = folder.path();
    database.Delimited = true;
    ASSERT_TRUE(OpenLabelDatabase(database, nullptr, "orders"));
    TFieldArray fields;
    EXPECT_EQ(GetTableFields(database, nullptr, "orders", true, &fields, nullptr, false), "CODE,NAME");
    EXPECT_EQ(fields[1].Width, 9);
    EXPECT_EQ(fields[1].Offset, 3);
    // Reopening an open server database disconnects and connects again.
    EXPECT_TRUE(OpenLabelDatabase(database, nullptr, "orders"));
    EXPECT_TRUE(database.Close());
}

TEST_F(Connection, AnExcelDataSourceServesEveryDatabaseOfThatFileUntilTheLastCloses) {
    // The fixture's set-up has already loaded the installer for its own configuration. That state
    // is let go before another PrivateOdbc takes its place, then the installer and the list are
    // loaded anew.
    database_test::ResetDatabaseState();
    PrivateOdbc excel("[Test Driver (*.xls)]\nDriver = /nonexistent/libtestxls.so\n");
    LoadOdbcInstaller();
    BuildDriverList();
    ASSERT_NE(FindDriver("EXCEL"), nullptr);
    EXPECT_EQ(ExcelOdbcDriverName(), "Test Driver (*.xls)");

    std::string first, second, other;
    // Both calls name the same file, so they share one source that is counted twice. Removing the
    // first use brings the count from 2 to 1 and keeps the section; removing the second brings it
    // to 0 and deletes the section.
    ASSERT_EQ(CreateOdbcSource(first, "/data/book.xls"), 0) << testing::PrintToString(StackTexts());
    ASSERT_EQ(CreateOdbcSource(second, "/data/book.xls"), 0);
    EXPECT_EQ(first.rfind("VMA_EX_AL", 0), 0u) << first;
    EXPECT_EQ(second, first);
    const std::string section = "[" + first + "]";
    const std::string made = ReadFile(excel.OdbcIni());
    EXPECT_NE(made.find(section), std::string::npos);
    EXPECT_NE(made.find("FIL=excel 8.0;"), std::string::npos);
    RemoveOdbcSource(first);
    EXPECT_NE(ReadFile(excel.OdbcIni()).find(section), std::string::npos);
    RemoveOdbcSource(second);
    EXPECT_EQ(ReadFile(excel.OdbcIni()).find(section), std::string::npos);
    EXPECT_EQ(OdbcSourceUseCount(first), 0);
    ASSERT_EQ(CreateOdbcSource(other, "/data/other.xls"), 0);
    // The number moves on after a source is removed, and by one only: the second use of the first
    // file took no number of its own.
    EXPECT_EQ(other, "VMA_EX_AL" + std::to_string(database_test::MadeSourceNumber(first) + 1));
    RemoveOdbcSource(other);
}

// A file opened through a data source made for it is shown in the selection form through
// that data source. The test's Excel driver is the PostgreSQL one, which finds the test
// server through libpq's environment: a socket folder (the server's socket linked under
// the driver's default port), the user and the database.
TEST_F(Connection, TheSelectionFormReadsAMadeDataSourceByItsName) {
    const std::string server = PG_TEST_SERVER_DIR;
    std::string driver, port;
    // The prefix "Driver = " is nine characters long and "PG_TEST_PORT=" thirteen, which is what
    // mid() skips. Should a file hold several such lines, the last one counts.
    for (const QString& line : QString::fromStdString(ReadFile(server + "/odbcinst.ini")).split('\n'))
        if (line.startsWith("Driver = ")) driver = line.mid(9).trimmed().toStdString();
    for (const QString& line : QString::fromStdString(ReadFile(server + "/env")).split('\n'))
        if (line.startsWith("PG_TEST_PORT=")) port = line.mid(13).trimmed().toStdString();
    ASSERT_FALSE(driver.empty());
    ASSERT_FALSE(port.empty());
    database_test::ResetDatabaseState();
    PrivateOdbc excel("[Test Excel (*.xls)]\nDriver = " + driver + "\n");
    TempDir socket;
    // A PostgreSQL client looks in the socket folder for a name that ends in the port. The link
    // offers the server's socket under 5432, so the driver gets by without being told the real
    // port.
    ASSERT_EQ(symlink((server + "/data/.s.PGSQL." + port).c_str(), socket.file(".s.PGSQL.5432").c_str()), 0);
    const testing_support::ScopedEnvironment libpq{
        {"PGHOST", socket.path()}, {"PGUSER", "postgres"}, {"PGDATABASE", "vordtest"}};
    std::string error;
    ASSERT_EQ(platform::RegisterServer(VORDLIB_STANDIN, error), S_OK) << error;
    LoadOdbcInstaller();
    BuildDriverList();
    ASSERT_NE(FindDriver("EXCEL"), nullptr);
    TVordDatabase database(&owner_);
    database.DriverType = "EXCEL";
    database.Alias = socket.file("book.xls");
    ASSERT_TRUE(OpenLabelDatabase(database, nullptr, "items")) << testing::PrintToString(StackTexts());
    // The name is taken while the database is open, to be compared with the one the selection form
    // was given.
    const std::string source = database.GetMadeSource();
    EXPECT_EQ(source.rfind("VMA_EX_AL", 0), 0u) << source;
    platform::SetAttendedForTests(true);
    TVordCursor cursor(&database);
    EXPECT_EQ(cursor.OpenTable("items", TVordCursor::PickedRecords, nullptr), TVordCursor::Opened);
    platform::SetAttendedForTests(false);
    TComRef<IDispatch> form;
    // Asking for the form again yields the one the cursor used, so its properties still hold what
    // it was told.
    ASSERT_EQ(platform::CreateObject("vordlib.RecordForm", form, error), S_OK) << error;
    TVariant name;
    TExcepInfo excep;
    ASSERT_EQ(form->Invoke(2, LOCALE_ENGLISH_US, DISPATCH_PROPERTYGET, {}, &name, &excep), S_OK);
    EXPECT_EQ(name.String(), source) << "DatabaseName";
    cursor.Close();
    database.Close();
    ReleaseRecordForm();
}

TEST_F(Connection, ARefusedTemporaryAliasAnswersTheEnginesError) {
    BuildDriverList();
    std::string name;
    // No driver serves this kind of file, so the source is refused. The name is filled in all the
    // same, but its use count stays 0 and there is nothing to remove.
    EXPECT_EQ(CreateOdbcSource(name, "/data/stock.mdb"), DBIERR_UNKNOWNDRIVER);
    EXPECT_EQ(name.rfind("VMA_AZ_AL", 0), 0u);
    EXPECT_EQ(OdbcSourceUseCount(name), 0);
}

TEST_F(Connection, ALabelNamingADriverWithoutAReaderReadsAsTheFirstDriver) {
    BuildDriverList();
    TVordDatabase stored(&owner_);
    // This driver is not in the list built above. It is written as it stands and replaced on
    // reading by the list's first driver, so the list has to exist before Read is called.
    stored.DriverType = "PARADOX";
    const std::string bytes = WriteBlock([&](TIO& io) { stored.Write(io); });
    TVordDatabase read(&owner_);
    ReadBlock(bytes, [&](TIO& io) { EXPECT_TRUE(read.Read(io)); });
    EXPECT_EQ(read.DriverType, "ASCIIDRV");
}

}  // namespace
