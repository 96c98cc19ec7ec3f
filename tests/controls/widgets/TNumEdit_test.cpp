/*
 * Checks how number edits and their range validators read, write, filter, round and step values.
 * The Numbers dialog hosts the edits and records the notification codes of control 701, while some
 * tests use validators alone. In the validator tests equal bounds of 0 stand for no range. Typed
 * keys pass a filter first, and the range is enforced later, when the dialog is closed with OK.
 * Two tests replace the process's message answerer and have to take it out again, since it refers
 * to their local variables.
 */
#include "controls/widgets/TNumEdit.h"

#include "controls/widgets/TDRangeValidator.h"
#include "controls/widgets/TExNumEdit.h"
#include "controls/widgets/TIRangeValidator.h"

#include "platform/TDialog.h"
#include "platform/message_service.h"
#include "platform/profile.h"

#include "DialogDriver.h"
#include "TestSupport.h"
#include "WizardTestModule.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using testing_support::ScopedDialogDriver;

namespace {

// The dialog NUMS with number edits made by the test for its ids 701 to 705.
class Numbers : public TDialog {
public:
    explicit Numbers(const TModule* module) : TDialog(nullptr, "NUMS", module) {
        // Only control 701 is listened to, so a test that counts codes has to give its edit that
        // id.
        OnAnyCode(701, [this](unsigned code) { codes.push_back(code); });
    }
    // Passes the arguments on after the dialog and binds the edit only if a field is given. The
    // field is untyped, so the compiler can't check it: the tests pass a double for an edit of
    // kind 3 and an int32_t for one of kind 0.
    template <typename Edit, typename... Args>
    Edit* Make(void* field, Args... args) {
        auto* edit = new Edit(this, args...);
        if (field) Bind(edit, field);
        return edit;
    }
    std::vector<unsigned> codes;
};

// Sets "sDecimal" of WIN.INI's "Intl" for the test's life.
class ScopedSeparator {
public:
    explicit ScopedSeparator(const char* separator) { WriteProfileString("Intl", "sDecimal", separator); }
    // A null value removes the entry, as in the Windows profile functions, so later tests find no
    // separator left behind.
    ~ScopedSeparator() { WriteProfileString("Intl", "sDecimal", nullptr); }
};

class NumEditTest : public ::testing::Test {
protected:
    std::unique_ptr<TModule> module_ = wizard_test::MakeModule();
};

TEST_F(NumEditTest, ACommaSeparatorShowsAndReadsDecimals) {
    // Declared before the dialog and the validator, so it takes effect before they are made and is
    // undone only after they are gone.
    ScopedSeparator comma(",");
    Numbers dialog(module_.get());
    double value = 2.5;
    // Bounds of -1 and -1 don't confine the value: 2.5 lies outside them and is still shown and
    // read back.
    TNumEdit* edit = dialog.Make<TNumEdit>(&value, 701, 3, -1.0, -1.0, 2, 8, 0);
    dialog.Create();
    EXPECT_EQ(edit->text(), "2,5");
    // While the separator is a comma, a typed point is read as a decimal sign too.
    for (const char* typed : {"2,5", "2.5"}) {
        edit->setText(typed);
        // Cleared before each transfer, so that a 2.5 left from the pass before can't satisfy the
        // check.
        value = 0;
        dialog.TransferData(tdGetData);
        EXPECT_EQ(value, 2.5) << typed;
    }
    TDRangeValidator validator(0, 10, 3, 0);
    EXPECT_EQ(validator.GetSeparator(), ',');
    std::string text;
    validator.SetFloat(text, 1.25);
    EXPECT_EQ(text, "1,25");
}

TEST_F(NumEditTest, SetFloatWritesTheFewestDecimalsThatShowTheValue) {
    TDRangeValidator validator(0, 0, 3, 0);
    struct Case {
        double value;
        const char* text;
    };
    // A value such as 1.1 has no exact binary form, so writing all its digits would show a long
    // tail. The text stops at the first decimal that gives the value back, and 2 gets no separator
    // at all.
    for (const Case& c : {Case{1.5, "1.5"}, Case{2, "2"}, Case{1.25, "1.25"}, Case{-1.5, "-1.5"}, Case{0.125, "0.125"},
                          Case{1.1, "1.1"}}) {
        std::string text;
        validator.SetFloat(text, c.value);
        EXPECT_EQ(text, c.text) << c.value;
    }
    // Reading takes the number at the front and ignores what follows. Text without a number gives
    // 0, which can't be told from a typed 0.
    EXPECT_EQ(validator.GetFloat("3.5kg"), 3.5);
    EXPECT_EQ(validator.GetFloat("kg"), 0.0);
}

TEST_F(NumEditTest, RangesAndFilters) {
    struct Case {
        double min, max;
        int kind;
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {0, 0, 3, "-12345.678", true},  // no range: any decimal
        {0, 0, 3, "1e5", false},         // but only the filter's characters
        {1, 255, 0, "255", true},
        {1, 255, 0, "256", false},
        {1, 255, 0, "0", false},
        {0, 0, 0, "99999", true},
        {0, 0, 0, "-5", false},  // the framework's filter takes '-' only below a minimum of 0
        {-5, 5, 2, "-5", true},
        {-5, 5, 2, "5.01", false},
        {0, 10, 2, "-1", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<platform::TValidator> validator;
        // Kinds 0 and 1 are whole numbers, higher ones decimals. The bounds are doubles in the
        // table and suit either constructor.
        if (c.kind < 2)
            validator = std::make_unique<TIRangeValidator>(c.min, c.max, 0);
        else
            validator = std::make_unique<TDRangeValidator>(c.min, c.max, 3, 0);
        EXPECT_EQ(validator->IsValid(c.text), c.valid) << c.min << ".." << c.max << " " << c.text;
    }
}

// The edit made at a place keeps what it is asked, the multi-line flag too.
TEST_F(NumEditTest, AnEditMadeAtAPlaceKeepsItsMultiLineFlag) {
    for (const bool multiline : {false, true}) {
        Numbers dialog(module_.get());
        // The edit takes its position and size from 180, 50, 80 and 40. Its bounds are 1 and 99,
        // so 100 is the first whole number refused below.
        auto* edit = new TNumEdit(&dialog, 709, "12", 180, 50, 80, 40, 0, 1, 99, 0, 3, 0, multiline, nullptr);
        dialog.Create();
        EXPECT_EQ(edit->IsMultiLine(), multiline);
        // A multi-line edit starts its text at the top, while a single-line one doesn't have that
        // alignment.
        EXPECT_EQ(bool(edit->alignment() & Qt::AlignTop), multiline);
        EXPECT_EQ(edit->text(), "12");
        EXPECT_EQ(edit->geometry(), QRect(180, 50, 80, 40));
        EXPECT_FALSE(edit->GetValidator()->IsValid("100"));
        if (multiline) testing_support::SaveGrab(dialog, "controls", "multi-line-number-edit");
    }
}

TEST_F(NumEditTest, AMinimumOfZeroWithAPositiveMaximumRefusesTheMinus) {
    Numbers dialog(module_.get());
    TNumEdit* positive = dialog.Make<TNumEdit>(nullptr, 701, 3, 0.0, 10.0, 2, 8, 0);
    TNumEdit* any = dialog.Make<TNumEdit>(nullptr, 702, 3, 0.0, 0.0, 2, 8, 0);
    dialog.Create();
    testing_support::Activate(dialog);
    // Both edits get the same keys. The x is dropped in each, but the minus is dropped only for 0
    // to 10, since bounds of 0 and 0 mean no range and leave negative numbers open.
    for (TNumEdit* edit : {positive, any}) {
        edit->setFocus();
        QTest::keyClicks(edit, "-1x");
    }
    EXPECT_EQ(positive->text(), "1");
    EXPECT_EQ(any->text(), "-1");
}

TEST_F(NumEditTest, SetRangeRoundsItsBoundsToTheDecimals) {
    Numbers dialog(module_.get());
    TNumEdit* edit = dialog.Make<TNumEdit>(nullptr, 701, 3, 0.0, 100.0, 2, 12, 0);
    struct Case {
        double min, max;
        double roundedMin, roundedMax;
    };
    const Case cases[] = {
        {1.234, 1.235, 1.23, 1.24},
        {-1, 5.555, -1, 5.56},
        // Beyond 2^31 / 100: the 64-bit rounding keeps the bound.
        {0, 30000000.004, 0, 30000000},
    };
    for (const Case& c : cases) {
        // The dialog hasn't been created here, so setting a range doesn't need the edit's window.
        // In the last case 30000000.004 * 100 is 3000000000.4, which rounds to 3000000000 and
        // gives back 30000000.
        edit->SetRange(c.min, c.max);
        EXPECT_DOUBLE_EQ(edit->GetMin(), c.roundedMin);
        EXPECT_DOUBLE_EQ(edit->GetMax(), c.roundedMax);
        // The validator keeps bounds of its own, so they have to follow the edit's. It is fetched
        // again after each SetRange, so the test doesn't depend on it staying the same object.
        const auto* validator = dynamic_cast<const TDRangeValidator*>(edit->GetValidator());
        ASSERT_TRUE(validator);
        EXPECT_DOUBLE_EQ(validator->GetMax(), c.roundedMax);
    }
}

TEST_F(NumEditTest, AnEditOutOfRangeGetsTheBoundAndASecondOkCloses) {
    Numbers dialog(module_.get());
    int32_t copies = 7;
    TNumEdit* edit = dialog.Make<TNumEdit>(&copies, 701, 0, 1.0, 255.0, 0, 3, 0);
    std::vector<std::string> messages;
    // Answers any message at once, as no user is there to close a box, and records it so that the
    // end of the test can prove that none came.
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned) {
        messages.push_back(text);
        return platform::IDOK;
    });
    ScopedDialogDriver driver([&](TDialog& d) {
        edit->setFocus();
        // Selects the 7 that came from the field, so that the typed digits replace it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "300");
        auto* ok = qobject_cast<QPushButton*>(d.GetControl(platform::IDOK));
        // The first OK is refused because 300 is above 255. The edit then holds the bound, so the
        // second OK finds a valid number and stores 255.
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(edit->text(), "255");
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_FALSE(edit->hasSelectedText());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Execute(), platform::IDOK);
    // The answerer holds references to this function's locals and must not stay installed after it
    // returns.
    platform::SetMessageAnswerer(nullptr);
    EXPECT_EQ(copies, 255);
    EXPECT_TRUE(messages.empty());
}

TEST_F(NumEditTest, OwnersThatAreNotEditsAreToldThroughTheMessageService) {
    Numbers dialog(module_.get());
    dialog.Create();
    // Control 706 isn't a number edit, so there is no text to correct and the error comes as a
    // message. An edit gets its bound instead, as the test before shows.
    QWidget* owner = dialog.GetControl(706);
    std::vector<std::string> messages;
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned style) {
        messages.push_back(text);
        EXPECT_EQ(style & platform::MB_ICONMASK, platform::MB_ICONEXCLAMATION);
        return platform::IDOK;
    });
    // With a text id of 0 each validator words the message itself and fills in its bounds. A given
    // id selects the text, and the validator's type decides whether its placeholders are filled:
    // 32524 stays raw here, while 32522 shows the bounds 0.5 and 2.5 as 0 and 2.
    TIRangeValidator(1, 255, 0).Error(owner);
    TDRangeValidator(0.5, 2.5, 2, 0).Error(owner);
    TIRangeValidator(1, 255, 32524).Error(owner);  // an error text as it stands
    TDRangeValidator(0.5, 2.5, 2, 32522).Error(owner);
    platform::SetMessageAnswerer(nullptr);
    EXPECT_EQ(messages, (std::vector<std::string>{"Value is not in the range 1 to 255.",
                                                  "Value is not in the range 0.5 to 2.5.",
                                                  "Value is not in the range %g to %g.",
                                                  "Value is not in the range 0 to 2."}));
}

