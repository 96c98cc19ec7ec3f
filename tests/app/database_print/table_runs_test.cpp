// Tables made outside the project, printed by job files as an integrator runs them: a
// filtered lookup walks its matches in a print without a quantity, a print that nothing
// ends is refused, a print stopped by a failure fails its line and says where, missing
// files are named with the system's reason, text tables in UTF-8 print their letters, and
// a lookup pasted into another label keeps its fields.
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "label/TObject.h"
#include "variables/TSeekOperator.h"

#include "platform/automation.h"
#include "platform/codepage.h"

#include "../LabelBuilder.h"
#include "DatabaseTestSupport.h"
#include "OutsideReaders.h"
#include "TablesDesigner.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using database_test::RunSql;

constexpr int kCode128Auto = 11;
constexpr int kPeople = 1203;
// Few enough rows that each label's code fits on the sheet under its barcode.
constexpr int kLabelsPerSheet = 5;
constexpr char PostgresDriver[] = "PostgreSQL Unicode";

// Names as tables made elsewhere hold them (UTF-8): letters beyond ASCII that labels hold,
// quotes, a comma, a statement.
constexpr std::array<const char*, 7> kNames = {"Müller", "Ærø", "São Paulo", "O'Brien", "x'); DROP TABLE people; --",
                                               "a, b", "Zoë"};
std::string Name(int i) { return std::string(kNames[size_t(i) % kNames.size()]) + " " + std::to_string(i); }
std::string Code(int i) { return "P" + std::to_string(10000 + i); }
// 190 of the 1,203 rows are in group B.
bool InGroup(int i) { return i % 6 == 0 && i <= 1140; }
std::string Group(int i) { return InGroup(i) ? "B" : "A"; }

