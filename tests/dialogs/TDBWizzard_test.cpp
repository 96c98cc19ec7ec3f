// The database wizard and the lookup set-up worked as a person works them, on labels
// in memory, with text tables read through the data source server (whose text tables
// without a schema name their fields FIELD1, FIELD2, ...).
#include "dialogs/TDBSelDialog.h"
#include "dialogs/TDBWizData.h"
#include "dialogs/TDBWizzard.h"
#include "dialogs/TFldDescDialog.h"

#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "documents/APXPrintOut.h"
#include "documents/TPrintRequest.h"
#include "documents/TProduction.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "label/TUndoData.h"
#include "variables/TOperator.h"
#include "variables/TSeekOperator.h"
#include "variables/TVar.h"

#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TListBox.h"
#include "platform/automation.h"
#include "platform/message_service.h"

#include "DialogDriver.h"
#include "OutsideReaders.h"
#include "TestSupport.h"

#include <algorithm>

#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

using Lines = std::vector<std::string>;

// One row of the test below: `head` is the raw start of a file, `lines` is what the split must
// give, and the last two members are the layout expected from those lines. `what` names the row in
// a failure.
struct DetectCase {
    const char* what;
    const char* head;
    Lines lines;
    bool delimited;
    // Compared only when `delimited` is true; the comma in the fixed-width row is a filler.
    char separator;
};

// The two steps are chained as one path: raw bytes become preview lines, and the layout is judged
// from those lines. The rows show the limits: commas counted 2, 1 and 2 still make a delimited
// table, three lines of five characters with three different separators make a fixed-width one,
// and a single line is filled up to three entries with empty strings without spoiling its comma.
TEST(TextPreview, LinesEndAtAnyBreakAndTheLayoutFollowsTheCounts) {
    const DetectCase cases[] = {
        {"2, 1 and 2 commas", "a,b,c\r\nd,e\r\nf,g,h\r\n", {"a,b,c", "d,e", "f,g,h"}, true, ','},
        {"line feeds only", "a;b;c\nd;e;f\ng;h;i\n", {"a;b;c", "d;e;f", "g;h;i"}, true, ';'},
        {"carriage returns only", "a\tb\rc\td\re\tf", {"a\tb", "c\td", "e\tf"}, true, '\t'},
        {"equal lengths, no shared separator", "AB,CD\r\nAB;CD\r\nAB\tCD", {"AB,CD", "AB;CD", "AB\tCD"}, false, ','},
        {"one line without a break", "NAME,CITY", {"NAME,CITY", "", ""}, true, ','},
    };
    for (const DetectCase& c : cases) {
        const Lines lines = TDBWizzard::PreviewLinesOf(c.head);
        EXPECT_EQ(lines, c.lines) << c.what;
        // The layout is judged from the lines the split really gave, not from the expected ones,
        // so a wrong split can show up here as a second failure of the same row.
        const TDBWizzard::TextLayout layout = TDBWizzard::DetectLayout(lines);
        EXPECT_EQ(layout.Delimited, c.delimited) << c.what;
        if (c.delimited) {
            EXPECT_EQ(layout.Separator, c.separator) << c.what;
        }
    }
}

// The preview reads the first bytes of a table alone: a table of three gigabytes (a sparse
// file, quick to make) shows its first lines at once; a character the cut splits is left
// out, and a file that cannot be read gives none.
TEST(TextPreview, ATableOfAnySizeShowsItsFirstLinesAtOnce) {
    testing_support::TempDir dir;
    const std::string huge = dir.file("HUGE.txt");
    testing_support::WriteFile(huge, "CODE;NAME\r\nA1;Anna\r\nB2;Bo\r\n");
    // resize_file extends the file with zero bytes after the third line break, and the result must
    // still be three lines. The `ull` is needed: 3 << 30 is 3,221,225,472, which does not fit a
    // 32-bit int.
    std::filesystem::resize_file(huge, 3ull << 30);
    EXPECT_EQ(TDBWizzard::PreviewOfFile(huge), (Lines{"CODE;NAME", "A1;Anna", "B2;Bo"}));

    // UTF-8 ("ä" first), with an "ü" whose second byte lies beyond the first bytes.
    const std::string cut = dir.file("CUT.txt");
    // The count places the cut inside the last letter: two bytes for the first letter,
    // PreviewBytes - 3 for the x's and one for the lead byte \xC3 make exactly PreviewBytes, so
    // \xBC is the first byte left out. A change to either end of the string must keep this sum.
    const std::string xs(TDBWizzard::PreviewBytes - 3, 'x');
    testing_support::WriteFile(cut, "\xC3\xA4" + xs + "\xC3\xBC tail");
    // The first letter comes back as the single Windows-1252 byte \xE4, so the text was still
    // taken for UTF-8 although its last character is cut in half. The half character is missing
    // from the end, and two empty lines fill up the three.
    EXPECT_EQ(TDBWizzard::PreviewOfFile(cut), (Lines{"\xE4" + xs, "", ""}));
    // A file that cannot be read gives no value at all, which a caller can tell from a file whose
    // preview lines are empty.
    EXPECT_EQ(TDBWizzard::PreviewOfFile(dir.file("NONE.txt")), std::nullopt);
}

// A SQLite file of two tables, and a view whose table has gone, so that its fields cannot be read.
void MakeShop(const std::string& path) {
    {
        // The connection and the query live in this inner block so that both are destroyed before
        // removeDatabase is called. Qt warns that a connection is still in use, and its queries
        // stop working, when a QSqlDatabase or QSqlQuery of that name is still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "shop");
        db.setDatabaseName(QString::fromStdString(path));
        // In a helper a fatal assertion returns from the helper alone; the test that called it
        // goes on.
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        // The order matters for the last three: the table `gone` is made, the view is defined over
        // it, and the table is dropped at the end. SQLite keeps the view in its schema, so it is
        // still listed as a table would be, but reading it fails with an error that names `gone`.
        for (const char* statement :
             {"CREATE TABLE articles (code VARCHAR(8))", "CREATE TABLE goods (code VARCHAR(8), item VARCHAR(20))",
              "INSERT INTO goods VALUES ('A-1', 'Apples')", "CREATE TABLE gone (a VARCHAR(4))",
              "CREATE VIEW broken AS SELECT a FROM gone", "DROP TABLE gone"})
            ASSERT_TRUE(query.exec(statement)) << statement << ": " << query.lastError().text().toStdString();
    }
    // Frees the connection name, so that a test can call this helper again for another file, as
    // the test of the SQLite file names does in its loop.
    QSqlDatabase::removeDatabase("shop");
}

