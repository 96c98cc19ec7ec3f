// The text dialog and its variable source pages, worked through the label's own
// insert and edit operations as a person works them.
#include "dialogs/designer/TTextDialog.h"

#include "dialogs/TVordEdit.h"
#include "dialogs/designer/TPrinterFontDialog.h"
#include "dialogs/designer/contents_filter.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "VarDefinition.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "variables/TClockVar.h"
#include "variables/TConcOperator.h"
#include "variables/TEuroCurrency.h"
#include "variables/TEuroOperator.h"
#include "variables/TPicture.h"
#include "variables/TPromptVar.h"
#include "variables/TSeekOperator.h"
#include "database/TVordDatabase.h"
#include "variables/TVars.h"
#include "variables/clock.h"

#include "platform/TComboBox.h"
#include "platform/RecordingDriver.h"
#include "platform/TListBox.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <cstring>

#include <gtest/gtest.h>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

using Pages = TVarSourcePages;

// Gives the tests a label whose formats count as the dialog needs, and works the dialog through
// that label. Insert and Edit open it modally and hand it to a callback, so what a test does
// inside its lambda happens before either returns. The format list, the clock and the tool kind
// are shared beyond the fixture, so TearDown puts them back.
class TextDialogTest : public DesignerDialogTest {
protected:
    void SetUp() override {
        DesignerDialogTest::SetUp();
        // Refuses all 256 codes first and then lets the ten digits in, so the result does not
        // depend on what a new format allows. The counter is wider than a byte, as an unsigned
        // char would wrap at 255 and the loop would not end.
        for (unsigned code = 0; code < 256; ++code) digits_.SetAllowed(static_cast<unsigned char>(code), false);
        for (char c = '0'; c <= '9'; ++c) digits_.SetAllowed(static_cast<unsigned char>(c), true);
        // The list takes the addresses of members of this fixture, so TearDown must remove them
        // before the fixture dies.
        for (TFormat* format : {&digits_, &date_, &time_}) ApplicationFormats().push_back(format);
        label = NewLabel();
        // Format 0 of the definition file counts; the editing fixture's does not.
        fallback_ = label->FindFormat(TFormat::FallbackId);
        fallback_->CanIncrement = true;
        // The definition file's dates and times count, as the dialog's samples need.
        date_.CanIncrement = time_.CanIncrement = true;
        // The currency list outlives a single test. It is loaded when it is empty, so later tests
        // do not load it again.
        if (Currencies().empty())
            LoadCurrencies(platform::JoinPath(platform::ProgramFolder(), "resources/EURO.DEF"), nullptr);
        // Answers each message with OK at once, so no test waits for a person, and keeps the text
        // for WasShown.
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned) {
            shown.push_back(text);
            return platform::IDOK;
        });
    }
    void TearDown() override {
        NewObjectVariableKind = -1;
        // Comes before the label is let go, because the pointer was found through that label.
        fallback_->CanIncrement = false;
        SetClock({});
        label.reset();
        for (TFormat* format : {&digits_, &date_, &time_}) std::erase(ApplicationFormats(), format);
        DesignerDialogTest::TearDown();
    }

    // Inserts a text through the dialog, which `work` drives.
    // Inserts a text through the dialog, which `work` drives; the new text, or null.
    TText* Insert(int toolKind, const std::function<void(TTextDialog&)>& work) {
        // Chooses the page the dialog opens on, as the tests show: 1 the prompt, 2 the counter, 3
        // the date, 5 the database and 6 the linked page.
        NewObjectVariableKind = toolKind;
        // The new text is found as the object that was not there before, so its place in the list
        // does not matter. After Cancel there is none and the result is null.
        const std::vector<TObject*> before(label->GetObjects().begin(), label->GetObjects().end());
        ScopedDialogDriver driver([&](TDialog& d) {
            if (auto* dialog = dynamic_cast<TTextDialog*>(&d)) work(*dialog);
        });
        // The call gives 0 after Cancel too, so a test learns from the returned text, not from
        // here, whether one was inserted.
        EXPECT_EQ(label->InsertObject(TObject::KindText, {1000, 1000}, toolKind > 0, false, 0), 0);
        for (TObject* object : label->GetObjects())
            if (std::find(before.begin(), before.end(), object) == before.end()) return static_cast<TText*>(object);
        return nullptr;
    }
    // Opens the text's dialog, which `work` drives, and its font chooser, which `font` drives.
    void Edit(TText& text, const std::function<void(TTextDialog&)>& work,
              const std::function<void(TPrinterFontDialog&)>& font = {}) {
        ScopedDialogDriver driver([&](TDialog& d) {
            // The chooser opens from a click inside `work`, so its callback runs nested in that
            // one. A test that opens the chooser must pass `font`, since calling an empty
            // std::function throws.
            if (auto* dialog = dynamic_cast<TTextDialog*>(&d)) work(*dialog);
            if (auto* chooser = dynamic_cast<TPrinterFontDialog*>(&d)) font(*chooser);
        });
        label->DeselectAll();
        label->SelectObject(&text, true);
        label->EditObjectProperties({0, 0}, true, 0);
    }
    TText* AddFixedText(const std::string& name, const std::string& contents, int x) {
        auto* text = new TText(label.get(), label->IncLastObjectId(), x, 2000);
        text->Contents = contents;
        text->Name = name;
        label->AddObject(text, false);
        return text;
    }
    // A fixed text "AB" in the given face, weight and size in tenths of a point.
    TText* AddTextInFont(const std::string& name, const std::string& face, int weight, int tenths) {
        TText* text = AddFixedText(name, "AB", 100);
        // memcpy brings no terminator; the zeros put there first supply it. This holds while the
        // face name is shorter than the array.
        std::memset(text->LogFont.lfFaceName, 0, sizeof text->LogFont.lfFaceName);
        std::memcpy(text->LogFont.lfFaceName, face.data(), face.size());
        text->LogFont.lfWeight = weight;
        text->PtSizeY = tenths;
        text->UpdateContents();
        return text;
    }
    bool WasShown(int id) const {
        // Looks for the resource text at the start of a message, so a message that goes on after
        // it still counts.
        const std::string text = LoadResString(id);
        return std::any_of(shown.begin(), shown.end(), [&](const std::string& s) { return s.find(text) == 0; });
    }

    static void Click(TDialog& d, int id) {
        auto* button = qobject_cast<QAbstractButton*>(d.GetControl(id));
        ASSERT_NE(button, nullptr) << id;
        // A button on a page that is not in sight cannot be reached with the mouse, so it is
        // clicked through its own method.
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            button->click();
    }
    static bool IsChecked(TDialog& d, int id) { return qobject_cast<QAbstractButton*>(d.GetControl(id))->isChecked(); }
    static std::string Text(TDialog& d, int id) {
        // For line edits only: on another kind of control the cast gives null, and nothing here
        // checks for that.
        return qobject_cast<QLineEdit*>(d.GetControl(id))->text().toStdString();
    }
    // Types into an edit and moves the focus on, as Tab would.
    static void TypeAndLeave(TDialog& d, int id, const QString& text) {
        TypeInto(d, id, text);
        // The dialog takes up an edit's value when the focus leaves it; the counter test relies on
        // this when a new length cuts the values.
        QTest::keyClick(d.GetControl(id), Qt::Key_Tab);
    }
    TVar* VarNamed(const std::string& name) { return FindVarByName(label->GetVariables(), name.c_str(), -1); }

    std::vector<std::string> shown;

