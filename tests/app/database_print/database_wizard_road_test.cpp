// A user's whole road with a database: labels set up through the database wizard as the
// database bar runs it (a CSV file read by the data source server, an Excel sheet, a
// table of the PostgreSQL test server), saved, then printed by a job file that the built
// program runs on its own, with nobody at the screen. Each PDF holds its table's rows.
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "dialogs/TDBWizzard.h"
#include "label/TText.h"
#include "variables/TSeekOperator.h"
#include "variables/TVar.h"
#include "variables/TVars.h"
#include "workspace/database_wizard.h"

#include "platform/TButton.h"
#include "platform/TComboBox.h"
#include "platform/TListBox.h"
#include "platform/automation.h"

#include "../LabelBuilder.h"
#include "DatabaseTestSupport.h"
#include "DialogDriver.h"
#include "OutsideReaders.h"
#include "TablesDesigner.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using database_test::RunSql;
using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

constexpr int kCode128Auto = 11;
constexpr int kRows = 4;

std::string Code(int i) { return "0" + std::to_string(1000 + i); }
std::string Item(int i) { return "Item " + std::to_string(i); }
std::string City(int i) { return i % 2 ? "Oslo" : "Rome"; }

class DatabaseWizardRoadTest : public TablesDesigner {
protected:
    void SetUp() override {
        TablesDesigner::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(GetDatabaseWizard(), nullptr) << "the designer registers its wizard";
    }