// The fixture holds a label in memory, a folder of small text tables and a stand-by for message
// boxes. A test passes a function to Run, which plays the person while the wizard is open, and
// then looks at what the wizard left in label_ and at the texts gathered in messages_.
class WizardTest : public ::testing::Test {
protected:
    // A fatal failure in here skips the test body, but TearDown still runs, so it has to cope with
    // a set-up that stopped half-way.
    void SetUp() override {
        ASSERT_TRUE(module_);
        SetLanguageModule(module_.get());
        std::string error;
        ASSERT_EQ(platform::RegisterServer(BVDS_MODULE, error), S_OK) << error;
        // CUSTOMERS.csv holds two values a line, so its fields are FIELD1 and FIELD2. STOCK.txt is
        // laid out in columns: a code of 4 characters, a name of 10 filled with blanks, and the
        // town from offset 14. Several tests count on these offsets and on the three customers.
        testing_support::WriteFile(dir_.file("CUSTOMERS.csv"), "Ann,Oslo\r\nBo,Rome\r\nCy,Kyiv\r\n");
        testing_support::WriteFile(dir_.file("STOCK.txt"), "0001Apples    Oslo\r\n0002Pears     Rome\r\n");
        label_.Printer.SelectPrinter("PDF");
        label_.ApplyPrinter(false, false);
        label_.Settings.LabelSizeX = 10000;
        label_.Settings.LabelSizeY = 6000;
        // Each message box is answered here instead of being shown. The text is stored before the
        // answer is worked out, so messages_ keeps the order in which the boxes came. The function
        // holds `this`, so it must be taken away before the fixture is destroyed.
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
            messages_.push_back(text);
            return answer_ ? answer_(text, style) : platform::DefaultAnswer(style);
        });
    }
    // Runs while the members are still alive. The global language module and the message answerer
    // are reset first, because they point into this fixture; after that the engine, the driver
    // list and the catalogue are released, so that the next test starts without aliases or drivers
    // of this one.
    void TearDown() override {
        SetLanguageModule(nullptr);
        platform::SetMessageAnswerer(nullptr);
        CloseDatabaseEngine();
        FreeDriverList();
        ReleaseBvCatalogue();
    }

    // Runs the set-up on the label; `work` drives the wizard, `field` the field dialog.
    void Run(std::function<void(TDBWizzard&)> work, std::function<void(TFldDescDialog&)> field = {},
             QWidget* propertyDialog = nullptr) {
        RunOn(label_, std::move(work), std::move(field), propertyDialog);
    }
    // The same run on a label of the test's own, for tests that need a fresh label in each round
    // of a loop. Giving a property dialog selects the other way into the wizard, the one that
    // places no texts on the label.
    void RunOn(TLabel& label, std::function<void(TDBWizzard&)> work, std::function<void(TFldDescDialog&)> field = {},
               QWidget* propertyDialog = nullptr) {
        // The driver has to exist before the wizard starts, because the run does not come back
        // until the dialog has closed. It tells the dialogs apart by their type: the wizard goes
        // to `work`, a field dialog opened from it goes to `field`.
        ScopedDialogDriver driver([&](TDialog& d) {
            if (auto* wizard = dynamic_cast<TDBWizzard*>(&d)) work(*wizard);
            if (auto* dialog = dynamic_cast<TFldDescDialog*>(&d)) {
                // Without a `field` function the field dialog is cancelled at once. Otherwise it
                // would stay open and the wizard behind it would never get to its end.
                if (field) field(*dialog);
                else dialog->Destroy(platform::IDCANCEL);
            }
        });
        TDBSelDialog host(nullptr, &label, TDBSelDialog::TemplateId, module_.get());
        if (propertyDialog)
            host.RunDatabaseWizardIn(propertyDialog);
        else
            host.RunDatabaseWizard();
    }

    // A click on a control of another page goes to the control as the keyboard's would.
    static void Click(TDialog& d, int id) {
        // The id must belong to a button, since the result of the cast is used unchecked.
        // QAbstractButton::click works on a hidden button, which a simulated mouse click does not,
        // and this lets a test set an option without first going to its page.
        auto* button = qobject_cast<QAbstractButton*>(d.GetControl(id));
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            button->click();
    }
    static TListBox* List(TDialog& d, int id) { return qobject_cast<TListBox*>(d.GetControl(id)); }
    // Types the path and goes through every page to Finish, grabbing each.
    void FinishWithPath(TDBWizzard& w, const std::string& path, const char* grabs = nullptr,
                        std::function<void(TDBWizzard&)> onFields = {}) {
        TypeInto(w, TDBWizzard::PathId, QString::fromStdString(path));
        // The loop goes on while Next is enabled and so ends on the last page. The guard allows
        // eight steps: a page that refuses Next keeps the button enabled, and without the bound
        // the test would hang there.
        for (int guard = 0; guard < 8 && w.GetButton(TWizzard::NextId)->isEnabled(); ++guard) {
            if (grabs) SaveGrab(w, "dialogs", std::string(grabs) + "_page" + std::to_string(w.GetCurrentPage()));
            // Called on the fields page before Next is clicked, so that a test can inspect or
            // change the selection while the page is shown.
            if (w.GetCurrentPage() == TDBWizzard::FieldsPage && onFields) onFields(w);
            Click(w, TWizzard::NextId);
        }
        // The loop takes its picture before it leaves a page, so the last page, where Next is
        // disabled, still needs its own.
        if (grabs) SaveGrab(w, "dialogs", std::string(grabs) + "_page" + std::to_string(w.GetCurrentPage()));
        Click(w, TWizzard::FinishId);
    }
    // Chooses the entry of a drop-down list as a click in its list would.
    static void Choose(TDialog& d, int id, const std::string& entry) {
        auto* combo = qobject_cast<TComboBox*>(d.GetControl(id));
        // The two flags together ask for the whole text in its exact case. MatchFixedString alone
        // would ignore case.
        const int index = combo->findText(QString::fromStdString(entry), Qt::MatchFixedString | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << entry;
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit `activated`, which Qt sends only for a choice made by the
        // person. The signal is sent by hand so that the code behind the list runs as it would
        // after a real click.
        emit combo->activated(index);
    }
    // Clicks Finish; a wizard that refuses it is cancelled, so that the test goes on.
    static void FinishOrCancel(TDBWizzard& w) {
        Click(w, TWizzard::FinishId);
        // A wizard still visible after Finish has refused it. The failure is recorded without
        // ending the test, and the cancel lets the modal run return.
        if (!w.isVisible()) return;
        ADD_FAILURE() << "Finish was refused";
        w.Destroy(platform::IDCANCEL);
    }
    TSeekOperator* Lookup() { return LookupOf(label_); }
    static TSeekOperator* LookupOf(TLabel& label) {
        // Gives the first lookup of the label, or null when there is none. The static_cast relies
        // on the rule that an operator of the kind DatabaseLookup is a TSeekOperator.
        for (TOperator* f : label.GetFunctions())
            if (f->OperatorKind == TOperator::DatabaseLookup) return static_cast<TSeekOperator*>(f);
        return nullptr;
    }
    TVar* Var(const char* name) { return FindVarByName(label_.GetVariables(), name, -1); }
    // The texts come in the order of the label's objects, and the first test relies on it:
    // texts[0] shows FIELD1. The pointers belong to the label, and a re-run or an Undo can destroy
    // or recreate texts, so fetch them again after either.
    std::vector<TText*> Texts() {
        std::vector<TText*> texts;
        for (TObject* o : label_.GetObjects())
            if (auto* t = dynamic_cast<TText*>(o)) texts.push_back(t);
        return texts;
    }

    // Declared first and therefore destroyed last: the label and the folder are gone before the
    // language module is.
    std::unique_ptr<TLanguageModule> module_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
    testing_support::TempDir dir_;
    TLabel label_{false};
    std::vector<std::string> messages_;
    // Left empty, each message gets the default answer for its style. A test sets it when the
    // answer matters, such as Yes or No to dropping a variable.
    std::function<int(const std::string&, unsigned)> answer_;
};

// The whole first use with nothing changed on the way. Without a path neither Next nor Finish can
// be clicked, the fields of a new table arrive selected, and Finish makes one lookup, one variable
// per field and one text per variable.
TEST_F(WizardTest, ANewUsersRoadMakesTheLookupItsVariablesAndItsTexts) {
    Run([&](TDBWizzard& w) {
        EXPECT_EQ(w.GetCurrentPage(), TDBWizzard::TablePage);
        EXPECT_FALSE(w.GetButton(TWizzard::FinishId)->isEnabled());
        EXPECT_FALSE(w.GetButton(TWizzard::NextId)->isEnabled());
        FinishWithPath(w, dir_.file("CUSTOMERS.csv"), "wizard", [](TDBWizzard& wizard) {
            EXPECT_EQ(List(wizard, TDBWizzard::FieldListId)->GetSelIndexes(), (std::vector<int>{0, 1}));
        });
    });
    EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
    TSeekOperator* lookup = Lookup();
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->Name, "CUSTOMERS");
    EXPECT_EQ(lookup->GetDatabase().Separator, ',');
    ASSERT_EQ(lookup->Outputs.size(), 2u);
    for (const char* name : {"FIELD1", "FIELD2"}) {
        TVar* var = Var(name);
        ASSERT_NE(var, nullptr) << name;
        EXPECT_EQ(var->InputType, TVar::DatabaseField);
        EXPECT_EQ(var->Lifetime, -1);
    }
    const std::vector<TText*> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->GetLeft(), 500);
    EXPECT_EQ(texts[0]->GetTop(), 500);
    EXPECT_EQ(texts[1]->GetLeft(), 500);
    // The second text stands 1.1 times the height of the first below it, cut to a whole number:
    // with a height of 400 it would be at 500 + 440 = 940. The left edge stays the same.
    EXPECT_EQ(texts[1]->GetTop(), 500 + int(texts[0]->GetHeight() * 1.1));
    EXPECT_EQ(texts[0]->Var, Var("FIELD1"));
}

