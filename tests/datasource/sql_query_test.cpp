/*
 * Runs SQL over an open data set and checks rows, result types, refused statements and when the
 * data behind the query is copied afresh. The fixture writes a small CSV file, splits its lines
 * into CODE, NAME and QTY, opens the table and sets it as the query's source under an alias that
 * the statements use as table name. Tests go through run(), which closes, sets and opens the
 * query. Later tests do the same over a worksheet and check the destruction of open sets of three
 * kinds.
 */
#include "TextTableFixture.h"

#include "datasource/TExcelDataSet.h"
#include "datasource/TSqlQuery.h"
#include "datasource/TTextDataSet.h"
#include "datasource/calc_records.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace {

class SqlQuery : public TextTableFixture {
protected:
    SqlQuery() : query_("Query") {
        // Four records: leading zeros in CODE, a quoted name holding the separator, and a last
        // line whose NAME and QTY are empty and so read as null.
        write("orders.csv", "007,M\xFCller \x80,12\r\n008,Smith,3\r\n010,\"Lee, Ann\",40\r\n011,,\r\n");
        // With true each line is split at commas. The numbers below are positions in the line,
        // counted from 1, which get names to use in SQL. All of this is registered before the
        // table opens.
        RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(true, ',', '"'));
        RegisterRenameField(table_, 1, "CODE", 0);
        RegisterRenameField(table_, 2, "NAME", 0);
        RegisterRenameField(table_, 3, "QTY", 0);
        table_.SetTableName("orders.csv");
        table_.Open();
        query_.SetDataSet(&table_);
        // The statements must use exactly this name, in double quotes because of the dot.
        query_.SetAlias("orders.csv");
    }

    // Closes first so that the query can be changed and run again. Parameters are replaced each
    // time, so values bound by an earlier call never reach a later statement.
    void run(const std::string& sql, std::vector<TSqlValue> params = {}) {
        query_.Close();
        query_.SetSQL(sql);
        query_.SetParams(std::move(params));
        query_.Open();
    }

    // A member of the derived class, so it is destroyed before the table_ of the base that it
    // reads from.
    TSqlQuery query_;
};

TEST_F(SqlQuery, AStatementWithBoundValuesReadsTheTableUnderItsName) {
    run("SELECT NAME, QTY FROM \"orders.csv\" WHERE CODE = ?", {std::string("007")});
    EXPECT_EQ(query_.RecordCount(), 1);
    EXPECT_EQ(column(query_, "NAME"), (std::vector<std::string>{"M\xFCller \x80"})) << "texts come back exactly";

    // QTY is text, so it needs the cast to compare as a number: 12 and 40 pass, 3 does not, and
    // the null of 011 drops out.
    run("SELECT CODE FROM \"orders.csv\" WHERE CAST(QTY AS INTEGER) > ? ORDER BY CODE DESC", {int64_t{5}});
    EXPECT_EQ(column(query_, "CODE"), (std::vector<std::string>{"010", "007"})) << "leading zeros kept";

    // LIKE ignores ASCII case, so "lee%" finds "Lee, Ann"; 011 comes in through its empty name.
    run("SELECT CODE FROM \"orders.csv\" WHERE NAME IS NULL OR NAME LIKE ?", {std::string("lee%")});
    EXPECT_EQ(column(query_, "CODE"), (std::vector<std::string>{"010", "011"}));

    run("SELECT * FROM \"orders.csv\" WHERE CODE = ?", {std::string("x' OR '1'='1")});
    EXPECT_EQ(query_.RecordCount(), 0) << "a bound value is a value, never SQL";
}

TEST_F(SqlQuery, ResultFieldsTakeTheTypesOfTheirValues) {
    // The aggregates reduce the four records to one row. The quantities 12, 3 and 40 add up to 55,
    // and half of that is 27.5. 5000000000 does not fit in 32 bits, hence the large integer type.
    run("SELECT CODE, COUNT(*) AS N, SUM(CAST(QTY AS REAL)) / 2 AS HALF, 5000000000 AS BIG, 'x' || CODE AS TAG "
        "FROM \"orders.csv\"");
    struct Case {
        const char* name;
        TFieldType type;
        const char* value;
    };
    for (const Case& c : std::vector<Case>{{"CODE", TFieldType::ftString, "007"},
                                           {"N", TFieldType::ftInteger, "4"},
                                           {"HALF", TFieldType::ftFloat, "27.5"},
                                           {"BIG", TFieldType::ftLargeint, "5000000000"},
                                           {"TAG", TFieldType::ftString, "x007"}}) {
        const TField* field = query_.FindField(c.name);
        ASSERT_NE(field, nullptr) << c.name;
        EXPECT_EQ(field->DataType(), c.type) << c.name;
        EXPECT_EQ(field->AsString(), c.value) << c.name;
    }
    // A plain column keeps the size of the table's strings, while a computed text is sized by its
    // value: "x007" has 4 characters.
    EXPECT_EQ(query_.FindField("CODE")->Size(), table_.MaxStrLen());
    EXPECT_EQ(query_.FindField("TAG")->Size(), 4);
}

