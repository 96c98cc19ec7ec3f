// The print dialog and the test run's step dialog worked as a person works them, on
// templates 6 and 17 of the English language module.
#include "documents/APXProdDialog.h"
#include "documents/TPrintRequest.h"
#include "documents/TProdEdit.h"
#include "documents/TSimulateDialog.h"

#include "PrintTestSupport.h"

#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "platform/TStatic.h"
#include "platform/attended.h"
#include "platform/dialog_units.h"
#include "platform/message_service.h"
#include "variables/TOperator.h"
#include "variables/TPicture.h"

#include "DialogDriver.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;

namespace {

// Both casts give null for a null widget, so an id the dialog does not have ends, like a control
// of another kind, in an empty string. A comparison then fails with a readable text and nothing is
// dereferenced.
std::string textOf(QWidget* widget) {
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text().toStdString();
    if (auto* text = dynamic_cast<TStatic*>(widget)) return text->GetText();
    return {};
}

// googletest builds a new fixture for each test, so the label, the request and the keep flag start
// fresh. The dialogs work on these members directly, and the tests read the outcome from them once
// Execute has returned.
class PrintDialogTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can pass on
        // module_ without checking it again.
        ASSERT_TRUE(module_);
        SetLanguageModule(module_.get());
        label_ = MakeLabel(1, 4);
        TPrintRequest::Init(request_);
    }
    void TearDown() override {
        // The module goes with the fixture, which is destroyed after TearDown. The global pointer
        // has to be cleared first, or it would point to a destroyed module.
        SetLanguageModule(nullptr);
        PrintTest::TearDown();
    }

    // A prompted variable shown by an object at (x, y).
    TPromptVar* Prompted(const std::string& name, int x, int y, bool required = true) {
        // The numbers run on through the whole test, even when it replaces label_, so two
        // variables of one test do not share one.
        auto* var = new TPromptVar(label_.get(), next_++);
        var->InputType = TVar::Prompted;
        var->Name = name;
        var->Prompt = name + ":";
        var->Length = 12;
        var->ValueRequired = required;
        var->UseCount = 1;
        label_->GetVariables().Add(var);
        // A negative x adds the variable without an object to show it; y is then ignored and the
        // caller may place the variable itself. Otherwise the object is 500 wide and 300 high, so
        // objects 100 apart overlap, and only their top left corners tell them apart.
        if (x >= 0) AddObject(*label_, var)->Rect = TRect(x, y, x + 500, y + 300);
        return var;
    }
    TProdEdit* Row(APXProdDialog& dialog, int row) { return dialog.GetRowEdit(row); }
    // The row counts the lines visible in the dialog, not the variables: after scrolling, the same
    // control id gives the prompt of another variable.
    std::string RowPrompt(TDialog& dialog, int row) {
        return textOf(dialog.GetControl(APXProdDialog::RowStaticBase + row));
    }

    // Loaded by the member initializer, before SetUp runs, and declared ahead of label_, so that
    // the label is destroyed while the module still exists.
    std::unique_ptr<TLanguageModule> module_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
    std::unique_ptr<TLabel> label_;
    TPrintRequest request_;
    bool keep_ = false;
    int next_ = 1;
};

