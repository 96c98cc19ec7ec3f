// Values typed on the label itself (mode 19): the view drives a scripted in-place
// editor in value-entry form through keys and clicks sent to the real view.
#include "documents/vordView.h"

#include "EditingSupport.h"
#include "TestSupport.h"
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "documents/TDocument.h"
#include "documents/TPrintRequest.h"
#include "documents/TProduction.h"
#include "documents/application_link.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordDocManager.h"
#include "label/TInPlaceEditor.h"
#include "label/TText.h"
#include "platform/attended.h"
#include "platform/message_service.h"
#include "tests/documents/IdleApplicationLink.h"
#include "variables/TConcOperator.h"
#include "variables/TPromptVar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::SaveGrab;

namespace {

// The value-entry editor as the view drives it: typed characters go into the object's
// text, the keys that end or move the entry answer as the real editor does.
class EntryEditor : public TInPlaceEditor {
public:
    EntryEditor(TObject& object, int mode) : Object(object), Mode(mode) {}
    TObject* GetObject() const override { return &Object; }
    int GetMode() const override { return Mode; }
    void HideCursor() override {}
    void ShowCursor() override {}
    int GetState() const override { return 1; }
    void SetState(int) override {}
    void RefreshLines() override {}
    int SetCaretFromPoint(const TPoint& labelPoint) override {
        Caret = labelPoint;
        return 0;
    }
    // Answers with the code the view acts on: 0 for Escape, 1 to stay in the entry, 2 for
    // Ctrl+Enter, 3 and 4 to move forward or back, 5 for Ctrl+End. The tests see these codes only
    // through what the view then does, so a changed number here changes which path of the view is
    // tested.
    int HandleKey(int key, unsigned modifiers, bool character) override {
        // The cast is unchecked, so the view may be given only TText objects to edit in these
        // tests. Writing straight into Contents means a typed value reaches the variable only when
        // the view takes it from the text.
        auto& text = static_cast<TText&>(Object).Contents;
        if (character) {
            text += char(key);
            return 1;
        }
        const bool ctrl = modifiers & Qt::ControlModifier;
        switch (key) {
            case Qt::Key_Escape: return 0;
            case Qt::Key_Return: return ctrl ? 2 : 1;
            // Shift+Tab can arrive as Tab with the Shift modifier or as a Backtab key, so both
            // forms answer 4.
            case Qt::Key_Tab: return (modifiers & Qt::ShiftModifier) ? 4 : 3;
            case Qt::Key_Backtab: return 4;
            case Qt::Key_End: return ctrl ? 5 : 1;
            // Backspace empties the whole text rather than removing one character: "ab" becomes ""
            // after a single press, and typing "12" then leaves exactly "12".
            case Qt::Key_Backspace: text.clear(); return 1;
            default: return 1;
        }
    }
    void SyncFromText() override {}

