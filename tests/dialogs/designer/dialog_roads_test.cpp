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
#include "variables/clock.h"

#include "platform/TComboBox.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include <QAbstractButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

using Pages = TVarSourcePages;

class DialogRoadsTest : public FormatsDialogTest {
protected:
    void SetUp() override {
        FormatsDialogTest::SetUp();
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
        SetClock({});
        FormatsDialogTest::TearDown();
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

    // The stored label opened as a document, and its label.
    std::unique_ptr<vordDocument> Open() {
        const std::string path = folder_.file("roads.lbt");
        std::filesystem::remove(path);
        std::filesystem::copy_file(testing_support::TestDataFolder() + "/textform/dialog_roads.lbt", path);
        std::unique_ptr<vordDocument> document = OpenStoredLabel(path, true);
        document->GetLabel()->CheckObjects();
        return document;
    }
    std::map<std::string, std::string> Save(vordDocument& document, const std::string& name) {
        const std::string saved = folder_.file(name);
        std::filesystem::remove(saved);
        document.SetDocPath(saved);
        EXPECT_TRUE(document.Commit(true));
        return SavedKeys(saved, true);
    }

    testing_support::TempDir folder_;
    testing_support::ScopedSettingsFolder settings_;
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
        // A counter of dates keeps its five days' step, which the page cannot show.
        {"date counter",
         "PackedText",
         [](TDialog& d) {
             EXPECT_FALSE(d.GetControl(Pages::StepId)->isEnabled());
             TypeInto(d, Pages::RepeatId, "2");
         },
         {{"[PROMPTVAR4] Count", "2"}},
         {},
         ""},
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
        std::unique_ptr<vordDocument> document = Open();
        const std::map<std::string, std::string> before = Save(*document, "before.lbt");
        Edit(*document->GetLabel(), c.object, c.change);
        const std::map<std::string, std::string> after = Save(*document, "after.lbt");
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
        const testing_support::ProgramResult run =
            testing_support::RunProgram({QString::fromStdString(job)}, folder_.path());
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
            std::vector<std::string> symbols = testing_support::DecodedTexts(page);
            // The fixed barcode beside it.
            std::vector<std::string> expected{"ABC", c.symbol};
            std::sort(symbols.begin(), symbols.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(symbols, expected);
        }
    }
}

// What a person sets on the page of a kind, drawn from a seed.
struct PageChoice {
    int kind = Pages::PromptKindId;
    std::string prompt;
    int length = 10, format = 0;
    int counterLength = 6;
    std::string start, counterPrompt, end;
    bool ask = false, down = false, limited = false;
    int step = 1, repeat = 1;
    int offsets[3] = {0, 0, 0};
    int picture = 0;
};

PageChoice Draw(std::mt19937& random, bool text) {
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const int kinds[] = {Pages::PromptKindId, Pages::CounterKindId, Pages::DateKindId, Pages::TimeKindId};
    PageChoice c;
    c.kind = kinds[pick(4)];
    c.prompt = "Ask " + std::to_string(pick(100));
    c.length = 1 + pick(30);
    // The barcode dialog has no currency conversion.
    c.format = pick(text ? 4 : 3);
    c.counterLength = 3 + pick(6);
    c.start = pick(2) ? "001" : "A01";
    c.ask = pick(2);
    c.counterPrompt = "Start " + std::to_string(pick(100)) + "?";
    c.down = pick(2);
    c.step = 1 + pick(5);
    c.repeat = 1 + pick(3);
    c.limited = pick(2);
    c.end = pick(2) ? "009" : "A09";
    for (int& offset : c.offsets) offset = pick(3) == 0 ? pick(4) : 0;
    c.picture = pick(6);
    return c;
}

void SetCheck(TDialog& d, int id, bool on) {
    auto* box = qobject_cast<QAbstractButton*>(d.GetControl(id));
    ASSERT_NE(box, nullptr) << id;
    if (box->isChecked() != on) testing_support::ClickButton(box);
}