std::string SqlText(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

std::string CsvText(const std::string& text) {
    if (text.find_first_of(",\"") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The people table as statements, a hundred rows a statement.
std::vector<QString> PeopleTable() {
    std::vector<QString> statements{"DROP TABLE IF EXISTS people",
                                    "CREATE TABLE people (code VARCHAR(10), name VARCHAR(40), grp VARCHAR(1))"};
    std::string insert;
    for (int i = 1; i <= kPeople; ++i) {
        insert += (insert.empty() ? "INSERT INTO people VALUES " : ", ") + std::string("(") + SqlText(Code(i)) + ", " +
                  SqlText(Name(i)) + ", " + SqlText(Group(i)) + ")";
        if (i % 100 == 0 || i == kPeople) {
            statements.push_back(QString::fromStdString(insert));
            insert.clear();
        }
    }
    return statements;
}

const Source kCsv{"csv", "TEXT", false};
const Source kSqlite{"sqlite", "SQLITE", false};
const Source kPostgres{"postgres", PostgresDriver, true};

// What a label of one person prints: the name, then the code under its barcode.
std::vector<std::string> PrintedPeople(const std::vector<int>& rows) {
    std::vector<std::string> lines;
    for (int i : rows) {
        lines.push_back(Name(i));
        lines.push_back(Code(i));
    }
    return lines;
}

class TableRunsTest : public TablesDesigner {
protected:
    // The people table in the kind of database (a CSV in UTF-8, as text files here are
    // written); the alias a label names.
    std::string MakePeople(const Source& source) {
        const std::string kind = source.kind;
        if (kind == "csv") {
            std::string lines;
            for (int i = 1; i <= kPeople; ++i) lines += Code(i) + "," + CsvText(Name(i)) + "," + Group(i) + "\r\n";
            testing_support::WriteFile(dir_.file("people.csv"), lines);
            return dir_.path();
        }
        if (kind == "sqlite") {
            RunSql("QSQLITE", QString::fromStdString(dir_.file("people.db")), PeopleTable());
            return dir_.file("people.db");
        }
        RunSql("QODBC", "vord_trust", PeopleTable());
        return "vord_trust";
    }

    // A label showing a person's name and code through a lookup of the people table,
    // filtered by group when `group` is given.
    struct PeopleLabel {
        LabelBuilder builder{kLabelsPerSheet};
        TSeekOperator* lookup = nullptr;
        TVar* name = nullptr;
        TVar* code = nullptr;
    };
    void BuildPeople(PeopleLabel& label, const Source& source, const std::string& alias, TVar* group) {
        TLabel& l = label.builder.Label();
        std::vector<TVar*> inputs;
        if (group) inputs.push_back(group);
        label.lookup = AddLookup(label.builder, "People", source, alias, "people", inputs);
        TSeekOperator& seek = *label.lookup;
        // Every column in the table's order, which names a CSV table's fields.
        label.code = AddLookupField(label.builder, &seek, "Code", 1, "code", 10);
        label.name = AddLookupField(label.builder, &seek, "Name", 2, "name", 40);
        seek.Fields.emplace_back(3, "grp", 1, -1, false, nullptr, -1, 1);
        if (group) {
            seek.bUseFilter = true;
            seek.SQL = "SELECT * FROM people WHERE grp = :GROUP";
            auto param = std::make_unique<TSeekParam>(&l);
            param->ParamField = "grp";
            param->Var = group;
            seek.Params.push_back(std::move(param));
        }
        label.builder.Show(label.name);
        label.builder.ShowBarcode(label.code, kCode128Auto);
    }
    void MakePeopleLabel(const std::string& file, const Source& source, const std::string& alias, bool filtered) {
        PeopleLabel label;
        TVar* group = nullptr;
        if (filtered) {
            TPromptVar* prompt = label.builder.Prompt("GROUP", "B", 1);
            prompt->Lifetime = -1;
            group = prompt;
        }
        BuildPeople(label, source, alias, group);
        ASSERT_TRUE(label.builder.Save(dir_.file(file)));
    }

    testing_support::ProgramResult Run(const std::string& name, const std::string& lines) {
        testing_support::WriteFile(dir_.file(name), lines);
        return RunBuiltProgram(dir_.file(name));
    }

    // Prints every record of a shelf table (a place and an item of itemLength) into
    // <kind>.pdf until the table ends or a record stops the print.
    testing_support::ProgramResult PrintShelf(const Source& source, const std::string& alias, const std::string& table,
                                              const char* pos, const char* item, int itemLength) {
        LabelBuilder b(kLabelsPerSheet);
        auto* seek = AddLookup(b, "Items", source, alias, table);
        b.Show(AddLookupField(b, seek, "Pos", 1, pos, 2));
        b.Show(AddLookupField(b, seek, "Item", 2, item, itemLength));
        const std::string label = dir_.file(std::string(source.kind) + ".lbl");
        if (!b.Save(label)) {
            ADD_FAILURE() << "cannot save " << label;
            return {};
        }
        return Run("shelf.job", "LABEL " + label + "\nPRINTJOBNAME " + source.kind + "\nPRINT UNLIMITED\nQUIT\n");
    }
};

TEST_F(TableRunsTest, AFilteredLookupWalksItsMatchesWithoutAQuantityAndKeepsTheFirstWithOne) {
    std::vector<int> matches;
    for (int i = 1; i <= kPeople; ++i)
        if (InGroup(i)) matches.push_back(i);
    ASSERT_EQ(matches.size(), 190u);
    for (const Source& source : {kCsv, kSqlite, kPostgres}) {
        SCOPED_TRACE(source.kind);
        const std::string kind = source.kind;
        MakePeopleLabel(kind + ".lbl", source, MakePeople(source), true);
        const testing_support::ProgramResult run =
            Run(kind + ".job", "LABEL " + dir_.file(kind + ".lbl") + "\nSET GROUP=B\nPRINTJOBNAME " + kind +
                                   "\nPRINT UNLIMITED\nPRINTJOBNAME " + kind + "-five\nPRINT 5\nQUIT\n");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("All records of the table have been printed."), std::string::npos) << run.err;
        EXPECT_EQ(DrawnLines(dir_.file(kind + ".pdf")), PrintedPeople(matches));
        EXPECT_EQ(DrawnLines(dir_.file(kind + "-five.pdf")), PrintedPeople(std::vector<int>(5, matches.front())));
        const QImage page = testing_support::RenderPdfPage(dir_.file(kind + ".pdf"), 150, 1, dir_.file("page"));
        std::vector<std::string> codes = testing_support::DecodedTexts(page);
        std::sort(codes.begin(), codes.end());
        std::vector<std::string> expected;
        for (size_t n = 0; n < kLabelsPerSheet; ++n) expected.push_back(Code(matches[n]));
        EXPECT_EQ(codes, expected);
    }
}

// With nobody at the screen, a print without a quantity that nothing in the label ends
// fails its line before a page is written.
TEST_F(TableRunsTest, AnUnattendedPrintThatNothingEndsIsRefused) {
    // Only a value asked for every label: nobody answers, so nothing changes or ends.
    LabelBuilder asked(kLabelsPerSheet);
    TPromptVar* prompt = asked.Prompt("TEXT", "same", 10);
    prompt->PromptType = 1;
    prompt->Lifetime = 1;
    asked.Show(prompt);
    ASSERT_TRUE(asked.Save(dir_.file("asked.lbl")));
    const testing_support::ProgramResult run =
        Run("endless.job", "LABEL " + dir_.file("asked.lbl") + "\nPRINTJOBNAME asked\nPRINT UNLIMITED\nQUIT\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("asked.lbl: the print has no quantity and nothing in the label ends it"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir_.file("asked.pdf")));
}

// A value its variable refuses in row 25 of 40 stops the print after 24 labels: they
// are written and named, and the line fails saying where it stopped, a PRINT as a
// SESSIONPRINT.
TEST_F(TableRunsTest, APrintStoppedByAFailureFailsItsLineAndSaysWhere) {
    std::vector<QString> statements{"DROP TABLE IF EXISTS stock", "CREATE TABLE stock (code VARCHAR(10), qty VARCHAR(5))"};
    for (int i = 1; i <= 40; ++i)
        statements.push_back(QString("INSERT INTO stock VALUES ('%1', '%2')")
                                 .arg(QString::fromStdString(Code(i)), i == 25 ? QString("abc") : QString::number(i)));
    RunSql("QSQLITE", QString::fromStdString(dir_.file("stock.db")), statements);
    struct Case {
        const char* name;
        const char* column;  // the column the quantity is read from
        std::vector<std::string> printed;
        const char* said;
        const char* print = "PRINT UNLIMITED\n";
        const char* lookup = "Stock";  // the lookup's name, as the label holds it
    };
    std::vector<std::string> first24;
    for (int i = 1; i <= 24; ++i) {
        first24.push_back(Code(i));
        first24.push_back(std::to_string(i));
    }
    const Case cases[] = {
        {"refused", "qty", first24,
         "PRINT failed: The print stopped on an error after 24 labels, at Stock: record 25 of "
         "stock."},
        {"wrongcolumn", "quantity", {}, "The table has no field named quantity"},
        {"session", "qty", first24,
         "SESSIONPRINT failed: The print stopped on an error after 24 labels, at Stock: "
         "record 25 of stock.",
         "SESSIONSTART\nSESSIONPRINT 40\nSESSIONEND\n"},
        // A name beyond ASCII, held in Windows-1252, is said in UTF-8.
        {"named", "qty", first24,
         "PRINT failed: The print stopped on an error after 24 labels, at L\xC3\xA4ger: record 25 of stock.",
         "PRINT UNLIMITED\n", "L\xE4ger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelBuilder b(kLabelsPerSheet);
        auto* seek = AddLookup(b, c.lookup, kSqlite, dir_.file("stock.db"), "stock");
        TVar* code = AddLookupField(b, seek, "Code", 1, "code", 10);
        TVar* qty = AddLookupField(b, seek, "Qty", 2, c.column, 5);
        qty->SetFormat(b.Label().FindFormat(1));
        qty->FormatID = 1;
        b.Show(code);
        b.Show(qty);
        const std::string label = dir_.file(std::string(c.name) + ".lbl");
        ASSERT_TRUE(b.Save(label));
        const testing_support::ProgramResult run =
            Run("stock.job", "LABEL " + label + "\nPRINTJOBNAME " + c.name + "\n" + c.print + "QUIT\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Warning:"), std::string::npos) << "a failure is shown as an error: " << run.err;
        EXPECT_NE(run.err.find("Error: "), std::string::npos) << run.err;
        const std::string pdf = dir_.file(std::string(c.name) + ".pdf");
        if (c.printed.empty()) {
            EXPECT_FALSE(std::filesystem::exists(pdf));
        } else {
            EXPECT_EQ(DrawnLines(pdf), c.printed);
            EXPECT_NE(run.out.find("The print was written to the file " + pdf), std::string::npos) << run.out;
        }
    }
}

// A value with characters that labels cannot hold (Windows-1252 lacks them) stops the print
// at its record, the variable and the value named as the table holds it, after the labels
// before it, which are written; it never prints as '?'. In a CSV table, an SQLite file, a
// PostgreSQL table, a text table of the engine's own driver and a workbook alike.
TEST_F(TableRunsTest, AValueLabelsCannotHoldStopsThePrintAtItsRecord) {
    const std::vector<std::string> items{"Kaffee", "Tee", "東京 Tee", "Zucker"};
    std::vector<QString> statements{"DROP TABLE IF EXISTS shelf", "CREATE TABLE shelf (pos VARCHAR(2), item VARCHAR(14))"};
    std::string csv = "POS,ITEM\r\n";
    for (size_t i = 0; i < items.size(); ++i) {
        statements.push_back(
            QString("INSERT INTO shelf VALUES ('%1', '%2')").arg(i + 1).arg(QString::fromStdString(items[i])));
        csv += std::to_string(i + 1) + "," + items[i] + "\r\n";
    }
    testing_support::WriteFile(dir_.file("shelf.csv"), csv.substr(csv.find('\n') + 1));
    std::filesystem::create_directory(dir_.file("engine"));
    testing_support::WriteFile(dir_.file("engine/shelf.txt"), csv.substr(csv.find('\n') + 1));
    RunSql("QSQLITE", QString::fromStdString(dir_.file("shelf.db")), statements);
    RunSql("QODBC", "vord_trust", statements);
    struct Case {
        Source source;
        std::string alias;
        const char* table;
        const char* pos;  // the column names the table gives its fields
        const char* item;
    };
    const Case cases[] = {
        {kCsv, dir_.path(), "shelf", "pos", "item"},
        {kSqlite, dir_.file("shelf.db"), "shelf", "pos", "item"},
        {kPostgres, "vord_trust", "shelf", "pos", "item"},
        {Source{"engine", "ASCIIDRV", false}, dir_.file("engine"), "shelf.txt", "Field1", "Field2"},
        {Source{"workbook", "EXCEL", false}, testing_support::TestDataFolder() + "/excel/unheld.xlsx", "Shelf$", "POS",
         "ITEM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.kind);
        const testing_support::ProgramResult run = PrintShelf(c.source, c.alias, c.table, c.pos, c.item, 14);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, testing_support::FromJobLine(dir_.file("shelf.job"), 3,
                  "Error: An object cannot print the value of its variable.\nError in variable Item.\nItems: record 3 "
                  "of " + std::string(c.table) + "\nThe value \"東京 Tee\" holds characters that labels cannot hold "
                  "(they hold Windows-1252).\nPRINT failed: The print stopped on an error after 2 labels, at Items: "
                  "record 3 of " + c.table + ".\n"));
        EXPECT_EQ(DrawnLines(dir_.file(std::string(c.source.kind) + ".pdf")),
                  (std::vector<std::string>{"1", "Kaffee", "2", "Tee"}));
    }
}

// A value longer than its field's length in the label would print cut: the print stops at
// its record, naming the variable, the value and where the print stopped, after the
// labels before it, which are written; in a CSV table, an SQLite file and a PostgreSQL
// table alike. The blanks that a fixed-width column pads a value with are no part of it.
TEST_F(TableRunsTest, AValueLongerThanItsFieldStopsThePrintAtItsRecord) {
    const std::vector<std::string> items{"Kaffee", "Tee", "Öl für Küche", "Zucker"};
    std::vector<QString> statements{"DROP TABLE IF EXISTS shelf", "CREATE TABLE shelf (pos VARCHAR(2), item CHAR(14))"};
    std::string csv;
    for (size_t i = 0; i < items.size(); ++i) {
        statements.push_back(
            QString("INSERT INTO shelf VALUES ('%1', '%2')").arg(i + 1).arg(QString::fromStdString(items[i])));
        csv += std::to_string(i + 1) + "," + items[i] + "\r\n";
    }
    testing_support::WriteFile(dir_.file("shelf.csv"), csv);
    RunSql("QSQLITE", QString::fromStdString(dir_.file("shelf.db")), statements);
    RunSql("QODBC", "vord_trust", statements);
    struct Case {
        Source source;
        std::string alias;
    };
    for (const Case& c :
         {Case{kCsv, dir_.path()}, Case{kSqlite, dir_.file("shelf.db")}, Case{kPostgres, "vord_trust"}}) {
        SCOPED_TRACE(c.source.kind);
        const testing_support::ProgramResult run = PrintShelf(c.source, c.alias, "shelf", "pos", "item", 10);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, testing_support::FromJobLine(dir_.file("shelf.job"), 3,
                  "Error: An object cannot print the value of its variable.\nError in variable Item.\nItems: record 3 "
                  "of shelf\nThe value may have at most 10 characters: \"Öl für Küche\".\nPRINT failed: The print "
                  "stopped on an error after 2 labels, at Items: record 3 of shelf.\n"));
        EXPECT_EQ(DrawnLines(dir_.file(std::string(c.source.kind) + ".pdf")),
                  (std::vector<std::string>{"1", "Kaffee", "2", "Tee"}));
    }
}

// A run that waits in its print where no stop reaches it (its lookup's query waits for a
// table that another program holds locked) holds the name of its print with a lock file
// beside it, while the name itself holds no file. One stop signal ends the run at the end
// of the grace, and nothing is left behind: no file under the print's name, no lock.
TEST_F(TableRunsTest, ARunEndedAtOnceLeavesNothingBehind) {
    MakePeopleLabel("stalled.lbl", kPostgres, MakePeople(kPostgres), false);
    testing_support::WriteFile(dir_.file("stalled.job"), "LABEL stalled.lbl\nPRINTJOBNAME stalled\nPRINT UNLIMITED\n");
    const auto before = testing_support::FolderEntries(dir_.path());
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QODBC", "other");
        other.setDatabaseName("vord_trust");
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        ASSERT_TRUE(other.transaction());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec("LOCK TABLE people IN ACCESS EXCLUSIVE MODE")) << hold.lastError().text().toStdString();

        QProcess shell;
        testing_support::StartProgramInShell(shell, {"stalled.job", "-x"}, dir_.path(),
                                             {{"QT_QPA_PLATFORM", "offscreen"}});
        const int pid = testing_support::ProgramUnderShell(shell, 60000);
        ASSERT_GT(pid, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until && !std::filesystem::exists(dir_.file(".stalled.pdf.lock")))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(std::filesystem::exists(dir_.file(".stalled.pdf.lock"))) << "the print's name is held";
        EXPECT_FALSE(std::filesystem::exists(dir_.file("stalled.pdf"))) << "by no file under it";
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        const testing_support::ProgramResult result = testing_support::FinishProgram(shell, 60000);
        const auto took = std::chrono::steady_clock::now() - signalled;
        EXPECT_EQ(result.out, "status 143\n");
        EXPECT_GE(took, std::chrono::seconds(3)) << "a grace to come to a stop";
        EXPECT_LT(took, std::chrono::seconds(5));
        EXPECT_EQ(testing_support::FolderEntries(dir_.path()), before) << "nothing is left behind";
        other.rollback();
    }
    QSqlDatabase::removeDatabase("other");
}