    TObject& Object;
    int Mode;
    TPoint Caret;
};

class PromptingTest : public EditingTest {
protected:
    // Installs process-wide hooks (language module, message answerer, application link, editor
    // factory) before the new document is made, because the document's view and label work through
    // them. TearDown has to undo each one.
    void SetUp() override {
        EditingTest::SetUp();
        ASSERT_TRUE(module_);
        SetLanguageModule(module_.get());
        platform::SetAttendedForTests(true);
        // Each message is recorded and answered with its default, so no test waits for a person.
        // The lambda holds this fixture, which is why TearDown removes it.
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
            Messages.push_back(text);
            return platform::DefaultAnswer(style);
        });
        RegisterDocTemplates(manager);
        SetApplicationLink(&app);
        vordView::SetEditorFactory([this](TLabel&, TObject& object, int mode, bool) {
            auto made = std::make_unique<EntryEditor>(object, mode);
            // Ownership goes to the caller with the returned pointer; the fixture keeps a bare
            // pointer that is replaced whenever the view asks for a new editor.
            editor = made.get();
            return made;
        });
        manager.CmFileNew();
        view = dynamic_cast<vordView*>(manager.GetCurrentDoc()->GetFirstView());
        ASSERT_TRUE(view);
        view->resize(600, 400);
        view->show();
        view->RefreshLabel();
        lbl().Settings.LabelSizeX = 5000;
        lbl().Settings.LabelSizeY = 3000;
        // The label lists its newest variable first.
        fixed = Prompted("Fixed", TPromptVar::FixedDefault, "fix");
        // The variables are made in the reverse of the order they are asked in: Fixed, Second,
        // First gives a label list that starts with First, so prompting begins there.
        second = Prompted("Second", TPromptVar::OfferedDefault, "22");
        first = Prompted("First", TPromptVar::NoDefault, "");
        // The three texts share one size and stand 900 units apart down the label, so each
        // variable has one text and a click at the centre of one does not land on another.
        firstText = Show(first, 500, 300, 100);
        secondText = Show(second, 500, 1200, 100);
        fixedText = Show(fixed, 500, 2100, 100);
        // As the run's start gives a fixed value.
        fixed->SetValueGiven(true);
        TPrintRequest::Init(request);
    }
    void TearDown() override {
        // The run was built on the view and the label, so it goes before the documents holding
        // them are closed.
        run.reset();
        vordView::SetEditorFactory(nullptr);
        for (TDocument* doc : manager.GetDocuments()) {
            // Tests change the label freely; clearing the mark keeps those changes from counting
            // as unsaved work when the document is closed.
            doc->SetDirty(false);
            manager.CloseDoc(*doc);
        }
        SetApplicationLink(nullptr);
        platform::SetMessageAnswerer(nullptr);
        platform::SetAttendedForTests(false);
        SetLanguageModule(nullptr);
        EditingTest::TearDown();
    }

    TLabel& lbl() { return *view->GetLabel(); }
    // Adds a prompted variable whose ID is the list's size plus one. With an empty list the set-up
    // gives Fixed 1, Second 2 and First 3; the IDs stay distinct as long as nothing is removed
    // from the list.
    TPromptVar* Prompted(const char* name, int defaultType, const char* value) {
        auto* var = new TPromptVar(&lbl(), int(lbl().GetVariables().size()) + 1);
        var->InputType = TVar::Prompted;
        var->Name = var->Prompt = name;
        var->DefaultType = defaultType;
        var->DefaultValue = value;
        var->Lifetime = 1;
        lbl().GetVariables().Add(var);
        return var;
    }
    TText* Show(TVar* var, int x, int y, int size) {
        auto* text = new TText(&lbl(), lbl().IncLastObjectId(), x, y);
        text->PtSizeY = size;
        text->Var = var;
        // Var is assigned directly, so the variable's use count is raised by hand to match the new
        // text.
        ++var->UseCount;
        lbl().AddObject(text, false);
        return text;
    }
    void Begin() {
        // The old run is destroyed before the new one is built. Without this line make_unique
        // would finish the second run first, and two runs would exist on the same label for a
        // moment.
        run.reset();
        run = std::make_unique<TProduction>(view, lbl().Printer, lbl(), TProduction::ModePrintDialog, request, record);
        view->BeginLabelPrompting(*run);
        // Lets events posted by the start of prompting be handled before a test sends keys or
        // looks at the editor.
        QApplication::processEvents();
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view, Qt::Key(k), mods); }
    void type(const char* text) { QTest::keyClicks(view, text); }
    // Asks the label for its editor before following the fixture's bare pointer, because that
    // pointer keeps its old value after an entry has ended. Null therefore means nothing is being
    // edited.
    TObject* edited() const { return editor && lblConst().GetInPlaceEditor() ? editor->GetObject() : nullptr; }
    const TLabel& lblConst() const { return *view->GetLabel(); }
    // Sends a press and a release at the middle of the object's window rectangle; dividing by 2.0
    // keeps half pixels, so edges 10 and 31 give 20.5. The release reports no button still held,
    // as Qt does for a real click.
    void clickOn(TObject& object) {
        const TRect r = object.GetWindowRect();
        const QPointF local((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, local, view->viewport()->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, view->viewport()->mapToGlobal(local), Qt::LeftButton,
                            Qt::NoButton, {});
        QApplication::sendEvent(view->viewport(), &release);
    }

    std::unique_ptr<TLanguageModule> module_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
    vordDocManager manager;
    IdleApplicationLink app;
    vordView* view = nullptr;
    EntryEditor* editor = nullptr;
    TPrintRequest request;
    TCountRecord record;
    // Declared after the request and the record it is given, so that it is destroyed before them
    // even if it was not reset.
    std::unique_ptr<TProduction> run;
    TPromptVar *first = nullptr, *second = nullptr, *fixed = nullptr;
    TText *firstText = nullptr, *secondText = nullptr, *fixedText = nullptr;
    std::vector<std::string> Messages;
};

