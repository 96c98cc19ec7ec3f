// The variable pages of the object dialogs over a label written by hand with settings
// the pages do not show: OK changes the variable in place and only in what was changed,
// a new kind is made before the old variable goes, and Undo takes a change back.
#include "dialogs/designer/TBarcodeDialog.h"
#include "dialogs/designer/TTextDialog.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "OutsideReaders.h"
#include "ProgramRuns.h"
#include "StoredLabel.h"
#include "TestSupport.h"
#include "label/TText.h"
#include "label/TUndoState.h"
#include "variables/TConcOperator.h"
#include "variables/TMoneyPicture.h"
#include "variables/TPicture.h"
#include "variables/TPromptVar.h"

#include "platform/TListBox.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include <QAbstractButton>
#include <QTest>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

using Pages = TVarSourcePages;

// The variables and functions of two states of a label are the same, records and all.
bool SameLists(const TUndoState& one, const TUndoState& other) {
    return one.Variables == other.Variables && one.Functions == other.Functions && one.VarOrder == other.VarOrder &&
           one.FunctionOrder == other.FunctionOrder;
}

// Every stored setting of a variable, by the names the text form gives them.
std::map<std::string, std::string> Settings(TVar& var) {
    std::map<std::string, std::string> found;
    for (const char* property :
         {"Name",        "ID",         "InputType",   "Description", "Prefix",       "Suffix",        "Length",
          "FixedLength", "MultiLine",  "LineCount",   "LineLength",  "FormatID",     "Justification", "PadChar",
          "MinValue",    "MaxValue",   "HasMinValue", "HasMaxValue", "InputPicture", "OutputPicture", "PictureType",
          "Prompt",      "PromptType", "DefValue",    "DefType",     "IsRequired"})
        found[property] = var.GetProperty(property);
    found["OutputPictureType"] = std::to_string(var.GetOutputPicture()->GetType());
    found["PromptOrder"] = std::to_string(var.PromptOrder);
    found["StrictChecking"] = std::to_string(var.StrictChecking);
    found["AutoFill"] =
        std::to_string(var.GetInputPicture()->AutoFill) + std::to_string(var.GetOutputPicture()->AutoFill);
    found["Increment"] = std::to_string(var.IncrementType) + "/" + std::to_string(var.Step.StepKind) + "/" +
                         std::to_string(var.Step.StepInt) + "/" + std::to_string(var.Step.StepDay);
    found["RollOver"] = std::to_string(var.RollOver);
    found["Lifetime"] = std::to_string(var.Lifetime);
    if (auto* money = dynamic_cast<TMoneyPicture*>(var.GetOutputPicture())) found["Symbol"] = money->GetSymbol();
    return found;
}

class VarSourcePagesTest : public FormatsDialogTest {
protected:
    void SetUp() override {
        FormatsDialogTest::SetUp();
        const std::string copy = folder_.file("kept.lbt");
        std::filesystem::copy_file(testing_support::TestDataFolder() + "/textform/kept_variables.lbt", copy);
        document_ = OpenStoredLabel(copy, true);
        kept = document_->GetLabel();
        ASSERT_NE(kept, nullptr);
    }
    void TearDown() override {
        document_.reset();
        FormatsDialogTest::TearDown();
    }

    TText& Object(const std::string& name) {
        for (TObject* object : kept->GetObjects())
            if (object->Name == name) return static_cast<TText&>(*object);
        ADD_FAILURE() << name;
        return static_cast<TText&>(**kept->GetObjects().begin());
    }
    TVar* Var(int id) { return FindVarById(kept->GetVariables(), id); }
    // Opens the text's dialog, which `work` drives.
    void Edit(TText& text, const std::function<void(TTextDialog&)>& work) {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (auto* dialog = dynamic_cast<TTextDialog*>(&d)) work(*dialog);
        });
        kept->DeselectAll();
        kept->SelectObject(&text, true);
        kept->EditObjectProperties({0, 0}, true, 0);
    }
    static void Click(TDialog& d, int id) {
        auto* button = qobject_cast<QAbstractButton*>(d.GetControl(id));
        ASSERT_NE(button, nullptr) << id;
        if (button->isVisible())
            testing_support::ClickButton(button);
        else
            button->click();
    }
    // Goes back to the general page, on to the kind page, chooses the kind and goes on to its page.
    static void ChooseKind(TDialog& d, int kindId) {
        auto& pages = dynamic_cast<TVarSourcePages&>(d);
        for (int i = 0; i < 3 && pages.GetCurrentPage() != Pages::GeneralPage; ++i) Click(d, TWizzard::BackId);
        Click(d, TWizzard::NextId);
        ASSERT_EQ(pages.GetCurrentPage(), Pages::KindPage);
        Click(d, kindId);
        Click(d, TWizzard::NextId);
    }
    std::string Save(const std::string& name) {
        const std::string path = folder_.file(name);
        // A template is written over the keys of the file there: a new file each time.
        std::filesystem::remove(path);
        document_->SetDocPath(path);
        EXPECT_TRUE(document_->Commit(true));
        return path;
    }

    TLabel* kept = nullptr;
    testing_support::TempDir folder_;
    testing_support::ScopedSettingsFolder settings_;

