// Labels printed from tables by job files: a lookup walks a table of 30 records label
// by label through each kind of database, the end of the records ends the print, and a
// quantity field prints each record as often as it says.
#include "database/TVordCursor.h"
#include "database/TVordField.h"
#include "database/driver_list.h"
#include "database/bv_catalogue.h"
#include "variables/TSeekOperator.h"

#include "app/TPrintClient.h"
#include "documents/TDocument.h"
#include "documents/TPrintRequest.h"
#include "documents/TProduction.h"
#include "documents/vordDocument.h"
#include "documents/vordView.h"
#include "documents/vordDocManager.h"

#include "platform/automation.h"
#include "platform/attended.h"
#include "platform/message_service.h"

#include "../LabelBuilder.h"
#include "DatabaseTestSupport.h"
#include "OutsideReaders.h"
#include "TablesDesigner.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using database_test::RunSql;

constexpr int kCode128Auto = 11;
// The first page of a printout is expected to show three codes, so 30 records take the run well
// past one page.
constexpr int kRecords = 30;
constexpr char PostgresDriver[] = "PostgreSQL Unicode";

// Counting from 1000 keeps each code of the tests at four digits, ART1001 to ART1030, so sorting
// them as text gives the record order. Item has no such padding: "Item 10" sorts before "Item 2".
std::string Code(int i) { return "ART" + std::to_string(1000 + i); }
std::string Item(int i) { return "Item " + std::to_string(i); }

// Dropping the table first lets the statements run again on a database that still holds it from an
// earlier test. The quantity i % 3 + 1 cycles through 2, 3, 1: record 1 gets 2, record 2 gets 3,
// record 3 gets 1.
std::vector<QString> ArticlesTable() {
    std::vector<QString> statements{"DROP TABLE IF EXISTS articles",
                                    "CREATE TABLE articles (code VARCHAR(10), item VARCHAR(20), qty INTEGER)"};
    // The two-string arg fills %1 and %2 in one pass and leaves %3 for the number. The values go
    // between the quotes unescaped, which holds because neither Code nor Item produces a quote.
    for (int i = 1; i <= kRecords; ++i)
        statements.push_back(QString("INSERT INTO articles VALUES ('%1', '%2', %3)")
                                 .arg(QString::fromStdString(Code(i)), QString::fromStdString(Item(i)))
                                 .arg(i % 3 + 1));
    return statements;
}

class DatabasePrintTest : public TablesDesigner {
protected:
    // The articles table in the kind of database; the alias the label names.
    std::string MakeTable(const Source& source) {
        // As a std::string the kind is compared by its text; two const char pointers would be
        // compared by address.
        const std::string kind = source.kind;
        if (kind == "sqlite") {
            // What counts as the alias differs by kind: the database file for SQLite, the folder
            // for CSV, where the table name "articles" matches articles.csv, and the data source
            // name for the server.
            RunSql("QSQLITE", QString::fromStdString(dir_.file("shop.db")), ArticlesTable());
            return dir_.file("shop.db");
        }
        if (kind == "csv") {
            std::string lines;
            // There is no heading line, so the first line is already record 1. The columns stand
            // in the order of the SQL table, because the label takes its fields by position.
            for (int i = 1; i <= kRecords; ++i)
                lines += Code(i) + "," + Item(i) + "," + std::to_string(i % 3 + 1) + "\r\n";
            testing_support::WriteFile(dir_.file("articles.csv"), lines);
            return dir_.path();
        }
        RunSql("QODBC", "vord_trust", ArticlesTable());
        return "vord_trust";
    }