// The driver gets its work before Execute, because Execute returns only when the dialog has
// closed. The work runs on the open dialog and has to end by closing it; whatever it learns for
// later checks goes into locals outside the lambda.
TEST_F(PrintDialogTest, WithoutPromptsOnlyTheQuantityIsAskedAndStored) {
    label_->Settings.DefaultQuantity = 0;
    APXProdDialog dialog(nullptr, *label_, request_, APXProdDialog::ModePrint, &keep_, APXProdDialog::TemplateId,
                         module_.get());
    int height = 0, templateHeight = 0;
    ScopedDialogDriver driver([&](TDialog& d) {
        auto* quantity = qobject_cast<QLineEdit*>(d.GetControl(APXProdDialog::QuantityEditId));
        ASSERT_TRUE(quantity);
        EXPECT_EQ(quantity->text(), "1") << "the default quantity is at least 1";
        EXPECT_TRUE(d.GetControl(APXProdDialog::PromptGroupId)->isHidden());
        EXPECT_TRUE(d.GetControl(APXProdDialog::KeepValuesId)->isHidden());
        EXPECT_TRUE(d.GetControl(APXProdDialog::ScrollBarId)->isHidden());
        height = d.height();
        // 178 dialog units are turned into pixels with the dialog's own base units, so the height
        // limit below follows the font in use and is no fixed pixel count.
        templateHeight = platform::MapDialogRect(QRect(0, 0, 250, 178), d.BaseUnits()).height();
        SaveGrab(d, "documents", "print_dialog_quantity_only");
        // The field already holds 1. Without the selection the typed digits would join it and not
        // replace it.
        quantity->selectAll();
        QTest::keyClicks(quantity, "250");
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Execute(), platform::IDOK);
    EXPECT_LT(height, templateHeight * 3 / 5) << "the dialog shrinks by the prompt group";
    EXPECT_EQ(request_.Quantity, 250);
    EXPECT_EQ(request_.Mode, TPrintRequest::ModeCount);
    // OK writes the quantity to the label as well as to the request, so it becomes the default of
    // the next dialog.
    EXPECT_EQ(label_->Settings.DefaultQuantity, 250);
}

// Variable i stands at x 100 or 110 and y 100 * (i / 2 + 1): V0 at (100, 100), V1 at (110, 100),
// V2 at (100, 200), V11 at (110, 600). Sorting by y and then by x gives V0 to V11, although V11
// was added first.
TEST_F(PrintDialogTest, TwelvePromptsScrollWithTabAndKeepTheFocusAtTheEdge) {
    // Made in reverse, placed top to bottom: the dialog orders them by position.
    std::vector<TPromptVar*> vars(12);
    // Two a line: the left one first.
    for (int i = 11; i >= 0; --i)
        vars[size_t(i)] = Prompted("V" + std::to_string(i), 100 + (i % 2) * 10, 100 * (i / 2 + 1));
    APXProdDialog dialog(nullptr, *label_, request_, APXProdDialog::ModePrint, &keep_, APXProdDialog::TemplateId,
                         module_.get());
    ScopedDialogDriver driver([&](TDialog& d) {
        auto& p = static_cast<APXProdDialog&>(d);
        ASSERT_EQ(p.GetVisibleRows(), 5);
        EXPECT_FALSE(d.GetControl(APXProdDialog::ScrollBarId)->isHidden());
        EXPECT_EQ(RowPrompt(d, 0), "V0:");
        EXPECT_EQ(RowPrompt(d, 4), "V4:");
        QTest::keyClicks(Row(p, 0), "first");
        SaveGrab(d, "documents", "print_dialog_twelve_prompts");

        // Tab scrolls only from the edge. With five rows at position 0, row 4 shows V4; after Tab
        // the position is 1, and the same row, still focused, shows V5.
        TDialog::FocusControl(Row(p, 4));
        QTest::keyClick(Row(p, 4), Qt::Key_Tab);
        // Lets pending events run, so that the position and the focus are read after the dialog
        // has dealt with the key.
        QApplication::processEvents();
        EXPECT_EQ(p.GetScrollPosition(), 1);
        EXPECT_EQ(QApplication::focusWidget(), Row(p, 4)) << "the focus stays in the last row";
        EXPECT_EQ(RowPrompt(d, 4), "V5:");

        // The way back: at position 1 row 0 shows V1, and Shift+Tab there brings V0 into the same
        // row. Its text had left the view with the first scroll, so the dialog must have kept it
        // apart from the edit.
        TDialog::FocusControl(Row(p, 0));
        QTest::keyClick(Row(p, 0), Qt::Key_Tab, Qt::ShiftModifier);
        QApplication::processEvents();
        EXPECT_EQ(p.GetScrollPosition(), 0);
        EXPECT_EQ(QApplication::focusWidget(), Row(p, 0));
        EXPECT_EQ(Row(p, 0)->GetText(), "first") << "the typed text came back with its row";

        // An ordinary Tab inside the rows moves the focus and leaves the list alone.
        QTest::keyClick(Row(p, 1), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(p.GetScrollPosition(), 0);
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDCANCEL)), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Execute(), platform::IDCANCEL);
    // The order is written to the variables even though the dialog was cancelled. The vector is
    // indexed by place on the label, so V0, made last, gets 1.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(vars[size_t(i)]->PromptOrder, i + 1) << i;
}

TEST_F(PrintDialogTest, ARequiredValueLeftEmptyOutOfViewIsShownAndFocused) {
    for (int i = 0; i < 12; ++i) {
        TPromptVar* var = Prompted("V" + std::to_string(i), 100, 100 * (i + 1));
        var->DefaultType = TPromptVar::OfferedDefault;
        // Every variable but the tenth has a value to offer, so index 9 is the one reason to
        // refuse OK. It starts out of view, as the dialog opens on the first rows.
        var->DefaultValue = i == 9 ? "" : "x" + std::to_string(i);
    }
    APXProdDialog dialog(nullptr, *label_, request_, APXProdDialog::ModePrint, &keep_, APXProdDialog::TemplateId,
                         module_.get());
    ScopedDialogDriver driver([&](TDialog& d) {
        auto& p = static_cast<APXProdDialog&>(d);
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "the dialog stays";
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_NE(Messages[0].find(LoadResString(APXProdDialog::TextRequiredMissing)), std::string::npos);
        auto* focused = dynamic_cast<TProdEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(focused);
        // Edit ids count visible rows from RowEditBase. The row plus the scroll position gives the
        // variable's index, for instance row 4 at position 5 for index 9; the check accepts any
        // such split.
        const int row = focused->GetId() - APXProdDialog::RowEditBase;
        EXPECT_EQ(p.GetScrollPosition() + row, 9);
        EXPECT_EQ(RowPrompt(d, row), "V9:");
        QTest::keyClicks(focused, "nine");
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Execute(), platform::IDOK);
    EXPECT_EQ(dialog.GetVariables()[9]->Value, "nine");
    EXPECT_EQ(dialog.GetVariables()[9]->SavedValue, "nine");
    // A default that was accepted without typing is saved as the last printed value too.
    EXPECT_EQ(dialog.GetVariables()[0]->SavedValue, "x0");
}

// The value of the last print shows only while the keep-values box is ticked.
TEST_F(PrintDialogTest, ValuesComeFromTheDefaultTypeOrFromTheLastPrint) {
    TPromptVar* offered = Prompted("Offered", 100, 100);
    offered->DefaultType = TPromptVar::OfferedDefault;
    offered->DefaultValue = "given";
    TPromptVar* kept = Prompted("Kept", 100, 200);
    kept->SavedValue = "last time";
    TPromptVar* fixed = Prompted("Fixed", 100, 300);
    fixed->DefaultType = TPromptVar::FixedDefault;
    struct Case {
        bool keep;
        std::vector<std::string> values;
    };
    for (const Case& c : {Case{false, {"given", ""}}, Case{true, {"given", "last time"}}}) {
        // Set before the dialog is made, which takes the first state of its box from this flag.
        keep_ = c.keep;
        APXProdDialog dialog(nullptr, *label_, request_, APXProdDialog::ModePrint, &keep_,
                             APXProdDialog::TemplateId, module_.get());
        ScopedDialogDriver driver([&](TDialog& d) {
            EXPECT_EQ(qobject_cast<QCheckBox*>(d.GetControl(APXProdDialog::KeepValuesId))->isChecked(), c.keep);
            // Both passes cancel, because OK stores the shown values as SavedValue, and that would
            // replace "last time" before the second pass looks for it.
            QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDCANCEL)), Qt::LeftButton);
        });
        dialog.Execute();
        ASSERT_EQ(dialog.GetVariables().size(), 2u) << "a fixed value is never asked";
        EXPECT_EQ(dialog.GetValues(), c.values) << "keep " << c.keep;
    }
}