TEST_F(SqlQuery, StatementsThatWouldChangeOrReachOutsideAreRefused) {
    const std::string attached = folder_.file("x.db");
    // Besides the statements that write or attach, the list holds a second statement after a
    // semicolon, a recursion that would never end, a parameter without a value and an empty text.
    for (const std::string& sql : {"ATTACH DATABASE '" + attached + "' AS x", std::string("DELETE FROM \"orders.csv\""),
                                   std::string("CREATE TABLE y (a)"), std::string("PRAGMA table_info(\"orders.csv\")"),
                                   std::string("SELECT 1; DELETE FROM \"orders.csv\""),
                                   std::string("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                               "SELECT x FROM c"),
                                   std::string("SELECT * FROM \"orders.csv\" WHERE CODE = ?"), std::string("")}) {
        EXPECT_ANY_THROW(run(sql)) << sql;
        EXPECT_FALSE(query_.Active()) << sql;
    }
    // The refusal must come before ATTACH has any effect, since attaching would create the file.
    EXPECT_FALSE(std::filesystem::exists(attached));
    run("SELECT COUNT(*) AS N FROM \"orders.csv\"");
    EXPECT_EQ(column(query_, "N")[0], "4") << "and the table is whole";
}

// The table's file rewritten in place with other bytes of the same length, its time set back.
TEST_F(SqlQuery, TheCopyOfTheTableServesAgainUntilItsFileChanges) {
    const std::string sql = "SELECT NAME FROM \"orders.csv\" WHERE CODE = ?";
    const std::string path = folder_.file("orders.csv");
    const std::string file = read("orders.csv");
    std::string same = file;
    // Same length on purpose, so that the file's size cannot give the change away.
    same.replace(same.find("Smith"), 5, "Smyth");
    // The query is closed before the table it reads from, and the table then loads the file again.
    auto reopen = [&] {
        query_.Close();
        table_.Close();
        table_.Open();
    };

    run(sql, {std::string("008")});
    EXPECT_EQ(column(query_, "NAME"), (std::vector<std::string>{"Smith"}));

    testing_support::RewriteKeepingSizeAndTime(path, same);
    reopen();
    EXPECT_EQ(column(table_, "NAME")[1], "Smyth") << "the table reads its file at every open";
    run(sql, {std::string("008")});
    EXPECT_EQ(column(query_, "NAME"), (std::vector<std::string>{"Smith"}))
        << "same path, size and time: the copy made before answers, the file is not copied again";

    // The content is the same as in the step before; only the time moves, and that alone must
    // cause a new copy.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
    reopen();
    run(sql, {std::string("008")});
    EXPECT_EQ(column(query_, "NAME"), (std::vector<std::string>{"Smyth"})) << "a new time: copied again";

    // Built from the original text plus one line, so the size differs from that of the last copy.
    write("orders.csv", file + "012,Jones,1\r\n");
    reopen();
    run(sql, {std::string("012")});
    EXPECT_EQ(column(query_, "NAME"), (std::vector<std::string>{"Jones"})) << "a new size: copied again";

    query_.Close();
    TTextDataSet other("OtherTable");
    // No splitting is registered on this table, so it offers the whole line in LINE where table_
    // has CODE, NAME and QTY. A copy shared by path alone would lack that column.
    other.SetDatabaseName("TestDatabase");
    other.SetTableName("orders.csv");
    other.Open();
    query_.SetDataSet(&other);
    run("SELECT LINE FROM \"orders.csv\" WHERE LINE LIKE ?", {std::string("012,%")});
    EXPECT_EQ(column(query_, "LINE"), (std::vector<std::string>{"012,Jones,1"})) << "another table: its own copy";
    query_.Close();
    // The second table is local and dies at the end of this test, before query_ does, so the query
    // is pointed back at the fixture's table.
    query_.SetDataSet(&table_);
}

TEST_F(SqlQuery, ALinePostedSinceTheCopyIsSeenByTheNextQuery) {
    query_.Close();
    table_.Close();
    // A split table is always read-only, so the splitting has to go before SetReadWrite can take
    // effect.
    ClearCalc(table_, true);
    table_.SetReadWrite(true);
    table_.Open();
    run("SELECT COUNT(*) AS N FROM \"orders.csv\"");
    EXPECT_EQ(column(query_, "N")[0], "4");
    query_.Close();
    table_.Append();
    table_.FindField("LINE")->SetAsString("013,Brown,2");
    table_.Post();
    // The table stays open between the two counts, so the new line must be noticed without
    // reopening it.
    run("SELECT COUNT(*) AS N FROM \"orders.csv\"");
    EXPECT_EQ(column(query_, "N")[0], "5");
}

TEST(SqlOverAWorksheet, TheSheetIsQueriedUnderItsTableName) {
    TBvDatabase connection("SqlWorkbook");
    connection.SetDriver(TBvDbDriver::bdkExcel);
    connection.SetFileName(testing_support::TestDataFolder() + "/excel/orders.xlsx");
    connection.SetConnected(true);
    TExcelDataSet table("SqlSheet");
    table.SetDatabaseName("SqlWorkbook");
    table.SetTableName("Numbers$");
    table.Open();
    TSqlQuery query("SqlQuery");
    query.SetDataSet(&table);
    query.SetAlias("Numbers$");
    // SQUARE is 49 in row 7 and 64 in row 8; the neighbours 36 and 81 fall outside the range.
    query.SetSQL("SELECT TEXT FROM \"Numbers$\" WHERE CAST(SQUARE AS INTEGER) BETWEEN 40 AND 70");
    query.Open();
    std::vector<std::string> texts;
    for (query.First(); !query.Eof(); query.Next()) texts.push_back(query.FindField("TEXT")->AsString());
    EXPECT_EQ(texts, (std::vector<std::string>{"row 7", "row 8"}));
}

// A data set destroyed while open closes without its events: a close handler that
// throws would otherwise end the program from the destructor. Each kind alike.
TEST_F(SqlQuery, ADataSetDestroyedOpenFiresNoCloseEvents) {
    write("more.txt", "1\r\n2\r\n");
    TBvDatabase workbook("Workbook");
    workbook.SetDriver(TBvDbDriver::bdkExcel);
    workbook.SetFileName(testing_support::TestDataFolder() + "/excel/orders.xlsx");
    workbook.SetConnected(true);
    struct Case {
        const char* kind;
        // Makes the set closed, so that the test can attach its handlers before the first open.
        std::function<std::unique_ptr<TDataSet>()> make;
    };
    const Case cases[] = {
        {"text table",
         [] {
             auto table = std::make_unique<TTextDataSet>("More");
             table->SetDatabaseName("TestDatabase");
             table->SetTableName("more.txt");
             return table;
         }},
        {"query",
         [this] {
             auto query = std::make_unique<TSqlQuery>("Orders");
             query->SetDataSet(&table_);
             query->SetAlias("orders.csv");
             query->SetSQL("SELECT CODE FROM \"orders.csv\"");
             return query;
         }},
        {"worksheet",
         [] {
             auto sheet = std::make_unique<TExcelDataSet>("Sheet");
             sheet->SetDatabaseName("Workbook");
             sheet->SetTableName("Values");
             return sheet;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<std::string> seen;
        std::unique_ptr<TDataSet> set = c.make();
        // Both handlers note the call and then throw, so a single one that ran during destruction
        // could not go unseen.
        for (TDataSet::TDataSetNotifyEvent* event : {&set->BeforeClose, &set->AfterClose})
            *event = [&seen](TDataSet&) {
                seen.push_back("close event");
                throw std::runtime_error("refused");
            };
        set->Open();
        ASSERT_TRUE(set->Active());
        // An ordinary close runs the handler and passes its refusal on.
        EXPECT_EQ(failure([&] { set->Close(); }), "refused");
        // One note, not two: the first handler's exception ends the close before the second is
        // reached.
        EXPECT_EQ(seen.size(), 1u);
        set->Open();
        // Forgets the note of the refused close, so that whatever is found after the destruction
        // was added by it.
        seen.clear();
        set.reset();
        EXPECT_TRUE(seen.empty());
    }
}

}  // namespace