TEST_F(PromptingTest, TheValuesAreAskedOnTheirTextsAndAFixedValueOnlyShown) {
    Begin();
    EXPECT_EQ(view->GetMouseMode(), vordView::ModePrompting);
    EXPECT_EQ(view->GetPromptResult(), TLabelPrompting::Prompting);
    EXPECT_EQ(view->GetPromptVariables(), (std::vector<TVar*>{first, second}));
    EXPECT_EQ(fixedText->Contents, "fix") << "a fixed value is shown, never asked";
    EXPECT_FALSE(fixedText->BeingPrompted);
    EXPECT_TRUE(firstText->BeingPrompted && secondText->BeingPrompted);
    EXPECT_EQ(secondText->Contents, "22");
    ASSERT_EQ(edited(), firstText);
    EXPECT_EQ(editor->GetMode(), 1) << "the editor takes a value, not a design";
    EXPECT_TRUE(second->IsValueGiven()) << "an offered value counts as given";
    EXPECT_FALSE(first->IsValueGiven());
    SaveGrab(*view, "documents", "on_label_prompting");
}

// With two entries the steps go First, Second, First, and Shift+Tab wraps back to Second.
// Ctrl+Enter there finds First empty and moves the entry to it; once "A1" is typed, the same key
// confirms, and Second keeps its offered 22 without being visited.
TEST_F(PromptingTest, TabWrapsAndCtrlEnterWaitsForEveryRequiredValue) {
    Begin();
    key(Qt::Key_Tab);
    EXPECT_EQ(edited(), secondText);
    key(Qt::Key_Tab);
    EXPECT_EQ(edited(), firstText) << "Tab on the last entry starts again at the first";
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(edited(), secondText);

    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(Messages.size(), 1u);
    // The resource text is searched for inside the message, since the message may carry more than
    // that text.
    EXPECT_NE(Messages[0].find(LoadResString(vordView::TextPromptMissing)), std::string::npos);
    EXPECT_EQ(view->GetPromptResult(), TLabelPrompting::Prompting);
    EXPECT_EQ(edited(), firstText) << "editing goes on at the value that is missing";

    type("A1");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view->GetPromptResult(), TLabelPrompting::AllConfirmed);
    EXPECT_EQ(first->Value, "A1");
    EXPECT_EQ(second->Value, "22");
    EXPECT_NE(view->GetMouseMode(), vordView::ModePrompting);
    EXPECT_FALSE(firstText->BeingPrompted || secondText->BeingPrompted);
    EXPECT_EQ(lbl().GetInPlaceEditor(), nullptr);
}

TEST_F(PromptingTest, EscapeAndCtrlEndEndThePrompting) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int result;
    };
    // Both cases run on one fixture, so the second also shows that prompting can start again after
    // Escape ended it. Ctrl matters for End: without it the editor answers 1 and the entry would
    // go on.
    for (const Case c : {Case{Qt::Key_Escape, {}, TLabelPrompting::EndedByEscape},
                         Case{Qt::Key_End, Qt::ControlModifier, TLabelPrompting::EndedByCtrlEnd}}) {
        Begin();
        key(c.key, c.mods);
        EXPECT_EQ(view->GetPromptResult(), c.result);
        EXPECT_TRUE(view->GetPromptVariables().empty());
        EXPECT_EQ(lbl().GetInPlaceEditor(), nullptr);
    }
}

TEST_F(PromptingTest, TheLargestTextOfAVariableIsTheOneAsked) {
    // Sizes are 100 for the text from the set-up and 240 for both new ones, so size rules out the
    // first and order decides between the other two.
    TText* larger = Show(first, 2500, 300, 240);
    TText* sameSize = Show(first, 2500, 1200, 240);
    EXPECT_EQ(view->FindPromptObject(first), larger) << "ties go to the first in the label's order";
    EXPECT_NE(view->FindPromptObject(first), sameSize);
    Begin();
    EXPECT_EQ(edited(), larger);
    type("7");
    // Leaving the entry is what takes the value and copies it to the variable's other texts.
    key(Qt::Key_Tab);
    EXPECT_EQ(firstText->Contents, "7") << "the other texts of the variable show the value";
    EXPECT_EQ(sameSize->Contents, "7");
}