// With "Easy production" on, the values shown by texts are left to the label: the
// dialog asks only the quantity and sets nothing; a value shown by no text is asked here.
TEST_F(PrintDialogTest, WithEasyProductionTheValuesShownByTextsAreLeftToTheLabel) {
    // This setting lives outside the fixture, so the test turns it off again at its end.
    DeskTop().EasyProduction = true;
    TPromptVar* code = Prompted("Code", -1, 0);
    AddObject(*label_, code, TObject::KindText);
    ValueObject* other = AddObject(*label_, Prompted("Other", -1, 0));
    struct Case {
        const char* name;
        uint32_t otherKind;
        bool onLabel;
    };
    for (const Case& c : {Case{"every value on a text", TObject::KindText, true},
                          Case{"one value on a box only", TObject::KindBox, false}}) {
        SCOPED_TRACE(c.name);
        // A box does not count as a text. One value without a text is enough for the dialog to ask
        // for both variables, including Code, which does have a text.
        other->Kind = c.otherKind;
        APXProdDialog dialog(nullptr, *label_, request_, APXProdDialog::ModePrint, &keep_, APXProdDialog::TemplateId,
                             module_.get());
        ScopedDialogDriver driver([&](TDialog& d) {
            EXPECT_EQ(d.GetControl(APXProdDialog::PromptGroupId)->isHidden(), c.onLabel);
            if (c.onLabel) SaveGrab(d, "documents", "print_dialog_values_on_label");
            // GetRowEdit gives null past the last row, which ends the loop. The values are
            // required, so OK would be refused if a row stayed empty.
            for (int row = 0; Row(dialog, row); ++row) Row(dialog, row)->SetText("V1");
            QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.Execute(), platform::IDOK);
        EXPECT_EQ(dialog.GetVariables().size(), c.onLabel ? 0u : 2u);
        EXPECT_EQ(request_.ValuesOnLabel, c.onLabel);
        EXPECT_EQ(code->InputType, c.onLabel ? TVar::Prompted : TVar::FromOutside) << "set as a job sets it";
    }
    DeskTop().EasyProduction = false;
}

// A value is typed as long as its picture writes it, whatever the variable's Length; one
// its picture would write longer is refused by name and the dialog stays.
TEST_F(PrintDialogTest, ValuesAreTypedAsLongAsTheirPicturesWriteThem) {
    const auto pictured = [&](const char* name, int y, int type, const char* text) {
        TPromptVar* var = Prompted(name, 100, y);
        // Shorter than what either picture writes, so a limit taken from Length would cut both
        // inputs below.
        var->Length = 6;
        var->SetFormat(label_->FindFormat(0));
        auto picture = TPicture::Create(type);
        picture->SetText(text);
        var->SetInputPicture(std::move(picture));
        return var;
    };
    TPromptVar* time = pictured("Time", 100, TPicture::Time, "hh:mm:ss{AM,PM}");
    TPromptVar* price = pictured("Price", 200, TPicture::Number, "999.99");
    APXProdDialog dialog(nullptr, *label_, request_, APXProdDialog::ModePrint, &keep_, APXProdDialog::TemplateId,
                         module_.get());
    ScopedDialogDriver driver([&](TDialog& d) {
        auto& p = static_cast<APXProdDialog&>(d);
        QTest::keyClicks(Row(p, 0), "10:15:30AM");
        // Eight keys, of which the edit takes seven. What remains, -1234.5, would need eight
        // characters with the two decimals of the picture, -1234.50, so OK refuses it although it
        // fitted the edit.
        QTest::keyClicks(Row(p, 1), "-1234.56");
        EXPECT_EQ(Row(p, 0)->GetText(), "10:15:30AM");
        EXPECT_EQ(Row(p, 1)->GetText(), "-1234.5") << "no more characters than the picture writes";
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "the dialog stays";
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_NE(Messages[0].find("The variable Price cannot take the value \"-1234.5\": its picture 999.99 "
                                   "writes at most 7 characters."),
                  std::string::npos)
            << Messages[0];
        SaveGrab(d, "documents", "print_dialog_value_too_long");
        // The edit is full at seven characters and would take no further keys, so it is emptied
        // before the new value is typed.
        Row(p, 1)->SetText("");
        QTest::keyClicks(Row(p, 1), "-123.45");
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Execute(), platform::IDOK);
    // The stored value is the one written by the picture: the blank before AM was not typed.
    EXPECT_EQ(time->Value, "10:15:30 AM");
    EXPECT_EQ(price->Value, "-123.45");
}

TEST_F(PrintDialogTest, ValuesSetByAJobGoBackToPromptsAndShowTheirValue) {
    TPromptVar* var = Prompted("Serial", 100, 100);
    var->Lifetime = 5;
    ASSERT_EQ(var->SetValueFromCommand("4711", TVar::KeepStep, TVar::KeepStep), 0);
    // The job's lifetime of 77 replaces the 5 set before the command. The dialog has to bring back
    // the 5, and Cancel does not undo that.
    var->SetLifetime(77);
    APXProdDialog dialog(nullptr, *label_, request_, APXProdDialog::ModePrint, &keep_, APXProdDialog::TemplateId,
                         module_.get());
    ScopedDialogDriver driver([&](TDialog& d) {
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDCANCEL)), Qt::LeftButton);
    });
    dialog.Execute();
    EXPECT_EQ(var->InputType, TVar::Prompted);
    EXPECT_EQ(var->Lifetime, 5);
    // The variable has no default and keep_ is false, so the shown value can only be the one set
    // by the command.
    EXPECT_EQ(dialog.GetValues(), (std::vector<std::string>{"4711"}));
}

