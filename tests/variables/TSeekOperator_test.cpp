/*
 * Checks database lookups: how their records are read from labels of older versions, and how a run
 * fetches one record per label into the output variables. The first fixture works without a
 * database engine. It writes records by hand at a chosen label version, reads them back, and
 * covers the settings of the database object as well. The second builds a small SQLite table and
 * takes lookups through BeginRun, Evaluate and EndRun, where opening errors, missing tables and
 * the end of the records appear at different steps. The list of drivers is shared state, so each
 * fixture fills it before a test and empties it afterwards.
 */
#include "FunctionsTestSupport.h"
#include "controls/long32.h"
#include "variables/TConcOperator.h"
#include "variables/TPicture.h"
#include "variables/TSeekOperator.h"
#include "database/TVordDatabase.h"
#include "database/driver_list.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

class SeekTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // A fixed list makes the results independent of the drivers installed on the machine. Its
        // order counts, since the first entry is the fallback for an unknown driver.
        SetDriverTypes({"ASCIIDRV", "PARADOX", "DBASE"});
    }
    void TearDown() override {
        SetDriverTypes({});
        FunctionTest::TearDown();
    }
    // Reads one lookup record from `bytes` at the label's version.
    TSeekOperator* ReadLookup(const std::string& bytes) {
        auto* seek = new TSeekOperator(TOperator(&label_));
        label_.functions.Add(seek);
        // Read resolves the stored variable IDs against the label's variables, so a test must
        // create these before it calls ReadLookup.
        ReadBlock(bytes, [&](TIO& io) { seek->Read(io, label_.vars); });
        return seek;
    }
};

TEST_F(SeekTest, Version24NamesADatabaseOfTheLabel) {
    TVordDatabase stock(&label_);
    stock.Name = "Stock";
    stock.DriverType = "DBASE";
    stock.Alias = "C:\\Data";
    label_.databases.push_back(&stock);
    TVar* cust = Var(9, "Cust");
    // The lifetime of 5 marks this variable, so that the lookup's lifetime below can be traced
    // back to it.
    cust->Lifetime = 5;
    TVar* field = Var(8, "Name");
    TOperator head(&label_, 4);
    head.OperatorKind = TOperator::DatabaseLookup;
    head.Inputs = {cust};
    head.Outputs = {field};
    // The version has to be set before writing and reading, because both follow the label's
    // version.
    label_.version = 24;
    // The common part is written by the operator, the rest by hand. Order and types of the values
    // must be exactly those Read takes, as nothing in the bytes names them.
    const std::string bytes = WriteBlock([&](TIO& io) {
        head.Write(io);
        // Only the name of a database is stored. Read looks it up among the label's databases and
        // takes over its driver and alias.
        io.Write("Stock");
        io.Write("ITEMS");
        io.Write(2);
        // The last number is the ID of the variable a column fills, and 0 means none. The second
        // column starts behind the first one's 20 places, which gives the offset 20 expected
        // below.
        for (auto [name, width, var] : {std::tuple{"NAME", 20, 8}, std::tuple{"PRICE", 8, 0}}) {
            io.Write(0);
            io.Write(name);
            io.Write(width);
            io.Write(true);
            io.Write(var);
        }
        io.Write("");
        io.Write(1);
        io.Write(-1);  // every label: converted
        io.Write("");
        io.Write(false);
        io.Write(1);
        io.Write("NAME");
        io.Write(0);
        // The parameter refers to the variable Cust by its ID. The stored lifetime of -1 is
        // replaced by that variable's 5.
        io.Write(9);
        io.Write(false);
    });
    TSeekOperator* seek = ReadLookup(bytes);
    EXPECT_EQ(seek->GetDatabase().DriverType, "DBASE");
    EXPECT_EQ(seek->GetDatabase().Alias, "C:\\Data");
    ASSERT_EQ(seek->Fields.size(), 2u);
    EXPECT_EQ(seek->Fields[1].Offset, 20) << "before version 28 offsets follow the widths";
    EXPECT_EQ(seek->Fields[0].Var, field);
    EXPECT_EQ(seek->Lifetime, 5) << "the parameter's lifetime";
    EXPECT_TRUE(seek->bUseFilter) << "no sub-stream 10: a lookup with parameters filters";
    EXPECT_EQ(seek->SkipRecords, 0);
}