private:
    TFormat* fallback_ = nullptr;
    TFormat digits_{TFormat::DigitsId, "Numeric"};
    TFormat date_{TFormat::DateId, "Date"};
    TFormat time_{TFormat::TimeId, "Time"};
};

TEST_F(TextDialogTest, TheDateToolOpensOnTheDatePageAndBackPassesTheKindPage) {
    TText* text = Insert(3, [&](TTextDialog& d) {
        EXPECT_EQ(d.GetCurrentPage(), Pages::DateTimePage);
        EXPECT_TRUE(IsChecked(d, Pages::DateKindId));
        EXPECT_FALSE(Text(d, Pages::DateSampleId).empty());
        SaveGrab(d, "designer_dialogs", "text_page4_date");
        Click(d, TWizzard::BackId);
        EXPECT_EQ(d.GetCurrentPage(), Pages::KindPage);
        SaveGrab(d, "designer_dialogs", "text_page1_kinds");
        Click(d, TWizzard::BackId);
        EXPECT_EQ(d.GetCurrentPage(), Pages::GeneralPage);
        SaveGrab(d, "designer_dialogs", "text_page0_general");
        // Finish from the first page must still make the clock variable that the date tool set up,
        // without a return to its page.
        Click(d, TWizzard::FinishId);
    });
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->Var, nullptr);
    EXPECT_EQ(text->Var->Name, "ClockV1");
    EXPECT_EQ(text->Var->InputType, TVar::ComputerClock);
    EXPECT_EQ(text->Var->FormatID, TFormat::DateId);
    EXPECT_EQ(text->Var->IncrementType, 0);
    EXPECT_EQ(text->Var->GetInputPicture()->GetText(), "DD.MM.YYYY");

    // Writes the label's body and reads it into a second label, to show that the name and the
    // picture are stored and not just held in memory.
    auto copy = MakeLabel();
    ASSERT_TRUE(ReadBody(*copy, WriteBody(*label)));
    ASSERT_EQ(copy->GetObjects().size(), 1u);
    const TObject* read = copy->GetObjects()[0];
    ASSERT_NE(read->Var, nullptr);
    EXPECT_EQ(read->Var->Name, "ClockV1");
    EXPECT_EQ(read->Var->GetInputPicture()->GetText(), "DD.MM.YYYY");
}

TEST_F(TextDialogTest, DateOffsetsDecideTheIncrement) {
    struct Case {
        const char* days;
        int incrementType, stepKind, stepDay;
    };
    // A day offset of 0 gives IncrementType 0 and an offset of 1 gives 3. StepDay is 1 both times,
    // so the increment type, not the step, tells whether an offset is in force.
    for (const Case& c : {Case{"0", 0, TVarStep::DateKind, 1}, Case{"1", 3, TVarStep::DateKind, 1}}) {
        TText* text = Insert(3, [&](TTextDialog& d) {
            TypeAndLeave(d, Pages::DaysId, c.days);
            Click(d, TWizzard::FinishId);
        });
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->Var, nullptr);
        EXPECT_EQ(text->Var->IncrementType, c.incrementType) << c.days;
        EXPECT_EQ(text->Var->Step.StepKind, c.stepKind) << c.days;
        EXPECT_EQ(text->Var->Step.StepDay, c.stepDay) << c.days;
    }
}

