// Command 408 of a label view in the running designer: the frame makes its variables
// window on the first use, shows it with the popup object's variable selected, and
// keeps using the same window.
#include "RunningDesigner.h"

#include "app/TVordFrame.h"
#include "documents/TDocument.h"
#include "documents/vordDocManager.h"
#include "documents/vordView.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "variables/TVar.h"
#include "variables/TVars.h"
#include "workspace/TVariablesWindow.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>

namespace {

// Fixture with one new label open in a started designer. The helpers build texts that show a
// variable and send command 408 the way a right-click would, so the tests go through the view's
// popup object and not straight to the frame.
class VariablesWindowShell : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
        ASSERT_TRUE(App && App->GetMainWindow());
        Frame = App->GetMainWindow();
        Frame->show();
        Manager = dynamic_cast<vordDocManager*>(App->GetDocManager());
        ASSERT_TRUE(Manager);
        Manager->CmFileNew();
        // Posted events run before the frame is asked for its active view.
        QApplication::processEvents();
        View = dynamic_cast<vordView*>(Frame->GetActiveView());
        ASSERT_TRUE(View);
    }
    void TearDown() override {
        // A failed assertion in SetUp skips the test body but still runs TearDown, so Manager may
        // be null here.
        if (Manager)
            for (TDocument* doc : Manager->GetDocuments()) Manager->CloseDoc(*doc);
        // Objects waiting on deleteLater are destroyed now, before the base class takes the
        // designer down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RunningDesigner::TearDown();
    }
    TLabel& Label() { return *View->GetLabel(); }
    // A text at (x, y) showing a new prompted variable named `name`.
    TText* TextWithVariable(const std::string& name, int x, int y) {
        // The id is picked from the variables the label already holds, so Add must follow before
        // the next call.
        auto* var = new TVar(&Label(), NextFreeVarId(Label().GetVariables(), 1));
        var->Name = name;
        var->InputType = TVar::Prompted;
        Label().GetVariables().Add(var);
        auto* text = new TText(&Label(), Label().IncLastObjectId(), x, y);
        text->Contents = name;
        text->Var = var;
        Label().AddObject(text, false);
        text->UpdateContents();
        text->SetupUnits();
        return text;
    }
    // Right-clicks the object's centre for its popup and chooses 408.
    void ShowVariableOf(TText& text) {
        const TRect r = text.GetRect();
        // The centre goes from label units to device units, then loses the scroll offset: device x
        // 800 with a scroll origin of 200 is 600 in the view.
        const TPoint p = Label().GetScreenScale().LabelToDevicePoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        const TPoint origin = View->GetScrollOrigin();
        ASSERT_TRUE(View->MakePopupMenu(TPoint(p.x - origin.x, p.y - origin.y)));
        // 408 acts on the popup object, so a click that hit something else must stop the helper
        // here.
        ASSERT_EQ(View->GetPopupObject(), &text);
        EXPECT_TRUE(View->DispatchCommand(408));
        QApplication::processEvents();
    }

    TVordFrame* Frame = nullptr;
    vordDocManager* Manager = nullptr;
    vordView* View = nullptr;
};

TEST_F(VariablesWindowShell, ShowVariableOpensTheWindowOnceWithTheObjectsVariableSelected) {
    TText* first = TextWithVariable("FIRST", 300, 300);
    TText* second = TextWithVariable("SECOND", 300, 1200);
    // Adding objects and variables must not create the window; only the command does.
    EXPECT_EQ(Frame->GetVariablesWindow(), nullptr);

    Label().SelectObject(first, true);
    ShowVariableOf(*first);
    TVariablesWindow* window = Frame->GetVariablesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetSelectedVariable(), first->Var);
    EXPECT_EQ(View->GetPopupObject(), nullptr);
    EXPECT_FALSE(testing_support::SaveGrab(*window, "app", "variables_window_408").empty());

    Label().DeselectAll();
    Label().SelectObject(second, true);
    // Hidden first, so that the visibility check at the end proves the second command showed it
    // again.
    window->hide();
    ShowVariableOf(*second);
    EXPECT_EQ(Frame->GetVariablesWindow(), window);
    const QList<QWidget*> children = Frame->findChildren<QWidget*>();
    // The same pointer alone would not rule out a spare window, so all descendants of the frame
    // are counted.
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](QWidget* w) { return dynamic_cast<TVariablesWindow*>(w) != nullptr; }),
              1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->GetSelectedVariable(), second->Var);
}

}  // namespace