TEST_F(WizardTest, ThePathDecidesTheNextPageWithoutRegardToCase) {
    struct Route {
        const char* path;
        int next;
    };
    const Route routes[] = {{"C:\\DATA\\ITEMS.CSV", TDBWizzard::TextFieldsPage},
                            {"C:\\DATA\\ITEMS.DBF", TDBWizzard::FieldsPage},
                            {"C:\\DATA\\ITEMS.Txt", TDBWizzard::TextFieldsPage}};
    Run([&](TDBWizzard& w) {
        auto* path = qobject_cast<QLineEdit*>(w.GetControl(TDBWizzard::PathId));
        for (const Route& route : routes) {
            // The files need not exist: the next page is worked out from the text of the path
            // alone, and GetNextPage is asked for it without leaving the page.
            path->setText(route.path);
            EXPECT_EQ(w.GetNextPage(TDBWizzard::TablePage), route.next) << route.path;
        }
        auto* quantity = qobject_cast<TCheckBox*>(w.GetControl(TDBWizzard::QuantityCheckId));
        EXPECT_EQ(w.GetNextPage(TDBWizzard::NavigationPage), TDBWizzard::TextPage);
        quantity->SetCheck(BF_CHECKED);
        // The quantity page comes in between only while the quantity box is checked; a moment
        // earlier the same page led straight to the texts.
        EXPECT_EQ(w.GetNextPage(TDBWizzard::NavigationPage), TDBWizzard::QuantityPage);
        w.Destroy(platform::IDCANCEL);
    });
    EXPECT_TRUE(label_.GetFunctions().empty()) << "Cancel on a new lookup adds nothing";
    EXPECT_TRUE(label_.GetVariables().empty());
}

// Three refusals in a row, each one set up by mending the one before. Finish goes to the page
// where something is missing, and the messages are compared as one list, so their order and their
// number count as well.
TEST_F(WizardTest, FinishRefusesWhatIsMissing) {
    Run([&](TDBWizzard& w) {
        TypeInto(w, TDBWizzard::PathId, QString::fromStdString(dir_.file("CUSTOMERS.csv")));
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
        ASSERT_EQ(w.GetCurrentPage(), TDBWizzard::FieldsPage);
        List(w, TDBWizzard::FieldListId)->clearSelection();
        Click(w, TWizzard::FinishId);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.GetFocusControl(), w.GetControl(TDBWizzard::FieldListId));
        // Selecting one field mends the first refusal, so that the next Finish gets as far as the
        // missing quantity field.
        List(w, TDBWizzard::FieldListId)->SetSel(1, true);
        qobject_cast<TCheckBox*>(w.GetControl(TDBWizzard::QuantityCheckId))->SetCheck(BF_CHECKED);
        Click(w, TWizzard::FinishId);
        EXPECT_EQ(w.GetCurrentPage(), TDBWizzard::QuantityPage);
        SaveGrab(w, "dialogs", "wizard_quantity_refused");
        qobject_cast<QLineEdit*>(w.GetControl(TDBWizzard::PathId))->clear();
        EXPECT_FALSE(w.GetButton(TWizzard::FinishId)->isEnabled());
        w.FinishClicked();  // Enter, as the default button would
        EXPECT_EQ(w.GetCurrentPage(), TDBWizzard::TablePage);
        w.Destroy(platform::IDCANCEL);
    });
    EXPECT_EQ(messages_, (std::vector<std::string>{"Select at least one field.",
                                                   "Choose the field that gives the number of labels.",
                                                   "Choose a table file, or a data source and one of its tables."}));
}

TEST_F(WizardTest, ARerunKeepsAVariableAndDropsADeselectedOneInOneUndoStep) {
    Run([&](TDBWizzard& w) { FinishWithPath(w, dir_.file("CUSTOMERS.csv")); });
    ASSERT_NE(Var("FIELD1"), nullptr);
    // The id is kept to prove that the re-run leaves the variable itself in place. A new variable
    // of the same name could have another id.
    const int nameId = Var("FIELD1")->ID;
    ASSERT_NE(Var("FIELD2"), nullptr);
    auto deselectCity = [&](TDBWizzard& w) {
        EXPECT_EQ(w.GetCurrentPage(), TDBWizzard::FieldsPage) << "an existing lookup opens on its fields";
        List(w, TDBWizzard::FieldListId)->SetSel(1, false);
        Click(w, TWizzard::FinishId);
    };
    answer_ = [](const std::string&, unsigned) { return platform::IDNO; };
    Run([&](TDBWizzard& w) {
        deselectCity(w);
        EXPECT_TRUE(w.isVisible()) << "No keeps the wizard open";
        w.Destroy(platform::IDCANCEL);
    });
    ASSERT_NE(Var("FIELD2"), nullptr);
    EXPECT_EQ(Texts().size(), 2u);
    answer_ = [](const std::string&, unsigned) { return platform::IDYES; };
    Run(deselectCity);
    EXPECT_EQ(Var("FIELD2"), nullptr);
    ASSERT_NE(Var("FIELD1"), nullptr);
    EXPECT_EQ(Var("FIELD1")->ID, nameId);
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Lookup()->Name, "CUSTOMERS");
    EXPECT_TRUE(label_.Undo(true));
    EXPECT_EQ(Texts().size(), 2u) << "Undo brings the destroyed text back";
}

// A lookup of each source, set up in the wizard, opens again on its fields, with its file
// and table behind Back; Finish keeps it as it was.
TEST_F(WizardTest, ALookupOfEverySourceOpensAgainOnItsTableAndFields) {
    MakeShop(dir_.file("shop.db"));
    struct Source {
        const char* what;
        std::string path;
        const char* table;  // chosen in the table list; empty for a table file
        const char* driver;
        const char* mask;
    };
    const Source sources[] = {
        {"sqlite", dir_.file("shop.db"), "goods", "SQLITE", "*.txt"},
        {"text_folder", dir_.file("CUSTOMERS.txt"), "", "TEXT", "*.txt"},
        {"server_text", dir_.file("CUSTOMERS.csv"), "", "TEXT", "*.csv"},
        {"server_workbook", testing_support::TestDataFolder() + "/excel/orders.xlsx", "Numbers$", "EXCEL", "*.xlsx"},
    };
    testing_support::WriteFile(dir_.file("CUSTOMERS.txt"), "Ann,Oslo\r\nBo,Rome\r\nCy,Kyiv\r\n");
    // The wizard may spell the path in its own way, so the files are compared and not the strings.
    // canonicalFilePath gives an empty string for a file that does not exist, so the source file
    // must be there for this to prove anything.
    const auto sameFile = [](const QString& a, const std::string& b) {
        return QFileInfo(a).canonicalFilePath() == QFileInfo(QString::fromStdString(b)).canonicalFilePath();
    };
    QWidget propertyDialog;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.what);
        messages_.clear();
        TLabel label(false);
        RunOn(
            label,
            [&](TDBWizzard& w) {
                TypeInto(w, TDBWizzard::PathId, QString::fromStdString(source.path));
                // A file of several tables needs one of them chosen. After Next and Back the table
                // list holds the names read from the typed file, which Choose needs in order to
                // find its entry.
                if (*source.table) {
                    Click(w, TWizzard::NextId);
                    Click(w, TWizzard::BackId);
                    Choose(w, TDBWizzard::TableListId, source.table);
                }
                FinishOrCancel(w);
            },
            {}, &propertyDialog);
        TSeekOperator* lookup = LookupOf(label);
        ASSERT_NE(lookup, nullptr) << testing::PrintToString(messages_);
        EXPECT_EQ(lookup->GetDatabase().DriverType, source.driver);
        EXPECT_EQ(lookup->GetDatabase().FileMask, source.mask);
        EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
        const TVordDatabase& settings = lookup->GetDatabase();
        // Copied by value before the second run, since `settings` refers into the lookup, which
        // that run may set up again. The outputs are kept as ids for the same reason.
        const std::string driver = settings.DriverType, alias = settings.Alias, table = lookup->TableName;
        std::vector<int> outputs;
        for (TVar* var : lookup->Outputs) outputs.push_back(var->ID);
        ASSERT_FALSE(outputs.empty());

        RunOn(
            label,
            [&](TDBWizzard& w) {
                EXPECT_EQ(w.GetCurrentPage(), TDBWizzard::FieldsPage);
                EXPECT_EQ(List(w, TDBWizzard::FieldListId)->GetSelIndexes().size(), outputs.size());
                SaveGrab(w, "dialogs", std::string("wizard_rerun_") + source.what);
                Click(w, TWizzard::BackId);
                EXPECT_EQ(w.GetCurrentPage(), TDBWizzard::TablePage);
                EXPECT_TRUE(sameFile(qobject_cast<QLineEdit*>(w.GetControl(TDBWizzard::PathId))->text(), source.path));
                if (*source.table) {
                    EXPECT_TRUE(w.GetControl(TDBWizzard::TableListId)->isVisible());
                    EXPECT_EQ(qobject_cast<TComboBox*>(w.GetControl(TDBWizzard::TableListId))->GetText(), source.table);
                }
                FinishOrCancel(w);
            },
            {}, &propertyDialog);
        EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
        // Looked up afresh, because the pointer from before the second run need not be good any
        // more.
        lookup = LookupOf(label);
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->GetDatabase().DriverType, driver);
        EXPECT_EQ(lookup->GetDatabase().Alias, alias);
        EXPECT_EQ(lookup->TableName, table);
        std::vector<int> kept;
        for (TVar* var : lookup->Outputs) kept.push_back(var->ID);
        EXPECT_EQ(kept, outputs);
    }
}