TEST_F(SeekTest, Version22RebuildsItsTextLayoutAndDropsUnusedOutputs) {
    TVar* c = Var(8, "C");
    TVar* d = Var(9, "D");
    TVar* spare = Var(10, "Spare");
    TVar* shared = Var(11, "Shared");
    // Another function reads Shared. This is what later saves the variable from being deleted
    // together with the unused outputs.
    auto* other = Add(new TConcOperator(&label_, 7, label_.vars, false), {shared}, {});
    other->Parts = {11};
    TOperator head(&label_, 4);
    head.OperatorKind = TOperator::DatabaseLookup;
    head.Outputs = {c, d, spare, shared};
    label_.version = 22;
    const std::string bytes = WriteBlock([&](TIO& io) {
        head.Write(io);
        io.Write("");
        io.Write("stock.txt");
        io.Write(2);
        io.Write("A");
        io.Write("B");
        io.Write(2);
        io.Write("C");
        io.Write(8);
        io.Write("D");
        io.Write(9);
        io.Write("");
        io.Write(1);
        io.Write(1);
        io.Write("");
        io.Write(false);
        io.Write(0);
        io.Write(true);  // its own text layout follows
        io.Write(3);
        // The layout decides which fields exist and in what order. D and A are named in the lists
        // above and remain, with the numbers 0 and 1 of their places here. X is named nowhere and
        // is dropped. C is missing from the layout, so its variable has nothing to fill it.
        for (auto [name, width] : {std::pair{"D", 12}, std::pair{"A", 5}, std::pair{"X", 3}}) {
            io.Write(name);
            io.Write(width);
        }
    });
    TSeekOperator* seek = ReadLookup(bytes);
    ASSERT_EQ(seek->Fields.size(), 2u);
    EXPECT_EQ(seek->Fields[0].Name, "D");
    EXPECT_EQ(seek->Fields[0].Width, 12);
    EXPECT_EQ(seek->Fields[0].Var, d);
    EXPECT_TRUE(seek->Fields[0].Selected);
    EXPECT_EQ(seek->Fields[1].Name, "A");
    EXPECT_EQ(seek->Fields[1].Number, 1);
    EXPECT_EQ(seek->Outputs, std::vector<TVar*>{d});
    // The variables are searched by ID because the pointers `c` and `spare` are no longer valid:
    // reading the record has deleted what they pointed to.
    EXPECT_EQ(FindVarById(label_.vars, 8), nullptr) << "unused outputs are deleted";
    EXPECT_EQ(FindVarById(label_.vars, 10), nullptr);
    EXPECT_EQ(FindVarById(label_.vars, 11), shared) << "a variable another function reads stays";
}

TEST_F(SeekTest, VariableReferences) {
    auto* seek = Add(new TSeekOperator(&label_, 4), {Var(1, "Cust")}, {Var(2, "Name")});
    seek->SQL = "SELECT * FROM T WHERE A = :Cust AND B = :Cust";
    TVar* customer = Var(3, "Customer");
    // The new name begins with the old one, so the replacement must continue behind the inserted
    // text. Searching again from the start would find ":Cust" inside ":Customer".
    seek->ReplaceVar(seek->Inputs[0], customer);
    EXPECT_EQ(seek->SQL, "SELECT * FROM T WHERE A = :Customer AND B = :Customer");
    seek->Params.push_back(std::make_unique<TSeekParam>(&label_));
    seek->Params[0]->Var = seek->Inputs[0];
    seek->Fields.push_back(TVordField{0, "NAME", 10, 0, true, seek->Outputs[0], 2, 0});
    // The references are saved while the pointers are valid. Restoring then gives the parameter
    // its variable again and brings the field's stored ID up to the variable's new one, 42.
    seek->SaveVarRefs();
    seek->Params[0]->Var = nullptr;
    seek->Outputs[0]->ID = 42;
    seek->RestoreVarRefs();
    EXPECT_EQ(seek->Params[0]->Var, seek->Inputs[0]);
    EXPECT_EQ(seek->Fields[0].VarID, 42);
    EXPECT_EQ(seek->FindField("NAME"), 0);
    // Column names are compared with regard to case, and -1 means not found.
    EXPECT_EQ(seek->FindField("name"), -1);
}