TEST_F(TextDialogTest, ACounterIsCutToItsLengthAndALimitedDownCounterSwapsItsLimits) {
    TText* text = Insert(2, [&](TTextDialog& d) {
        EXPECT_EQ(d.GetCurrentPage(), Pages::CounterPage);
        Click(d, Pages::LimitedId);
        TypeAndLeave(d, Pages::StartValueId, "12345");
        TypeAndLeave(d, Pages::EndValueId, "99999");
        // Shortening the length keeps the leading digits: 12345 becomes 123 and 99999 becomes 999.
        TypeAndLeave(d, Pages::CounterLengthId, "3");
        EXPECT_EQ(Text(d, Pages::StartValueId), "123");
        EXPECT_EQ(Text(d, Pages::EndValueId), "999");
        TypeAndLeave(d, Pages::CounterLengthId, "5");
        TypeAndLeave(d, Pages::StartValueId, "100");
        TypeAndLeave(d, Pages::EndValueId, "1");
        Click(d, Pages::DecrementId);
        const std::string sample = Text(d, Pages::CounterSampleId);
        // The beginning shows the direction and the nine commas the length of the list, so the
        // remaining values need not be spelt out.
        EXPECT_EQ(sample.substr(0, 9), "100, 99, ") << sample;
        EXPECT_EQ(std::count(sample.begin(), sample.end(), ','), 9) << sample;
        SaveGrab(d, "designer_dialogs", "text_page3_counter");
        Click(d, TWizzard::FinishId);
    });
    ASSERT_NE(text, nullptr);
    TVar* var = text->Var;
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->Name, "PromptV1");
    EXPECT_EQ(var->IncrementType, 2);
    EXPECT_TRUE(var->RollOver);
    // The limits are stored by size and not as typed: start 100 and end 1 give MinValue 1 and
    // MaxValue 100. The start survives as the default value, 100.
    EXPECT_EQ(var->MinValue, "1");
    EXPECT_EQ(var->MaxValue, "100");
    EXPECT_EQ(static_cast<TPromptVar*>(var)->DefaultValue, "100");
    EXPECT_EQ(var->FormatID, TFormat::DigitsId);

    Edit(*text, [&](TTextDialog& d) {
        EXPECT_EQ(d.GetCurrentPage(), Pages::CounterPage);
        // A counter going down must show 100 as its start again, not the stored minimum of 1.
        EXPECT_EQ(Text(d, Pages::StartValueId), "100");
        // For a text that has its variable already, Back skips the kind page, unlike in the date
        // test, where the text was new.
        Click(d, TWizzard::BackId);
        EXPECT_EQ(d.GetCurrentPage(), Pages::GeneralPage);
        Click(d, platform::IDCANCEL);
    });
    EXPECT_EQ(text->Var, var) << "Cancel keeps the variable";
}

TEST_F(TextDialogTest, EmptyPartsMakeAnEmptyJoinFromTheKindPageButAreRefusedOnTheLinkedPage) {
    AddFixedText("First", "AB", 100);
    AddFixedText("Second", "CD", 1500);
    const size_t variables = label->GetVariables().size();
    TText* refused = Insert(6, [&](TTextDialog& d) {
        EXPECT_EQ(d.GetCurrentPage(), Pages::LinkedPage);
        // Refused, so the dialog stays open, and the Cancel below is what ends it.
        Click(d, TWizzard::FinishId);
        EXPECT_TRUE(WasShown(Pages::NoPartsMessage));
        Click(d, platform::IDCANCEL);
    });
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(label->GetVariables().size(), variables) << "Cancel leaves the fixed-value variables out";
    EXPECT_EQ(label->GetObjects()[0]->AuxVar, nullptr);

    TText* empty = Insert(6, [&](TTextDialog& d) {
        Click(d, TWizzard::BackId);
        EXPECT_EQ(d.GetCurrentPage(), Pages::KindPage);
        // Finish on the kind page does not meet the refusal of the linked page, so a join without
        // parts is made.
        Click(d, TWizzard::FinishId);
    });
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->Var, nullptr);
    auto* join = dynamic_cast<TConcOperator*>(empty->Var->GetSourceFunction());
    ASSERT_NE(join, nullptr);
    EXPECT_TRUE(join->Parts.empty());
    EXPECT_EQ(join->Name, "Conc 1");
    EXPECT_EQ(empty->Var->Name.substr(0, 5), "ConcV");
}