private:
    std::unique_ptr<vordDocument> document_;
};

// Finish on each object's dialog with nothing changed: the same variable, every setting
// kept, the join another text shows still computed.
TEST_F(VarSourcePagesTest, OkWithoutAChangeKeepsTheVariableItself) {
    const struct {
        const char* object;
        int page;
        int varId;
    } cases[] = {
        {"SerialText", Pages::CounterPage, 1}, {"BatchText", Pages::CounterPage, 2},
        {"PriceText", Pages::PromptPage, 3},   {"DayText", Pages::DateTimePage, 4},
        {"ClockText", Pages::GeneralPage, 5},  {"JoinedA", Pages::LinkedPage, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        TText& text = Object(c.object);
        TVar* var = text.Var;
        ASSERT_NE(var, nullptr);
        ASSERT_EQ(var->ID, c.varId);
        const std::map<std::string, std::string> before = Settings(*var);
        const std::string contents = text.Contents;
        Edit(text, [&](TTextDialog& d) {
            EXPECT_EQ(d.GetCurrentPage(), c.page);
            SaveGrab(d, "designer_dialogs", std::string("kept_") + c.object);
            Click(d, TWizzard::FinishId);
        });
        TText& after = Object(c.object);
        ASSERT_EQ(after.Var, var) << "the same variable, not a new one";
        EXPECT_EQ(Var(c.varId), var);
        EXPECT_EQ(Settings(*var), before);
        EXPECT_EQ(after.Contents, contents);
        EXPECT_TRUE(shown.empty()) << shown.front();
    }
    TText& other = Object("JoinedB");
    ASSERT_EQ(other.Var, Var(6));
    auto* join = dynamic_cast<TConcOperator*>(other.Var->GetSourceFunction());
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->Parts, (std::vector<int>{1, 2}));
}