// A used lookup whose database cannot be opened (here no engine runs) stops the run
// at its start and has no cursor to read.
TEST_F(SeekTest, RunsNeedTheDatabaseAccess) {
    TVar* output = Var(2, "Name");
    auto* seek = Add(new TSeekOperator(&label_, 4), {}, {output});
    seek->GetDatabase().Alias = "Shop";
    // No variable the lookup fills is used, so the database is not even opened and Evaluate has
    // nothing to do.
    EXPECT_EQ(seek->BeginRun(1), 0) << "no used output";
    EXPECT_EQ(seek->Evaluate(), 0);
    output->UseCount = 1;
    // With a used output the database must open, and the failure already appears at the start of
    // the run. Evaluate has its own error for the missing access.
    EXPECT_EQ(seek->BeginRun(1), 1086);
    EXPECT_NE(ErrorText().find("Shop"), std::string::npos);
    EXPECT_EQ(seek->Evaluate(), 1085);
    EXPECT_FALSE(seek->DependsOnInputs());
    // A lookup that filters depends on its inputs even while it has none.
    seek->bUseFilter = true;
    EXPECT_TRUE(seek->DependsOnInputs());
}

TEST_F(SeekTest, DatabaseRecordFollowsTheLabelVersion) {
    TVordDatabase database(&label_);
    EXPECT_EQ(database.DriverType, "PARADOX");
    SetDriverTypes({"ASCIIDRV", "TEXT"});
    // A new database takes PARADOX where the list has it, though it is not the first. Otherwise
    // TEXT goes before ASCIIDRV, which is taken here only when it stands alone.
    EXPECT_EQ(TVordDatabase(&label_).DriverType, "TEXT");
    SetDriverTypes({"ASCIIDRV"});
    EXPECT_EQ(TVordDatabase(&label_).DriverType, "ASCIIDRV");
    SetDriverTypes({"ASCIIDRV", "PARADOX", "DBASE"});

    // Both values differ from what an older record yields, so a field that was not stored can be
    // told from one that was.
    database.DBPassword = "pw";
    database.AutoBrowse = false;
    struct Case {
        int version;
        size_t bytes;
    };
    // Name, driver, alias, IsAlias; then the text-table fields above 13, AutoBrowse
    // above 25, the password field above 26, always written empty.
    const size_t head = 2 + (2 + 8) + 2 + 2;
    // The versions stand on both sides of each boundary. The head has 16 bytes, version 25 adds 11
    // for the text table, version 26 adds 2 for AutoBrowse and version 27 another 2 for the empty
    // password, 31 in all.
    for (const Case& c : {Case{13, head}, Case{25, head + 2 + 1 + 1 + 2 + 5}, Case{26, head + 11 + 2},
                          Case{27, head + 11 + 2 + 2}}) {
        SCOPED_TRACE(c.version);
        label_.version = c.version;
        const std::string bytes = WriteBlock([&](TIO& io) { database.Write(io); });
        EXPECT_EQ(bytes.size(), c.bytes);
        TVordDatabase read(&label_);
        // Starting from false shows that the true of version 13 is set by Read, as the record
        // stores nothing about it.
        read.Delimited = false;
        ReadBlock(bytes, [&](TIO& io) { EXPECT_TRUE(read.Read(io)); });
        EXPECT_EQ(read.DBPassword, "");
        // Before version 26 the flag is not in the record, so it comes back true although the
        // written object had false.
        EXPECT_EQ(read.AutoBrowse, c.version < 26);
        EXPECT_EQ(read.Delimited, c.version < 14) << "before version 14 text tables are delimited";
        EXPECT_EQ(read.FileMask, "*.txt");
    }
    // An older label's stored password is still read, and used to open the database.
    label_.version = 27;
    std::string stored = WriteBlock([&](TIO& io) { database.Write(io); });
    // The record ends with the password, which is written as a bare length of zero in two bytes.
    // They are replaced by the length 2 and the characters. The explicit size of 4 is needed
    // because the string would otherwise end at its zero byte.
    stored.replace(stored.size() - 2, 2, std::string("\x02\x00pw", 4));
    TVordDatabase read(&label_);
    ReadBlock(stored, [&](TIO& io) { EXPECT_TRUE(read.Read(io)); });
    EXPECT_EQ(read.DBPassword, "pw");
}