    // A label of the item as text and the code as a Code 128, filled by a lookup.
    void MakeLabel(const Source& source, const std::string& alias, bool quantityField,
                   int seekType = TSeekOperator::AllRecords) {
        LabelBuilder b(3);
        auto* seek = AddLookup(b, "Articles", source, alias, "articles");
        seek->SeekType = seekType;
        // Positions count from 1 and follow the column order of MakeTable; the lengths 10 and 20
        // match the VARCHAR widths there.
        TVar* code = AddLookupField(b, seek, "Code", 1, "code", 10);
        TVar* item = AddLookupField(b, seek, "Item", 2, "item", 20);
        TVar* qty = AddLookupField(b, seek, "Qty", 3, "qty", 4);
        // No object on the label shows qty, so its use as the quantity is counted by hand here.
        // Without quantityField it stays a plain output of the lookup.
        if (quantityField) {
            qty->VarQuantity = true;
            seek->BasedOnQuantity = true;
            ++qty->UseCount;
        }
        // The tests expect the lines of a label in this order, item before code.
        b.Show(item);
        b.ShowBarcode(code, kCode128Auto);
        ASSERT_TRUE(b.Save(dir_.file("articles.lbl")));
    }
};

TEST_F(DatabasePrintTest, EveryRecordPrintsOnceInOrderAndTheRunEndsAtTheLast) {
    for (const Source& source : {Source{"sqlite", "SQLITE", false}, Source{"csv", "TEXT", false},
                                 Source{"postgres", PostgresDriver, true}}) {
        SCOPED_TRACE(source.kind);
        // The check on Messages.front() below needs the first message of this round, not one left
        // by the kind before.
        Messages.clear();
        MakeLabel(source, MakeTable(source), false);
        std::string errors;
        // Two prints under one LABEL line: the unlimited one goes to a PDF named after the kind,
        // and the single one to after.pdf. The second must show record 1 again, so it also proves
        // that the lookup starts over after reaching the end.
        const std::string job = std::string("LABEL ") + dir_.file("articles.lbl") + "\nPRINTJOBNAME " + source.kind +
                                "\nPRINT UNLIMITED\nPRINTJOBNAME after\nPRINT 1\nFILECLOSE\n";
        RunJob("articles.job", job, &errors);
        // Each label: the item, then the code under its barcode.
        std::vector<std::string> expected;
        for (int i = 1; i <= kRecords; ++i) {
            expected.push_back(Item(i));
            expected.push_back(Code(i));
        }
        EXPECT_EQ(DrawnLines(dir_.file(std::string(source.kind) + ".pdf")), expected);
        ASSERT_FALSE(Messages.empty());
        EXPECT_NE(Messages.front().find("All records of the table have been printed."), std::string::npos)
            << testing::PrintToString(Messages);
        EXPECT_EQ(DrawnLines(dir_.file("after.pdf")), (std::vector<std::string>{Item(1), Code(1)}))
            << "the job's next line runs";
        // The text lines alone would not prove that the bars are readable, so the first page is
        // rendered to an image and its barcodes are read back.
        const QImage page = testing_support::RenderPdfPage(dir_.file(std::string(source.kind) + ".pdf"), 150, 1,
                                                           dir_.file("page"));
        std::vector<std::string> codes = testing_support::DecodedTexts(page);
        // The order in which the codes are found on the page doesn't matter; sorted, they compare
        // in record order.
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (std::vector<std::string>{Code(1), Code(2), Code(3)}));
    }
}

TEST_F(DatabasePrintTest, AQuantityFieldPrintsEachRecordThatOften) {
    const Source source{"sqlite", "SQLITE", false};
    MakeLabel(source, MakeTable(source), true);
    RunJob("articles.job", "LABEL " + dir_.file("articles.lbl") + "\nPRINTJOBNAME quantity\nPRINT VARIABLE\nFILECLOSE\n");
    std::vector<std::string> expected;
    // Records 1 to 4 have the quantities 2, 3, 1 and 2, which makes 8 labels and 16 lines.
    for (int i = 1; i <= 4; ++i)
        for (int n = 0; n < i % 3 + 1; ++n) {
            expected.push_back(Item(i));
            expected.push_back(Code(i));
        }
    std::vector<std::string> printed = DrawnLines(dir_.file("quantity.pdf"));
    // Only the start of the printout is compared. Taking the smaller size keeps a short printout
    // short, so it fails the comparison instead of being padded with empty lines.
    printed.resize(std::min(printed.size(), expected.size()));
    EXPECT_EQ(printed, expected) << testing::PrintToString(Messages);
}