// Each field's variable takes its column's own length, whatever the driver: a value that
// fits its column fits its variable, where a longer one is refused at print. A text
// table's schema declares its columns' widths; without one they give 32.
TEST_F(WizardTest, FieldVariablesTakeTheirColumnsOwnLength) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "widths");
        db.setDatabaseName(QString::fromStdString(dir_.file("widths.db")));
        ASSERT_TRUE(db.open());
        // One column for each case: a declared length of 40, a type without a length, for which
        // 256 is expected, and a length of 3 that is shorter than the 32 of a text table without a
        // schema.
        ASSERT_TRUE(QSqlQuery(db).exec("CREATE TABLE parcels (code VARCHAR(40), note TEXT, short VARCHAR(3))"));
    }
    QSqlDatabase::removeDatabase("widths");
    testing_support::WriteFile(dir_.file("PARCELS.csv"), "P1,Oslo\r\n");
    testing_support::WriteFile(dir_.file("SHIPTO.csv"), "S1,Harbour Road 12\r\n");
    testing_support::WriteFile(dir_.file("SHIPTO.sch"), "[SHIPTO]\nField1=CODE,CHAR,4,0,0\nField2=ADDRESS,CHAR,60,0,4\n");
    // Replaces the fixed-width STOCK.txt that SetUp wrote. The schema beside it declares a
    // comma-separated table, so the widths 4 and 60 come from the schema and not from the lines.
    testing_support::WriteFile(dir_.file("STOCK.txt"), "S1,Harbour Road 12\r\n");
    testing_support::WriteFile(dir_.file("STOCK.SCH"),
                               "[STOCK]\nField1=CODE,CHAR,4,0,0\nField2=ADDRESS,CHAR,60,0,4\nFileType=VARYING\n"
                               "Delimiter=\"\nSeparator=,\n");
    struct Case {
        const char* what;
        std::string path;
        const char* table;
        std::vector<std::pair<const char*, int>> lengths;
    };
    const Case cases[] = {
        {"sqlite", dir_.file("widths.db"), "parcels", {{"code", 40}, {"note", 256}, {"short", 3}}},
        {"server_text", dir_.file("PARCELS.csv"), "", {{"FIELD1", 32}, {"FIELD2", 32}}},
        {"server_text_schema", dir_.file("SHIPTO.csv"), "", {{"CODE", 4}, {"ADDRESS", 60}}},
        {"text_schema", dir_.file("STOCK.txt"), "", {{"CODE", 4}, {"ADDRESS", 60}}},
    };
    QWidget propertyDialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLabel label(false);
        RunOn(
            label,
            [&](TDBWizzard& w) {
                TypeInto(w, TDBWizzard::PathId, QString::fromStdString(c.path));
                if (*c.table) {
                    Click(w, TWizzard::NextId);
                    Click(w, TWizzard::BackId);
                    Choose(w, TDBWizzard::TableListId, c.table);
                }
                FinishOrCancel(w);
            },
            {}, &propertyDialog);
        ASSERT_NE(LookupOf(label), nullptr) << testing::PrintToString(messages_);
        for (const auto& [name, length] : c.lengths) {
            const TVar* var = FindVarByName(label.GetVariables(), name, -1);
            ASSERT_NE(var, nullptr) << name;
            EXPECT_EQ(var->Length, length) << name;
        }
    }
}