TEST_F(NumEditTest, SteppingTellsTheDialogTwiceAClick) {
    struct Case {
        int kind;
        double min, max, step;
        const char* start;
        int key;
        const char* shown;
    };
    // A step that would leave the range is dropped and not cut to the bound: 1.75 + 0.5 is 2.25,
    // above 2, so the text stays 1.75 and doesn't become 2.
    const Case cases[] = {
        {0, -1, -1, 1, "9.5", Qt::Key_Up, "10"},      // read as 9
        {0, 1, 10, 1, "10", Qt::Key_Up, "10"},        // past the maximum: the old value stays
        {0, 1, 10, 2, "5", Qt::Key_Down, "3"},
        {3, 0, 0, 0.25, "1.5", Qt::Key_Up, "1.75"},
        {3, 0, 2, 0.5, "1.75", Qt::Key_Up, "1.75"},
    };
    for (const Case& c : cases) {
        Numbers dialog(module_.get());
        auto* edit = dialog.Make<TExNumEdit>(nullptr, 701, c.kind, c.min, c.max, c.step, 2, 8, 0);
        dialog.Create();
        edit->setText(c.start);
        // Creating the dialog and setting the text may already have sent codes, so counting starts
        // afresh just before the key.
        dialog.codes.clear();
        QTest::keyClick(edit, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(edit->text(), c.shown) << c.start;
        // The line step and the end of the scroll each send 0x0602 (after EN_CHANGE where the text changed).
        std::vector<unsigned> steps;
        for (unsigned code : dialog.codes)
            if (code == TExNumEdit::StepNotification) steps.push_back(code);
        // The count is 2 even where the text stays as it was, so a step notification doesn't prove
        // that the value changed.
        EXPECT_EQ(steps.size(), 2u) << c.start;
    }
    Numbers dialog(module_.get());
    auto* edit = dialog.Make<TExNumEdit>(nullptr, 701, 0, 1, 10, 1, 0, 3, 0);
    dialog.Create();
    testing_support::Activate(dialog);
    edit->setText("4");
    dialog.codes.clear();
    // Takes the first tool button to be the upper one. The change from 4 to 5 below confirms it.
    auto* up = edit->findChildren<QToolButton*>().front();
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(edit->text(), "5");
    testing_support::SaveGrab(dialog, "controls", "stepped-number-edit");
    EXPECT_EQ(std::count(dialog.codes.begin(), dialog.codes.end(), TExNumEdit::StepNotification), 2);
    // An end of scroll by itself changes no text and adds one notification, which makes three with
    // the two from the click.
    edit->EvVScroll(TExNumEdit::SB_ENDSCROLL, 0, edit);
    EXPECT_EQ(edit->text(), "5");
    EXPECT_EQ(std::count(dialog.codes.begin(), dialog.codes.end(), TExNumEdit::StepNotification), 3);
}

}  // namespace