TEST_F(PrintDialogTest, ALookupBasedOnQuantityHidesTheQuantity) {
    struct Case {
        bool basedOnQuantity;
        int mode;
        int text;
    };
    for (const Case c : {Case{true, TPrintRequest::ModeVariable, APXProdDialog::TextRecordsFollowQuantity},
                         Case{false, TPrintRequest::ModeUnlimited, APXProdDialog::TextLabelsPerRecord}}) {
        // Each case needs its own label, or the lookup of the first would still be there in the
        // second.
        label_ = MakeLabel(1, 4);
        auto* lookup = new TOperator(label_.get());
        lookup->OperatorKind = TOperator::DatabaseLookup;
        lookup->BasedOnQuantity = c.basedOnQuantity;
        TPromptVar* field = Prompted("Field", -1, -1);
        // The field is filled by the lookup and is not prompted for, so OK goes through without a
        // value being typed.
        field->InputType = TVar::FunctionResult;
        lookup->Outputs.push_back(field);
        label_->GetFunctions().Add(lookup);
        APXProdDialog dialog(nullptr, *label_, request_, APXProdDialog::ModePreview, &keep_, APXProdDialog::TemplateId,
                             module_.get());
        ScopedDialogDriver driver([&](TDialog& d) {
            EXPECT_EQ(d.GetControl(APXProdDialog::QuantityEditId)->isHidden(), c.basedOnQuantity);
            EXPECT_EQ(textOf(d.GetControl(APXProdDialog::QuantityTextId)), LoadResString(c.text));
            EXPECT_EQ(d.windowTitle().toStdString(), LoadResString(APXProdDialog::TextPreviewCaption));
            EXPECT_EQ(textOf(d.GetControl(platform::IDOK)), LoadResString(APXProdDialog::TextPreviewButton));
            QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.Execute(), platform::IDOK);
        EXPECT_EQ(request_.Mode, c.mode);
        if (!c.basedOnQuantity) {
            EXPECT_EQ(lookup->Lifetime, request_.Quantity) << "labels per record";
        }
    }
}

// ---------------------------------------------------------------- the step dialog

class StepDialogTest : public PrintDialogTest {
protected:
    // Shows one step dialog and returns the result that closed it. The request, auto_ and corner_
    // belong to the fixture, so what one dialog leaves in them is found by the next, as between
    // the steps of a run.
    int Run(int last, int count, int mode, const std::function<void(TSimulateDialog&)>& work) {
        TSimulateDialog dialog(nullptr, last, count, request_, &auto_, &corner_, mode, TSimulateDialog::TemplateId,
                               module_.get());
        ScopedDialogDriver driver([&](TDialog& d) { work(static_cast<TSimulateDialog&>(d)); });
        return dialog.Execute();
    }
    bool auto_ = false;
    TPoint corner_{900, 700};
};

TEST_F(StepDialogTest, TheShownLabelsAndTheEndOfTheQuantity) {
    struct Case {
        int last, count, quantity, mode;
        const char* shown;
        bool onlyClose;
    };
    // The first label shown is last - count + 1, but at least 1: 8 - 4 + 1 gives "5 - 8", while 3
    // - 4 + 1 is 0 and gives "1 - 3". With the last label at the quantity, mode 2 leaves only
    // closing; mode 3 keeps the other buttons.
    const Case cases[] = {
        {7, 1, 20, 2, "7", false},      {8, 4, 20, 2, "5 - 8", false},   {3, 4, 10, 2, "1 - 3", false},
        {10, 3, 10, 2, "8 - 10", true}, {10, 3, 10, 3, "8 - 10", false},
    };
    for (const Case& c : cases) {
        request_.Quantity = c.quantity;
        Run(c.last, c.count, c.mode, [&](TSimulateDialog& d) {
            EXPECT_EQ(request_.SimulationState, TPrintRequest::SimulationShown);
            EXPECT_EQ(textOf(d.GetControl(TSimulateDialog::ShownId)), c.shown);
            EXPECT_EQ(textOf(d.GetControl(TSimulateDialog::QuantityId)), std::to_string(c.quantity));
            EXPECT_EQ(d.GetControl(TSimulateDialog::NextId)->isHidden(), c.onlyClose) << c.shown;
            EXPECT_EQ(d.GetControl(TSimulateDialog::AutoId)->isHidden(), c.onlyClose);
            // Compares two truth values, so the button must read as Close when nothing is left to
            // step to and must read otherwise in the other cases.
            EXPECT_EQ(textOf(d.GetControl(platform::IDCANCEL)) == LoadResString(TSimulateDialog::TextClose),
                      c.onlyClose);
            if (c.last == 8) SaveGrab(d, "documents", "step_dialog");
            QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDCANCEL)), Qt::LeftButton);
        });
    }
}