TEST_F(SeekTest, StoredDriverThatIsNotInstalled) {
    TVordDatabase database(&label_);
    database.DriverType = "ORACLE";
    // The alias follows the driver in the record. Reading it correctly shows that an unknown
    // driver does not stop the reading halfway.
    database.Alias = "after";
    const std::string bytes = WriteBlock([&](TIO& io) { database.Write(io); });
    TVordDatabase read(&label_);
    ReadBlock(bytes, [&](TIO& io) { EXPECT_TRUE(read.Read(io)); });
    EXPECT_EQ(read.DriverType, "ASCIIDRV") << "the first driver of the list";
    // Without a driver list the record is still read whole and the driver kept.
    SetDriverTypes({});
    // Read returns false here because there is no list to check the driver against, but the object
    // is complete all the same.
    TVordDatabase kept(&label_);
    ReadBlock(bytes, [&](TIO& io) { EXPECT_FALSE(kept.Read(io)); });
    EXPECT_EQ(kept.DriverType, "ORACLE");
    EXPECT_EQ(kept.Alias, "after");
}

TEST_F(SeekTest, DatabasesCompareWithoutTheirFileMask) {
    TVordDatabase a(&label_), b(&label_);
    b.FileMask = "*.csv";
    b.DBPassword = "x";
    // Neither the file mask nor the password takes part in the comparison, while the separator
    // does.
    EXPECT_TRUE(a == b);
    b.Separator = ';';
    EXPECT_FALSE(a == b);
    a = b;
    EXPECT_TRUE(a == b);
    // The password has to be checked by itself, since two databases that differ only in it compare
    // as equal.
    EXPECT_EQ(a.DBPassword, "x");
    std::vector<TVordDatabase*> list = {&a};
    a.Name = "Shop";
    EXPECT_EQ(FindDatabaseByName(list, "Shop"), &a);
    EXPECT_EQ(FindDatabaseByName(list, "shop"), nullptr);
}

}  // namespace