// A label may hold a lookup of a server folder without a file mask: the wizard still opens on it.
TEST_F(WizardTest, AnEmptyFileMaskLeavesTheWizardOpenOnTheMissingFile) {
    Run([&](TDBWizzard& w) { FinishWithPath(w, dir_.file("CUSTOMERS.csv")); });
    ASSERT_NE(Lookup(), nullptr);
    // Changes the lookup inside the label, which the next run then opens on.
    Lookup()->GetDatabase().FileMask.clear();
    // When the wizard does not open, the function given to Run is never called and no check inside
    // it can fail. The flag makes that case visible.
    bool shown = false;
    Run([&](TDBWizzard& w) {
        shown = true;
        w.Destroy(platform::IDCANCEL);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages_, (std::vector<std::string>{"The file does not exist."}));
}

// One Next after typing a path goes on to the next page, or a message says why it cannot.
TEST_F(WizardTest, OneNextAfterATypedPathGoesOnOrSaysWhy) {
    testing_support::WriteFile(dir_.file("FIXED.txt"),
                               "0001Apples    Oslo\r\n0002Pears     Rome\r\n0003Plums     Kyiv");
    // `messages` holds the beginnings of the expected messages; an empty list means that Next has
    // to go on without a word.
    struct Case {
        const char* what;
        std::string path;
        int page;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"fixed-width text", dir_.file("FIXED.txt"), TDBWizzard::TextFieldsPage, {}},
        {"broken workbook",
         testing_support::TestDataFolder() + "/excel/broken.xlsx",
         TDBWizzard::TablePage,
         {"The fields of the table cannot be read."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.clear();
        Run([&](TDBWizzard& w) {
            TypeInto(w, TDBWizzard::PathId, QString::fromStdString(c.path));
            Click(w, TWizzard::NextId);
            EXPECT_EQ(w.GetCurrentPage(), c.page);
            w.Destroy(platform::IDCANCEL);
        });
        // The counts must agree before the loop, which indexes both lists with the same number. In
        // the loop only the beginning of a message is compared, since rfind with position 0
        // matches nowhere else; what follows may differ.
        ASSERT_EQ(messages_.size(), c.messages.size()) << testing::PrintToString(messages_);
        for (size_t i = 0; i < messages_.size(); ++i)
            EXPECT_EQ(messages_[i].rfind(c.messages[i], 0), 0u) << messages_[i];
    }
}

// A table whose fields the engine refuses is reported with the engine's reason.
TEST_F(WizardTest, ATableWhoseFieldsAreRefusedShowsWhy) {
    MakeShop(dir_.file("shop.db"));
    Run([&](TDBWizzard& w) {
        TypeInto(w, TDBWizzard::PathId, QString::fromStdString(dir_.file("shop.db")));
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::BackId);
        // Drops whatever the way to the table list has reported, so that the count of one below is
        // for choosing the view alone.
        messages_.clear();
        Choose(w, TDBWizzard::TableListId, "broken");
        EXPECT_EQ(List(w, TDBWizzard::FieldListId)->count(), 0);
        w.Destroy(platform::IDCANCEL);
    });
    ASSERT_EQ(messages_.size(), 1u) << testing::PrintToString(messages_);
    EXPECT_EQ(messages_[0].rfind("The fields of the table cannot be read.", 0), 0u) << messages_[0];
    EXPECT_NE(messages_[0].find("gone"), std::string::npos) << "the engine's reason: " << messages_[0];
}

// An alias of the engine's standard driver is a folder of text tables: the wizard lists its
// tables, lays a chosen one out on the text page as it does a text file chosen by its path,
// and offers its fields (a schema file's names, else one per value of its lines); the lookup
// names the alias and opens again on its table.
TEST_F(WizardTest, AFolderAliasListsItsTextTablesAndLaysThemOut) {
    // A folder of its own, because the alias lists all the text tables of its folder and dir_
    // already holds the tables of SetUp.
    testing_support::TempDir samples;
    testing_support::WriteFile(samples.file("PEOPLE.TXT"), "Ann,Oslo\r\nBo,Rome\r\nCy,Kyiv\r\n");
    testing_support::WriteFile(samples.file("ITEMS.TXT"), "B-1;Hinge;4.20\r\nB-2;Nail;0.15\r\nB-3;Bracket;2.75\r\n");
    // The schema gives each field 32 characters, at offsets 0, 32 and 64, and names the semicolon
    // as separator. The names CODE, NAME and PRICE can only come from here, whereas PEOPLE.TXT has
    // no schema and gets Field1 and Field2.
    testing_support::WriteFile(samples.file("ITEMS.SCH"),
                               "[ITEMS.TXT]\r\nField1=CODE,CHAR,32,0,0\r\nField2=NAME,CHAR,32,0,32\r\n"
                               "Field3=PRICE,CHAR,32,0,64\r\nFileType=VARYING\r\nDelimiter=\"\r\nSeparator=;\r\n");
    testing_support::WriteFile(samples.file("notes.md"), "not a table");
    BuildDriverList();
    // The alias must be in place before the wizard opens, so that its list of data sources can
    // offer it.
    ASSERT_EQ(DbiAddAlias("Samples", "STANDARD", "PATH:" + samples.path()), DBIERR_NONE) << DbiGetErrorInfo().text;
    struct Case {
        const char* table;
        std::vector<std::string> fields;
        const char* preview;
        int separator;  // the line of the separator list
    };
    for (const Case& c : {Case{"PEOPLE.TXT", {"Field1", "Field2"}, "Ann,Oslo", 0},
                          Case{"ITEMS.TXT", {"CODE", "NAME", "PRICE"}, "B-1;Hinge;4.20", 1}}) {
        SCOPED_TRACE(c.table);
        messages_.clear();
        TLabel label(false);
        QStringList tables;
        RunOn(label, [&](TDBWizzard& w) {
            testing_support::ClickButton(w.GetControl(TDBWizzard::AliasModeId));
            Choose(w, TDBWizzard::AliasListId, "Samples");
            auto* list = qobject_cast<TComboBox*>(w.GetControl(TDBWizzard::TableListId));
            // Copied while the wizard is open, since the list goes with it; the comparison follows
            // after the run.
            for (int i = 0; i < list->count(); ++i) tables << list->itemText(i);
            Choose(w, TDBWizzard::TableListId, c.table);
            SaveGrab(w, "dialogs", std::string("wizard_folder_alias_") + c.table);
            Click(w, TWizzard::NextId);
            ASSERT_EQ(w.GetCurrentPage(), TDBWizzard::TextFieldsPage);
            auto* preview = qobject_cast<QPlainTextEdit*>(w.GetControl(TDBWizzard::PreviewId));
            EXPECT_EQ(preview->document()->firstBlock().text().toStdString(), c.preview);
            EXPECT_EQ(qobject_cast<TComboBox*>(w.GetControl(TDBWizzard::SeparatorId))->GetSelIndex(), c.separator);
            SaveGrab(w, "dialogs", std::string("wizard_folder_alias_layout_") + c.table);
            Click(w, TWizzard::NextId);
            ASSERT_EQ(w.GetCurrentPage(), TDBWizzard::FieldsPage);
            std::vector<std::string> offered;
            for (int i = 0; i < List(w, TDBWizzard::FieldListId)->count(); ++i)
                offered.push_back(List(w, TDBWizzard::FieldListId)->GetString(i));
            EXPECT_EQ(offered, c.fields);
            FinishOrCancel(w);
        });
        // The comparison is exact, so it also shows that neither the schema file nor notes.md is
        // listed as a table, and that the names come sorted and not in the order in which they
        // were written.
        EXPECT_EQ(tables, (QStringList{"ITEMS.TXT", "PEOPLE.TXT"}));
        EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
        TSeekOperator* lookup = LookupOf(label);
        ASSERT_NE(lookup, nullptr);
        const TVordDatabase& database = lookup->GetDatabase();
        EXPECT_EQ(database.DriverType, "ASCIIDRV");
        EXPECT_TRUE(database.IsAlias);
        EXPECT_EQ(database.Alias, "Samples");
        EXPECT_TRUE(database.Delimited);
        EXPECT_EQ(lookup->TableName, c.table);
        EXPECT_TRUE(lookup->ASCIIDefined);
        ASSERT_EQ(lookup->Outputs.size(), c.fields.size());

        RunOn(label, [&](TDBWizzard& w) {
            EXPECT_EQ(w.GetCurrentPage(), TDBWizzard::FieldsPage);
            EXPECT_EQ(List(w, TDBWizzard::FieldListId)->GetSelIndexes().size(), c.fields.size());
            Click(w, TWizzard::BackId);
            EXPECT_TRUE(w.GetControl(TDBWizzard::AliasListId)->isVisible());
            EXPECT_EQ(qobject_cast<TComboBox*>(w.GetControl(TDBWizzard::TableListId))->GetText(), c.table);
            FinishOrCancel(w);
        });
        EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
    }
}

// "All database files" shows SQLite files by each of their names, as the SQLite filter does.
TEST_F(WizardTest, AllDatabaseFilesShowSqliteFilesByEveryName) {
    for (const char* name : {"shop.sqlite", "stock.sqlite3"}) {
        SCOPED_TRACE(name);
        MakeShop(dir_.file(name));
        TLabel label(false);
        std::string filter;
        // Has to be in place before Browse is clicked, as that click returns only once the file
        // dialog has closed. The filter is read first, so it is the one the dialog opened with.
        const testing_support::ScopedModalDriver files([&](QDialog& dialog) {
            auto& chooser = dynamic_cast<QFileDialog&>(dialog);
            filter = chooser.selectedNameFilter().toStdString();
            // The person goes to the folder of the file; the first filter stays chosen.
            chooser.setDirectory(QString::fromStdString(dir_.path()));
            testing_support::SelectInFileDialog(chooser, QString::fromStdString(dir_.file(name)));
            SaveGrab(chooser, "dialogs", std::string("wizard_browse_") + name);
            dialog.accept();
        });
        RunOn(label, [&](TDBWizzard& w) {
            Click(w, TDBWizzard::BrowseId);
            EXPECT_EQ(qobject_cast<QLineEdit*>(w.GetControl(TDBWizzard::PathId))->text().toStdString(),
                      dir_.file(name));
            auto* tables = qobject_cast<TComboBox*>(w.GetControl(TDBWizzard::TableListId));
            // No Next is needed here: choosing a file in the dialog reads its tables at once.
            EXPECT_GE(tables->findText("goods"), 0) << "the file's tables are read";
            w.Destroy(platform::IDCANCEL);
        });
        EXPECT_EQ(filter.rfind("All database files", 0), 0u) << filter;
    }
}

// The server's workbook filter names the old form only; the browse dialog offers both.
TEST_F(WizardTest, TheBrowseDialogOffersWorkbooksOfBothForms) {
    Run([&](TDBWizzard& w) {
        const std::string filter = w.BuildBrowseFilter();
        EXPECT_NE(filter.find("|EXCEL (*.xls)|*.xls;*.xlsx|"), std::string::npos) << filter;
        // The filter is a row of names and masks parted by '|'. The inner find gives the first bar
        // and the outer one the second, so `all` is the first entry with its masks. The semicolon
        // in the check below means that the workbook mask follows another one.
        const std::string all = filter.substr(0, filter.find('|', filter.find('|') + 1));
        EXPECT_NE(all.find(";*.xlsx"), std::string::npos) << all;
        w.Destroy(platform::IDCANCEL);
    });
}

// "All database files" names each mask once, the text server's "*.txt" too, which the
// ASCII filter names as well.
TEST_F(WizardTest, AllDatabaseFilesNamesEachMaskOnce) {
    Run([&](TDBWizzard& w) {
        const std::string filter = w.BuildBrowseFilter();
        // The masks of the first entry stand between the first bar and the second, parted by
        // semicolons: from "All|*.a;*.b|..." this takes "*.a;*.b".
        const size_t from = filter.find('|') + 1;
        std::vector<std::string> masks;
        for (const QString& mask :
             QString::fromStdString(filter.substr(from, filter.find('|', from) - from)).split(';'))
            masks.push_back(mask.toStdString());
        std::vector<std::string> once = masks;
        // std::unique removes only neighbours that are equal, so the copy is sorted first. `masks`
        // itself keeps its order, and the two sizes differ exactly when a mask is repeated.
        std::sort(once.begin(), once.end());
        once.erase(std::unique(once.begin(), once.end()), once.end());
        EXPECT_EQ(masks.size(), once.size()) << filter;
        for (const char* mask : {"*.db", "*.dbf", "*.txt", "*.csv", "*.sqlite"})
            EXPECT_NE(std::find(masks.begin(), masks.end(), mask), masks.end()) << mask << " in " << filter;
        EXPECT_NE(filter.find("|ASCII (*.TXT)|*.txt|"), std::string::npos) << filter;
        w.Destroy(platform::IDCANCEL);
    });
}

// The browse dialog's list of file types, as a person opens it, names each file type's
// masks once: a name that already shows its masks is not followed by them again, and the
// masks it shows are the ones the type takes.
TEST_F(WizardTest, TheBrowseDialogsFileTypesNameTheirMasksOnce) {
    QStringList shown;
    const testing_support::ScopedModalDriver files([&](QDialog& dialog) {
        // The list is found by the object name that Qt's own file dialog gives it, so this works
        // with that dialog and not with one drawn by the system.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        for (int row = 0; row < types->count(); ++row) shown << types->itemText(row);
        // The person steps down the list with the arrow keys; each type shows as chosen.
        types->setFocus();
        for (int row = 1; row < types->count(); ++row) QTest::keyClick(types, Qt::Key_Down);
        SaveGrab(dialog, "dialogs", "wizard_browse_file_types");
        dialog.reject();
    });
    Run([&](TDBWizzard& w) {
        Click(w, TDBWizzard::BrowseId);
        w.Destroy(platform::IDCANCEL);
    });
    // The loop below would pass over an empty list without a single check.
    ASSERT_FALSE(shown.isEmpty());
    static const QRegularExpression mask(QStringLiteral("\\*\\.[A-Za-z0-9]+"));
    for (const QString& type : shown) {
        QStringList masks;
        // Lower case makes "*.TXT" and "*.txt" one mask. A type shown as "ASCII (*.TXT) (*.txt)"
        // would give two masks, one after the duplicates are removed, and so fail.
        for (auto match = mask.globalMatch(type); match.hasNext();) masks << match.next().captured().toLower();
        QStringList once = masks;
        once.removeDuplicates();
        EXPECT_EQ(masks.size(), once.size()) << type.toStdString();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("ASCII (*.txt)"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("EXCEL (*.xls *.xlsx)"))) << shown.join(u'|').toStdString();
}

// A data source that cannot be opened says why, in alias mode as in file mode.
TEST_F(WizardTest, ADataSourceThatCannotBeOpenedSaysWhy) {
    // The first text defines a driver whose library does not exist, the second a data source that
    // uses it. The source is therefore listed, but opening it fails with a reason that names the
    // library.
    const testing_support::ScopedOdbcFiles odbc("[Vord Down]\nDriver = /nonexistent/libvorddown.so\n",
                                                "[vord_down]\nDriver = Vord Down\n");
    Run([&](TDBWizzard& w) {
        testing_support::ClickButton(w.GetControl(TDBWizzard::AliasModeId));
        Choose(w, TDBWizzard::AliasListId, "vord_down");
        SaveGrab(w, "dialogs", "wizard_alias_refused");
        EXPECT_EQ(qobject_cast<TComboBox*>(w.GetControl(TDBWizzard::TableListId))->count(), 0);
        w.Destroy(platform::IDCANCEL);
    });
    // The number of messages is left open, but there must be one, or the loop would check nothing.
    ASSERT_FALSE(messages_.empty());
    for (const std::string& message : messages_) {
        EXPECT_EQ(message.rfind("The database of a lookup cannot be opened.", 0), 0u) << message;
        EXPECT_NE(message.find("libvorddown"), std::string::npos) << "the engine's reason: " << message;
        EXPECT_NE(message.find("vord_down"), std::string::npos) << message;
    }
}

// What a lookup set-up leaves in the label, by ids and names, with each use count
// checked against the objects that show the variable.
struct LookupState {
    std::string name, table;
    int seekType = 0, lifetime = 0;
    // One string per field, in the order of the lookup: a selected FIELD1 with variable id 12
    // reads "FIELD1+12", a deselected one "FIELD1-12".
    std::vector<std::string> fields;  // name, selected, variable id
    std::vector<int> outputs;
    std::vector<std::string> vars;     // id, name, kind, length, quantity flag
    std::vector<std::string> objects;  // id, name, variable id
    std::vector<int> joinInputs;
    // Compares member by member. State sorts the variables and the objects, so their order in the
    // label does not count; the fields, the outputs and the inputs of the function must also keep
    // their order.
    bool operator==(const LookupState&) const = default;
};

// GoogleTest finds this by its name and argument type, so it has to stay in the namespace of
// LookupState. Without it a failed comparison would print raw bytes.
void PrintTo(const LookupState& s, std::ostream* os) {
    *os << s.name << " " << s.table << " " << s.seekType << "/" << s.lifetime << " fields "
        << testing::PrintToString(s.fields) << " outputs " << testing::PrintToString(s.outputs) << " vars "
        << testing::PrintToString(s.vars) << " objects " << testing::PrintToString(s.objects) << " join "
        << testing::PrintToString(s.joinInputs);
}

class WizardUndoTest : public WizardTest {
protected:
    // Takes the state as values, so that it can be compared after the objects behind it have gone,
    // and checks the links on the way: each pointer to a variable must be the very object the
    // label holds under that id. A lookup must exist and join_ must be set before the call, since
    // both are used unchecked.
    LookupState State() {
        LookupState s;
        TSeekOperator* lookup = Lookup();
        s.name = lookup->Name;
        s.table = lookup->TableName;
        s.seekType = lookup->SeekType;
        s.lifetime = lookup->Lifetime;
        for (const TVordField& f : lookup->Fields) {
            s.fields.push_back(f.Name + (f.Selected ? "+" : "-") + std::to_string(f.VarID));
            if (f.Var) {
                EXPECT_EQ(label_.FindVariable(f.VarID), f.Var) << f.Name << " reads a variable of the label";
            }
        }
        for (TVar* v : lookup->Outputs) {
            EXPECT_EQ(label_.FindVariable(v->ID), v) << v->Name << " is an output in the label";
            s.outputs.push_back(v->ID);
        }
        for (TVar* v : label_.GetVariables()) {
            int shown = 0;
            // Counts the objects that show the variable, adding 1 for each match. The use count
            // has to be the same number, which would be off if an Undo brought back a text without
            // counting it.
            for (TObject* o : label_.GetObjects()) shown += o->Var == v;
            EXPECT_EQ(v->UseCount, shown) << v->Name;
            // The link between a variable and the function must hold from both sides or from
            // neither: the variable lists the function exactly when the function has it as an
            // input.
            EXPECT_EQ(v->GetFunctions().Contains(join_), join_->HasInput(v)) << v->Name;
            s.vars.push_back(std::to_string(v->ID) + " " + v->Name + " " + std::to_string(v->InputType) + " " +
                             std::to_string(v->Length) + (v->VarQuantity ? " q" : ""));
        }
        std::sort(s.vars.begin(), s.vars.end());
        for (TObject* o : label_.GetObjects()) {
            if (o->Var) {
                EXPECT_EQ(label_.FindVariable(o->Var->ID), o->Var) << o->Name;
            }
            // An object without a variable is written with -1.
            s.objects.push_back(std::to_string(o->ID) + " " + o->Name + " " + std::to_string(o->Var ? o->Var->ID : -1));
        }
        std::sort(s.objects.begin(), s.objects.end());
        for (TVar* v : join_->Inputs) {
            EXPECT_EQ(label_.FindVariable(v->ID), v);
            s.joinInputs.push_back(v->ID);
        }
        return s;
    }

    // Prints three labels to the PDF and gives its text.
    std::string Print(const std::string& name) {
        const std::string pdf = dir_.file(name + ".pdf");
        TPrintRequest request;
        // One label for each of the three records of ITEMS.csv, so that the text of the PDF can
        // hold all nine values.
        request.Quantity = 3;
        label_.Printer.SetOutputName(pdf.c_str());
        {
            APXPrintOut printout(label_.Printer, "Items", nullptr, label_, TProduction::ModeCommand, request);
            EXPECT_TRUE(label_.Printer.Print(nullptr, printout, false, false)) << testing::PrintToString(messages_);
        }
        return testing_support::PdfText(pdf);
    }

    // Set by each test before State is called. The function is added to the label's functions, and
    // the tests do not delete it.
    TOperator* join_ = nullptr;
};

// A re-run that drops a field and changes the set-up is one undo step: the field's text
// goes, its variable stays while a function reads it; Undo brings back the text, the
// lookup as it was, so that a print fills every text again; Redo drops them again.
TEST_F(WizardUndoTest, UndoOfARerunBringsBackWhatItDroppedWhole) {
    testing_support::WriteFile(dir_.file("ITEMS.csv"), "Ann,Oslo,N1\r\nBo,Rome,N2\r\nCy,Kyiv,N3\r\n");
    Run([&](TDBWizzard& w) { FinishWithPath(w, dir_.file("ITEMS.csv")); });
    ASSERT_NE(Lookup(), nullptr);
    ASSERT_EQ(Texts().size(), 3u);
    ASSERT_NE(Var("FIELD2"), nullptr);
    // A function that reads the field that goes, as its second input.
    auto* joined = new TVar(&label_, 90);
    joined->Name = "JOINED";
    label_.GetVariables().Add(joined);
    join_ = new TOperator(&label_, 9);
    join_->OperatorKind = TOperator::Concatenation;
    join_->SetName("JOIN");
    // The field to be dropped stands in the middle, so a wrong order after Undo would show in the
    // joined inputs.
    join_->Inputs = {Var("FIELD1"), Var("FIELD2"), Var("FIELD3")};
    join_->Outputs = {joined};
    // The other half of the link, set by hand: State checks that each input also lists the
    // function.
    for (TVar* input : join_->Inputs) input->GetFunctions().Add(join_);
    label_.GetFunctions().Add(join_);
    // A kept variable the user changed: Finish sets it up again, Undo gives it back.
    Var("FIELD1")->Length = 20;
    // The name is changed last, because Var finds a variable by its name and would no longer find
    // this one under FIELD1.
    Var("FIELD1")->Name = "CUSTNAME";
    const int stepsBefore = label_.GetUndoCount();
    // Taken after all the changes made by hand, since this is the state that Undo must restore,
    // with the new name and the length of 20.
    const LookupState before = State();

    answer_ = [](const std::string&, unsigned) { return platform::IDYES; };
    Run([&](TDBWizzard& w) {
        // Changes how the lookup reads its records in the same run that drops the field, so that
        // Undo has to restore the set-up as well as the text.
        Click(w, TDBWizzard::PickRecordsId);
        List(w, TDBWizzard::FieldListId)->SetSel(1, false);
        SaveGrab(w, "dialogs", "wizard_rerun_drops_a_field");
        Click(w, TWizzard::FinishId);
    });
    EXPECT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Lookup()->SeekType, TSeekOperator::PickedRecords);
    EXPECT_EQ(label_.GetUndoCount(), stepsBefore + 1) << "the re-run is one step";
    EXPECT_EQ(label_.CheckIntegrity(), "");
    const LookupState after = State();
    // The lookup no longer fills the dropped field, but the function still reads its variable.
    ASSERT_NE(Var("FIELD2"), nullptr);
    EXPECT_EQ(std::count(after.outputs.begin(), after.outputs.end(), Var("FIELD2")->ID), 0);
    EXPECT_EQ(after.joinInputs, before.joinInputs) << "the function keeps what it reads";

    ASSERT_TRUE(label_.Undo(true));
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Texts().size(), 3u);
    // Equal ids and names do not yet prove that the restored lookup still works; the print does,
    // as each of the nine values must arrive in its text.
    const std::string printed = Print("undone");
    for (const char* value : {"Ann", "Oslo", "N1", "Bo", "Rome", "N2", "Cy", "Kyiv", "N3"})
        EXPECT_NE(printed.find(value), std::string::npos) << value << " in\n" << printed;

    ASSERT_TRUE(label_.Redo());
    EXPECT_EQ(State(), after);
    // A second round shows that Redo left the step fit to be undone again.
    ASSERT_TRUE(label_.Undo(true));
    EXPECT_EQ(State(), before) << "undo after redo";
}