TEST_F(TextDialogTest, LinkedPartsJoinTheOtherObjectsInOrder) {
    AddFixedText("First", "AB", 100);
    AddFixedText("Second", "CD", 1500);
    TText* joined = Insert(6, [&](TTextDialog& d) {
        auto* choices = qobject_cast<TComboBox*>(d.GetControl(Pages::LinkableId));
        // Two, not three: the text being inserted is not offered as a part of itself.
        ASSERT_EQ(choices->GetCount(), 2);
        // The first choice is selected from the start, so this adds First.
        Click(d, Pages::AddPartId);
        EXPECT_FALSE(d.GetControl(Pages::AddPartId)->isEnabled()) << "First is in the list";
        choices->setFocus();
        QTest::keyClick(choices, Qt::Key_Down);
        Click(d, Pages::AddPartId);
        auto* parts = qobject_cast<TListBox*>(d.GetControl(Pages::PartsId));
        ASSERT_EQ(parts->GetCount(), 2);
        // Row 1 is Second. Moving it up gives the order Second, First, the reverse of the order on
        // the label, so the check of Parts[0] cannot pass by chance.
        QTest::mouseClick(parts->viewport(), Qt::LeftButton, {}, parts->visualItemRect(parts->item(1)).center());
        EXPECT_EQ(parts->GetSelIndex(), 1);
        EXPECT_TRUE(d.GetControl(Pages::PartUpId)->isEnabled());
        Click(d, Pages::PartUpId);
        EXPECT_EQ(parts->GetString(0), "Second");
        Click(d, Pages::NewLineSeparatorId);
        SaveGrab(d, "designer_dialogs", "text_page6_linked");
        Click(d, TWizzard::FinishId);
    });
    ASSERT_NE(joined, nullptr);
    auto* join = dynamic_cast<TConcOperator*>(joined->Var->GetSourceFunction());
    ASSERT_NE(join, nullptr);
    ASSERT_EQ(join->Parts.size(), 2u);
    EXPECT_EQ(join->GetSeparator(), "\r\n");
    // Index 1 is Second, the second text added. The join holds ids of variables, so a fixed text
    // needs one to be a part, and it is found in AuxVar.
    const TVar* second = label->GetObjects()[1]->AuxVar;
    ASSERT_NE(second, nullptr) << "a fixed-value variable made for the part";
    EXPECT_EQ(join->Parts[0], second->ID);
    EXPECT_EQ(static_cast<const TPromptVar*>(second)->DefaultValue, "CD");
    EXPECT_EQ(second->Name, "FixedV" + std::to_string(second->ID));

    Edit(*joined, [&](TTextDialog& d) {
        EXPECT_EQ(d.GetCurrentPage(), Pages::LinkedPage);
        auto* parts = qobject_cast<TListBox*>(d.GetControl(Pages::PartsId));
        EXPECT_EQ(parts->GetCount(), 2);
        Click(d, platform::IDCANCEL);
    });
}

TEST_F(TextDialogTest, ACurrencyConversionTakesTheNextIdsAndTheNumberPicture) {
    // Takes the ids 1 to 3, so the two variables a conversion needs must get 4 and 5.
    for (int i = 0; i < 3; ++i) {
        auto* var = new TPromptVar(label.get(), i + 1);
        var->Name = "Used" + std::to_string(i + 1);
        label->GetVariables().Add(var);
    }
    TText* text = Insert(1, [&](TTextDialog& d) {
        EXPECT_EQ(d.GetCurrentPage(), Pages::PromptPage);
        TypeAndLeave(d, Pages::PromptTextId, "Price?");
        Click(d, Pages::CurrencyId);
        EXPECT_TRUE(d.GetControl(Pages::SourceCurrencyId)->isEnabled());
        SaveGrab(d, "designer_dialogs", "text_page2_prompt");
        Click(d, TWizzard::FinishId);
    });
    ASSERT_NE(text, nullptr);
    TVar* prompt = VarNamed("PromptV4");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->ID, 4);
    ASSERT_NE(text->Var, nullptr);
    EXPECT_EQ(text->Var->ID, 5);
    // The name carries 4, the number in the prompt's name, while the variable's own id is 5, so an
    // id cannot be read from the name.
    EXPECT_EQ(text->Var->Name, "EuroV4");
    EXPECT_EQ(text->Var->GetInputPicture()->GetText(), "999,999.99");
    auto* euro = dynamic_cast<TEuroOperator*>(text->Var->GetSourceFunction());
    ASSERT_NE(euro, nullptr);
    EXPECT_EQ(euro->Inputs, std::vector<TVar*>{prompt});

    Edit(*text, [&](TTextDialog& d) {
        // The text's own variable is the conversion's result, but the page shown is that of the
        // prompt feeding it.
        EXPECT_EQ(d.GetCurrentPage(), Pages::PromptPage);
        EXPECT_TRUE(d.IsCurrencyMode());
        EXPECT_TRUE(IsChecked(d, Pages::CurrencyId));
        Click(d, platform::IDCANCEL);
    });
}