TEST_F(StepDialogTest, TheButtonsSetTheStateAndKeepThePosition) {
    struct Case {
        int button, result, state;
    };
    for (const Case c : {Case{TSimulateDialog::NextId, TSimulateDialog::NextId, TPrintRequest::SimulationStepping},
                         Case{TSimulateDialog::RestartId, TSimulateDialog::RestartId, TPrintRequest::SimulationRestart},
                         Case{TSimulateDialog::PrintId, TSimulateDialog::PrintId, TPrintRequest::SimulationPrint}}) {
        QRect frame;
        const int result = Run(5, 1, 2, [&](TSimulateDialog& d) {
            // Taken before the click, since the dialog is closed by the time Run returns.
            frame = d.frameGeometry();
            QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(c.button)), Qt::LeftButton);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(request_.SimulationState, c.state);
        // The corner is x plus width, which lies one pixel beyond QRect::right(): a frame at 100
        // with a width of 300 gives 400, not 399.
        EXPECT_EQ(corner_, TPoint(frame.x() + frame.width(), frame.y() + frame.height()));
    }
}

TEST_F(StepDialogTest, AutomaticSteppingStepsOnEveryTwoSeconds) {
    QElapsedTimer clock;
    const int result = Run(4, 4, 2, [&](TSimulateDialog& d) {
        // The button's own caption is kept, to check that switching off restores it.
        const std::string own = textOf(d.GetControl(TSimulateDialog::AutoId));
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(TSimulateDialog::AutoId)), Qt::LeftButton);
        EXPECT_TRUE(auto_);
        EXPECT_EQ(textOf(d.GetControl(TSimulateDialog::AutoId)), LoadResString(TSimulateDialog::TextStopAuto));
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(TSimulateDialog::AutoId)), Qt::LeftButton);
        EXPECT_FALSE(auto_);
        EXPECT_EQ(textOf(d.GetControl(TSimulateDialog::AutoId)), own);
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(TSimulateDialog::AutoId)), Qt::LeftButton);
        // Started just after the click that switches stepping on, so the measured time can fall
        // slightly short of two seconds; the check therefore asks for 1900 ms.
        clock.start();
        // qWaitFor keeps processing events, which the dialog's timer needs to fire, and returns as
        // soon as the dialog is gone or after five seconds.
        EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 5000));
    });
    EXPECT_EQ(result, TSimulateDialog::NextId);
    EXPECT_GE(clock.elapsed(), 1900);
    // The next step starts stepping by itself.
    EXPECT_EQ(Run(8, 4, 2,
                  [](TSimulateDialog& d) {
                      // No click is needed here: auto_ is still true from the first run, and the
                      // new dialog starts from it.
                      EXPECT_TRUE(d.IsAutoStepping());
                      EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 5000));
                  }),
              TSimulateDialog::NextId);
}

}  // namespace
