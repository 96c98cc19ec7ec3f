// The check-digit algorithm manager and editor, worked as a person would over a set
// in a temporary folder; algo.def is read back after each step.
#include "engine_dialogs/TAlgoDialog.h"
#include "engine_dialogs/TAlgoDialogs.h"
#include "engine_dialogs/TAlgosDialog.h"

#include "checkdigit/TAlgo.h"
#include "controls/goodies.h"

#include "platform/TModule.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include "AlgoTestSupport.h"
#include "DialogDriver.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using algo_testing::AlgoFolder;
using algo_testing::Names;
using algo_testing::UserSection;
using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

// The order matters as much as the names, since the tests compare whole lists. With the two
// algorithms of the fixture in front, Modulo 43 sits at row 2 and Modulo 11 at row 3.
const std::vector<std::string> kBuiltins = {"Modulo 43", "Modulo 11", "Taiwan Modulo 11",
                                            "Tarn Vessa", "MOD 36",    "Taiwan Modulo 10"};

// Takes its list by value so that it can append to the copy: {"Mine"} gives seven names, with
// "Mine" at 0 and "Modulo 43" at 1.
std::vector<std::string> WithBuiltins(std::vector<std::string> own) {
    own.insert(own.end(), kBuiltins.begin(), kBuiltins.end());
    return own;
}

// The result may be null when the file is not found; SetUp asserts on it before using it.
std::unique_ptr<TModule> LanguageModule() {
    return TModule::Load("LEXRES3.dll", platform::JoinPath(platform::ProgramFolder(), "resources/lang"));
}

// qobject_cast gives null for a control of another class, and the callers below dereference the
// result unchecked, so d must be the manager and not the editor.
QListWidget* List(TDialog& d) { return qobject_cast<QListWidget*>(d.GetControl(TAlgosDialog::IDC_LIST)); }

// Reads the texts in row order, so a comparison with WithBuiltins checks the position of a line as
// well as its presence.
std::vector<std::string> Lines(TDialog& d) {
    std::vector<std::string> lines;
    for (int i = 0; i < List(d)->count(); ++i) lines.push_back(List(d)->item(i)->text().toStdString());
    return lines;
}

// Goes through Qt's own event delivery, which drops mouse input for a disabled widget. A click on
// a greyed button therefore has no effect, as it would for a person.
void Click(TDialog& d, int id) { QTest::mouseClick(d.GetControl(id), Qt::LeftButton); }

// An item view takes its mouse events on the viewport, and visualItemRect is in viewport
// coordinates, so the click is sent there and not to the list itself. The row must exist, as
// item() gives null out of range.
void SelectLine(TDialog& d, int row) {
    QListWidget* list = List(d);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A set with two algorithms of the operator's own before the built-in ones, the
// algorithm dialogs registered, and the designer's language module recorded for the
// program as the library set-up does.
class AlgoDialogs : public ::testing::Test {
protected:
    // The definition file has to be written before Setup reads the folder. A failed assertion on
    // the language module ends the set-up here, and googletest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(language_);
        GoodiesState() = TGoodiesState();
        InitGoodiesLibrary("", &program_, language_.get());
        folder_.WriteDef(UserSection(0, "GS1", 10, "3,1", true, true, true) +
                         UserSection(1, "Mine", 7, "2", false, false, true));
        set_.Setup(folder_.system.path().c_str(), nullptr);
        TAlgo::SetDialogProvider(&dialogs_);
        // Message boxes are answered with OK at once, so a test cannot hang on one, and are kept
        // as "title: text" for the tests to compare.
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned) {
            messages_.push_back(title + ": " + text);
            return platform::IDOK;
        });
    }
    // The answerer captures this fixture and the provider points at its dialogs_ member, so both
    // are taken out before the members are destroyed. The goodies state goes back to its defaults
    // for the same reason: it was set up with this fixture's modules.
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        TAlgo::SetDialogProvider(nullptr);
        GoodiesState() = TGoodiesState();
    }

    // The names as a fresh set reads them from algo.def.
    std::vector<std::string> OnDisk() const {
        // A second TAlgo shares no memory with set_, so a change that was made in memory but not
        // written to the file shows up as a difference.
        TAlgo fresh;
        fresh.Setup(folder_.system.path().c_str(), nullptr);
        return Names(fresh);
    }

    // Runs the manager; `manager` works it, `editor` each editor it opens.
    int Manipulate(int selected, std::function<void(TDialog&)> manager, std::function<void(TDialog&)> editor = {}) {
        // One driver serves both dialogs and tells them apart by the number of their template. The
        // count goes up even when no `editor` was given, so a test can assert that no editor
        // opened at all.
        ScopedDialogDriver driver([&](TDialog& d) {
            if (d.GetResId().Number() == TAlgoDialogs::IDD_ALGO) {
                ++editorsOpened_;
                if (editor) editor(d);
            } else {
                manager(d);
            }
        });
        // The driver stays in scope until the modal call returns; the dialogs are worked from
        // inside this call.
        return set_.Manipulate(nullptr, selected);
    }

    // program_ is declared before dialogs_, which is given its address, so it is built earlier and
    // destroyed later.
    std::unique_ptr<TModule> language_ = LanguageModule();
    TModule program_{"quorra3"};
    AlgoFolder folder_;
    TAlgo set_;
    TAlgoDialogs dialogs_{&program_};
    std::vector<std::string> messages_;
    int editorsOpened_ = 0;
};

