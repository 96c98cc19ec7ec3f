// The database bar on a real label view: the label's first look-up in its list, its
// deletion, refused while its variables are used, and the wizard, which runs only
// when one is registered and database access is there.
#include "workspace/TDBControlBar.h"

#include "BarTestSupport.h"

#include "services/TDeskTop.h"
#include "documents/TDocument.h"
#include "label/TInPlaceEditor.h"
#include "label/TText.h"
#include "variables/TConcOperator.h"
#include "variables/TSeekOperator.h"
#include "variables/TVar.h"
#include "variables/TVars.h"
#include "workspace/TFlatButtonGadget.h"
#include "workspace/TODComboGadget.h"
#include "workspace/database_wizard.h"

#include <QApplication>
#include <QTest>

#include <functional>

using testing_support::SaveGrab;

namespace {

// Plays the registered wizard and records each run. Its answer is true only while OnRun is set, so
// one test can have both a run that changed the label and one that did not.
class FakeWizard : public TDatabaseWizard {
public:
    bool IsDatabaseAvailable() override { return Available; }
    bool RunDatabaseWizard(TLabel& label, QWidget* owner, QWidget* parent) override {
        Runs.push_back({&label, owner, parent});
        if (OnRun) OnRun();
        return OnRun != nullptr;
    }

    struct Run {
        TLabel* Label;
        QWidget* Owner;
        QWidget* Parent;
    };
    bool Available = true;
    std::vector<Run> Runs;
    std::function<void()> OnRun;
};

// Answers each call with a fixed value or nothing; only its presence as the label's in-place
// editor matters, which keeps the wizard from running.
class EditorStub : public TInPlaceEditor {
public:
    TObject* GetObject() const override { return nullptr; }
    int GetMode() const override { return 0; }
    void HideCursor() override {}
    void ShowCursor() override {}
    int GetState() const override { return 1; }
    void SetState(int) override {}
    void RefreshLines() override {}
    void SyncFromText() override {}
    int SetCaretFromPoint(const TPoint&) override { return 0; }
    int HandleKey(int, unsigned, bool) override { return 1; }
};

class DatabaseBarTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        Bar = std::make_unique<TDBControlBar>(TDBControlBar::WindowId, "Database", &Frame, nullptr, true, QFont());
        App.Bars = {Bar.get()};
        Bar->Layout(1);
        Bar->show();
    }
    void TearDown() override {
        // The wizard is a local of its test and already gone, so its pointer is cleared first. The
        // list holds plain pointers that BarApplication walks when a view closes, so it is emptied
        // before the bar is destroyed and the documents close.
        SetDatabaseWizard(nullptr);
        App.Bars.clear();
        Bar.reset();
        BarTest::TearDown();
    }
    // Makes a look-up with one output variable and enters both in the label: CUSTOMERS gets the
    // variable CUSTOMERS_FIELD. Ids come from the label's lists, so each item is added before the
    // next id of its kind is asked for.
    TOperator* AddLookup(const std::string& name) {
        TLabel& label = Label();
        auto* lookup = new TSeekOperator(&label, NextFreeOperatorId(label.GetFunctions()));
        lookup->Name = name;
        auto* output = new TVar(&label, NextFreeVarId(label.GetVariables(), 1));
        output->Name = name + "_FIELD";
        label.GetVariables().Add(output);
        lookup->Outputs.push_back(output);
        label.GetFunctions().Add(lookup);
        return lookup;
    }
    // Asks about the wizard's command as an idle pass would; the tests do this before they first
    // read the function list or press, so that the bar has met the current label.
    bool Bind() { return Enabled(*Bar, TDBControlBar::CmRunDatabaseWizardId); }
    // Clicks a button of the bar after the idle pass has enabled it or not.
    void Press(int id) {
        for (TFlatButtonGadget* button : Bar->findChildren<TFlatButtonGadget*>())
            if (button->GetId() == id) {
                // Enabled afresh for this click, because a press before may have changed the
                // answer; a disabled button ignores the click.
                button->setEnabled(Enabled(*Bar, id));
                QTest::mouseClick(button, Qt::LeftButton);
            }
        QApplication::processEvents();
    }

    std::unique_ptr<TDBControlBar> Bar;
};