    static void Click(TDialog& d, int id) {
        auto* button = qobject_cast<QAbstractButton*>(d.GetControl(id));
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        else
            button->click();
    }
    // Chooses the entry of a drop-down list as a click in its list would.
    static void Choose(TDialog& d, int id, const std::string& entry) {
        auto* combo = qobject_cast<TComboBox*>(d.GetControl(id));
        const int index = combo->findText(QString::fromStdString(entry), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        ASSERT_GE(index, 0) << entry << " not in " << entries.join(", ").toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Runs the wizard as the bar does on a new label and goes through every page to
    // Finish with the fields as the wizard offers them; `choose` picks the table.
    std::unique_ptr<LabelBuilder> SetUpLabel(const std::string& grabs, const std::function<void(TDBWizzard&)>& choose) {
        auto made = std::make_unique<LabelBuilder>(kRows);
        bool ran = false;
        ScopedDialogDriver driver([&](TDialog& d) {
            auto* wizard = dynamic_cast<TDBWizzard*>(&d);
            if (!wizard) return;
            ran = true;
            choose(*wizard);
            for (int guard = 0; guard < 8 && wizard->GetButton(TWizzard::NextId)->isEnabled(); ++guard) {
                SaveGrab(*wizard, "database_road", grabs + "_page" + std::to_string(wizard->GetCurrentPage()));
                Click(*wizard, TWizzard::NextId);
            }
            Click(*wizard, TWizzard::FinishId);
        });
        GetDatabaseWizard()->RunDatabaseWizard(made->Label(), nullptr, nullptr);
        EXPECT_TRUE(ran);
        return made;
    }

    // Of the lookup's three fields, the first is shown as a Code 128 instead of a text.
    void ShowFirstFieldAsBarcode(LabelBuilder& b) {
        TLabel& label = b.Label();
        TSeekOperator* lookup = nullptr;
        for (TOperator* f : label.GetFunctions())
            if (f->OperatorKind == TOperator::DatabaseLookup) lookup = static_cast<TSeekOperator*>(f);
        ASSERT_NE(lookup, nullptr) << testing::PrintToString(Messages);
        ASSERT_EQ(lookup->Outputs.size(), 3u);
        TVar* first = lookup->Outputs[0];
        for (TObject* object : std::vector<TObject*>(label.GetObjects().begin(), label.GetObjects().end()))
            if (object->Var == first) {
                --first->UseCount;
                label.RemoveObject(object, true);
            }
        ASSERT_EQ(label.GetObjects().size(), 2u) << "the wizard's texts of the other two fields";
        b.ShowBarcode(first, kCode128Auto);
        // Below the texts, which the wizard placed from (500, 500) on.
        label.GetObjects()[label.GetObjects().size() - 1]->Move({0, 2000});
    }

    // Runs the built program on the job file in the test's folder; its exit code.
    int RunProgram(const std::string& job) {
        const testing_support::ProgramResult run = RunBuiltProgram(job);
        std::cerr << run.out << run.err;
        return run.status;
    }

    // What each label of the PDF shows: the texts, then the code under its barcode.
    static std::vector<std::string> Printed(int first, int last, const std::function<std::string(int)>& second) {
        std::vector<std::string> lines;
        for (int i = first; i <= last; ++i) {
            lines.push_back(Item(i));
            lines.push_back(second(i));
            lines.push_back(Code(i));
        }
        return lines;
    }
};

TEST_F(DatabaseWizardRoadTest, LabelsSetUpInTheWizardPrintEveryRowFromAJobFile) {
    constexpr int rows = 6;
    // A CSV file of the data source server's text driver.
    std::string csv;
    for (int i = 1; i <= rows; ++i) csv += Code(i) + "," + Item(i) + "," + City(i) + "\r\n";
    testing_support::WriteFile(dir_.file("articles.csv"), csv);
    auto fromCsv = SetUpLabel("csv", [&](TDBWizzard& w) {
        TypeInto(w, TDBWizzard::PathId, QString::fromStdString(dir_.file("articles.csv")));
    });
    ShowFirstFieldAsBarcode(*fromCsv);
    ASSERT_TRUE(fromCsv->Save(dir_.file("csv.lbl")));

    // The sheet "Numbers" of a workbook: N, SQUARE, CUBE and TEXT, of which the wizard
    // keeps N, SQUARE and TEXT.
    const std::string workbook = testing_support::TestDataFolder() + "/excel/orders.xlsx";
    auto fromExcel = SetUpLabel("excel", [&](TDBWizzard& w) {
        TypeInto(w, TDBWizzard::PathId, QString::fromStdString(workbook));
        // Next reads the workbook and takes its first sheet; back on the first page its
        // sheets are there to choose from.
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::BackId);
        ASSERT_EQ(w.GetCurrentPage(), TDBWizzard::TablePage);
        Choose(w, TDBWizzard::TableListId, "Numbers$");
        Click(w, TWizzard::NextId);
        ASSERT_EQ(w.GetCurrentPage(), TDBWizzard::FieldsPage);
        auto* fields = qobject_cast<TListBox*>(w.GetControl(TDBWizzard::FieldListId));
        fields->SetSel(2, false);
    });
    ShowFirstFieldAsBarcode(*fromExcel);
    ASSERT_TRUE(fromExcel->Save(dir_.file("excel.lbl")));

    // A table of the PostgreSQL server through its data source.
    std::vector<QString> statements{"DROP TABLE IF EXISTS articles",
                                    "CREATE TABLE articles (code VARCHAR(10), item VARCHAR(20), city VARCHAR(10))"};
    for (int i = 1; i <= rows; ++i)
        statements.push_back(QString("INSERT INTO articles VALUES ('%1', '%2', '%3')")
                                 .arg(QString::fromStdString(Code(i)), QString::fromStdString(Item(i)),
                                      QString::fromStdString(City(i))));
    RunSql("QODBC", "vord_trust", statements);
    auto fromServer = SetUpLabel("server", [&](TDBWizzard& w) {
        Click(w, TDBWizzard::AliasModeId);
        Choose(w, TDBWizzard::AliasListId, "vord_trust");
        Choose(w, TDBWizzard::TableListId, "articles");
    });
    ShowFirstFieldAsBarcode(*fromServer);
    ASSERT_TRUE(fromServer->Save(dir_.file("server.lbl")));

    // No dialog edits a lookup's statement: a text template asks for the rows from a
    // code on, the code given by the job.
    LabelBuilder fromCode(kRows);
    TLabel& l = fromCode.Label();
    TPromptVar* from = fromCode.Prompt("FROM", "", 20);
    auto* seek = fromCode.Function(new TSeekOperator(&l, 1), {from});
    seek->Name = "Articles";
    TVordDatabase& database = seek->GetDatabase();
    database.DriverType = "PostgreSQL Unicode";
    database.Alias = database.Name = "vord_trust";
    database.IsAlias = true;
    seek->TableName = "articles";
    seek->CustomSQL = true;
    seek->SQL = "SELECT * FROM articles WHERE code >= :FROM ORDER BY code";
    TVar* code = fromCode.NewOutput(seek, "CODE", 10);
    TVar* item = fromCode.NewOutput(seek, "ITEM", 20);
    TVar* city = fromCode.NewOutput(seek, "CITY", 10);
    int column = 0;
    for (TVar* var : {code, item, city}) {
        var->InputType = TVar::DatabaseField;
        seek->Fields.emplace_back(++column, QString::fromStdString(var->Name).toLower().toStdString(), var->Length, -1,
                                  true, var, var->ID, 1);
    }
    fromCode.Show(item);
    fromCode.Show(city);
    // Its box holds the codes, as a template made for them would.
    fromCode.ShowBarcode(code, kCode128Auto, true, Code(rows));
    ASSERT_TRUE(fromCode.Save(dir_.file("from.lbt"), true));

    std::string job;
    for (const char* name : {"csv", "excel", "server"})
        job += "LABEL " + dir_.file(std::string(name) + ".lbl") + "\nPRINTJOBNAME " + name + "\nPRINT UNLIMITED\n";
    job += "LABEL " + dir_.file("from.lbt") + "\nSET FROM=" + Code(3) + "\nPRINTJOBNAME from\nPRINT UNLIMITED\n";
    job += "QUIT\n";
    testing_support::WriteFile(dir_.file("road.job"), job);
    // A text the statement would take as SQL: as a value it lies above every code.
    testing_support::WriteFile(dir_.file("injected.job"), "LABEL " + dir_.file("from.lbt") +
                                                              "\nSET FROM=1' OR '1'='1\nPRINTJOBNAME injected\n"
                                                              "PRINT UNLIMITED\nQUIT\n");
    App.reset();
    EXPECT_EQ(RunProgram(dir_.file("road.job")), 0);
    EXPECT_EQ(RunProgram(dir_.file("injected.job")), 1) << "a print without records fails";
    EXPECT_FALSE(std::filesystem::exists(dir_.file("injected.pdf")));

    EXPECT_EQ(DrawnLines(dir_.file("csv.pdf")), Printed(1, rows, City));
    EXPECT_EQ(DrawnLines(dir_.file("server.pdf")), Printed(1, rows, City));
    EXPECT_EQ(DrawnLines(dir_.file("from.pdf")), Printed(3, rows, City));
    std::vector<std::string> numbers;
    for (int n = 1; n <= 50; ++n) {
        numbers.push_back(std::to_string(n * n));
        numbers.push_back("row " + std::to_string(n));
        numbers.push_back(std::to_string(n));
    }
    EXPECT_EQ(DrawnLines(dir_.file("excel.pdf")), numbers);
    const QImage page = testing_support::RenderPdfPage(dir_.file("server.pdf"), 150, 1, dir_.file("page"));
    std::vector<std::string> codes = testing_support::DecodedTexts(page);
    std::sort(codes.begin(), codes.end());
    std::vector<std::string> expected;
    for (int i = 1; i <= kRows; ++i) expected.push_back(Code(i));
    EXPECT_EQ(codes, expected);
}

// A lookup of a table of the data source, run again in the wizard, opens on its fields,
// with its data source and table behind Back, and Finish keeps it as it was.
TEST_F(DatabaseWizardRoadTest, ALookupOfADataSourceOpensAgainOnItsTableAndFields) {
    RunSql(
        "QODBC", "vord_trust",
        {"DROP TABLE IF EXISTS accounts", "CREATE TABLE accounts (code VARCHAR(10))", "DROP TABLE IF EXISTS articles",
         "CREATE TABLE articles (code VARCHAR(10), item VARCHAR(20), city VARCHAR(10))",
         "INSERT INTO articles VALUES ('01001', 'Item 1', 'Oslo')"});
    auto made = SetUpLabel("rerun", [&](TDBWizzard& w) {
        Click(w, TDBWizzard::AliasModeId);
        Choose(w, TDBWizzard::AliasListId, "vord_trust");
        Choose(w, TDBWizzard::TableListId, "articles");
    });
    TLabel& label = made->Label();
    TSeekOperator* lookup = nullptr;
    for (TOperator* f : label.GetFunctions())
        if (f->OperatorKind == TOperator::DatabaseLookup) lookup = static_cast<TSeekOperator*>(f);
    ASSERT_NE(lookup, nullptr) << testing::PrintToString(Messages);
    ASSERT_EQ(lookup->Outputs.size(), 3u);
    EXPECT_TRUE(lookup->GetDatabase().IsAlias);
    Messages.clear();
    bool ran = false;
    ScopedDialogDriver driver([&](TDialog& d) {
        auto* wizard = dynamic_cast<TDBWizzard*>(&d);
        if (!wizard) return;
        ran = true;
        EXPECT_EQ(wizard->GetCurrentPage(), TDBWizzard::FieldsPage);
        EXPECT_EQ(qobject_cast<TListBox*>(wizard->GetControl(TDBWizzard::FieldListId))->GetSelIndexes().size(), 3u);
        Click(*wizard, TWizzard::BackId);
        SaveGrab(*wizard, "database_road", "rerun_table_page");
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(wizard->GetControl(TDBWizzard::AliasModeId))->isChecked());
        EXPECT_EQ(qobject_cast<TComboBox*>(wizard->GetControl(TDBWizzard::AliasListId))->GetText(), "vord_trust");
        EXPECT_EQ(qobject_cast<TComboBox*>(wizard->GetControl(TDBWizzard::TableListId))->GetText(), "articles");
        Click(*wizard, TWizzard::FinishId);
        if (wizard->isVisible()) {
            ADD_FAILURE() << "Finish was refused";
            wizard->Destroy(platform::IDCANCEL);
        }
    });
    std::vector<int> before;
    for (TVar* var : lookup->Outputs) before.push_back(var->ID);
    GetDatabaseWizard()->RunDatabaseWizard(label, nullptr, nullptr);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Messages.empty()) << testing::PrintToString(Messages);
    std::vector<int> after;
    for (TVar* var : lookup->Outputs) after.push_back(var->ID);
    EXPECT_EQ(after, before);
    EXPECT_EQ(lookup->TableName, "articles");
    EXPECT_EQ(lookup->GetDatabase().Alias, "vord_trust");
}

}  // namespace