// A missing SQLite file, text table or workbook: the line fails naming the file with the
// system's reason, and no file is made.
TEST_F(TableRunsTest, MissingTablesAreNamedWithTheSystemsReason) {
    struct Case {
        const char* name;
        const char* driver;
        std::string alias;
        const char* table;
        std::string missing;  // the file the message names
    };
    const Case cases[] = {
        {"sqlite", "SQLITE", dir_.file("gone.db"), "people", dir_.file("gone.db")},
        {"csv", "TEXT", dir_.path(), "gone", dir_.file("gone.CSV")},
        {"workbook", "EXCEL", dir_.file("gone.xlsx"), "Sheet1$", dir_.file("gone.xlsx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelBuilder b(kLabelsPerSheet);
        TSeekOperator* seek = AddLookup(b, "Gone", Source{c.name, c.driver, false}, c.alias, c.table);
        b.Show(AddLookupField(b, seek, "Code", 1, "code", 10));
        const std::string label = dir_.file(std::string(c.name) + ".lbl");
        ASSERT_TRUE(b.Save(label));
        const testing_support::ProgramResult run =
            Run("gone.job", "LABEL " + label + "\nPRINTJOBNAME " + c.name + "\nPRINT UNLIMITED\nQUIT\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.missing + ": No such file or directory"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(c.alias + (std::string(c.driver) == "TEXT" ? "/gone.CSV" : "")));
        EXPECT_FALSE(std::filesystem::exists(dir_.file(std::string(c.name) + ".pdf")));
    }
}

// A CSV in UTF-8 with or without its mark, or in Windows-1252, prints its letters.
TEST_F(TableRunsTest, TextTablesInUtf8OrWindows1252PrintTheirLetters) {
    const std::vector<int> rows{1, 2, 3, 7};  // Ærø, São Paulo, O'Brien, Müller
    struct Case {
        const char* name;
        std::string mark;
        bool utf8;
    };
    for (const Case& c : {Case{"utf8", "", true}, Case{"marked", "\xEF\xBB\xBF", true}, Case{"ansi", "", false}}) {
        SCOPED_TRACE(c.name);
        std::string lines;
        for (int i : rows) {
            const std::string line = Code(i) + "," + CsvText(Name(i)) + "," + Group(i) + "\r\n";
            lines += c.utf8 ? line : platform::UnicodeToAnsi(QString::fromStdString(line));
        }
        std::filesystem::create_directory(dir_.file(c.name));
        testing_support::WriteFile(dir_.file(std::string(c.name) + "/people.csv"), c.mark + lines);
        MakePeopleLabel(std::string(c.name) + ".lbl", kCsv, dir_.file(c.name), false);
        RunJob("encoded.job", "LABEL " + dir_.file(std::string(c.name) + ".lbl") + "\nPRINTJOBNAME " + c.name +
                                  "\nPRINT UNLIMITED\nFILECLOSE\n");
        EXPECT_EQ(DrawnLines(dir_.file(std::string(c.name) + ".pdf")), PrintedPeople(rows))
            << testing::PrintToString(Messages);
    }
}

// The objects of a label with a lookup, copied and pasted into an empty label: the
// pasted objects print the table's values.
TEST_F(TableRunsTest, ALookupPastedIntoAnotherLabelKeepsItsFields) {
    const std::vector<int> rows{1, 2, 3};
    std::string lines;
    for (int i : rows) lines += Code(i) + "," + CsvText(Name(i)) + "," + Group(i) + "\r\n";
    std::filesystem::create_directory(dir_.file("few"));
    testing_support::WriteFile(dir_.file("few/people.csv"), lines);
    PeopleLabel original;
    BuildPeople(original, kCsv, dir_.file("few"), nullptr);
    TLabel& from = original.builder.Label();
    for (TObject* object : from.GetObjects()) from.SelectObject(object, true);
    from.Copy();
    LabelBuilder pasted(kLabelsPerSheet);
    pasted.Label().Paste(nullptr);
    ASSERT_EQ(pasted.Label().GetFunctions().size(), 1u) << testing::PrintToString(Messages);
    ASSERT_TRUE(pasted.Save(dir_.file("pasted.lbl")));
    RunJob("pasted.job", "LABEL " + dir_.file("pasted.lbl") + "\nPRINTJOBNAME pasted\nPRINT UNLIMITED\nFILECLOSE\n");
    EXPECT_EQ(DrawnLines(dir_.file("pasted.pdf")), PrintedPeople(rows)) << testing::PrintToString(Messages);
}

// A lasting alias of the engine's standard driver names a folder: a label whose lookup reads
// a text table there through the alias prints every row, in a program of its own that
// finds the alias where the installer keeps it.
TEST_F(TableRunsTest, ATextTableOfAFolderAliasPrintsEveryRow) {
    const std::vector<int> rows{1, 2, 3, 4, 5, 6, 7};
    std::string lines;
    for (int i : rows) lines += Code(i) + "," + CsvText(Name(i)) + "," + Group(i) + "\r\n";
    std::filesystem::create_directory(dir_.file("folder"));
    testing_support::WriteFile(dir_.file("folder/people.txt"), lines);
    BuildDriverList();
    ASSERT_EQ(DbiAddAlias("Folder people", "STANDARD", "PATH:" + dir_.file("folder"), true), DBIERR_NONE)
        << DbiGetErrorInfo().text;
    PeopleLabel label;
    BuildPeople(label, Source{"folder", "ASCIIDRV", true}, "Folder people", nullptr);
    label.lookup->TableName = "people.txt";
    label.lookup->ASCIIDefined = true;
    ASSERT_TRUE(label.builder.Save(dir_.file("folder.lbl")));
    const testing_support::ProgramResult run =
        Run("folder.job", "LABEL " + dir_.file("folder.lbl") + "\nPRINTJOBNAME folder\nPRINT UNLIMITED\nQUIT\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(DrawnLines(dir_.file("folder.pdf")), PrintedPeople(rows)) << run.err;
    EXPECT_EQ(DbiDeleteAlias("Folder people"), DBIERR_NONE);
}

// A filtered lookup pasted into a label that has its input's name already: the input,
// shown on the label, takes a new name that a placeholder can hold, the filter and the
// parameter follow it, and the saved label prints the filtered records only.
TEST_F(TableRunsTest, AFilteredLookupPastedBesideItsInputsNameKeepsItsFilter) {
    std::string lines;
    std::vector<std::string> expected;
    for (int i = 1; i <= 12; ++i) {
        lines += Code(i) + "," + CsvText(Name(i)) + "," + Group(i) + "\r\n";
        if (!InGroup(i)) continue;
        // The name, then the group shown below the barcode on the line of the code's
        // characters under the barcode.
        expected.push_back(Name(i));
        expected.push_back("B" + Code(i));
    }
    ASSERT_EQ(expected.size(), 4u);
    std::filesystem::create_directory(dir_.file("grouped"));
    testing_support::WriteFile(dir_.file("grouped/people.csv"), lines);
    PeopleLabel original;
    TPromptVar* group = original.builder.Prompt("GROUP", "A", 1);
    group->Lifetime = -1;
    BuildPeople(original, kCsv, dir_.file("grouped"), group);
    original.builder.Show(group);
    TLabel& from = original.builder.Label();
    for (TObject* object : from.GetObjects()) from.SelectObject(object, true);
    ASSERT_TRUE(from.Copy());

    LabelBuilder target(kLabelsPerSheet);
    TPromptVar* own = target.Prompt("GROUP", "A", 1);
    ASSERT_TRUE(target.Label().Paste(nullptr)) << testing::PrintToString(Messages);
    TSeekOperator* lookup = nullptr;
    for (TOperator* f : target.Label().GetFunctions())
        if (auto* seek = dynamic_cast<TSeekOperator*>(f)) lookup = seek;
    ASSERT_NE(lookup, nullptr);
    ASSERT_EQ(lookup->Inputs.size(), 1u);
    TVar* input = lookup->Inputs[0];
    EXPECT_NE(input, own);
    EXPECT_EQ(own->Name, "GROUP");
    EXPECT_EQ(input->Name.find(' '), std::string::npos) << input->Name;
    EXPECT_EQ(lookup->SQL, "SELECT * FROM people WHERE grp = :" + input->Name);
    ASSERT_EQ(lookup->Params.size(), 1u);
    EXPECT_EQ(lookup->Params[0]->Var, input);
    const std::string renamed = input->Name;
    ASSERT_TRUE(target.Save(dir_.file("regrouped.lbl")));

    RunJob("regrouped.job", "LABEL " + dir_.file("regrouped.lbl") + "\nSET " + renamed +
                                "=B\nPRINTJOBNAME regrouped\nPRINT UNLIMITED\nFILECLOSE\n");
    EXPECT_EQ(DrawnLines(dir_.file("regrouped.pdf")), expected) << testing::PrintToString(Messages);
}

}  // namespace
