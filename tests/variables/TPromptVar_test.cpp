/*
 * Checks where prompted and clock variables get their values and how long they keep them. A test
 * puts a variable on the fake label, sets its fields, may hand it a value from outside, and starts
 * it with BeginRun. The tests that count labels then call Increment before NextLifetime for each
 * label, an order their results depend on. The clock tests rely on the fixture's clock standing at
 * 14:05 on 5 March 2030.
 */
#include "VarsTestSupport.h"
#include "services/TDeskTop.h"
#include "variables/TClockVar.h"
#include "variables/TPicture.h"
#include "variables/TPromptVar.h"
#include "variables/TVarDialogXfer.h"

#include <string>

namespace {

class PromptClockTest : public VarsTest {
protected:
    // The variable is created through the label and stays with it, so the returned pointer is only
    // borrowed. Everything but the input type keeps its initial value, and tests set the rest
    // before BeginRun.
    TPromptVar* NewPrompt(int id) {
        auto* prompt = label_.NewVar<TPromptVar>(id, "P");
        prompt->InputType = TVar::Prompted;
        return prompt;
    }
    FakeLabel label_;
};

TEST_F(PromptClockTest, RunModesWithoutPrompting) {
    TPromptVar* optional = NewPrompt(1);
    optional->ValueRequired = false;
    optional->DefaultType = TPromptVar::OfferedDefault;
    optional->DefaultValue = "def";
    // In run mode 1 an optional prompt takes its offered default as the answer and counts as
    // given, so nothing is left to ask.
    EXPECT_EQ(optional->BeginRun(1), 0);
    EXPECT_EQ(optional->Value, "def");
    EXPECT_TRUE(optional->IsValueGiven());

    TPromptVar* required = NewPrompt(2);
    required->Value = "old";
    // A required prompt without a default loses the value of an earlier run. It stays empty and
    // not given, although BeginRun itself reports no error.
    EXPECT_EQ(required->BeginRun(3), 0);
    EXPECT_EQ(required->Value, "");
    EXPECT_FALSE(required->IsValueGiven());

    TPromptVar* offered = NewPrompt(3);
    offered->DefaultType = TPromptVar::OfferedDefault;
    offered->DefaultValue = "x";
    EXPECT_EQ(offered->BeginRun(0), 0);
    EXPECT_EQ(offered->Value, "x");
    EXPECT_FALSE(offered->IsValueGiven()) << "an offered default is still asked";
}

TEST_F(PromptClockTest, FixedValueReturnsAfterEachLifetime) {
    TPromptVar* prompt = NewPrompt(1);
    prompt->DefaultType = TPromptVar::FixedDefault;
    prompt->DefaultValue = "1";
    prompt->Lifetime = 10;
    prompt->IncrementType = 1;
    EXPECT_EQ(prompt->BeginRun(0), 0);
    EXPECT_TRUE(prompt->IsValueGiven());
    std::string seen;
    // Two labels more than the lifetime are counted, so the sequence shows 1 to 10 and then the
    // restart with 1 and 2.
    for (int label = 0; label < 12; ++label) {
        seen += prompt->Value;
        // The step comes before the lifetime check. The other way round, the fixed value would
        // return after the tenth label and be stepped at once, and the eleventh would show 2.
        prompt->Increment(1, 1);
        prompt->NextLifetime(1, 1);
    }
    // Ten labels count 1 to 10, then the fixed value comes back.
    EXPECT_EQ(seen, "1234567891012");
}

// A value given from outside holds for its lifetime whatever the default: a fixed
// default comes back only after a value of the prompt's own.
TEST_F(PromptClockTest, ValuesFromOutsideHoldOverTheDefault) {
    for (const int defaultType : {TPromptVar::FixedDefault, TPromptVar::OfferedDefault}) {
        SCOPED_TRACE(defaultType);
        // The ID is taken from the number of variables on the label, because each pass of the loop
        // adds another one.
        TPromptVar* serial = label_.NewVar<TPromptVar>(int(label_.vars.size()) + 1, "Serial", 1);
        serial->InputType = TVar::Prompted;
        serial->DefaultType = defaultType;
        serial->DefaultValue = "000001";
        serial->Length = 6;
        serial->IncrementType = 1;
        // The value is set before BeginRun, which must not replace it by the default "000001".
        ASSERT_EQ(serial->SetValueFromCommand("000100", TVar::KeepStep, 0), 0);
        ASSERT_EQ(serial->BeginRun(1), 0);
        serial->SetLifetime(4);
        std::string seen;
        int ended = 0;
        for (int label = 0; label < 4; ++label) {
            seen += serial->Value + " ";
            serial->Increment(1, 1);
            // Only the result for the last label is kept. With the lifetime of 4 used up there is
            // no further value from outside, and this is reported as the end of the queue instead
            // of falling back to the default.
            ended = serial->NextLifetime(1, 1);
        }
        EXPECT_EQ(seen, "000100 000101 000102 000103 ");
        EXPECT_EQ(ended, TVar::ErrorQueueEnded);
        // Increment had already moved on when the lifetime ended, so the value is one past the
        // last one used.
        EXPECT_EQ(serial->Value, "000104");
    }
}

TEST_F(PromptClockTest, DefaultThatFailsEndsTheRunStart) {
    TPromptVar* prompt = label_.NewVar<TPromptVar>(1, "P", 1);
    prompt->InputType = TVar::Prompted;
    prompt->DefaultType = TPromptVar::FixedDefault;
    // A default that does not suit the variable's format makes BeginRun return the error, so the
    // run does not start with an unusable value.
    prompt->DefaultValue = "abc";
    EXPECT_EQ(prompt->BeginRun(0), TVar::ErrorFormat);
}

TEST_F(PromptClockTest, ValueFromOutsideCountsAsGiven) {
    TPromptVar* prompt = NewPrompt(1);
    prompt->SetValueFromCommand("ext", TVar::KeepStep, 0);
    EXPECT_EQ(prompt->BeginRun(0), 0);
    // The value arrived before the run started, so even mode 0 has nothing left to ask.
    EXPECT_TRUE(prompt->IsValueGiven());
    EXPECT_EQ(prompt->Value, "ext");
}

TEST_F(PromptClockTest, DisplayShowsDefaultsFixedAndEnteredValues) {
    TPromptVar* prompt = NewPrompt(1);
    prompt->Length = 3;
    prompt->DefaultType = TPromptVar::FixedDefault;
    prompt->DefaultValue = "fix";
    std::string out;
    // The first flag asks for the default. Without it, a prompt that has no value yet shows one
    // question mark for each place of its length, three here.
    prompt->GetDisplayText(out, true, false);
    EXPECT_EQ(out, "fix");
    prompt->GetDisplayText(out, false, false);
    EXPECT_EQ(out, "???");
    prompt->DefaultType = TPromptVar::NoDefault;
    prompt->Value = "val";
    // With the last flag set, the entered value itself is shown.
    prompt->GetDisplayText(out, false, true);
    EXPECT_EQ(out, "val");
}

TEST_F(PromptClockTest, SavedValuesAndDialogItems) {
    TPromptVar* prompt = NewPrompt(1);
    prompt->SavedValue = "kept";
    // A saved answer is kept under the initial default type but cleared once the default is an
    // offered one.
    prompt->ResetSaved();
    EXPECT_EQ(prompt->SavedValue, "kept");
    prompt->DefaultType = TPromptVar::OfferedDefault;
    prompt->ResetSaved();
    EXPECT_EQ(prompt->SavedValue, "");

    TVarDialogXfer xfer;
    prompt->PromptType = 2;
    prompt->FillDialog(xfer);
    // Dialog choices and prompt types are numbered differently: type 2 is choice 2, but choice 0
    // stands for type 1. FillDialog and ReadDialog must translate in opposite directions.
    EXPECT_EQ(xfer.PromptTypeChoice, 2);
    xfer.PromptTypeChoice = 0;  // prompt type 1
    xfer.Lifetime = 6;
    xfer.Prompt = "Lot?";
    ASSERT_EQ(prompt->ReadDialog(xfer), 0);
    EXPECT_EQ(prompt->PromptType, 1);
    EXPECT_EQ(prompt->Lifetime, 6);
    EXPECT_FALSE(prompt->IsLifetimeFollowingQuantity());
    EXPECT_EQ(prompt->GetProperty("Prompt"), "Lot?");
    EXPECT_EQ(prompt->GetProperty("DefType"), "1");
    EXPECT_EQ(prompt->GetProperty("IsRequired"), "TRUE");
    // ReadDialog checks the range of the lifetime and answers with an error number instead of 0.
    xfer.Lifetime = 70000;
    EXPECT_EQ(prompt->ReadDialog(xfer), 32522);

    TVar plain(&label_, 9);
    // A plain variable has no prompt settings, yet it still fills these items, replacing the 70000
    // left in the transfer object by a lifetime of 1.
    plain.FillDialog(xfer);
    EXPECT_EQ(xfer.PromptTypeChoice, 1);
    EXPECT_EQ(xfer.Lifetime, 1);
    // A prompt variable made from a plain one switches the input type to Prompted and requires a
    // value.
    TPromptVar turned(plain);
    EXPECT_EQ(turned.InputType, TVar::Prompted);
    EXPECT_TRUE(turned.ValueRequired);
}

TEST_F(PromptClockTest, ClockVariablesReadTheSettableClock) {
    auto* time = new TClockVar(&label_);
    label_.vars.Add(time);
    time->ID = 1;
    time->InputType = TVar::ComputerClock;
    time->SetFormat(label_.Format(7));
    auto timePicture = TPicture::Create(TPicture::Time);
    timePicture->SetText("HH:mm");
    // The picture gets its text first, because the move hands it over to the variable and leaves
    // timePicture empty.
    time->SetInputPicture(std::move(timePicture));
    std::string out;
    // The display needs no BeginRun: the time is read from the clock when it is asked for.
    time->GetDisplayText(out, false, false);
    EXPECT_EQ(out, "14:05");

    auto* date = new TClockVar(&label_);
    label_.vars.Add(date);
    date->ID = 2;
    date->InputType = TVar::ComputerClock;
    date->SetFormat(label_.Format(6));
    auto datePicture = TPicture::Create(TPicture::Date);
    datePicture->SetText("DD.MM.YYYY");
    date->SetInputPicture(std::move(datePicture));
    EXPECT_EQ(date->BeginRun(0), 0);
    EXPECT_EQ(date->Value, "05.03.2030");
    date->IncrementType = 1;
    // No step was set, so a date moves by its initial step of one day.
    date->Increment(1, 1);
    EXPECT_EQ(date->Value, "06.03.2030");
}

TEST_F(PromptClockTest, PrinterClockPrintsItsPicture) {
    auto* clock = new TClockVar(&label_);
    label_.vars.Add(clock);
    clock->ID = 1;
    clock->InputType = TVar::PrinterClock;
    clock->SetFormat(label_.Format(6));
    clock->SetInputPicture(TPicture::Create(TPicture::Date));
    auto output = TPicture::Create(TPicture::Date);
    output->SetText("DD.MM.YY");
    clock->SetOutputPicture(std::move(output));
    EXPECT_EQ(clock->BeginRun(0), 0);
    std::string out;
    clock->GetPrintText(out);
    // A printer clock gives the picture, not a date: with the computer's clock the text would be
    // 05.03.30.
    EXPECT_EQ(out, "DD.MM.YY");
    clock->GetDisplayText(out, false, false);
    EXPECT_EQ(out, "DD.MM.YY");
}

TEST_F(PromptClockTest, ClockValueFromOutsideIsKept) {
    auto* clock = new TClockVar(&label_);
    label_.vars.Add(clock);
    clock->ID = 1;
    clock->InputType = TVar::ComputerClock;
    clock->SetFormat(label_.Format(6));
    auto picture = TPicture::Create(TPicture::Date);
    picture->SetText("DD.MM.YYYY");
    clock->SetInputPicture(std::move(picture));
    ASSERT_EQ(clock->SetValueFromCommand("24.12.2029", TVar::KeepStep, 0), 0);
    // BeginRun would otherwise store the clock's 05.03.2030. There is no output picture, so the
    // value is printed in the form it was given.
    EXPECT_EQ(clock->BeginRun(0), 0);
    std::string out;
    clock->GetPrintText(out);
    EXPECT_EQ(out, "24.12.2029");
}

}  // namespace