// The ring of 20 steps drops the oldest: a dropped re-run step frees the variables and
// the set-up it holds, and the label keeps what it has.
TEST_F(WizardUndoTest, TheRingDroppingARerunStepFreesWhatItHolds) {
    testing_support::WriteFile(dir_.file("ITEMS.csv"), "Ann,Oslo,N1\r\nBo,Rome,N2\r\n");
    Run([&](TDBWizzard& w) { FinishWithPath(w, dir_.file("ITEMS.csv")); });
    ASSERT_EQ(Texts().size(), 3u);
    // State needs a function in join_. This one has no inputs, so it keeps no variable alive and
    // FIELD3 can go with its text.
    join_ = new TOperator(&label_, 9);
    label_.GetFunctions().Add(join_);
    answer_ = [](const std::string&, unsigned) { return platform::IDYES; };
    Run([&](TDBWizzard& w) {
        List(w, TDBWizzard::FieldListId)->SetSel(2, false);
        Click(w, TWizzard::FinishId);
    });
    ASSERT_EQ(Var("FIELD3"), nullptr);
    // The step is played back and forth once, so that it has already handed over its objects in
    // both directions before the ring drops it. After the Redo the field is dropped again, which
    // is the state to be kept.
    ASSERT_TRUE(label_.Undo(true));
    ASSERT_NE(Var("FIELD3"), nullptr);
    ASSERT_TRUE(label_.Redo());
    const LookupState kept = State();
    TObject* text = Texts().front();
    // As many steps as the ring has slots, so that none is left for the re-run. Each records the
    // text before moving it, because the record must hold the old position.
    for (int i = 0; i < TLabel::UndoSlots; ++i) {
        label_.BeginUndoStep(1);
        label_.RecordUndo(TUndoData::Change, text);
        text->Rect = text->Rect.OffsetBy(10, 0);
        label_.EndUndoStep();
    }
    EXPECT_EQ(label_.GetUndoCount(), TLabel::UndoSlots);
    // Undo returns false once no step is left. Had the re-run's step survived, this loop would
    // bring FIELD3 back and the comparison would fail; the moves themselves do not count, as State
    // holds no positions.
    while (label_.Undo(true)) {}
    EXPECT_EQ(State(), kept) << "no step of the ring reaches the re-run any more";
}