namespace {

// Lookups that read a SQLite file through the engine.
class SeekRunTest : public FunctionTest {
protected:
    // If an assertion in here fails, GoogleTest does not run the test body, so no test works on a
    // table that is only half built.
    void SetUp() override {
        FunctionTest::SetUp();
        BuildDriverList();
        {
            // The inner block destroys the query and the connection object before removeDatabase
            // is called. Qt expects that no object still uses a connection when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
            db.setDatabaseName(QString::fromStdString(file_));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const char* statement :
                 {"CREATE TABLE people (code VARCHAR(8), name VARCHAR(20), born DATE)",
                  "INSERT INTO people VALUES ('A-1', 'Smith', '2001-03-02'), ('B-2', 'Jones', '1999-12-31'), "
                  "('C-3', 'Smithers', '1980-01-15'), ('D-4', 'O''Brien', NULL)"})
                ASSERT_TRUE(query.exec(statement)) << statement;
        }
        QSqlDatabase::removeDatabase("maker");
        name_ = Var(2, "Name", "", 20);
        // Without a used output BeginRun would not open the database at all.
        name_->UseCount = 1;
    }
    void TearDown() override {
        // The lookups must let go of their cursors and databases before the engine is closed. The
        // driver list and the base fixture follow after that.
        for (TOperator* function : label_.functions) function->EndRun();
        CloseDatabaseEngine();
        FreeDriverList();
        FunctionTest::TearDown();
    }
    // A lookup of the people table filling Name from its name column.
    TSeekOperator* Lookup(std::vector<TVar*> inputs = {}) {
        auto* seek = Add(new TSeekOperator(&label_, 4), std::move(inputs), {name_});
        seek->Name = "People";
        seek->GetDatabase().DriverType = "SQLITE";
        seek->GetDatabase().Alias = file_;
        seek->TableName = "people";
        // Columns count from 0, so name is column 1 behind code.
        seek->Fields.emplace_back(1, "name", 20, -1, true, name_, name_->ID, 1);
        return seek;
    }
    // Evaluates `times` labels; the names read, then the last result.
    std::pair<std::vector<std::string>, int> Walk(TSeekOperator& seek, int times) {
        std::vector<std::string> names;
        int result = 0;
        // The loop ends at the first result other than 0, and the value left in Name by a failed
        // evaluation is not collected. A result of 0 therefore means that all requested labels
        // were served.
        for (int i = 0; i < times && result == 0; ++i) {
            result = seek.Evaluate();
            if (result == 0) names.push_back(name_->Value);
        }
        return {names, result};
    }
    void AddParam(TSeekOperator& seek, const char* column, int relation, TVar* var) {
        auto param = std::make_unique<TSeekParam>(&label_);
        param->ParamField = column;
        param->ParamRelation = relation;
        param->Var = var;
        seek.Params.push_back(std::move(param));
    }

    // The folder must be declared before the file name, because members are initialised in this
    // order and the name is built from the folder.
    testing_support::TempDir folder_;
    std::string file_ = folder_.file("people.db");
    TVar* name_ = nullptr;
};

TEST_F(SeekRunTest, TheRecordsRunOutAfterTheLastOrStartOverForEveryLabel) {
    struct Case {
        int lifetime;
        int skip;
        int labels;
        std::vector<std::string> names;
        int result;
        const char* detail;
    };
    // With a lifetime of 1 each record serves one label and the fifth label gets 5500. With -1 the
    // table starts over, so labels five and six show Smith and Jones again. Skipping 2 begins with
    // the third record. Skipping 5 of 4 records leaves none, which has a message of its own.
    const std::vector<Case> cases{
        {1, 0, 5, {"Smith", "Jones", "Smithers", "O'Brien"}, 5500, "All records of the table have been printed."},
        {-1, 0, 6, {"Smith", "Jones", "Smithers", "O'Brien", "Smith", "Jones"}, 0, ""},
        {1, 2, 5, {"Smithers", "O'Brien"}, 5500, "All records"},
        {1, 5, 1, {}, 5500, "fewer records than are to be skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lifetime " << c.lifetime << ", skip " << c.skip);
        TSeekOperator* seek = Lookup();
        seek->Lifetime = c.lifetime;
        seek->SkipRecords = c.skip;
        // Skipping too many records is no error yet at this point; it only shows when the first
        // record is read.
        ASSERT_EQ(seek->BeginRun(1), 0) << ErrorText();
        const auto [names, result] = Walk(*seek, c.labels);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(result, c.result);
        const std::string said = ErrorText();
        // An empty detail is found in any text, so the case without an error passes here.
        EXPECT_NE(said.find(c.detail), std::string::npos) << said;
        seek->EndRun();
        EXPECT_EQ(seek->GetCursor(), nullptr);
        EXPECT_FALSE(seek->GetDatabase().IsOpen());
        // The lookup is taken off the label before it is deleted, otherwise TearDown would call
        // EndRun on a deleted object.
        label_.functions.Remove(seek);
        delete seek;
    }
}