TEST_F(AlgoDialogs, OpensOnTheFirstAlgorithmAndGreysEditAndDeleteForBuiltins) {
    // A negative start row is brought to row 0. A row past the end is treated differently, as the
    // next test shows with 99.
    const int result = Manipulate(-5, [](TDialog& d) {
        EXPECT_EQ(Lines(d), WithBuiltins({"GS1", "Mine"}));
        EXPECT_EQ(List(d)->currentRow(), 0);
        EXPECT_TRUE(d.GetControl(202)->isEnabled() && d.GetControl(203)->isEnabled());
        SaveGrab(d, "dialogs", "algorithm-manager");
        SelectLine(d, 3);  // Modulo 11
        EXPECT_FALSE(d.GetControl(202)->isEnabled() || d.GetControl(203)->isEnabled());
        QListWidget* list = List(d);
        // A double-click would be another way into the editor; for a built-in line it must open
        // none, which the count of zero below confirms.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
        Click(d, 1);
    });
    // OK returns the highlighted row, here the built-in at row 3, although it could not be edited.
    EXPECT_EQ(result, 3);
    EXPECT_EQ(editorsOpened_, 0);
    EXPECT_EQ(OnDisk(), WithBuiltins({"GS1", "Mine"}));
}

TEST_F(AlgoDialogs, NewWithNothingSelectedGoesFirst) {
    // The list has eight lines, so row 99 matches none and the manager opens with no highlight.
    const int result = Manipulate(
        99,
        [](TDialog& d) {
            EXPECT_TRUE(List(d)->selectedItems().isEmpty());
            // The editor is modal and runs inside this click, worked by the second lambda. When
            // the click returns the editor has closed, so the new line can be checked straight
            // away.
            Click(d, 201);
            EXPECT_EQ(Lines(d), WithBuiltins({"Fresh", "GS1", "Mine"}));
            Click(d, 2);
        },
        [](TDialog& d) {
            // A new algorithm starts as modulus 10, weight 1, one digit.
            EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetControl(207))->text(), "10");
            EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetControl(208))->text(), "1");
            TypeInto(d, 205, "Fresh");
            Click(d, 1);
        });
    // Cancel gives -1 but undoes nothing: "Fresh" was written when its editor closed and is still
    // in the file.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(OnDisk(), WithBuiltins({"Fresh", "GS1", "Mine"}));
}

TEST_F(AlgoDialogs, EditReplacesTheLineInPlace) {
    Manipulate(
        1,
        [](TDialog& d) {
            Click(d, 202);
            EXPECT_EQ(Lines(d), WithBuiltins({"GS1", "Renamed"}));
            Click(d, 1);
        },
        [](TDialog& d) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetControl(205))->text(), "Mine");
            TypeInto(d, 205, "Renamed");
            TypeInto(d, 207, "11");
            Click(d, 1);
        });
    EXPECT_EQ(OnDisk(), WithBuiltins({"GS1", "Renamed"}));
    // The names read from disk say nothing about the modulus, so the second edited field is
    // checked in the set itself.
    EXPECT_EQ(set_.GetStruct(1)->Modulus, 11);
}