// The serial keeps its name and its alphanumeric steps: a job sets it by name, and
// without a value it counts A009, A00A, A00B.
TEST_F(VarSourcePagesTest, AJobSetsTheSerialByNameAfterOk) {
    Edit(Object("SerialText"), [&](TTextDialog& d) { Click(d, TWizzard::FinishId); });
    // The PDF printer has no clock of its own to print.
    kept->RemoveObject(&Object("ClockText"), true);
    const std::string label = Save("serial.lbt");
    const struct {
        const char* job;
        std::vector<std::string> printed;
    } cases[] = {
        {"set", {"B001", "B002", "B003"}},
        {"plain", {"A009", "A00A", "A00B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        const std::string job = folder_.file(std::string(c.job) + ".job");
        testing_support::WriteFile(job, "LABEL " + label + "\nPRINTJOBNAME " + c.job + "\nSET Batch=0001\n" +
                                            (c.job == std::string("set") ? "SET Serial=B001\n" : "") +
                                            "PRINT 3\nQUIT\n");
        const testing_support::ProgramResult run =
            testing_support::RunProgram({QString::fromStdString(job)}, folder_.path());
        ASSERT_TRUE(run.finished && run.normalExit) << run.err;
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const std::string pdf = folder_.file(std::string(c.job) + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf)) << run.out << run.err;
        const std::string text = testing_support::PdfText(pdf);
        size_t at = 0;
        for (const std::string& value : c.printed) {
            at = text.find(value, at);
            EXPECT_NE(at, std::string::npos) << value << " in " << text.substr(0, 200);
            if (at == std::string::npos) break;
        }
    }
}

// What is changed goes into the variable itself; another kind is made anew, under a new
// id, before the old variable goes, and a join another text shows stays with it.
TEST_F(VarSourcePagesTest, AChangeIsMadeInPlaceAndAnotherKindIsMadeBeforeTheOldGoes) {
    TVar* serial = Object("SerialText").Var;
    Edit(Object("SerialText"), [&](TTextDialog& d) {
        TypeInto(d, Pages::StepId, "2");
        Click(d, TWizzard::FinishId);
    });
    ASSERT_EQ(Object("SerialText").Var, serial);
    EXPECT_EQ(serial->Name, "Serial");
    EXPECT_EQ(serial->FormatID, 3);
    EXPECT_EQ(serial->Step.StepInt, 2);
    EXPECT_EQ(serial->PromptOrder, 5);

    TVar* joined = Var(6);
    Edit(Object("JoinedA"), [&](TTextDialog& d) {
        ChooseKind(d, Pages::PromptKindId);
        TypeInto(d, Pages::PromptTextId, "Note?");
        SaveGrab(d, "designer_dialogs", "kept_join_to_prompt");
        Click(d, TWizzard::FinishId);
    });
    TVar* made = Object("JoinedA").Var;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ID, 7) << "made while the join's output still held its id";
    EXPECT_EQ(made->Name, "PromptV7");
    EXPECT_EQ(Var(6), joined) << "the other text still shows the join";
    ASSERT_EQ(Object("JoinedB").Var, joined);
    EXPECT_NE(joined->GetSourceFunction(), nullptr);
}

// A text of another kind: the join's part it gave follows it to its new variable; the parts
// it did not give stay, one that no object shows as well.
TEST_F(VarSourcePagesTest, AJoinKeepsThePartsTheEditedObjectDoesNotGive) {
    auto* join = dynamic_cast<TConcOperator*>(Var(6)->GetSourceFunction());
    ASSERT_NE(join, nullptr);
    auto* hidden = new TPromptVar(kept, NextFreeVarId(kept->GetVariables(), 0));
    hidden->Name = "Hidden";
    hidden->Length = 2;
    kept->GetVariables().Add(hidden);
    join->Parts.push_back(hidden->ID);
    join->Inputs.push_back(hidden);
    hidden->GetFunctions().Add(join);
    TVar* batch = Object("BatchText").Var;

    Edit(Object("SerialText"), [&](TTextDialog& d) {
        ChooseKind(d, Pages::DateKindId);
        Click(d, TWizzard::FinishId);
    });
    TVar* date = Object("SerialText").Var;
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(join->Parts, (std::vector<int>{date->ID, batch->ID, hidden->ID}));
    EXPECT_EQ(join->Inputs, (std::vector<TVar*>{date, batch, hidden}));
    EXPECT_TRUE(hidden->GetFunctions().Contains(join));
}

// A join holds a separator of up to 10 characters: its edit takes as many, and one
// nobody edited stays whole when only the parts change.
TEST_F(VarSourcePagesTest, AJoinsSeparatorStaysWholeWhenOnlyItsPartsChange) {
    auto* join = dynamic_cast<TConcOperator*>(Var(6)->GetSourceFunction());
    ASSERT_NE(join, nullptr);
    const struct {
        const char* stored;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"<==>>", nullptr, "<==>>"},   {"0123456789", nullptr, "0123456789"},
        {"#0D#0A", nullptr, "#0D#0A"}, {"\n", nullptr, "\n"},
        {"/", "<==>>+", "<==>>+"},     {"<==>>", "0123456789AB", "0123456789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        join->SetSeparator(c.stored);
        const std::vector<int> parts = join->Parts;
        Edit(Object("JoinedA"), [&](TTextDialog& d) {
            ASSERT_EQ(d.GetCurrentPage(), Pages::LinkedPage);
            auto* list = qobject_cast<TListBox*>(d.GetControl(Pages::PartsId));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            Click(d, Pages::PartDownId);
            if (c.typed) TypeInto(d, Pages::SeparatorTextId, c.typed);
            Click(d, TWizzard::FinishId);
        });
        EXPECT_EQ(join->Parts, (std::vector<int>{parts[1], parts[0]}));
        EXPECT_EQ(join->GetSeparator(), c.kept);
    }
}