TEST_F(TextDialogTest, ANumberResultOfAnotherFunctionIsLeftToThatFunction) {
    TText* text = AddFixedText("Result", "12", 100);
    auto* result = new TVar(label.get(), 1);
    // Looks like a conversion's result, a function result with a number picture, but comes from a
    // Subset operator. A dialog that judged by the picture alone would take it for a currency.
    result->InputType = TVar::FunctionResult;
    result->SetInputPicture(TPicture::Create(TPicture::Number));
    label->GetVariables().Add(result);
    auto* subset = new TOperator(label.get(), 1);
    subset->OperatorKind = TOperator::Subset;
    subset->Outputs.push_back(result);
    label->GetFunctions().Add(subset);
    text->Var = result;
    text->VarID = result->ID;
    Edit(*text, [&](TTextDialog& d) {
        EXPECT_EQ(d.GetCurrentPage(), Pages::GeneralPage);
        EXPECT_TRUE(d.IsComputedElsewhere());
        EXPECT_FALSE(d.IsCurrencyMode());
        EXPECT_FALSE(d.GetControl(Pages::VariableId)->isEnabled());
        EXPECT_FALSE(d.GetControl(TTextDialog::ContentsId)->isEnabled());
        // Finish with the controls disabled must leave both the contents and the variable alone.
        Click(d, TWizzard::FinishId);
    });
    EXPECT_EQ(text->Var, result);
    EXPECT_EQ(text->Contents, "12");
    EXPECT_TRUE(label->GetFunctions().Contains(subset));
}

TEST_F(TextDialogTest, ANameOfAnotherObjectIsRefusedAndItsOwnPasses) {
    AddFixedText("Other", "X", 100);
    TText* text = AddFixedText("Mine", "Y", 1500);
    Edit(*text, [&](TTextDialog& d) {
        TypeInto(d, TTextDialog::NameId, "Other");
        Click(d, TWizzard::FinishId);
        EXPECT_TRUE(WasShown(TTextDialog::NameUsedMessage));
        EXPECT_TRUE(d.isVisible());
        // The text's own name is in use too, by itself, so the check has to leave the edited
        // object out.
        TypeInto(d, TTextDialog::NameId, "Mine");
        TypeInto(d, TTextDialog::ContentsId, "Z");
        Click(d, TWizzard::FinishId);
    });
    EXPECT_EQ(text->Name, "Mine");
    ASSERT_NE(text->AuxVar, nullptr) << "a fixed text keeps its changed contents in a variable";
    EXPECT_EQ(static_cast<TPromptVar*>(text->AuxVar)->DefaultValue, "Z");
}

TEST_F(TextDialogTest, ARefusedOkThenCancelLeavesTheRotationAndAChosenFontTurnsFreely) {
    TText* text = AddFixedText("Mine", "AB12", 100);
    AddFixedText("Other", "X", 1500);
    text->RotateFlag = 7;
    Edit(*text, [&](TTextDialog& d) {
        // The font is taken before the refused OK, so a dialog that wrote the rotation ahead of
        // its name check would no longer have the 7 expected below.
        d.TakeFont(text->LogFont, 80);
        TypeInto(d, TTextDialog::NameId, "Other");
        Click(d, TWizzard::FinishId);
        Click(d, platform::IDCANCEL);
    });
    EXPECT_EQ(text->RotateFlag, 7);
    Edit(
        *text,
        [&](TTextDialog& d) {
            // Returns after the chooser has been closed, so the next line sees the font it gave.
            Click(d, TTextDialog::FontButtonId);
            // Compares the last four characters, since the face in front of them depends on the
            // fonts of the machine.
            EXPECT_EQ(Text(d, TTextDialog::FontTextId).substr(Text(d, TTextDialog::FontTextId).size() - 4), "8 Pt");
            Click(d, TWizzard::FinishId);
        },
        [&](TPrinterFontDialog& font) {
            auto* faces = qobject_cast<TListBox*>(font.GetControl(TPrinterFontDialog::FaceListId));
            ASSERT_GT(faces->GetCount(), 0);
            QTest::mouseClick(faces->viewport(), Qt::LeftButton, {}, faces->visualItemRect(faces->item(0)).center());
            EXPECT_GT(qobject_cast<TComboBox*>(font.GetControl(TPrinterFontDialog::ScriptListId))->GetCount(), 0);
            auto* sizes = qobject_cast<TComboBox*>(font.GetControl(TPrinterFontDialog::SizeListId));
            EXPECT_GT(sizes->GetCount(), 0);
            // Clears the selected entry so that the typed 8 is the size that counts.
            sizes->SetSelIndex(-1);
            sizes->SetText("8");
            SaveGrab(font, "designer_dialogs", "text_font_chooser");
            Click(font, 1);
        });
    EXPECT_EQ(text->RotateFlag, 255);
    EXPECT_EQ(text->PtSizeY, 80) << "whole points from the chooser: 8 points";
}