TEST_F(AlgoDialogs, DeleteActsAtOnceAndCancelBringsNothingBack) {
    const int result = Manipulate(0, [this](TDialog& d) {
        Click(d, 203);
        EXPECT_EQ(Lines(d), WithBuiltins({"Mine"}));
        // Checked while the manager is still open, which proves that the file is written by the
        // deletion and not by closing the dialog. "Mine" has moved up from index 1 to 0 in the set
        // as well.
        EXPECT_EQ(OnDisk(), WithBuiltins({"Mine"}));
        EXPECT_EQ(set_.GetID("Mine"), 0);
        Click(d, 2);
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(OnDisk(), WithBuiltins({"Mine"}));
    EXPECT_TRUE(messages_.empty());  // no confirmation asked
}

TEST_F(AlgoDialogs, OkWithNoLineSelectedGivesMinusOne) {
    // Starts on "Mine" at row 1. Deleting it leaves no highlight instead of moving to a neighbour,
    // so OK has no row to return and gives the same -1 as Cancel.
    const int result = Manipulate(1, [](TDialog& d) {
        Click(d, 203);
        EXPECT_TRUE(List(d)->selectedItems().isEmpty());
        Click(d, 202);  // nothing selected: nothing happens
        Click(d, 1);
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(editorsOpened_, 0);
    EXPECT_EQ(OnDisk(), WithBuiltins({"GS1"}));
}

// Ctrl+click takes the highlight off the line but leaves the caret on it: the manager
// acts on the highlight, so nothing is selected and nothing can be edited or deleted.
TEST_F(AlgoDialogs, ALineCtrlClickedOffIsNotActedOn) {
    const int result = Manipulate(1, [](TDialog& d) {
        QListWidget* list = List(d);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(1)).center());
        ASSERT_TRUE(list->selectedItems().isEmpty());
        // The current row is still 1 while the selection is empty. Code that went by currentRow()
        // would act on "Mine" here, which is the difference this test pins down.
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_FALSE(d.GetControl(202)->isEnabled() || d.GetControl(203)->isEnabled());
        Click(d, 203);
        EXPECT_EQ(Lines(d), WithBuiltins({"GS1", "Mine"}));
        // A plain click brings the highlight and both buttons back; the second Ctrl+click removes
        // it again so that OK is tried without a selection.
        SelectLine(d, 1);
        EXPECT_TRUE(d.GetControl(202)->isEnabled() && d.GetControl(203)->isEnabled());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(1)).center());
        Click(d, 1);
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(editorsOpened_, 0);
    EXPECT_EQ(OnDisk(), WithBuiltins({"GS1", "Mine"}));
}

TEST_F(AlgoDialogs, ADefinitionFileThatCannotBeWrittenHidesTheChanges) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
    } cases[] = {
        {"missing", [](const std::string& path) { std::filesystem::remove(path); }},
        {"a folder", [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         }},
    };
    // The cases build on each other: the first leaves no file, so the removal in the second finds
    // nothing, which std::filesystem::remove accepts. A folder under the file's name cannot be
    // opened for writing whatever the user's rights are.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(folder_.DefPath());
        Manipulate(0, [](TDialog& d) {
            // isHidden() reports that the button itself was hidden, not that a parent is out of
            // view. The list still shows the names, which set_ read before the file was taken
            // away.
            for (int id : {201, 202, 203}) EXPECT_TRUE(d.GetControl(id)->isHidden()) << id;
            EXPECT_EQ(Lines(d), WithBuiltins({"GS1", "Mine"}));
            Click(d, 1);
        });
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_.DefPath()));
}

TEST_F(AlgoDialogs, TheProbeNeitherMakesNorChangesTheFile) {
    const std::string before = folder_.DefText();
    // Opening the manager has to find out whether the file can be written. Opening and cancelling
    // must leave an existing file unchanged to the byte and must not create a missing one.
    Manipulate(0, [](TDialog& d) { Click(d, 2); });
    EXPECT_EQ(folder_.DefText(), before);
    std::filesystem::remove(folder_.DefPath());
    Manipulate(0, [](TDialog& d) { Click(d, 2); });
    EXPECT_FALSE(std::filesystem::exists(folder_.DefPath()));
}

// The editor's close check, case by case: what is typed, the message, where the focus goes.
TEST_F(AlgoDialogs, TheEditorRefusesABadModulusAndANameInUse) {
    // Every case edits row 1. The refused ones are cancelled and the accepted own name changes no
    // name, so row 1 is still "Mine" until the last case renames it to "gs1".
    struct Case {
        const char* name;
        const char* modulus;
        int text;      // 0: the editor closes
        int focusId;
    } cases[] = {
        {"Mine", "0", 1301, 207},
        {"Mine", "", 1301, 207},
        {"GS1", "7", 1300, 205},
        {"Modulo 11", "7", 1300, 205},
        {"Mine", "7", 0, 0},  // its own name
        {"gs1", "7", 0, 0},   // another's in other letters (last: it renames)
    };
    const std::string caption = *language_->GetString(1002);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.modulus);
        messages_.clear();
        bool stayed = false;
        ScopedDialogDriver driver([&](TDialog& d) {
            TypeInto(d, 205, c.name);
            TypeInto(d, 207, c.modulus);
            Click(d, 1);
            // Read right after the OK click: a refused entry leaves the editor visible. It must
            // then be cancelled, or the modal Edit below would not return.
            stayed = d.isVisible();
            if (stayed) {
                EXPECT_EQ(d.GetFocusControl(), d.GetControl(c.focusId));
                Click(d, 2);
            }
        });
        const bool edited = set_.Edit(nullptr, 1);
        EXPECT_EQ(edited, c.text == 0);
        EXPECT_EQ(stayed, c.text != 0);
        if (c.text)
            EXPECT_EQ(messages_, (std::vector<std::string>{caption + ": " + *language_->GetString(c.text)}));
        else
            EXPECT_TRUE(messages_.empty());
    }
}

