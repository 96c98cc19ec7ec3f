// One change on the variable pages of a stored label, through each road a person takes:
// the saved template differs from the one before only in what that change means, and the
// label printed by the program prints what the user meant.
#include "dialogs/designer/TBarcodeDialog.h"
#include "dialogs/designer/TTextDialog.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "OutsideReaders.h"
#include "ProgramRuns.h"
#include "SavedKeys.h"
#include "StoredLabel.h"
#include "TestSupport.h"
#include "label/TObject.h"
#include "variables/TFormat.h"

#include "platform/TComboBox.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include <QAbstractButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

using Pages = TVarSourcePages;

class DialogRoadsTest : public DesignerDialogTest {
protected:
    void SetUp() override {
        DesignerDialogTest::SetUp();
        formats_ = ApplicationFormats().size();
        LoadFormatsFile(platform::JoinPath(platform::ProgramFolder(), "resources/FORMATS.DEF"));
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned) {
            shown.push_back(text);
            return platform::IDOK;
        });
        // The lookup's table, where the program prints the label.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "dialog_roads");
        db.setDatabaseName(QString::fromStdString(folder_.file("prices.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE prices (code VARCHAR(10), price VARCHAR(8))"));
        ASSERT_TRUE(query.exec("INSERT INTO prices VALUES ('A1', '12.50')"));
        query.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("dialog_roads");
    }
    void TearDown() override {
        ApplicationFormats().resize(formats_);
        DesignerDialogTest::TearDown();
    }

    static void Click(TDialog& d, int id) {
        auto* button = qobject_cast<QAbstractButton*>(d.GetControl(id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        if (button->isVisible())
            testing_support::ClickButton(button);
        else
            button->click();
    }
    static void Choose(TDialog& d, int id, const std::string& entry) {
        auto* combo = dynamic_cast<TComboBox*>(d.GetControl(id));
        ASSERT_NE(combo, nullptr) << id;
        const int index = combo->findText(QString::fromStdString(entry));
        ASSERT_GE(index, 0) << entry;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // The object's dialog on the stored label, worked by `work` and finished.
    void Edit(TLabel& label, const std::string& name, const std::function<void(TDialog&)>& work) {
        TObject* object = nullptr;
        for (TObject* candidate : label.GetObjects())
            if (candidate->Name == name) object = candidate;
        ASSERT_NE(object, nullptr) << name;
        bool ran = false;
        ScopedDialogDriver driver([&](TDialog& d) {
            ran = true;
            work(d);
            testing_support::SaveGrab(d, "designer_dialogs", "roads_" + name);
            Click(d, TWizzard::FinishId);
            EXPECT_FALSE(d.isVisible()) << testing::PrintToString(shown);
        });
        label.DeselectAll();
        label.SelectObject(object, true);
        label.EditObjectProperties({0, 0}, true, 0);
        EXPECT_TRUE(ran) << name;
    }

    std::vector<std::string> shown;
    testing_support::TempDir folder_;
    testing_support::ScopedSettingsFolder settings_;

private:
    size_t formats_ = 0;
};

TEST_F(DialogRoadsTest, OneChangeSavesWhatItMeansAndPrintsIt) {
    const struct {
        const char* name;
        const char* object;
        std::function<void(TDialog&)> change;
        std::map<std::string, std::string> changed;
        // Texts the printed label holds (as often as listed), and the symbol's data.
        std::vector<std::string> printed;
        std::string symbol;
    } cases[] = {
        // The price's money picture, AutoFill, lifetime and long description stay: the
        // text only shows it, once more.
        {"field",
         "Plain",
         [](TDialog& d) {
             Click(d, Pages::VariableId);
             Click(d, TWizzard::NextId);
             Click(d, Pages::DatabaseKindId);
             Click(d, TWizzard::NextId);
             Choose(d, Pages::FieldId, "price");
         },
         {{"[TEXT \"Plain\"] VarID", "4"}},
         {"EUR12.50", "EUR12.50"},
         ""},
        // A part no object shows stays.
        {"separator",
         "JoinText",
         [](TDialog& d) {
             Click(d, Pages::OwnSeparatorId);
             TypeInto(d, Pages::SeparatorTextId, "-");
         },
         {{"[CONC \"Joined\"] Separator", "\"-\""}},
         {"0041-B7-H7"},
         ""},
        // A part two texts show is taken once; the join is one longer.
        {"barcode separator",
         "JoinCode",
         [](TDialog& d) {
             Click(d, Pages::OwnSeparatorId);
             TypeInto(d, Pages::SeparatorTextId, "+");
         },
         {{"[CONC \"SerialBatch\"] Separator", "\"+\""}, {"[VARIABLE2] Length", "7"}},
         {},
         "0041+B7"},
        // Another kind looked at, then the date again: its own picture stays.
        {"date again",
         "DayText",
         [](TDialog& d) {
             Click(d, TWizzard::BackId);
             Click(d, Pages::CounterKindId);
             Click(d, TWizzard::NextId);
             Click(d, TWizzard::BackId);
             Click(d, Pages::DateKindId);
             Click(d, TWizzard::NextId);
             EXPECT_EQ(dynamic_cast<TComboBox*>(d.GetControl(Pages::PictureId))->GetText(), "YYYY-MM-DD");
         },
         {},
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        const std::string path = folder_.file("roads.lbt");
        std::filesystem::remove(path);
        std::filesystem::copy_file(testing_support::TestDataFolder() + "/textform/dialog_roads.lbt", path);
        std::unique_ptr<vordDocument> document = OpenStoredLabel(path, true);
        TLabel& label = *document->GetLabel();
        label.CheckObjects();
        const auto save = [&](const std::string& name) {
            const std::string saved = folder_.file(name);
            std::filesystem::remove(saved);
            document->SetDocPath(saved);
            EXPECT_TRUE(document->Commit(true));
            return SavedKeys(saved, true);
        };
        const std::map<std::string, std::string> before = save("before.lbt");
        Edit(label, c.object, c.change);
        const std::map<std::string, std::string> after = save("after.lbt");
        std::map<std::string, std::string> changed = ChangedKeys(after, before);
        for (auto it = changed.begin(); it != changed.end();) {
            // What an object shows in the designer, and so its size, follows the change.
            const std::string key = it->first.substr(it->first.find("] ") + 2);
            if (key == "Contents" || key.starts_with("Rect") || key == "UX" || key == "UY" || key == "UW" ||
                key == "UH")
                it = changed.erase(it);
            else
                ++it;
        }
        EXPECT_EQ(changed, c.changed);
        if (c.printed.empty() && c.symbol.empty()) continue;

        const std::string job = folder_.file("roads.job");
        testing_support::WriteFile(job, "LABEL " + folder_.file("after.lbt") + "\nPRINTJOBNAME roads\nPRINT 1\nQUIT\n");
        const std::string pdf = folder_.file("roads.pdf");
        std::filesystem::remove(pdf);
        const testing_support::ProgramResult run = testing_support::RunProgram({QString::fromStdString(job)}, folder_.path());
        ASSERT_TRUE(run.finished && run.normalExit) << run.err;
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        ASSERT_TRUE(std::filesystem::exists(pdf)) << run.err;
        const std::string text = testing_support::PdfText(pdf);
        std::map<std::string, int> wanted;
        for (const std::string& value : c.printed) ++wanted[value];
        for (const auto& [value, times] : wanted) {
            int found = 0;
            for (size_t at = text.find(value); at != std::string::npos; at = text.find(value, at + 1)) ++found;
            EXPECT_EQ(found, times) << value << " in " << text.substr(0, 300);
        }
        if (!c.symbol.empty()) {
            const QImage page = testing_support::RenderPdfPage(pdf, 300, 1, folder_.file("roads"));
            EXPECT_EQ(testing_support::DecodedTexts(page), std::vector<std::string>{c.symbol});
        }
    }
}

}  // namespace