// The font chooser opens on the text's face, style and size, also for a face the
// printer lists only under the name of the font that stands in for it (Arial); its OK
// unchanged leaves the text's font as it was.
TEST_F(TextDialogTest, TheFontChooserOpensOnTheTextsFontAndKeepsIt) {
    struct Case {
        const char* face;
        int tenths, weight;
        const char *style, *grab;
    } cases[] = {{"Arial", 120, 400, "Regular", "stand_in"}, {"DejaVu Serif", 140, 700, "Bold", "listed"}};
    for (const Case& c : cases) {
        // Each text gets a name of its own, TArial and TDejaVu Serif, because the dialog refuses a
        // name another object has.
        TText* text = AddTextInFont(std::string("T") + c.face, c.face, c.weight, c.tenths);
        Edit(
            *text,
            [&](TTextDialog& d) {
                Click(d, TTextDialog::FontButtonId);
                Click(d, TWizzard::FinishId);
            },
            [&](TPrinterFontDialog& font) {
                auto* faces = qobject_cast<TListBox*>(font.GetControl(TPrinterFontDialog::FaceListId));
                ASSERT_GE(faces->GetSelIndex(), 0) << c.face;
                EXPECT_EQ(faces->GetString(faces->GetSelIndex()), c.face);
                // A selected row may still be scrolled out of view; this asks that at least part
                // of it lies within the viewport.
                EXPECT_TRUE(
                    faces->visualItemRect(faces->item(faces->GetSelIndex())).intersects(faces->viewport()->rect()))
                    << c.face << " is in sight";
                auto* styles = qobject_cast<TComboBox*>(font.GetControl(TPrinterFontDialog::StyleListId));
                EXPECT_EQ(styles->GetText(), c.style);
                auto* sizes = qobject_cast<TComboBox*>(font.GetControl(TPrinterFontDialog::SizeListId));
                // Sizes are kept in tenths and shown in whole points: 120 shows as 12.
                EXPECT_EQ(sizes->GetText(), std::to_string(c.tenths / 10)) << c.face;
                SaveGrab(font, "designer_dialogs", std::string("text_font_chooser_") + c.grab);
                Click(font, 1);
            });
        EXPECT_STREQ(text->LogFont.lfFaceName, c.face);
        EXPECT_EQ(text->LogFont.lfWeight, c.weight) << c.face;
        EXPECT_EQ(text->PtSizeY, c.tenths) << c.face;
    }
}

// The printer's own fonts follow the system's in the chooser's list, out of their order:
// a text in one of them finds it listed once and chosen, whether its name sorts before
// the system's faces or after them.
TEST_F(TextDialogTest, ATextInAPrinterFontFindsItListedOnce) {
    auto driver = InstallOwnDriver(*label);
    // One name for the front of the alphabet and one for its end, both listed after the system's
    // faces, so a search that trusts the list to be sorted would go wrong.
    driver->SetDeviceFonts({{"AAA PRINTER", {}}, {"ZZZ PRINTER", {}}});
    for (const std::string face : {"AAA PRINTER", "ZZZ PRINTER"}) {
        TText* text = AddTextInFont("T" + face.substr(0, 1), face, 400, 100);
        Edit(
            *text,
            [&](TTextDialog& d) {
                Click(d, TTextDialog::FontButtonId);
                Click(d, TWizzard::FinishId);
            },
            [&](TPrinterFontDialog& font) {
                auto* faces = qobject_cast<TListBox*>(font.GetControl(TPrinterFontDialog::FaceListId));
                std::vector<std::string> listed;
                // Goes through the whole list, since finding the face chosen would not show a
                // second entry of the same name.
                for (int i = 0; i < faces->GetCount(); ++i)
                    if (faces->GetString(i) == face) listed.push_back(face);
                EXPECT_EQ(listed.size(), 1u) << face;
                ASSERT_GE(faces->GetSelIndex(), 0) << face;
                EXPECT_EQ(faces->GetString(faces->GetSelIndex()), face);
                SaveGrab(font, "designer_dialogs", "text_font_chooser_printer_" + face.substr(0, 1));
                Click(font, 1);
            });
        EXPECT_EQ(std::string(text->LogFont.lfFaceName), face);
    }
}

TEST_F(TextDialogTest, APointSizeBelowOneIsStoredAsOne) {
    TText* text = AddFixedText("Mine", "AB", 100);
    Edit(*text, [&](TTextDialog& d) {
        // 8 tenths is 0.8 of a point; OK raises it to 10 tenths, one point.
        d.TakeFont(text->LogFont, 8);
        Click(d, TWizzard::FinishId);
    });
    EXPECT_EQ(text->PtSizeY, 10);
}

TEST_F(TextDialogTest, AHebrewFontReadsRightToLeft) {
    TText* text = AddFixedText("Mine", "AB", 100);
    // The character set alone decides the direction: the contents stay the Latin "AB".
    text->LogFont.lfCharSet = HEBREW_CHARSET;
    Edit(*text, [&](TTextDialog& d) {
        auto* contents = qobject_cast<TVordEdit*>(d.GetControl(TTextDialog::ContentsId));
        EXPECT_EQ(contents->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
        Click(d, platform::IDCANCEL);
    });
}

TEST_F(TextDialogTest, AFieldWidthChangesOnOkAndNeverOnAFixedWidthTextTable) {
    struct Case {
        const char* driver;
        bool delimited, ok;
        int width;
    };
    // A fixed-width table with OK keeps 20, a delimited one with Cancel keeps 20, and a delimited
    // one with OK takes the 30. The two that stay at 20 do so for different reasons, so both are
    // needed.
    for (const Case& c : {Case{"TEXT", false, true, 20}, Case{"TEXT", true, false, 20}, Case{"TEXT", true, true, 30}}) {
        auto* seek = new TSeekOperator(label.get(), NextFreeOperatorId(label->GetFunctions()));
        seek->GetDatabase().DriverType = c.driver;
        seek->GetDatabase().Delimited = c.delimited;
        auto* field = new TVar(label.get(), NextFreeVarId(label->GetVariables(), 0));
        field->InputType = TVar::DatabaseField;
        label->GetVariables().Add(field);
        seek->Fields.emplace_back(1, "NAME", 20, -1, true, field, field->ID);
        label->GetFunctions().Add(seek);
        TText* text = Insert(5, [&](TTextDialog& d) {
            EXPECT_EQ(d.GetCurrentPage(), Pages::DatabasePage);
            TypeAndLeave(d, Pages::FieldLengthId, "30");
            SaveGrab(d, "designer_dialogs", "text_page5_database");
            Click(d, c.ok ? TWizzard::FinishId : platform::IDCANCEL);
        });
        EXPECT_EQ(seek->Fields[0].Width, c.width) << c.delimited << c.ok;
        if (c.ok) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->Var, field);
            // Holds for the fixed-width table as well: there the variable takes the length of 30
            // while the field of the table stays 20 wide.
            EXPECT_EQ(field->Length, 30);
        }
        // Taken out of the label before it is deleted, so the label keeps no pointer to it, and
        // the next run works on its own table and not on this one.
        label->GetFunctions().Remove(seek);
        delete seek;
    }
}