// The operator picks the records in the record selection form, which the print shows.
class PickedRecordsPrintTest : public DatabasePrintTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_EQ(platform::RegisterServer(VORDLIB_MODULE, error), S_OK) << error;
        DatabasePrintTest::SetUp();
        // This setting isn't part of the fixture object and would outlast the test, so TearDown
        // switches it back.
        platform::SetAttendedForTests(true);
        MakeLabel(Source{"csv", "TEXT", false}, MakeTable(Source{"csv", "TEXT", false}), false,
                  TSeekOperator::PickedRecords);
    }
    void TearDown() override {
        platform::SetAttendedForTests(false);
        DatabasePrintTest::TearDown();
    }

    using TFormAct = std::function<void(QWidget& form, QTableView& grid)>;

    // Prints the label as job `name` while `act` works the form once it shows.
    void PrintPicking(const std::string& name, const TFormAct& act) {
        WhileFormShows(act, [&] {
            RunJob(name + ".job",
                   "LABEL " + dir_.file("articles.lbl") + "\nPRINTJOBNAME " + name + "\nPRINT UNLIMITED\n");
        });
    }
    // Prints the open label as the designer's print command does, to `pdf`.
    void PrintInDesigner(const std::string& pdf, const TFormAct& act) {
        // The cast gives null both for no open document and for one of another type, so the one
        // check covers both.
        auto* document = dynamic_cast<vordDocument*>(Document());
        ASSERT_NE(document, nullptr);
        TLabel& label = *document->GetLabel();
        TPrintRequest request;
        TPrintRequest::Init(request);
        // Set after Init, so that Init can't overwrite the mode.
        request.Mode = TPrintRequest::ModeUnlimited;
        WhileFormShows(act, [&] {
            GetCommandClient()->GetPrintClient().PrintLabel(dynamic_cast<vordView*>(label.GetWindow()), label, request,
                                                             TProduction::ModeCommand, pdf.c_str());
        });
    }
    // The print doesn't return while a modal form is open, so the form has to be worked from
    // inside its event loop. The timer is started before print() and fires there; being local, it
    // stops when this method returns, and the references its handler holds are not used after
    // that.
    void WhileFormShows(const TFormAct& act, const std::function<void()>& print) {
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* form = QApplication::activeModalWidget();
            if (!form) return;
            auto* grid = form->findChild<QTableView*>("DBGrid1");
            if (!grid) {
                // The run's own messages (the end of the records) are boxes a person closes.
                std::string said = form->windowTitle().toStdString();
                for (const QLabel* text : form->findChildren<QLabel*>()) said += " " + text->text().toStdString();
                // Boxes without the grid are recorded beside the other messages, so tests can
                // check their text, and then closed, as the print would otherwise wait on them.
                Messages.push_back(said);
                form->close();
                return;
            }
            if (shown) return;
            // Set before act runs, because a timer tick during its clicks must not start it a
            // second time.
            shown = true;
            act(*form, *grid);
        });
        poll.start(10);
        print();
        // A print that ends without showing the form fails here, even if its output looks right.
        EXPECT_TRUE(shown) << testing::PrintToString(Messages);
    }
    // The button is found by its object name, not its caption, and must exist in the form.
    static void Click(QWidget& form, const char* button) {
        QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
    }
    // Rows count from 0, so row 2 is record 3. visualRect gives viewport coordinates, which is why
    // the click goes to the viewport and not to the grid; the row has to be in view.
    static void ClickRow(QTableView& grid, int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers,
                          grid.visualRect(grid.model()->index(row, 0)).center());
    }
    TDocument* Document() const {
        auto* manager = dynamic_cast<vordDocManager*>(App->GetDocManager());
        return manager ? manager->GetCurrentDoc() : nullptr;
    }
};