// Both names the wizard would choose are taken beforehand, by a function and by a variable of
// another origin. The lookup becomes CUSTOMERS1, while the variable becomes FIELD22, which is
// FIELD2 with a 2 added, so the two kinds of names do not count from the same number.
TEST_F(WizardTest, NamesAvoidTheLabelsFunctionsAndVariables) {
    auto* other = new TOperator(&label_, 7);
    other->OperatorKind = TOperator::Concatenation;
    other->SetName("CUSTOMERS");
    label_.GetFunctions().Add(other);
    auto* city = new TVar(&label_, 40);
    city->Name = "FIELD2";
    label_.GetVariables().Add(city);
    Run([&](TDBWizzard& w) { FinishWithPath(w, dir_.file("CUSTOMERS.csv")); });
    ASSERT_NE(Lookup(), nullptr);
    EXPECT_EQ(Lookup()->Name, "CUSTOMERS1");
    ASSERT_NE(Var("FIELD22"), nullptr);
    EXPECT_EQ(Var("FIELD22")->InputType, TVar::DatabaseField);
}

TEST_F(WizardTest, PickedRecordsSetLifetimeMinusTwoAndAllRecordsPutItBack) {
    Run([&](TDBWizzard& w) {
        TypeInto(w, TDBWizzard::PathId, QString::fromStdString(dir_.file("CUSTOMERS.csv")));
        Click(w, TDBWizzard::PickRecordsId);
        // Finish is accepted straight after the path and the option are given; the pages in
        // between need not be visited.
        Click(w, TWizzard::FinishId);
    });
    ASSERT_NE(Lookup(), nullptr);
    EXPECT_EQ(Lookup()->SeekType, TSeekOperator::PickedRecords);
    EXPECT_EQ(Lookup()->Lifetime, -2);
    // The existing lookup is changed and not made anew. The choice of records can be clicked
    // wherever its page is, because Click also reaches hidden buttons.
    Run([&](TDBWizzard& w) {
        Click(w, TDBWizzard::AllRecordsId);
        Click(w, TWizzard::FinishId);
    });
    EXPECT_EQ(Lookup()->SeekType, TSeekOperator::AllRecords);
    EXPECT_EQ(Lookup()->Lifetime, 1) << "with all records -2 would never end an unlimited print";
}