// A refused Finish, then Cancel: the variable the text showed is still its own.
TEST_F(VarSourcePagesTest, ARefusedPageLeavesTheOldVariable) {
    TVar* day = Object("DayText").Var;
    const std::map<std::string, std::string> before = Settings(*day);
    Edit(Object("DayText"), [&](TTextDialog& d) {
        ChooseKind(d, Pages::CounterKindId);
        TypeInto(d, Pages::StartValueId, "");
        Click(d, TWizzard::FinishId);
        EXPECT_TRUE(d.isVisible()) << "no start value: refused";
    });
    EXPECT_FALSE(shown.empty());
    ASSERT_EQ(Object("DayText").Var, day);
    EXPECT_EQ(Var(4), day);
    EXPECT_EQ(Settings(*day), before);
}

// A join's part made longer in its object's dialog: the join takes the new length, so that
// its value is never cut (the two other texts show it), and one Undo takes both back.
TEST_F(VarSourcePagesTest, AJoinFollowsTheLengthOfAPartMadeLonger) {
    TVar* joined = Var(6);
    TVar* serial = Object("SerialText").Var;
    ASSERT_EQ(joined->Length, 9);
    Edit(Object("SerialText"), [&](TTextDialog& d) {
        TypeInto(d, Pages::CounterLengthId, "12");
        Click(d, TWizzard::FinishId);
    });
    ASSERT_EQ(Object("SerialText").Var, serial);
    EXPECT_EQ(serial->Length, 12);
    EXPECT_EQ(joined->Length, 12 + 1 + 4);
    ASSERT_TRUE(kept->Undo(true));
    EXPECT_EQ(serial->Length, 4);
    EXPECT_EQ(joined->Length, 9);
}

// Undo takes back a change in place and a change of kind, so that the saved file is the file
// saved before, the objects' texts included; Redo makes it again, so that it is the file
// saved after OK.
TEST_F(VarSourcePagesTest, UndoTakesADialogsChangeBackAndRedoMakesItAgain) {
    const struct {
        const char* name;
        const char* object;
        std::function<void(TTextDialog&)> change;
    } cases[] = {
        {"step", "SerialText", [](TTextDialog& d) { TypeInto(d, Pages::StepId, "5"); }},
        {"date", "BatchText", [](TTextDialog& d) { ChooseKind(d, Pages::DateKindId); }},
        {"counter", "PriceText",
         [](TTextDialog& d) {
             ChooseKind(d, Pages::CounterKindId);
             TypeInto(d, Pages::StartValueId, "100");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TUndoState original = TUndoState::Take(*kept);
        const std::string beforeOk = testing_support::ReadFile(Save("before.lbt"));
        Edit(Object(c.object), [&](TTextDialog& d) {
            c.change(d);
            SaveGrab(d, "designer_dialogs", std::string("kept_undo_") + c.name);
            Click(d, TWizzard::FinishId);
        });
        const TUndoState changed = TUndoState::Take(*kept);
        EXPECT_FALSE(SameLists(changed, original));
        const std::string afterOk = testing_support::ReadFile(Save("ok.lbt"));
        ASSERT_TRUE(kept->Undo(true));
        EXPECT_TRUE(SameLists(TUndoState::Take(*kept), original));
        const std::string afterUndo = testing_support::ReadFile(Save("undo.lbt"));
        EXPECT_TRUE(afterUndo == beforeOk)
            << testing_support::BytesDifference("after Undo", afterUndo, "before OK", beforeOk);
        ASSERT_NE(Object(c.object).Var, nullptr);
        ASSERT_TRUE(kept->Redo());
        EXPECT_TRUE(SameLists(TUndoState::Take(*kept), changed));
        const std::string afterRedo = testing_support::ReadFile(Save("redo.lbt"));
        EXPECT_TRUE(afterRedo == afterOk)
            << testing_support::BytesDifference("after Redo", afterRedo, "after OK", afterOk);
        ASSERT_TRUE(kept->Undo(true));
        EXPECT_TRUE(SameLists(TUndoState::Take(*kept), original));
    }
}

}  // namespace