TEST_F(DatabaseBarTest, TheFirstLookupIsShownAndDeletedThenTheSecond) {
    AddLookup("CUSTOMERS");
    AddLookup("ORDERS");
    ASSERT_TRUE(Bind());
    EXPECT_FALSE(Bar->GetFunctionList().isEnabled()) << "the list only shows the name";
    EXPECT_EQ(Bar->GetFunctionList().GetText(), "CUSTOMERS");
    EXPECT_TRUE(Enabled(*Bar, TDBControlBar::CmDeleteFunctionId));
    SaveGrab(*Bar, "workspace", "database-bar");
    const size_t variables = Label().GetVariables().size();

    Press(TDBControlBar::CmDeleteFunctionId);
    ASSERT_EQ(Label().GetFunctions().size(), 1u);
    EXPECT_EQ(Label().GetFunctions()[0]->Name, "ORDERS");
    EXPECT_EQ(Label().GetVariables().size(), variables - 1) << "the look-up's variables go with it";
    EXPECT_EQ(Bar->GetFunctionList().GetText(), "ORDERS");
    EXPECT_TRUE(Manager.GetCurrentDoc()->IsDirty());

    Press(TDBControlBar::CmDeleteFunctionId);
    EXPECT_TRUE(Label().GetFunctions().empty());
    EXPECT_EQ(Bar->GetFunctionList().GetCount(), 0);
    EXPECT_FALSE(Enabled(*Bar, TDBControlBar::CmDeleteFunctionId));
}

// Whatever still refers to a variable of the look-up keeps it: a text that shows it, an
// RFID block bound to it, another function that reads it.
TEST_F(DatabaseBarTest, ALookupWhoseVariablesAreUsedIsNotDeleted) {
    // Each entry makes one kind of use by hand, with the links on both sides, since CheckIntegrity
    // must still find the label whole after the refusal.
    const struct {
        const char* what;
        std::function<void(TVar&)> use;
    } users[] = {
        {"a text",
         [&](TVar& field) {
             TText* text = AddText("Arial", 100);
             text->Var = &field;
             text->VarID = field.ID;
             ++field.UseCount;
         }},
        {"an RFID block",
         [&](TVar& field) {
             Label().RFID.RFIDID = 1;
             Label().RFID.Blocks.push_back({0, 4, "", field.ID, &field});
         }},
        {"a join",
         [&](TVar& field) {
             TLabel& label = Label();
             auto* join = new TConcOperator(&label, NextFreeOperatorId(label.GetFunctions()), label.GetVariables(), true);
             join->Inputs.push_back(&field);
             join->Parts.push_back(field.ID);
             field.GetFunctions().Add(join);
             label.GetFunctions().Add(join);
         }},
    };
    for (const auto& user : users) {
        SCOPED_TRACE(user.what);
        TOperator* lookup = AddLookup("CUSTOMERS");
        user.use(*lookup->Outputs[0]);
        ASSERT_TRUE(Bind());
        // Building the label may have set the flag or left messages; both are cleared so that what
        // follows comes from the press alone.
        Manager.GetCurrentDoc()->SetDirty(false);
        TakeMessages();
        Press(TDBControlBar::CmDeleteFunctionId);
        EXPECT_TRUE(Label().GetFunctions().Contains(lookup));
        EXPECT_EQ(TakeMessages().size(), 1u);
        EXPECT_FALSE(Manager.GetCurrentDoc()->IsDirty());
        EXPECT_EQ(Label().CheckIntegrity(), "");
        // The next user on a new label.
        Frame.View = nullptr;
        // The view goes with its document, so the frame let go of it first, and View is fetched
        // anew before Label() is used again.
        Manager.CloseDoc(*Manager.GetCurrentDoc());
        Manager.CmFileNew();
        View = dynamic_cast<vordView*>(Manager.GetCurrentDoc()->GetFirstView());
        ASSERT_NE(View, nullptr);
        View->show();
        Frame.View = View;
    }
}

// A text showing one field is deleted, then its look-up by the bar: each is one step. Undo
// brings back the look-up with both its fields, then the text showing its field; Redo
// takes them away again, and the label is whole at every point.
TEST_F(DatabaseBarTest, TheBarsDeleteIsOneStepThatUndoTakesBack) {
    TLabel& label = Label();
    TOperator* lookup = AddLookup("CUSTOMERS");
    // AddLookup gives only one field; the second lets Undo show that all outputs return, and in
    // their order.
    auto* price = new TVar(&label, NextFreeVarId(label.GetVariables(), 1));
    price->Name = "PRICE";
    label.GetVariables().Add(price);
    lookup->Outputs.push_back(price);
    for (TVar* field : lookup->Outputs) field->InputType = TVar::DatabaseField;
    TVar* name = lookup->Outputs[0];
    TText* text = AddText("Arial", 100);
    text->Var = name;
    text->VarID = name->ID;
    ++name->UseCount;
    // Ids outlast a deletion while the pointers may not, so the checks after each step look
    // everything up by id.
    const int32_t textId = text->ID, lookupId = lookup->ID, nameId = name->ID, priceId = price->ID;
    const auto whole = [&](const char* at, bool withText, bool withLookup) {
        SCOPED_TRACE(at);
        EXPECT_EQ(label.CheckIntegrity(), "");
        EXPECT_EQ(label.FindObject(textId) != nullptr, withText);
        TOperator* found = FindOperatorById(label.GetFunctions(), lookupId);
        // Inside a lambda a failed ASSERT leaves only the lambda, so the test itself goes on to
        // its next step.
        ASSERT_EQ(found != nullptr, withLookup);
        for (int32_t id : {nameId, priceId}) EXPECT_EQ(label.FindVariable(id) != nullptr, withLookup) << id;
        if (!found) return;
        ASSERT_EQ(found->Outputs.size(), 2u);
        // Comparing addresses shows that the look-up refers to the very variables the label lists,
        // not to separate copies, and in the old order.
        EXPECT_EQ(found->Outputs[0], label.FindVariable(nameId));
        EXPECT_EQ(found->Outputs[1], label.FindVariable(priceId));
        if (TObject* shown = label.FindObject(textId)) {
            EXPECT_EQ(shown->Var, label.FindVariable(nameId));
        }
    };

    // DeleteSelection takes whatever is selected, so the selection is reduced to the text. The
    // text must go first, since a look-up whose field it shows is refused.
    label.DeselectAll();
    label.SelectObject(text, true);
    label.DeleteSelection();
    ASSERT_TRUE(Bind());
    Press(TDBControlBar::CmDeleteFunctionId);
    EXPECT_EQ(Bar->GetFunctionList().GetCount(), 0);
    EXPECT_EQ(label.GetUndoCount(), 2);
    whole("deleted", false, false);
    ASSERT_TRUE(label.Undo(true));
    whole("the look-up back", false, true);
    ASSERT_TRUE(label.Undo(true));
    whole("the text back", true, true);
    ASSERT_TRUE(label.Redo());
    whole("the text deleted again", false, true);
    ASSERT_TRUE(label.Redo());
    whole("the look-up deleted again", false, false);
}