TEST_F(PickedRecordsPrintTest, ThreePickedRowsPrintThreeLabelsAndCancelPrintsNothing) {
    PrintPicking("picked", [](QWidget& form, QTableView& grid) {
        ClickRow(grid, 2);
        // Shift extends the selection from row 2 to row 4, which picks records 3, 4 and 5.
        ClickRow(grid, 4, Qt::ShiftModifier);
        Click(form, "OK");
    });
    EXPECT_EQ(DrawnLines(dir_.file("picked.pdf")),
              (std::vector<std::string>{Item(3), Code(3), Item(4), Code(4), Item(5), Code(5)}))
        << testing::PrintToString(Messages);
    // The table has more records than were picked.
    ASSERT_FALSE(Messages.empty());
    for (const std::string& said : Messages) EXPECT_EQ(said.find("All records"), std::string::npos) << said;
    EXPECT_NE(Messages.back().find("The database lookup ends here."), std::string::npos)
        << testing::PrintToString(Messages);
    // The normal end of the records is told in an information box, not as an error.
    ASSERT_FALSE(MessageStyles.empty());
    // The mask leaves only the icon bits, so the buttons of the box don't affect the comparison.
    EXPECT_EQ(MessageStyles.back() & platform::MB_ICONMASK, platform::MB_ICONASTERISK);
    PrintPicking("cancelled", [](QWidget& form, QTableView&) { Click(form, "Cancel"); });
    EXPECT_FALSE(std::filesystem::exists(dir_.file("cancelled.pdf")));
}

// The form's proxy, made by the first print that picks records, goes when the designer ends.
TEST_F(PickedRecordsPrintTest, TheFormsProxyIsReleasedWhenTheDesignerEnds) {
    PrintPicking("picked", [](QWidget& form, QTableView& grid) {
        ClickRow(grid, 1);
        Click(form, "OK");
    });
    EXPECT_EQ(DrawnLines(dir_.file("picked.pdf")), (std::vector<std::string>{Item(2), Code(2)}));
    // The form has closed by now, yet the proxy remains until the designer goes.
    EXPECT_NE(RecordFormProxy(), nullptr);
    App.reset();
    EXPECT_EQ(RecordFormProxy(), nullptr);
}

TEST_F(PickedRecordsPrintTest, OnlyAChangedFormLayoutMarksTheLabelModified) {
    // The same row is picked in each print, so the form's layout is the only thing that can differ
    // between them.
    const auto pickFirst = [](QWidget& form, QTableView& grid) {
        ClickRow(grid, 0);
        Click(form, "OK");
    };
    // The job only opens the label, without printing or closing it, so the document stays current
    // for the prints that follow.
    RunJob("open.job", "LABEL " + dir_.file("articles.lbl") + "\n");
    ASSERT_NE(Document(), nullptr);
    PrintInDesigner(dir_.file("first.pdf"), pickFirst);
    EXPECT_TRUE(Document()->IsDirty()) << "the form was centred, not where the label had it";
    EXPECT_EQ(DrawnLines(dir_.file("first.pdf")), (std::vector<std::string>{Item(1), Code(1)}));
    // Clearing the mark left by the first print lets the second one show whether it sets it again.
    // The third needs no reset, as the mark has just been found clear.
    Document()->SetDirty(false);
    PrintInDesigner(dir_.file("same.pdf"), pickFirst);
    EXPECT_FALSE(Document()->IsDirty()) << "the form came back as it was shown";
    PrintInDesigner(dir_.file("wider.pdf"), [](QWidget& form, QTableView& grid) {
        // Widening the first column by 30 before OK is the one change to the layout, and it must
        // be enough to mark the label.
        grid.horizontalHeader()->resizeSection(0, grid.horizontalHeader()->sectionSize(0) + 30);
        ClickRow(grid, 0);
        Click(form, "OK");
    });
    EXPECT_TRUE(Document()->IsDirty());
}

}  // namespace