TEST_F(AlgoDialogs, TheEditorShowsAndReturnsEveryField) {
    ScopedDialogDriver driver([](TDialog& d) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetControl(208))->text(), "3,1");
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(d.GetControl(209))->isChecked());
        EXPECT_FALSE(qobject_cast<QAbstractButton*>(d.GetControl(210))->isChecked());
        SaveGrab(d, "dialogs", "algorithm-editor");
        TypeInto(d, 206, "weighted");
        // The dot gives a range with both ends included: "2.4,9" becomes 2, 3, 4, 9. The record
        // keeps a 0 after the last weight, so five entries are compared, and the file holds the
        // list written out.
        TypeInto(d, 208, "2.4,9");
        Click(d, 210);
        Click(d, 211);
        Click(d, 1);
    });
    ASSERT_TRUE(set_.Edit(nullptr, 0));
    const tagAlgoStr& record = *set_.GetStruct(0);
    EXPECT_EQ(record.Description, "weighted");
    EXPECT_EQ(std::vector<int32_t>(record.Weights, record.Weights + 5), (std::vector<int32_t>{2, 3, 4, 9, 0}));
    EXPECT_FALSE(record.Products);
    EXPECT_FALSE(record.Complements);
    EXPECT_TRUE(record.OneDigit);
    EXPECT_NE(folder_.DefText().find("Weights=2,3,4,9"), std::string::npos);
}

// The designer's set has no module: its dialogs take the language module the set-up
// recorded for the program, even over a window of the engine, which has its own pair.
TEST_F(AlgoDialogs, TemplatesComeFromTheProgramsLanguageModuleOrTheGivenOne) {
    TModule engine("linum3");
    std::unique_ptr<TModule> engineTexts = TModule::FromText("LXM3_ENG.dll", "1000\tEan-13\n");
    // The engine's texts hold no dialog at all, so a manager that opens with the right caption
    // cannot have been made from them.
    InitGoodiesLibrary("", &engine, engineTexts.get());
    QWidget engineWindow;
    TModule::SetWindowModule(&engineWindow, &engine);
    std::string caption;
    auto readCaption = [&](TDialog& d) {
        caption = d.windowTitle().toStdString();
        Click(d, 2);
    };
    Manipulate(0, readCaption);
    EXPECT_EQ(caption, "Check Digit Algorithms");
    {
        ScopedDialogDriver driver(readCaption);
        // Called on the set directly because the fixture's Manipulate passes no parent window, and
        // the parent is the point here.
        set_.Manipulate(&engineWindow, 0);
    }
    EXPECT_EQ(caption, "Check Digit Algorithms");

    // The smallest template the test can work: a list box and button 2, which readCaption clicks
    // to close it. Its caption comes from the text D42.0.
    std::unique_ptr<TModule> own = TModule::FromText(
        "OWN.dll", "D42.0\tOwn manager\n", "DIALOG 42 2 0 0 100 80 WS_POPUP|WS_CAPTION @\n"
                                           "0x83 204 LBS_NOTIFY|WS_VISIBLE 0 4 4 60 60 -\n"
                                           "0x80 2 WS_VISIBLE 0 70 4 25 14 #2\nEND\n");
    TAlgo withModule;
    // A module handed to Setup wins over the recorded one, so the caption changes although the
    // parent window is the same.
    withModule.Setup(folder_.system.path().c_str(), own.get());
    {
        ScopedDialogDriver driver(readCaption);
        withModule.Manipulate(&engineWindow, 0);
    }
    EXPECT_EQ(caption, "Own manager");
    EXPECT_TRUE(messages_.empty());
}

TEST_F(AlgoDialogs, ADialogThatCannotBeMadeIsToldAndGivesNothing) {
    // A module with one text and no templates makes both dialogs fail. EditStr is called directly,
    // since the manager that would lead to it cannot open; the two calls give one message each.
    std::unique_ptr<TModule> empty = TModule::FromText("EMPTY.dll", "1\tnothing\n");
    TAlgo withModule;
    withModule.Setup(folder_.system.path().c_str(), empty.get());
    ScopedDialogDriver driver([](TDialog&) { ADD_FAILURE() << "no dialog should open"; });
    EXPECT_EQ(withModule.Manipulate(nullptr, 0), -1);
    EXPECT_FALSE(withModule.EditStr(nullptr, withModule.GetStruct(0)));
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_NE(messages_[0].find("The window cannot be made from its dialog template"), std::string::npos)
        << messages_[0];
}

}  // namespace