// OK on the pages of a variable leaves every kind of variable as it was, whatever the
// pages do not show included, apart from the new variable's id and name: the pages fill
// and read it through the variable dialog's record. A date's sample is the printed date,
// its offsets added; a time's, the time and the same time 12 hours later.
TEST_F(TextDialogTest, OkWithoutAChangeKeepsEveryKindOfVariableAsItWas) {
    SetClock([] { return QDateTime(QDate(2026, 2, 21), QTime(7, 54, 30)); });
    const auto pictures = [](TVar& var, int type, const char* input, const char* output) {
        auto in = TPicture::Create(type);
        // Input and output pictures are set separately, so in the clock cases, where they differ,
        // a swap or a copy of one over the other would show.
        in->SetText(input);
        var.SetInputPicture(std::move(in));
        auto out = TPicture::Create(type);
        out->SetText(output);
        var.SetOutputPicture(std::move(out));
    };
    const auto decorate = [](TVar& var, const char* prefix) {
        var.Description = std::string("The ") + prefix;
        var.Prefix = prefix;
        var.Suffix = ".";
        var.Justification = 2;
        var.PadCharacter = '*';
    };
    // One maker for two cases: the counter gets limits, a step and a repeat count, the plain
    // prompt a lifetime and a list picture.
    const auto prompted = [&](bool counter) {
        auto* var = new TPromptVar(label.get(), NextFreeVarId(label->GetVariables(), 0));
        var->InputType = TVar::Prompted;
        var->SetFormat(label->FindFormat(TFormat::DigitsId));
        var->Length = var->LineLength = 4;
        var->DefaultValue = "100";
        var->DefaultType = TPromptVar::OfferedDefault;
        var->Prompt = counter ? "Start?" : "Lot?";
        var->ValueRequired = false;
        var->DynamicValue = true;
        var->FixedLength = true;
        if (counter) {
            var->IncrementType = 1;
            var->SetRepeatCount(2);
            var->Step.StepInt = 3;
            var->RollOver = var->HasMinValue = var->HasMaxValue = true;
            var->MinValue = "100";
            var->MaxValue = "900";
        } else {
            var->PromptType = 1;
            var->Lifetime = 3;
            pictures(*var, TPicture::List, "1,22,333", "1,22,333");
        }
        decorate(*var, counter ? "No. " : "Lot ");
        return var;
    };
    const auto clock = [&](bool date) {
        auto* var = new TClockVar(label.get());
        // The clock variable is built without an id, so it gets the next free one by hand.
        var->ID = NextFreeVarId(label->GetVariables(), 0);
        var->InputType = TVar::ComputerClock;
        var->Length = var->LineLength = 12;
        var->SetFormat(label->FindFormat(date ? TFormat::DateId : TFormat::TimeId));
        var->Step.Init(date ? TVarStep::DateKind : TVarStep::TimeKind);
        if (date) {
            pictures(*var, TPicture::Date, "DD.MM.YYYY", "YYYY-MM-DD");
            var->IncrementType = 3;
            // With the clock at 2026-02-21, 7 days give 2026-02-28 and one year more gives
            // 2027-02-28, the sample expected below.
            var->Step.StepDay = 7;
            var->Step.StepYear = 1;
        } else {
            pictures(*var, TPicture::Time, "HH:MM:SS", "HH:MM");
        }
        decorate(*var, date ? "Best before " : "At ");
        return var;
    };
    const auto field = [&] {
        auto* seek = new TSeekOperator(label.get(), NextFreeOperatorId(label->GetFunctions()));
        auto* var = new TVar(label.get(), NextFreeVarId(label->GetVariables(), 0));
        var->InputType = TVar::DatabaseField;
        var->Length = var->LineLength = 20;
        decorate(*var, "Name: ");
        seek->Fields.emplace_back(1, "NAME", 20, -1, true, var, var->ID);
        // The operator joins the label here, while the variable is returned and added by the loop
        // like the others.
        label->GetFunctions().Add(seek);
        return var;
    };
    const struct {
        const char* name;
        int page;
        std::function<TVar*()> make;
        const char* sample;
    } cases[] = {
        {"prompt", Pages::PromptPage, [&] { return prompted(false); }, ""},
        {"counter", Pages::CounterPage, [&] { return prompted(true); }, ""},
        {"date", Pages::DateTimePage, [&] { return clock(true); }, "2027-02-28"},
        {"time", Pages::DateTimePage, [&] { return clock(false); }, "07:54, 19:54"},
        {"field", Pages::DatabasePage, field, ""},
    };
    int x = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TText* text = AddFixedText(c.name, "", x += 1000);
        TVar* var = c.make();
        label->GetVariables().Add(var);
        // The text is tied to the variable by hand, so its one use is counted by hand too.
        var->UseCount = 1;
        text->Var = var;
        text->VarID = var->ID;
        std::unique_ptr<TVar> before;
        // Copied as the type it really is, because a plain TVar copy would lose what the prompt
        // and the clock add. The copy is needed since OK may put a new variable in place of `var`.
        if (dynamic_cast<TPromptVar*>(var))
            before = std::make_unique<TPromptVar>(*var);
        else if (dynamic_cast<TClockVar*>(var))
            before = std::make_unique<TClockVar>(*var);
        else
            before = std::make_unique<TVar>(*var);
        Edit(*text, [&](TTextDialog& d) {
            EXPECT_EQ(d.GetCurrentPage(), c.page);
            // Checked in all five cases: the date sample must be empty unless the variable is a
            // date or a time.
            EXPECT_EQ(Text(d, Pages::DateSampleId), c.sample);
            SaveGrab(d, "designer_dialogs", std::string("text_unchanged_") + c.name);
            Click(d, TWizzard::FinishId);
        });
        ASSERT_NE(text->Var, nullptr);
        // Reads the text's variable again and not `var`, which may be gone after OK.
        testing_support::ExpectSameDefinition(*before, *text->Var, false);
    }
}