TEST_F(DatabaseBarTest, TheWizardRunsOnlyWhenRegisteredAndAvailable) {
    ASSERT_TRUE(Bind());
    Press(TDBControlBar::CmRunDatabaseWizardId);
    EXPECT_FALSE(Manager.GetCurrentDoc()->IsDirty()) << "without a wizard nothing happens";

    FakeWizard wizard;
    SetDatabaseWizard(&wizard);
    wizard.Available = false;
    Press(TDBControlBar::CmRunDatabaseWizardId);
    EXPECT_TRUE(wizard.Runs.empty());

    wizard.Available = true;
    // The look-up is added during the run, so the list can show it only if the bar reads the label
    // again afterwards.
    wizard.OnRun = [this] { AddLookup("CUSTOMERS"); };
    Press(TDBControlBar::CmRunDatabaseWizardId);
    EXPECT_EQ(Bar->GetFunctionList().GetText(), "CUSTOMERS") << "the list shows what the wizard made";
    // From here the wizard still records runs but answers that nothing changed.
    wizard.OnRun = nullptr;
    ASSERT_EQ(wizard.Runs.size(), 1u);
    EXPECT_EQ(wizard.Runs[0].Label, &Label());
    // The owner is the bar itself; the parent is null for a press of the button and the given
    // dialog for EditDatabase.
    EXPECT_EQ(wizard.Runs[0].Owner, Bar.get());
    EXPECT_EQ(wizard.Runs[0].Parent, nullptr);
    EXPECT_TRUE(Manager.GetCurrentDoc()->IsDirty());

    QWidget dialog;
    Bar->EditDatabase(&dialog);
    ASSERT_EQ(wizard.Runs.size(), 2u);
    EXPECT_EQ(wizard.Runs[1].Parent, &dialog);

    // Not while a text is edited in place.
    Label().SetInPlaceEditor(std::make_unique<EditorStub>());
    Press(TDBControlBar::CmRunDatabaseWizardId);
    EXPECT_EQ(wizard.Runs.size(), 2u);
    Label().SetInPlaceEditor(nullptr);
}

TEST_F(DatabaseBarTest, ItDocksBesideTheBarsOnTheTopEdge) {
    // The neighbour is the index of the one bar at location 1: {1, 0, 0} gives 0 and {2, 1, 0}
    // gives 2. With both there, as in {1, 1, 0}, or neither, it is -1. Position 3 goes with a
    // neighbour but also with {2, 2, 4}, which has none; the other rows give 2.
    struct Case {
        int textBar, spare, own;
        int neighbour, position;
    } cases[] = {{1, 0, 0, 0, 3}, {2, 1, 0, 2, 3}, {1, 1, 0, -1, 2}, {2, 2, 4, -1, 3}, {3, 0, 0, -1, 2}};
    TDeskTop& desk = DeskTop();
    for (const Case& c : cases) {
        desk.ControlBars[0].Location = c.textBar;
        desk.ControlBars[2].Location = c.spare;
        desk.ControlBars[4].Location = c.own;
        EXPECT_EQ(Bar->GetDockNeighbour(), c.neighbour) << c.textBar << c.spare << c.own;
        EXPECT_EQ(Bar->GetDockPosition(), c.position) << c.textBar << c.spare << c.own;
    }
}

}  // namespace