TEST_F(SeekRunTest, OrderByWithoutWhereIsAQueryInARunAndTheTableOnce) {
    TSeekOperator* seek = Lookup();
    seek->SQL = "SELECT * FROM people ORDER BY name";
    ASSERT_EQ(seek->BeginRun(1), 0);
    // In the run the statement is executed and sorted by name, so Jones comes first. EvaluateOnce
    // below reads the table in its own order, where Smith is first.
    EXPECT_EQ(Walk(*seek, 1).first, std::vector<std::string>{"Jones"});
    seek->EndRun();
    ASSERT_EQ(seek->BeginRun(1), 0);
    EXPECT_EQ(seek->EvaluateOnce(), 0);
    EXPECT_EQ(name_->Value, "Smith");
}

// Values typed on the label after a data preview: the lookup opens its records anew
// and reads the first, whatever record the preview had left the cursor on; the print
// then goes on from there.
TEST_F(SeekRunTest, ValuesTypedAfterAPreviewReadTheFirstRecord) {
    TSeekOperator* seek = Lookup();
    label_.evaluating = true;
    ASSERT_EQ(seek->BeginRun(1), 0);
    ASSERT_EQ(seek->Evaluate(), 0) << ErrorText();
    // While the label is evaluating, the record goes to the preview value.
    EXPECT_EQ(name_->PreviewValue, "Smith");
    label_.evaluating = false;
    FakeProduction run;
    label_.production = &run;
    // The preview was not ended, so this start has to discard the cursor it left behind. Reading
    // on from there would give Jones.
    ASSERT_EQ(seek->BeginRun(1), 0);
    EXPECT_EQ(seek->EvaluateOnce(), 0) << ErrorText();
    EXPECT_EQ(name_->Value, "Smith");
    // EvaluateOnce does not use up the record: the print begins with Smith again and then moves on
    // to Jones.
    EXPECT_EQ(Walk(*seek, 2).first, (std::vector<std::string>{"Smith", "Jones"}));
    // The production object lives on this function's stack, so the label must not keep its
    // address.
    label_.production = nullptr;
}

TEST_F(SeekRunTest, InputsAreBoundByNameNeverPastedIntoTheStatement) {
    TVar* cust = Var(3, "Cust", "", 20);
    TVar* cust1 = Var(5, "Cust1", "", 20);
    struct Case {
        const char* sql;
        int relation;
        std::string value, value1;
        std::vector<std::string> names;
        int result;
    };
    // A begins-with parameter gets a '%' appended to its value, but no second one if it already
    // ends with it, as the third case shows. ":Cust1" must not be taken for ":Cust" followed by a
    // 1. Quotes in a value are just characters of a name, and a parameter name between quotes in
    // the statement is plain text. 5500 means that records were found and have run out, 1271 that
    // none matched.
    const std::vector<Case> cases{
        {"SELECT * FROM people WHERE name = :Cust", TSeekParam::Equal, "Smith", "", {"Smith"}, 5500},
        {"SELECT * FROM people WHERE name LIKE :Cust", TSeekParam::BeginsWith, "Smith", "", {"Smith", "Smithers"}, 5500},
        {"SELECT * FROM people WHERE name || '%' = :Cust", TSeekParam::BeginsWith, "Smith%", "", {"Smith"}, 5500},
        {"SELECT * FROM people WHERE code = :Cust1 OR name = :Cust", TSeekParam::Equal, "Jones", "A-1",
         {"Smith", "Jones"}, 5500},
        {"SELECT * FROM people WHERE name = :Cust", TSeekParam::Equal, "O'Brien", "", {"O'Brien"}, 5500},
        {"SELECT * FROM people WHERE name = :Cust", TSeekParam::Equal, "x' OR '1'='1", "", {}, 1271},
        {"SELECT * FROM people WHERE name = ':Cust'", TSeekParam::Equal, "Smith", "", {}, 1271},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql + (" with " + c.value));
        TSeekOperator* seek = Lookup({cust, cust1});
        seek->SQL = c.sql;
        // Only Cust gets a parameter with a relation. Cust1 is bound merely because it is an input
        // named in the statement.
        AddParam(*seek, "name", c.relation, cust);
        cust->Value = c.value;
        cust1->Value = c.value1;
        ASSERT_EQ(seek->BeginRun(1), 0);
        const auto [names, result] = Walk(*seek, 5);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(result, c.result) << ErrorText();
        // Messages are cleared so that a later case does not report those of this one.
        ErrorStack().Clear();
        seek->EndRun();
        label_.functions.Remove(seek);
        // The variables list the functions that use them, so the lookup has to be removed there as
        // well before it is deleted.
        cust->GetFunctions().Remove(seek);
        cust1->GetFunctions().Remove(seek);
        delete seek;
    }
}