// A join and a currency conversion made on the pages come back from OK as they were,
// with what was set on their results since.
TEST_F(TextDialogTest, OkWithoutAChangeKeepsAJoinAndAConversionAsTheyWere) {
    AddFixedText("First", "AB", 100);
    TText* joined = Insert(6, [&](TTextDialog& d) {
        Click(d, Pages::AddPartId);
        Click(d, TWizzard::FinishId);
    });
    TText* converted = Insert(1, [&](TTextDialog& d) {
        TypeAndLeave(d, Pages::PromptTextId, "Price?");
        Click(d, Pages::CurrencyId);
        Click(d, TWizzard::FinishId);
    });
    ASSERT_TRUE(joined && joined->Var && converted && converted->Var);
    for (TText* text : {joined, converted}) {
        text->Var->Prefix = "(";
        text->Var->Suffix = ")";
        text->Var->Justification = 3;
        const TVar before(*text->Var);
        auto* euro = dynamic_cast<TEuroOperator*>(text->Var->GetSourceFunction());
        // A conversion has a second variable, its input, that must come through as well. A join
        // gets null here, so the last block is skipped for it.
        const std::unique_ptr<TVar> input = euro ? std::make_unique<TPromptVar>(*euro->Inputs.at(0)) : nullptr;
        Edit(*text, [&](TTextDialog& d) {
            SaveGrab(d, "designer_dialogs", euro ? "text_unchanged_currency" : "text_unchanged_linked");
            Click(d, TWizzard::FinishId);
        });
        ASSERT_NE(text->Var, nullptr);
        testing_support::ExpectSameDefinition(before, *text->Var, false);
        if (input) {
            // Looked up afresh, because the operator seen before the edit need not be the one in
            // use now.
            auto* again = dynamic_cast<TEuroOperator*>(text->Var->GetSourceFunction());
            ASSERT_NE(again, nullptr);
            testing_support::ExpectSameDefinition(*input, *again->Inputs.at(0), false);
        }
    }
}

TEST(ContentsFilterTest, ANewFontsFormatKeepsWhatItAllows) {
    TFormat digits(TFormat::DigitsId, "Numeric");
    for (unsigned code = 0; code < 256; ++code) digits.SetAllowed(static_cast<unsigned char>(code), false);
    for (char c = '0'; c <= '9'; ++c) digits.SetAllowed(static_cast<unsigned char>(c), true);
    struct Case {
        const char* contents;
        bool removed;
        const char* kept;
    };
    // A line the filter empties goes together with its own line break, so "AB\r\n12" leaves "12"
    // and "AB\r\n" leaves nothing. In "12\r\nAB" the emptied line is the last and has no break;
    // the one after 12 belongs to the first line and stays.
    for (const Case& c : {Case{"AB12", true, "12"}, Case{"AB", true, ""}, Case{"12", false, "12"},
                          Case{"AB\r\n12", true, "12"}, Case{"12\r\nAB", true, "12\r\n"},
                          Case{"AB\r\n", true, ""}}) {
        std::string text = c.contents;
        // The string is changed in place, and the result says whether something was taken out,
        // which is false for "12".
        EXPECT_EQ(FilterContents(text, digits), c.removed) << c.contents;
        EXPECT_EQ(text, c.kept) << c.contents;
    }
}

}  // namespace