TEST_F(PromptingTest, AClickOnAnotherPromptedTextMovesTheEntryThere) {
    Begin();
    type("x");
    clickOn(*secondText);
    EXPECT_EQ(edited(), secondText);
    EXPECT_EQ(first->Value, "x") << "the value left behind was taken";
    clickOn(*fixedText);
    EXPECT_EQ(edited(), secondText) << "a text that is not asked takes no entry";
}

TEST_F(PromptingTest, ARefusedValueIsShownAndTheViewCannotCloseWhilePrompting) {
    auto* digits = new TFormat(7, "Digits");
    // Clears the allowed characters first, so the loop leaves exactly the ten digits permitted.
    digits->Codes.fill(0);
    for (char c = '0'; c <= '9'; ++c) digits->SetAllowed(static_cast<unsigned char>(c), true);
    lbl().GetFormats().push_back(digits);
    // At size 50 this text is smaller than firstText at 100, so firstText remains the one edited.
    // The refusal thus comes from the format of another text of the same variable.
    TText* strict = Show(first, 2500, 2100, 50);
    strict->Format = digits;
    Begin();
    type("ab");
    key(Qt::Key_Tab);
    ASSERT_FALSE(Messages.empty());
    EXPECT_NE(Messages.back().find(LoadResString(TProduction::ErrorValueRefused)), std::string::npos);
    EXPECT_EQ(edited(), firstText) << "the entry stays on the refused value";

    Messages.clear();
    EXPECT_FALSE(view->CanClose());
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find(LoadResString(1161)), std::string::npos);
    // Ends the prompting, which would otherwise still refuse to let the view close when TearDown
    // closes the document.
    key(Qt::Key_Escape);
}

// Confirming the typed values evaluates the label's functions with them: one that fails
// shows message 3501 with its own message after it, and the typing goes on.
TEST_F(PromptingTest, AFunctionFailingWithTheTypedValuesKeepsTheTypingGoing) {
    auto* digits = new TFormat(7, "Digits");
    digits->Codes.fill(0);
    for (char c = '0'; c <= '9'; ++c) digits->SetAllowed(static_cast<unsigned char>(c), true);
    lbl().GetFormats().push_back(digits);
    // The function has First as its only input and part, so its output simply repeats the typed
    // value.
    auto* join = new TConcOperator(&lbl(), 1, lbl().GetVariables(), true);
    join->Inputs = {first};
    first->GetFunctions().Add(join);
    join->Parts = {first->ID};
    join->UpdateOutputs();
    lbl().GetFunctions().Add(join);
    TVar* joined = join->Outputs.front();
    // The digits format sits on the function's output and not on First, so "ab" is acceptable as a
    // typed value and fails only when the function is evaluated.
    joined->SetFormat(digits);
    Show(joined, 2500, 300, 50);
    // Begin() is not used here because BeginRun has to come between building the run and starting
    // the prompting.
    run = std::make_unique<TProduction>(view, lbl().Printer, lbl(), TProduction::ModePrintDialog, request, record);
    run->BeginRun();
    view->BeginLabelPrompting(*run);
    QApplication::processEvents();

    type("ab");
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find(LoadResString(vordView::TextTypedValuesFail)), std::string::npos) << Messages[0];
    EXPECT_NE(Messages[0].find(LoadResString(TVar::ErrorFormat)), std::string::npos) << Messages[0];
    EXPECT_EQ(view->GetPromptResult(), TLabelPrompting::Prompting);
    EXPECT_EQ(edited(), firstText);
    SaveGrab(*view, "documents", "on_label_prompting_function_fails");

    key(Qt::Key_Backspace);
    type("12");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view->GetPromptResult(), TLabelPrompting::AllConfirmed);
    EXPECT_EQ(joined->Value, "12");
    // Still the one message from the failed attempt: the second confirmation raised none.
    EXPECT_EQ(Messages.size(), 1u);
}

TEST_F(PromptingTest, WithNobodyAtTheScreenTheValuesAreTakenAsTheyStand) {
    // SetUp turned attendance on, so it is turned off before prompting starts. First is still
    // empty, yet the result is AllConfirmed, where an attended Ctrl+Enter would report the missing
    // value.
    platform::SetAttendedForTests(false);
    Begin();
    EXPECT_EQ(view->GetPromptResult(), TLabelPrompting::AllConfirmed);
    EXPECT_NE(view->GetMouseMode(), vordView::ModePrompting);
}

}  // namespace
