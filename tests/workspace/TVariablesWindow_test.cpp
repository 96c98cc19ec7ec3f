// The variables window on a real label view: the active label's variables with their
// kinds and values, refilled through the refresh enabler when the view or the variables
// change, and the selected object's variable selected on the show command.
#include "workspace/TVariablesWindow.h"

#include "BarTestSupport.h"

#include "services/TCommandEnabler.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "label/TText.h"
#include "variables/TVar.h"
#include "variables/TVars.h"

#include <QApplication>
#include <QTreeWidget>

using testing_support::SaveGrab;

namespace {

// The window is built anew for each test over BarTest's frame. SetLanguageModule receives only a
// raw pointer, so the fixture keeps the module alive for as long as it is installed.
class VariablesWindowTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        English = TLanguageModule::Load(TLanguageModule::EnglishModule);
        ASSERT_TRUE(English);
        SetLanguageModule(English.get());
        Window = std::make_unique<TVariablesWindow>(&Frame, nullptr);
        Window->show();
    }
    void TearDown() override {
        // The window goes first, while the language module and the frame it was built on are still
        // in place.
        Window.reset();
        SetLanguageModule(nullptr);
        BarTest::TearDown();
    }
    // Gives the variable the next free id and hands the raw pointer to the label's list. A test
    // that takes it out again with Remove deletes it itself.
    TVar* AddVariable(const std::string& name, int kind, const std::string& value) {
        auto* var = new TVar(&Label(), NextFreeVarId(Label().GetVariables(), 1));
        var->Name = name;
        var->InputType = kind;
        var->Value = value;
        Label().GetVariables().Add(var);
        return var;
    }
    // The refill is a side effect of asking the enabler; the result only tells whether the command
    // is enabled, true with an active label and false without one.
    bool Refresh() { return Enabled(*Window, TVariablesWindow::CmRefreshId); }
    // Joins the three columns of a row into one string, so order and content are compared
    // together. An empty value leaves a trailing bar, as in the DATE row.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        QTreeWidget& list = Window->GetList();
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list.topLevelItem(i);
            rows.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
        }
        return rows;
    }

    std::unique_ptr<TLanguageModule> English;
    std::unique_ptr<TVariablesWindow> Window;
};

TEST_F(VariablesWindowTest, ListsTheActiveLabelsVariablesAndFollowsTheirChanges) {
    TVar* count = AddVariable("COUNT", TVar::Prompted, "0001");
    AddVariable("DATE", TVar::ComputerClock, "");
    AddVariable("LOOKUP", TVar::DatabaseField, "Apples");
    AddVariable("PART", TVar::FunctionOnly, "A");
    EXPECT_TRUE(Refresh());
    // The variable added last comes first. FunctionOnly appears as the number 8, the other three
    // kinds as words.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"PART|8|A", "LOOKUP|Database field|Apples",
                                                "DATE|Date/time from the computer|", "COUNT|Prompted|0001"}));
    EXPECT_EQ(Window->windowTitle(), "Variables");
    SaveGrab(*Window, "workspace", "variables_window");

    // A changed value and a removed variable show at the next idle pass.
    Window->GetList().setCurrentItem(Window->GetList().topLevelItem(3));
    count->Value = "0002";
    // PART was added last and so is at index 0. It is freed before the refresh, so the refill must
    // not read through a pointer kept from the previous fill.
    TVar* part = Label().GetVariables()[0];
    Label().GetVariables().Remove(part);
    delete part;
    Refresh();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"LOOKUP|Database field|Apples", "DATE|Date/time from the computer|",
                                                "COUNT|Prompted|0002"}));
    // COUNT was made current in row 3 and is now in row 2, so the selection follows the variable,
    // not the row number.
    EXPECT_EQ(Window->GetSelectedVariable(), count) << "the current variable stays current";
}

TEST_F(VariablesWindowTest, WithoutAnActiveLabelTheListIsEmpty) {
    AddVariable("COUNT", TVar::Prompted, "1");
    Refresh();
    ASSERT_EQ(Rows().size(), 1u);
    Frame.View = nullptr;
    EXPECT_FALSE(Refresh());
    EXPECT_TRUE(Rows().empty());
    Window->DispatchCommand(TVariablesWindow::CmShowSelectedId);
    EXPECT_EQ(Window->GetSelectedVariable(), nullptr);
    SaveGrab(*Window, "workspace", "variables_window_empty");
}

TEST_F(VariablesWindowTest, ShowSelectsTheVariableOfTheSelectedObject) {
    TVar* first = AddVariable("FIRST", TVar::Prompted, "1");
    TVar* second = AddVariable("SECOND", TVar::DialogValue, "2");
    TText* text = AddText("Arial", 100);
    text->Var = second;
    Refresh();
    EXPECT_TRUE(Window->DispatchCommand(TVariablesWindow::CmShowSelectedId));
    EXPECT_EQ(Window->GetSelectedVariable(), nullptr) << "nothing selected";
    Label().SelectObject(text, true);
    Window->DispatchCommand(TVariablesWindow::CmShowSelectedId);
    EXPECT_EQ(Window->GetSelectedVariable(), second);
    // No refresh comes between this change and the command, which therefore has to look up the
    // object's variable when it runs.
    text->Var = first;
    Window->DispatchCommand(TVariablesWindow::CmShowSelectedId);
    EXPECT_EQ(Window->GetSelectedVariable(), first);
    EXPECT_FALSE(Window->DispatchCommand(408));
}

}  // namespace