TEST_F(SeekRunTest, AMissingTableOrColumnSaysWhich) {
    TSeekOperator* seek = Lookup();
    seek->TableName = "gone";
    // The start of the run opens only the database. A missing table or column is noticed when the
    // first record is fetched.
    ASSERT_EQ(seek->BeginRun(1), 0);
    EXPECT_EQ(seek->Evaluate(), 1087);
    EXPECT_NE(ErrorText().find("People:\r\n" + file_ + ", gone"), std::string::npos);
    seek->EndRun();
    seek->TableName = "people";
    seek->Fields[0].Name = "surname";
    ASSERT_EQ(seek->BeginRun(1), 0);
    // This is the same number as for records that have run out, so only the text tells that a
    // column is missing.
    EXPECT_EQ(seek->Evaluate(), 5500);
    EXPECT_NE(ErrorText().find("surname"), std::string::npos);
}

TEST_F(SeekRunTest, ADatabaseThatWillNotOpenGivesTheEnginesTextsAndTheAlias) {
    TSeekOperator* seek = Lookup();
    seek->GetDatabase().Alias = folder_.file("missing.db");
    seek->GetDatabase().DriverType = "NODRIVER";
    seek->GetDatabase().IsAlias = true;
    // Opening fails at the start, and the message names the alias so that the user can tell which
    // database is meant. The evaluation afterwards reports the missing access.
    EXPECT_EQ(seek->BeginRun(1), 1086);
    EXPECT_NE(ErrorText().find("missing.db"), std::string::npos);
    EXPECT_EQ(seek->Evaluate(), 1085);
}

}  // namespace

namespace {

TEST_F(SeekRunTest, ADateColumnReachesItsDateVariableAsTheSameDate) {
    TVar* born = Var(6, "Born", "", 10, 6);
    born->UseCount = 1;
    auto input = TPicture::Create(TPicture::Date);
    // The input picture puts the month first and the output picture the day. The stored 2001-03-02
    // must be brought into the input form before the output picture reads it, or day and month
    // would change places and give 03.02.2001.
    input->SetText("MM/DD/YY");
    born->SetInputPicture(std::move(input));
    auto output = TPicture::Create(TPicture::Date);
    output->SetText("DD.MM.YYYY");
    born->SetOutputPicture(std::move(output));
    TSeekOperator* seek = Lookup();
    // A further column needs both entries: the variable among the outputs and a field that links
    // it to column 2 of the table.
    seek->Outputs.push_back(born);
    seek->Fields.emplace_back(2, "born", 10, -1, true, born, born->ID, 2);
    ASSERT_EQ(seek->BeginRun(1), 0);
    ASSERT_EQ(seek->Evaluate(), 0) << ErrorText();
    EXPECT_EQ(Printed(born), "02.03.2001");
}

}  // namespace