// Sets the page of the kind the dialog shows as the choice says, as a person would.
void Fill(TDialog& d, const PageChoice& c) {
    switch (c.kind) {
        case Pages::PromptKindId: {
            TypeInto(d, Pages::PromptTextId, QString::fromStdString(c.prompt));
            TypeInto(d, Pages::PromptLengthId, QString::number(c.length));
            const int formats[] = {Pages::AnyFormatId, Pages::NumericFormatId, Pages::Ean128FormatId,
                                   Pages::CurrencyId};
            testing_support::ClickButton(d.GetControl(formats[c.format]));
            break;
        }
        case Pages::CounterKindId:
            TypeInto(d, Pages::CounterLengthId, QString::number(c.counterLength));
            TypeInto(d, Pages::StartValueId, QString::fromStdString(c.start));
            // The prompt is typed while it can be; the page keeps it when asking is turned off.
            SetCheck(d, Pages::AskStartId, true);
            TypeInto(d, Pages::CounterPromptId, QString::fromStdString(c.counterPrompt));
            SetCheck(d, Pages::AskStartId, c.ask);
            testing_support::ClickButton(d.GetControl(c.down ? Pages::DecrementId : Pages::IncrementId));
            TypeInto(d, Pages::StepId, QString::number(c.step));
            TypeInto(d, Pages::RepeatId, QString::number(c.repeat));
            SetCheck(d, Pages::LimitedId, c.limited);
            if (c.limited) TypeInto(d, Pages::EndValueId, QString::fromStdString(c.end));
            break;
        case Pages::DateKindId:
            TypeInto(d, Pages::DaysId, QString::number(c.offsets[0]));
            TypeInto(d, Pages::MonthsId, QString::number(c.offsets[1]));
            TypeInto(d, Pages::YearsId, QString::number(c.offsets[2]));
            [[fallthrough]];
        case Pages::TimeKindId: {
            const char* dates[] = {"DD.MM.YYYY", "YYYY-MM-DD", "DD/MM/YY", "MM.YYYY", "DD.MM.YY", "YY-MM-DD"};
            const char* times[] = {"HH:MM", "HH:MM:SS", "HH.MM", "HH:MM", "HH:MM:SS", "HH.MM"};
            TypeInto(d, Pages::PictureId, (c.kind == Pages::DateKindId ? dates : times)[c.picture]);
            break;
        }
        default: break;
    }
}

// A variable made from the pages and one made from other values, then changed to them in
// place, are one variable: the label saves the same, whatever was chosen. The two roads
// from the pages into a variable cannot drift apart.
TEST_F(DialogRoadsTest, AVariableMadeIsTheOneChangedInPlaceToTheSameValues) {
    // Both roads show a clock's value as of one moment.
    SetClock([] { return QDateTime(QDate(2026, 2, 21), QTime(7, 54, 30)); });
    constexpr int kSeeds = 16;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 random(static_cast<unsigned>(seed));
        const bool text = seed % 3 != 0;
        const char* object = text ? "Plain" : "FixedCode";
        const PageChoice chosen = Draw(random, text);
        SCOPED_TRACE("seed " + std::to_string(seed) + " on " + object + ", kind " + std::to_string(chosen.kind));
        // Other values of the same kind: a conversion stays one.
        PageChoice other = Draw(random, text);
        other.kind = chosen.kind;
        if ((other.format == 3) != (chosen.format == 3)) other.format = chosen.format;
        const auto choose = [](const PageChoice& c) {
            return [c](TDialog& d) {
                Click(d, Pages::VariableId);
                Click(d, TWizzard::NextId);
                Click(d, c.kind);
                Click(d, TWizzard::NextId);
                Fill(d, c);
            };
        };

        std::unique_ptr<vordDocument> made = Open();
        Edit(*made->GetLabel(), object, choose(chosen));
        const std::map<std::string, std::string> madeKeys = Save(*made, "made.lbt");

        std::unique_ptr<vordDocument> changed = Open();
        Edit(*changed->GetLabel(), object, choose(other));
        Edit(*changed->GetLabel(), object, [&](TDialog& d) { Fill(d, chosen); });
        const std::map<std::string, std::string> changedKeys = Save(*changed, "changed.lbt");

        std::map<std::string, std::string> differing = ChangedKeys(changedKeys, madeKeys);
        std::erase_if(differing, [&](const auto& key) {
            const std::string name = key.first.substr(key.first.find("] ") + 2);
            // The units a template left out are worked out once the object's size changed.
            if (name == "UX" || name == "UY" || name == "UW" || name == "UH") return true;
            if (chosen.kind != Pages::CounterKindId) return false;
            // A counter's format is not on its page: a new counter takes digits when they
            // take its start, a counter changed keeps its format while it takes the new start.
            // The barcode dialog takes the prompt only while the counter asks for its start:
            // one that no longer asks keeps the prompt it had.
            return name == "FormatID" || (!text && !chosen.ask && name == "Prompt");
        });
        EXPECT_EQ(differing, (std::map<std::string, std::string>{}));
        if (HasFailure()) break;
    }
}

}  // namespace