TEST_F(WizardTest, ARunFromAPropertyDialogPlacesNoTexts) {
    QWidget propertyDialog;
    Run([&](TDBWizzard& w) {
        TypeInto(w, TDBWizzard::PathId, QString::fromStdString(dir_.file("CUSTOMERS.csv")));
        // Four steps lead from the table over the text layout, the fields and the navigation to
        // the last page. From a label's own run the fourth would stop at the page for the texts.
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
        EXPECT_EQ(w.GetCurrentPage(), TDBWizzard::FinishPage) << "the text page is left out";
        Click(w, TWizzard::FinishId);
    }, {}, &propertyDialog);
    // The variables are made as usual; only the texts are left out.
    EXPECT_NE(Var("FIELD1"), nullptr);
    EXPECT_TRUE(Texts().empty());
}

// The preview reads a text table as the tables are read: UTF-8 with its mark, or valid
// UTF-8 beyond ASCII, else Windows-1252. A column chosen in it is where the table has it.
TEST_F(WizardTest, ThePreviewReadsTheTablesEncoding) {
    // Six letters and four blanks put the town at column 10, but at byte 11 in UTF-8, since the
    // second letter takes two bytes. An offset counted in bytes would therefore show up in the
    // checks below.
    const std::string line = "M\xC3\xBCller    K\xC3\xB6ln";  // "Müller    Köln" in UTF-8
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"MARKED.txt", "\xEF\xBB\xBF" + line + "\r\nAnn       Oslo\r\n"},
        {"UTF8.txt", line + "\r\nAnn       Oslo\r\n"},
        {"ANSI.txt", "M\xFCller    K\xF6ln\r\nAnn       Oslo\r\n"},
    };
    for (const auto& c : cases) {
        testing_support::WriteFile(dir_.file(c.name), c.bytes);
        Run([&](TDBWizzard& w) {
            TypeInto(w, TDBWizzard::PathId, QString::fromStdString(dir_.file(c.name)));
            Click(w, TWizzard::NextId);
            ASSERT_EQ(w.GetCurrentPage(), TDBWizzard::TextFieldsPage) << c.name;
            auto* preview = qobject_cast<QPlainTextEdit*>(w.GetControl(TDBWizzard::PreviewId));
            const QString first = preview->document()->firstBlock().text();
            EXPECT_EQ(first.toStdString(), "Müller    Köln") << c.name;
            SaveGrab(w, "dialogs", std::string("wizard_preview_") + c.name);
            // The box is a switch, so it is clicked only when the table was taken for a delimited
            // one. On a fixed-width table the click would turn it the wrong way.
            if (w.Data().Database.Delimited) Click(w, TDBWizzard::FixedWidthId);
            // The town as the preview shows it is chosen.
            const int town = int(first.indexOf('K'));
            // Positions of the cursor count through the whole document. The first line begins at
            // 0, so here the column can be used as it is.
            QTextCursor cursor(preview->document()->firstBlock());
            cursor.setPosition(town);
            cursor.setPosition(town + 4, QTextCursor::KeepAnchor);
            preview->setTextCursor(cursor);
            // Fields may already be there before the click, so the new one is found at the index
            // that was the count.
            const int before = w.Data().Fields.GetItemsInContainer();
            Click(w, TDBWizzard::AddFieldId);
            ASSERT_EQ(w.Data().Fields.GetItemsInContainer(), before + 1) << c.name;
            // Ten in each of the three encodings: the offset counts characters, as the preview
            // does, and the mark at the start of the first file adds nothing.
            EXPECT_EQ(w.Data().Fields[before].Offset, 10) << c.name << ": the column of Köln";
            EXPECT_EQ(w.Data().Fields[before].Width, 4) << c.name;
            w.Destroy(platform::IDCANCEL);
        });
    }
}

TEST_F(WizardTest, FixedWidthFieldsComeFromThePreviewSelection) {
    Run([&](TDBWizzard& w) {
        TypeInto(w, TDBWizzard::PathId, QString::fromStdString(dir_.file("STOCK.txt")));
        Click(w, TWizzard::NextId);
        ASSERT_EQ(w.GetCurrentPage(), TDBWizzard::TextFieldsPage);
        ASSERT_TRUE(w.Data().Database.Delimited);
        // On the box itself: a check box takes clicks on its box and text only.
        QWidget* fixedWidth = w.GetControl(TDBWizzard::FixedWidthId);
        // Six pixels from the left edge at half height lies on the box. Click would aim at the
        // middle of the control, which may be beyond the end of its text.
        QTest::mouseClick(fixedWidth, Qt::LeftButton, {}, QPoint(6, fixedWidth->height() / 2));
        ASSERT_FALSE(w.Data().Database.Delimited) << "the box switches the table to fixed width";
        EXPECT_TRUE(w.GetControl(TDBWizzard::AddFieldId)->isVisible());
        auto* preview = qobject_cast<QPlainTextEdit*>(w.GetControl(TDBWizzard::PreviewId));
        // Columns are counted within a line but the cursor counts through the document, so the
        // start of the line is added both times. The first call leaves the cursor in the same
        // line, which is why its block still gives the right start for the second.
        auto select = [&](int line, int from, int to) {
            QTextCursor cursor(preview->document()->findBlockByNumber(line));
            cursor.setPosition(cursor.block().position() + from);
            cursor.setPosition(cursor.block().position() + to, QTextCursor::KeepAnchor);
            preview->setTextCursor(cursor);
        };
        const int before = w.Data().Fields.GetItemsInContainer();
        select(1, 10, 14);  // counted within the line: line 2 gives the offset of line 1
        Click(w, TDBWizzard::AddFieldId);
        ASSERT_EQ(w.Data().Fields.GetItemsInContainer(), before + 1);
        // A reference into the list of fields, read before the next click on Add changes that
        // list.
        const TVordField& added = w.Data().Fields[before];
        EXPECT_EQ(added.Offset, 10);
        EXPECT_EQ(added.Width, 4);
        EXPECT_EQ(added.Name.rfind("FIELD", 0), 0u);
        SaveGrab(w, "dialogs", "wizard_fixed_width");
        // The same columns again, now taken by the field just added, so the wizard asks through
        // the field dialog instead of adding at once.
        select(0, 10, 14);
        Click(w, TDBWizzard::AddFieldId);  // the dialog opens on the next columns and is cancelled
        EXPECT_EQ(w.Data().Fields.GetItemsInContainer(), before + 1) << "Cancel removes the field again";
        bool asked = false;
        select(0, 10, 14);
        // Takes over from the driver of RunOn, which would cancel the field dialog. It is made
        // only now, after the step that needs the cancel.
        ScopedDialogDriver inner([&](TDialog& d) {
            auto* dialog = dynamic_cast<TFldDescDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            asked = true;
            // The dialog proposes the columns after the last field and not the selected ones: that
            // field begins at 10 and is 4 wide, so the next begins at 14.
            EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetControl(TFldDescDialog::OffsetId))->text(), "14");
            EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetControl(TFldDescDialog::WidthId))->text(), "5");
            TypeInto(d, TFldDescDialog::NameId, "CITY");
            Click(d, platform::IDOK);
        });
        Click(w, TDBWizzard::AddFieldId);
        // The checks inside the driver run only when the dialog opens; this makes sure that it
        // did.
        EXPECT_TRUE(asked);
        ASSERT_EQ(w.Data().Fields.GetItemsInContainer(), before + 2);
        EXPECT_EQ(w.Data().Fields[before + 1].Name, "CITY");
        EXPECT_EQ(w.Data().Fields[before + 1].Offset, 14);
        w.Destroy(platform::IDCANCEL);
    });
}

}  // namespace
