/*
 * Checks what variables do on a label: counters step, values are taken or refused, printed and
 * shown texts are built, lifetimes and histories keep values, and the dialog record carries
 * definitions. Tests create variables on a FakeLabel, set fields and pictures directly, then drive
 * them through calls such as SetText, Increment and GetPrintText. The fixture installs a small
 * message table and clears the shared error stack, so a refusal can be checked by its text as well
 * as its code. View mode and storing mode are global, so tests that change them set them back.
 */
#include "VarDefinition.h"
#include "VarsTestSupport.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/TLanguageModule.h"
#include "platform/TOutwardText.h"
#include "platform/codepage.h"
#include "services/messages.h"
#include "variables/TClockVar.h"
#include "variables/TDatePicture.h"
#include "variables/TFormat.h"
#include "variables/TFPPicture.h"
#include "variables/TMoneyPicture.h"
#include "variables/TPicture.h"
#include "variables/TPromptVar.h"
#include "variables/TValidator.h"
#include "variables/TVarDialogXfer.h"
#include "variables/modes.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class VarTest : public VarsTest {
protected:
    void SetUp() override {
        VarsTest::SetUp();
        // Each message has wording of its own and shows its arguments, so a compared text proves
        // both which message was chosen and what was put into it.
        texts_ =
            TLanguageModule::FromText("TEST",
                                      "15001\tBelow %s: %s\n15002\tAbove %s: %s\n15003\tFormat %s refuses %s\n"
                                      "15004\tNot %d long: %s\n15005\tOver %d: %s\n15006\t%s refuses %s: %s writes %d\n"
                                      "1130\tMinimum %s\n"
                                      "1131\tMaximum %s\n32522\tRange %ld to %ld\n7852\tSample\n");
        SetLanguageModule(texts_.get());
        ErrorStack().Clear();
    }
    void TearDown() override {
        // The language module is known elsewhere only by the raw pointer from SetUp, while texts_
        // owns it. It is withdrawn here, before the fixture's members are destroyed.
        SetLanguageModule(nullptr);
        ErrorStack().Clear();
        VarsTest::TearDown();
    }
    // Text of the newest entry on the error stack. It needs at least one entry, as an empty stack
    // would ask for index -1, and it is meaningful only if the stack was cleared or the last call
    // is known to have failed.
    static std::string ErrorText() {
        platform::TOutwardText out;
        ErrorStack().GetEntryText(out, ErrorStack().GetCount() - 1);
        return platform::Utf8ToAnsi(out.Text());
    }

    // A variable whose input picture is of `type` with `text` (a money picture with the
    // symbol $ in front), printed through `output` when one is given.
    TVar* PictureVar(int id, int formatId, int type, const char* text, const char* output = nullptr) {
        TVar* var = label_.NewVar(id, "V", formatId);
        var->SetInputPicture(MakePicture(type, text));
        if (output) var->SetOutputPicture(MakePicture(type, output));
        return var;
    }
    static std::unique_ptr<TPicture> MakePicture(int type, const char* text) {
        auto picture = TPicture::Create(type);
        picture->SetText(text);
        // The cast gives null for the other picture types, so the symbol is set on money pictures
        // alone.
        if (auto* money = dynamic_cast<TMoneyPicture*>(picture.get())) money->SetSymbol("$");
        return picture;
    }

    FakeLabel label_;
    std::unique_ptr<TLanguageModule> texts_;
};

// ------------------------------------------------------------ counters

struct CounterCase {
    const char* start;
    int formatId;
    int incrementType;
    int stepInt;
    int length;
    const char* expected;
};

TEST_F(VarTest, CounterSequences) {
    // Increment type 1 counts up, 2 down. A step carries from right to left within the kind of
    // each character: a9 + 25 makes 34 in the last place, which leaves 4 and carries 3, so a
    // becomes d. Z9 grows to AA0 while the length allows it; 999 in length 3 starts again at 000.
    // Counting down below zero gives the largest number of the length, 99999 for 5.
    const CounterCase cases[] = {
        {"A9", 0, 1, 1, 6, "B0"},      {"Z9", 0, 1, 1, 6, "AA0"},   {"zz", 0, 1, 1, 6, "aaa"},
        {"099", 0, 1, 1, 6, "100"},    {"999", 0, 1, 1, 3, "000"},  {"100", 0, 2, 1, 5, "99"},
        {"000", 0, 2, 1, 5, "99999"},  {"1", 1, 2, 1, 5, "0"},      {"10", 1, 2, 1, 5, "9"},
        {"9", 1, 1, 1, 5, "10"},       {"99", 1, 1, 1, 5, "100"},   {"0", 1, 2, 1, 3, "999"},
        {"a9", 0, 1, 25, 6, "d4"},     {"Ab-1", 0, 1, 1, 6, "Ab-2"}, {"", 0, 1, 1, 6, ""},
        {"1234567890123", 0, 1, 1, 13, "1234567890124"},
    };
    for (const CounterCase& c : cases) {
        TVar* var = label_.NewVar(label_.vars.size() + 1, "C", c.formatId);
        label_.Format(1)->CanIncrement = true;
        // Written straight into Value, past the checks of SetText, so a row tests the stepping
        // alone.
        var->Value = c.start;
        var->IncrementType = c.incrementType;
        var->Step.StepInt = c.stepInt;
        var->Length = c.length;
        EXPECT_EQ(var->Increment(1, 1), 0);
        EXPECT_EQ(var->Value, c.expected) << c.start << " type " << c.incrementType;
        // Holds for the empty row as well: its value stays empty, yet the variable counts as
        // changed.
        EXPECT_TRUE(var->IsChanged());
    }
}

TEST_F(VarTest, CountSharesOneValueAcrossLabelsAndCopies) {
    TVar* var = label_.NewVar(1, "N");
    var->Value = "1";
    var->IncrementType = 1;
    // One value serves three labels and the third Increment moves it, so seven labels show 111,
    // 222 and the first 3.
    var->Count = 3;
    std::string seen;
    for (int label = 0; label < 7; ++label) {
        seen += var->Value;
        var->Increment(1, 1);
    }
    EXPECT_EQ(seen, "1112223");
    var->Value = "1";
    // After seven labels the counter stands inside a group of three. Without the reset the second
    // pass would begin in the middle of a group and change too early.
    var->SetLabelCounter(0);
    seen.clear();
    for (int label = 0; label < 7; ++label) {
        seen += var->Value;
        // With 2 as second argument a value lasts 3 * 2 = 6 labels, so only the seventh shows 2.
        var->Increment(1, 2);
    }
    EXPECT_EQ(seen, "1111112");
}

TEST_F(VarTest, CountersThatCannotStep) {
    TVar* fixed = label_.NewVar(1, "F", 8);
    fixed->Value = "5";
    fixed->IncrementType = 1;
    // Format 8 does not let a value step: the increment type is set, yet 5 stays 5.
    fixed->Increment(1, 1);
    EXPECT_EQ(fixed->Value, "5");

    TVar* next = label_.NewVar(2, "N");
    next->Value = "41";
    // Type 3 prints one step ahead and leaves Value alone: 41 prints as 42. Neither Increment nor
    // printing a second time moves it on to 43.
    next->IncrementType = 3;
    std::string printed;
    next->Increment(1, 1);
    EXPECT_EQ(next->GetPrintText(printed), 0);
    EXPECT_EQ(printed, "42");
    EXPECT_EQ(next->Value, "41");
    next->GetPrintText(printed);
    EXPECT_EQ(printed, "42");
}

TEST_F(VarTest, RollOverRestartsAtTheOtherLimit) {
    TVar* var = label_.NewVar(1, "R", 1);
    label_.Format(1)->CanIncrement = true;
    var->RollOver = true;
    // The limits serve the roll over by their texts alone; HasMinValue and HasMaxValue are left
    // unset. Counting up past 5 goes to 1, and counting down from that 1 goes to 5, so the second
    // half depends on the first.
    var->MinValue = "1";
    var->MaxValue = "5";
    var->IncrementType = 1;
    var->Value = "5";
    var->Increment(1, 1);
    EXPECT_EQ(var->Value, "1");
    var->IncrementType = 2;
    var->Increment(1, 1);
    EXPECT_EQ(var->Value, "5");
}

// A limit left empty is no value to compare with: a counter rolls over when it passes
// its length, to the limit it starts from, else to the value it was given; it never
// becomes empty.
TEST_F(VarTest, RollOverWithoutALimitRestartsWhereTheCounterStarted) {
    struct Case {
        const char* start;
        int formatId, length, incrementType;
        const char *min, *max;
        std::vector<std::string> values;
    };
    // Traced for the first row: 9 + 1 needs two characters where the length allows one, and with
    // no minimum the counter returns to the 5 it was given. With a minimum of 3 it returns to 3
    // instead. Counting down, 3 passes 0 and restarts at the maximum 5.
    const Case cases[] = {
        {"5", 1, 1, 1, "", "", {"6", "7", "8", "9", "5", "6"}},
        {"5", 1, 1, 1, "3", "", {"6", "7", "8", "9", "3", "4"}},
        {"4", 1, 1, 1, "", "5", {"5", "4", "5"}},
        {"3", 1, 1, 2, "", "5", {"2", "1", "0", "5", "4"}},
        {"2", 1, 1, 2, "1", "", {"1", "2", "1"}},
        {"098", 1, 3, 1, "", "", {"099", "100", "101"}},  // grows within its length: no roll over
        {"998", 1, 3, 1, "", "", {"999", "998", "999"}},
        {"Z8", 0, 2, 1, "", "", {"Z9", "Z8"}},
        {"2", 1, 1, 1, "1", "3", {"3", "1", "2"}},  // both limits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.incrementType == 1 ? " up" : " down") + " min \"" + c.min + "\" max \"" +
                     c.max + "\"");
        TVar* var = label_.NewVar(int(label_.vars.size()) + 1, "R", c.formatId);
        var->Length = c.length;
        var->RollOver = true;
        var->MinValue = c.min;
        var->MaxValue = c.max;
        var->IncrementType = c.incrementType;
        // The start is given through SetText, since the value given is what the rows without a
        // limit return to.
        ASSERT_EQ(var->SetText(c.start), 0);
        std::vector<std::string> values;
        for (size_t i = 0; i < c.values.size(); ++i) {
            var->Increment(1, 1);
            values.push_back(var->Value);
        }
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(VarTest, DateCounterStepsByItsPicture) {
    TVar* var = label_.NewVar(1, "D", 6);
    auto picture = TPicture::Create(TPicture::Date);
    picture->SetText("DD.MM.YYYY");
    var->SetInputPicture(std::move(picture));
    var->Step.Init(TVarStep::DateKind);
    var->Step.StepDay = 300;
    var->IncrementType = 1;
    ASSERT_EQ(var->SetText("31.12.2024"), 0);
    var->Increment(1, 1);
    // 300 days after the last day of 2024 is day 300 of 2025; September ends on day 273, which
    // leaves 27 October.
    EXPECT_EQ(var->Value, "27.10.2025");
}

// ------------------------------------------------------------ values and errors

TEST_F(VarTest, ALongerValueIsRefusedNeverCut) {
    TVar* var = label_.NewVar(1, "V");
    EXPECT_EQ(var->Validate("1234567890"), 0);
    EXPECT_EQ(var->SetText("1234567890"), 0);
    ErrorStack().Clear();
    // A new variable is 10 long here, so the eleventh character is one too many. The refusal keeps
    // the former value in place.
    EXPECT_EQ(var->SetText("12345678901"), TVar::ErrorLength);
    EXPECT_EQ(var->Value, "1234567890");
    EXPECT_EQ(ErrorText(), "Over 10: 12345678901");
}

TEST_F(VarTest, ValueErrors) {
    TVar* digits = label_.NewVar(1, "Digits", 1);
    EXPECT_EQ(digits->SetText("12a"), TVar::ErrorFormat);
    EXPECT_EQ(ErrorText(), "Format Digits refuses 12a");

    digits->HasMinValue = true;
    digits->MinValue = "10";
    digits->HasMaxValue = true;
    digits->MaxValue = "99";
    ErrorStack().Clear();
    // Limits are compared as numbers. As texts, 9 would stand above 10 and 100 below 99, and both
    // entries would pass. An entry outside them gives ErrorEntryLimits and a message that names
    // the limit only.
    EXPECT_EQ(digits->SetText("9"), TVar::ErrorEntryLimits);
    platform::TOutwardText message;
    ErrorStack().GetText(message);
    EXPECT_EQ(message.Text(), "Minimum 10");
    EXPECT_EQ(digits->SetText("100"), TVar::ErrorEntryLimits);
    EXPECT_EQ(digits->SetText("42"), 0);

    // SetText would refuse 5, so it is stored directly. A stored value outside the limits is found
    // when it is printed, with ErrorLimits and a message naming limit and value.
    digits->Value = "5";
    ErrorStack().Clear();
    std::string printed;
    EXPECT_EQ(digits->GetPrintText(printed), TVar::ErrorLimits);
    EXPECT_EQ(ErrorText(), "Below 10: 5");
    digits->Value = "123";
    EXPECT_EQ(digits->GetPrintText(printed), TVar::ErrorLimits);
    EXPECT_EQ(ErrorText(), "Above 99: 123");

    TVar* fixed = label_.NewVar(2, "Fixed");
    fixed->FixedLength = true;
    fixed->Length = 4;
    EXPECT_EQ(fixed->SetText("123"), TVar::ErrorLength);
    EXPECT_EQ(ErrorText(), "Not 4 long: 123");
    EXPECT_EQ(fixed->SetText("1234"), 0);
    // A fixed length does not forbid an empty value.
    EXPECT_EQ(fixed->SetText(""), 0);

    TVar* binary = label_.NewVar(3, "Bin");
    binary->SetInputPicture(TPicture::Create(TPicture::Binary));
    binary->SetOutputPicture(TPicture::Create(TPicture::Binary));
    binary->Length = 2;
    // A binary picture reads a list of byte codes, and the length counts the bytes, not the
    // characters typed: 65,66 is AB and fits 2, while a third code makes ABC.
    EXPECT_EQ(binary->SetText("65,66"), 0);
    EXPECT_EQ(binary->SetText("65,66,67"), TVar::ErrorLength);
    EXPECT_EQ(ErrorText(), "Over 2: ABC");

    TVar* runOnly = label_.NewVar(4, "Run");
    runOnly->InputType = TVar::RunModes13Only;
    // This kind of variable refuses to start a run in mode 0 and accepts mode 1.
    EXPECT_EQ(runOnly->BeginRun(0), TVar::ErrorRequired);
    EXPECT_EQ(runOnly->BeginRun(1), 0);
}

// The longest value of a date, time, number or money picture is what the picture
// writes at its longest: a value in the picture's own form is taken whole, typed
// (SetText) or given from outside (SET), and one that the picture would write longer
// is refused, never cut.
TEST_F(VarTest, PictureValuesAreTakenWholeOrRefused) {
    struct Case {
        int format, type;
        const char *picture, *output, *value;
        int result;
        const char *stored, *printed;
    };
    // Values are rewritten in the input picture's form before they are stored: 1234.56 becomes
    // $1,234.56, and 05.03.2024 under DD.MM.YY becomes 05.03.24 while the output still prints
    // 2024. The sign has room of its own, so -999.99 fits 999.99, but -1234.5 would be written as
    // -1234.50, eight characters where seven are allowed.
    const Case cases[] = {
        {7, TPicture::Time, "hh:mm:ss{AM,PM}", "HH:mm:ss", "10:15:30 AM", 0, "10:15:30 AM", "10:15:30"},
        {7, TPicture::Time, "h:mm:ss{AM,PM}", "HH:mm:ss", "10:15:30 AM", 0, "10:15:30 AM", "10:15:30"},
        {7, TPicture::Time, "hh:mm:ss{AM,PM}", "HH:mm:ss", "02:05:09 PM", 0, "02:05:09 PM", "14:05:09"},
        {7, TPicture::Time, "hh:mm", "HH:mm", "09:30", 0, "09:30", "09:30"},  // no AM/PM texts: as written
        {6, TPicture::Date, "DD. MM. YYYY", "YYYY-MM-DD", "05. 03. 2024", 0, "05. 03. 2024", "2024-03-05"},
        {6, TPicture::Date, "DD.MM.YY", "DD.MM.YYYY", "05.03.2024", 0, "05.03.24", "05.03.2024"},
        {0, TPicture::Number, "999.99", nullptr, "-123.45", 0, "-123.45", "-123.45"},
        {0, TPicture::Number, "999.99", nullptr, "-999.99", 0, "-999.99", "-999.99"},
        {0, TPicture::Number, "999.99", nullptr, "-1234.5", TVar::ErrorLength, "", ""},
        {0, TPicture::Number, "999.99", nullptr, "12345.6", TVar::ErrorLength, "", ""},
        {0, TPicture::Money, "9,999.99", nullptr, "1234.56", 0, "$1,234.56", "$1,234.56"},
        {0, TPicture::Money, "9,999.99", nullptr, "$-1,234.56", 0, "$-1,234.56", "$-1,234.56"},
        {0, TPicture::Money, "9,999.99", nullptr, "-12345", TVar::ErrorLength, "", ""},
    };
    for (const Case& c : cases) {
        // Each row runs on a fresh variable for both ways in, so a refused value is seen as an
        // empty Value and an empty print text.
        for (const bool fromOutside : {false, true}) {
            SCOPED_TRACE(std::string(c.picture) + " " + c.value + (fromOutside ? " by SET" : " typed"));
            TVar* var = PictureVar(int(label_.vars.size()) + 1, c.format, c.type, c.picture, c.output);
            ErrorStack().Clear();
            EXPECT_EQ(fromOutside ? var->SetValueFromCommand(c.value, TVar::KeepStep, 0) : var->SetText(c.value),
                      c.result);
            EXPECT_EQ(var->Value, c.stored);
            std::string printed;
            var->GetPrintText(printed);
            EXPECT_EQ(printed, c.printed);
            if (c.result != 0) {
                // The number in the message is the variable's own GetEntryLength, the most the
                // picture writes, not Length.
                EXPECT_EQ(ErrorText(), "V refuses " + std::string(c.value) + ": " + c.picture + " writes " +
                                           std::to_string(var->GetEntryLength()));
            }
        }
    }
}

// A fixed length is the length of the value as the output picture writes it.
TEST_F(VarTest, FixedLengthsAreMeasuredAsThePicturePrints) {
    struct Case {
        int length;
        const char* value;
        int result;
        const char* stored;
    };
    // 5.3.2024 has eight characters as typed but ten as written, so it fits a length of 10. The
    // same date is refused for length 8, since it is the written form that is measured.
    const Case cases[] = {
        {10, "5.3.2024", 0, "05.03.2024"},
        {10, "05.03.2024", 0, "05.03.2024"},
        {10, "5.3.24", 0, "05.03.2024"},
        {8, "05.03.2024", TVar::ErrorLength, ""},
    };
    for (const Case& c : cases) {
        for (const bool fromOutside : {false, true}) {
            SCOPED_TRACE(std::string(c.value) + (fromOutside ? " by SET" : " typed"));
            TVar* var = PictureVar(int(label_.vars.size()) + 1, 6, TPicture::Date, "DD.MM.YYYY");
            var->FixedLength = true;
            var->Length = c.length;
            ErrorStack().Clear();
            EXPECT_EQ(fromOutside ? var->SetValueFromCommand(c.value, TVar::KeepStep, 0) : var->SetText(c.value),
                      c.result);
            EXPECT_EQ(var->Value, c.stored);
            if (c.result != 0) {
                // Only the last row is refused, which is why the length and the date can stand
                // here as fixed text.
                EXPECT_EQ(ErrorText(), "Not 8 long: 05.03.2024");
            }
        }
    }
}

// Functions store their numbers through the same rule: the whole number, or a refusal.
TEST_F(VarTest, NumbersFromFunctionsAreStoredWhole) {
    // The last number has more decimals than the picture and is rounded to them: 999.994 becomes
    // 999.99. The other two already have the picture's form.
    const std::pair<const char*, const char*> cases[] = {
        {"-123.45", "-123.45"}, {"-999.99", "-999.99"}, {"999.994", "999.99"}};
    for (const auto& [number, stored] : cases) {
        TVar* var = PictureVar(int(label_.vars.size()) + 1, 0, TPicture::Number, "999.99");
        EXPECT_EQ(var->SetNumberText(number), 0) << number;
        EXPECT_EQ(var->Value, stored) << number;
    }
    TVar* money = PictureVar(int(label_.vars.size()) + 1, 0, TPicture::Money, "9,999.99");
    EXPECT_EQ(money->SetNumberText("1234.56"), 0);
    EXPECT_EQ(money->Value, "$1,234.56");
    // Longer than the picture writes a value typed in: what the function wrote prints.
    EXPECT_EQ(money->SetNumberText("-12345.6"), 0);
    EXPECT_EQ(money->Value, "$-12,345.60");
}

// A plain text keeps its cut to Length; a value of a picture is padded to Length
// but never cut, and the data preview keeps it whole too.
TEST_F(VarTest, PictureValuesAreNeverCutToLength) {
    TVar* time = PictureVar(1, 7, TPicture::Time, "hh:mm:ss{AM,PM}");
    // Shorter than the 11 characters of the time on purpose. With justification 2 a length of 12
    // puts one pad character in front, while a length of 8 cuts nothing.
    time->Length = 8;
    time->Justification = 2;
    ASSERT_EQ(time->SetText("10:15:30 AM"), 0);
    std::string out;
    time->GetPrintText(out);
    EXPECT_EQ(out, "10:15:30 AM");
    time->Length = 12;
    time->GetPrintText(out);
    EXPECT_EQ(out, " 10:15:30 AM");
    time->Length = 8;
    // While the label evaluates, SetText stores into PreviewValue, so the check below reads that
    // field and not Value.
    label_.evaluating = true;
    EXPECT_EQ(time->SetText("10:15:30 AM"), 0);
    label_.evaluating = false;
    EXPECT_EQ(time->PreviewValue, "10:15:30 AM");

    TVar* text = label_.NewVar(2, "T");
    text->Length = 8;
    text->Justification = 2;
    text->Value = "10:15:30 AM";
    text->GetPrintText(out);
    EXPECT_EQ(out, "10:15:30");
}

// The longest printed text is what every road that sizes a value after its parts asks: no
// value a variable takes prints longer, and its longest value reaches it. Every day of two
// years through names of days and months, every minute of a day, numbers at the edges of
// their places, justified and fixed texts with prefix and suffix.
TEST_F(VarTest, PrintLengthHoldsEveryTextTheVariablePrints) {
    struct Case {
        const char* name;
        TVar* var;
        std::vector<std::string> values;
    };
    std::vector<std::string> days, minutes;
    // Two whole years, 2026 and 2027, so the longest names of days and months get a chance to
    // meet; a few chosen dates might miss the longest pair.
    for (QDate day(2026, 1, 1); day.year() < 2028; day = day.addDays(1))
        days.push_back(day.toString("dd.MM.yyyy").toStdString());
    for (int minute = 0; minute < 24 * 60; ++minute)
        minutes.push_back(QTime(minute / 60, minute % 60, 59).toString("HH:mm:ss").toStdString());
    TVar* named = PictureVar(1, TFormat::DateId, TPicture::Date, "DD.MM.YYYY", "DDDD, DD MMMM YYYY");
    TVar* shortNames = PictureVar(2, TFormat::DateId, TPicture::Date, "DD.MM.YYYY", "DDD D. MMM YY");
    TVar* hours = PictureVar(3, TFormat::TimeId, TPicture::Time, "HH:MM:SS", "hh:MM:SS");
    TVar* count = PictureVar(4, 1, TPicture::Number, "9999");
    count->Length = 4;
    TVar* money = PictureVar(5, 0, TPicture::Money, "99999.99");
    money->Prefix = "Price ";
    TVar* justified = label_.NewVar(6, "J");
    justified->Length = 6;
    justified->Justification = 2;
    justified->PadCharacter = '0';
    justified->Suffix = " pcs";
    TVar* plain = label_.NewVar(7, "P");
    plain->Length = 5;
    plain->Prefix = "L";
    const std::vector<Case> cases = {
        {"day and month names", named, days},
        {"short names", shortNames, days},
        {"hours before and after noon", hours, minutes},
        {"counter", count, {"0", "9999", "10000"}},
        {"money", money, {"0", "99999.99", "-99999.99", "1.5"}},
        {"justified", justified, {"1", "123456", ""}},
        {"plain", plain, {"A", "ABCDE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t longest = 0;
        for (const std::string& value : c.values) {
            ASSERT_EQ(c.var->SetText(value), 0) << value << ": " << ErrorText();
            std::string out;
            c.var->GetPrintText(out);
            EXPECT_LE(out.size(), size_t(c.var->GetPrintLength())) << out;
            longest = std::max(longest, out.size());
        }
        // The check in the loop alone would pass for a print length that is far too large. This
        // one makes it exact: some value has to reach it.
        EXPECT_EQ(longest, size_t(c.var->GetPrintLength()));
    }
}

TEST_F(VarTest, PreviewValuesLeaveTheValueAlone) {
    TVar* var = label_.NewVar(1, "P");
    var->Length = 4;
    var->Value = "kept";
    label_.evaluating = true;
    // A preview text is cut to the length 4 and accepted, where the same text outside an
    // evaluation would be refused as too long.
    EXPECT_EQ(var->SetText("preview text"), 0);
    label_.evaluating = false;
    EXPECT_EQ(var->PreviewValue, "prev");
    EXPECT_EQ(var->Value, "kept");
}

TEST_F(VarTest, JustifiedPrintText) {
    struct Case {
        int justification;
        char pad;
        const char* value;
        const char* expected;
    };
    // Justification 2 pads in front, 1 behind and 3 on both sides, with the odd pad character
    // going behind: three to share give one before and two after. Blanks around the value are
    // removed before the cut to 5, or the fourth row would begin with a blank. With 0 nothing is
    // padded.
    const Case cases[] = {
        {2, '0', "12", "00012"}, {1, '*', "12", "12***"}, {3, '-', "12", "-12--"}, {2, '0', " 1234567 ", "12345"},
        {0, ' ', "12", "12"},
    };
    for (const Case& c : cases) {
        TVar* var = label_.NewVar(label_.vars.size() + 1, "J");
        var->Length = 5;
        var->Justification = c.justification;
        var->PadCharacter = static_cast<unsigned char>(c.pad);
        var->Value = c.value;
        std::string out;
        var->GetPrintText(out);
        EXPECT_EQ(out, c.expected) << c.value;
    }
}

TEST_F(VarTest, PrintTextCarriesPrefixSuffixAndStoringPlaceholder) {
    TVar* var = label_.NewVar(7, "S");
    var->Prefix = "<";
    var->Suffix = ">";
    var->Value = "x";
    std::string out;
    var->GetPrintText(out);
    EXPECT_EQ(out, "<x>");
    // An empty value prints nothing at all; prefix and suffix do not appear around it.
    var->Value.clear();
    var->GetPrintText(out);
    EXPECT_EQ(out, "");
    // The mode is global and is taken back right after the call. In it an empty value prints a
    // placeholder that ends in the variable's ID, 7, and carries neither prefix nor suffix.
    SetLabelStoringMode(true);
    var->GetPrintText(out);
    SetLabelStoringMode(false);
    EXPECT_EQ(out, "\x1b\x1b#003007");
}

TEST_F(VarTest, WrapLinesByWordsAndLineCount) {
    TVar* var = label_.NewVar(1, "M");
    var->Multiline = true;
    var->Wordwrap = true;
    var->LineLength = 10;
    var->nLines = 2;
    // Words that do not fit in 10 characters move to the next line, and the blank at the break is
    // dropped. After two lines the text ends, so qrst is lost, while the line end after the second
    // line stays.
    std::string text = "abcd efgh ijkl mnop qrst";
    var->WrapLines(text);
    EXPECT_EQ(text, "abcd efgh\r\nijkl mnop\r\n");

    var->Wordwrap = false;
    var->BreakLines = true;
    var->nLines = 5;
    // Without word wrap a line breaks after exactly 10 characters: the 23 letters give 10, 10 and
    // 3, within the five lines allowed.
    text = "abcdefghijklmnopqrstuvw";
    var->WrapLines(text);
    EXPECT_EQ(text, "abcdefghij\r\nklmnopqrst\r\nuvw");
}

TEST_F(VarTest, LineLengthOfZeroWrapsAtLength) {
    TVar* var = label_.NewVar(1, "Z");
    var->Multiline = true;
    var->Wordwrap = true;
    // Without a usable line length the wrapping takes Length, here 4, instead of making lines of
    // nothing. If that is zero as well, as below, the text comes back unwrapped and the
    // placeholder is empty.
    var->LineLength = 0;
    var->Length = 4;
    var->nLines = 9;
    std::string text = "abcdefghij";
    var->WrapLines(text);
    EXPECT_EQ(text, "abcd\r\nefgh\r\nij");
    var->LineLength = -3;
    var->Length = 0;
    text = "abc";
    var->WrapLines(text);
    EXPECT_EQ(text, "abc");
    std::string shown;
    var->GetDisplayText(shown, false, false);
    EXPECT_EQ(shown, "");
}

TEST_F(VarTest, DesignerPlaceholders) {
    TVar* single = label_.NewVar(1, "One");
    single->Length = 4;
    std::string out;
    single->GetDisplayText(out, false, false);
    EXPECT_EQ(out, "????");
    TVar* multi = label_.NewVar(2, "Many");
    multi->Multiline = true;
    multi->LineLength = 4;
    multi->nLines = 3;
    // Length counts the line ends too: 4 + 2 + 4 + 2 leaves 2 of the 14 characters for the last
    // line.
    multi->Length = 14;
    multi->GetDisplayText(out, false, false);
    EXPECT_EQ(out, "????\r\n????\r\n??");
}

// Only the view mode 1 is the data preview; any other stored mode shows the design.
TEST_F(VarTest, OnlyViewMode1ShowsThePreviewValue) {
    TVar* var = label_.NewVar(1, "P");
    var->Length = 4;
    var->PreviewValue = "prev";
    // The value -1 is included so that a test for "not zero" in place of "equal to 1" would be
    // noticed.
    const std::pair<int, const char*> cases[] = {{0, "????"}, {1, "prev"}, {2, "????"}, {-1, "????"}};
    for (const auto& [mode, shown] : cases) {
        DeskTop().VariableViewMode = mode;
        EXPECT_EQ(IsDataPreviewMode(), mode == 1) << mode;
        std::string out;
        var->GetDisplayText(out, false, false);
        EXPECT_EQ(out, shown) << mode;
    }
    // The desk top is shared by all tests, so the design view is restored for those that follow.
    DeskTop().VariableViewMode = 0;
}

// Each sheet starts from the state the last one left: the whole date or time, with
// what its picture does not show (the seconds under HH:mm, the century under YY).
TEST_F(VarTest, CountersGoOnFromSheetToSheetWithTheWholeValue) {
    struct Case {
        int formatId, type;
        const char *input, *output, *start;
        int stepSec, stepDay;
        std::vector<std::string> printed;
    };
    // The first row prints hours and minutes only, and 30 seconds a sheet show as a change on
    // every second one. If the seconds were lost between sheets, the time would stay at 10:00 for
    // good. In the last row the century has to survive in the same way, as its step is applied to
    // 2079 and not to 79.
    const Case cases[] = {
        {7, TPicture::Time, "HH:mm", nullptr, "10:00", 30, 0, {"10:00", "10:00", "10:01", "10:01", "10:02"}},
        {7, TPicture::Time, "HH:mm", "HH:mm:ss", "10:00", 30, 0, {"10:00:00", "10:00:30", "10:01:00", "10:01:30"}},
        {6,
         TPicture::Date,
         "DD.MM.YY",
         "DD.MM.YYYY",
         "30.12.79",
         0,
         1,
         {"30.12.2079", "31.12.2079", "01.01.2080", "02.01.2080"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " from " + c.start);
        TVar* var = PictureVar(int(label_.vars.size()) + 1, c.formatId, c.type, c.input, c.output);
        var->Step.Init(c.type == TPicture::Time ? TVarStep::TimeKind : TVarStep::DateKind);
        var->Step.StepHour = 0;
        var->Step.StepSec = static_cast<uint8_t>(c.stepSec);
        var->Step.StepDay = c.stepDay;
        var->IncrementType = 1;
        // One label a sheet, prepared as the run prepares it: the sheet starts from the
        // last slot, keeps the label's state in its slot, steps, keeps the state after it.
        var->AllocHistory(1);
        ASSERT_EQ(var->SetText(c.start), 0);
        // Fills the last slot before the first sheet, which begins by restoring from it.
        var->SaveValue(1);
        std::vector<std::string> printed;
        for (size_t sheet = 0; sheet < c.printed.size(); ++sheet) {
            var->RestoreValue(1);
            var->SaveValue(0);
            var->Increment(1, 1);
            var->SaveValue(1);
            // Increment has already moved the value on to the next sheet, so the label's own state
            // is fetched from slot 0 before it is printed.
            var->RestoreValue(0);
            std::string out;
            var->GetPrintText(out);
            printed.push_back(out);
        }
        EXPECT_EQ(printed, c.printed);
    }
}

// A value keeps what its picture does not show (a century under YY, seconds under
// HH:mm) from the moment it is given: through the start of every run, and in the next
// step a counter prints without taking it.
// A value given without them takes the picture's rule.
TEST_F(VarTest, ValuesKeepWhatTheirPicturesDoNotShow) {
    struct Case {
        int formatId, type;
        const char *input, *output, *given, *printed;
        int incrementType;
    };
    // The first and third rows differ only in the century given: 1975 is kept, while a bare 75
    // becomes 2075 by the picture's rule. In the fourth row the step printed ahead needs the kept
    // century to get from 2099 to 2100.
    const Case cases[] = {
        {6, TPicture::Date, "DD.MM.YY", "DD.MM.YYYY", "15.06.1975", "15.06.1975", 0},
        {6, TPicture::Date, "DD.MM.YY", "DD.MM.YYYY", "31.12.2099", "31.12.2099", 0},
        {6, TPicture::Date, "DD.MM.YY", "DD.MM.YYYY", "15.06.75", "15.06.2075", 0},
        {6, TPicture::Date, "DD.MM.YY", "DD.MM.YYYY", "31.12.2099", "01.01.2100", 3},
        {7, TPicture::Time, "HH:mm", "HH:mm:ss", "10:00:30", "10:00:30", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " given " + c.given);
        TVar* var = PictureVar(int(label_.vars.size()) + 1, c.formatId, c.type, c.input, c.output);
        var->IncrementType = c.incrementType;
        var->Step.Init(c.type == TPicture::Time ? TVarStep::TimeKind : TVarStep::DateKind);
        ASSERT_EQ(var->SetValueFromCommand(c.given, TVar::KeepStep, 0), 0);
        // A second run catches a BeginRun that builds the value again from its stored text, which
        // no longer holds the century or the seconds.
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(var->BeginRun(1), 0);
            for (int label = 0; label < 2; ++label) {
                std::string out;
                var->GetPrintText(out);
                // The same text is expected on both labels, for type 3 too, as it prints one step
                // ahead without moving the value.
                EXPECT_EQ(out, c.printed) << "run " << run << ", label " << label;
                var->Increment(1, 1);
                var->NextLifetime(1, 1);
            }
        }
    }
}

// A number is read from the value, never from the prefix or suffix around it.
TEST_F(VarTest, NumbersAreReadFromTheValueAlone) {
    struct Case {
        const char *prefix, *suffix, *value;
        bool numberPicture;
        double number;
    };
    // Digits in the prefix or suffix are there to mislead: reading the printed text "Lot 7: 12.50"
    // would find 7 first. An empty value counts as 0 even when the prefix holds a 5.
    const Case cases[] = {
        {"Lot 7: ", "", "12.50", false, 12.5},
        {"", " x2", "3", false, 3},
        {"Lot 7: ", " kg 2", "12.50", true, 12.5},
        {"No. 5 ", "", "", false, 0},
        {"", "", "-4.25", true, -4.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + c.value + c.suffix);
        TVar* var = c.numberPicture ? PictureVar(int(label_.vars.size()) + 1, 0, TPicture::Number, "999.99")
                                    : label_.NewVar(int(label_.vars.size()) + 1, "N");
        var->Prefix = c.prefix;
        var->Suffix = c.suffix;
        var->Value = c.value;
        EXPECT_DOUBLE_EQ(static_cast<double>(var->GetNumber()), c.number);
    }
}

TEST_F(VarTest, NumberTexts) {
    TVar* var = label_.NewVar(1, "Price");
    auto input = TPicture::Create(TPicture::Number);
    input->SetText("999.999,99");
    var->SetInputPicture(std::move(input));
    auto output = std::make_unique<TMoneyPicture>();
    output->SetText("999.999,99");
    output->SetSymbol("EUR");
    output->SetPlacement(TMoneyPicture::SymbolSpaceAfter);
    var->SetOutputPicture(std::move(output));
    // The number comes in with a decimal point, whatever the picture uses. It is stored as the
    // input picture writes it, with point for thousands and comma for decimals, and GetNumber has
    // to read that form back as 1234.5.
    EXPECT_EQ(var->SetNumberText("1234.5"), 0);
    EXPECT_EQ(var->Value, "1.234,50");
    std::string out;
    var->GetPrintText(out);
    EXPECT_EQ(out, "1.234,50 EUR");
    EXPECT_DOUBLE_EQ(static_cast<double>(var->GetNumber()), 1234.5);
}

// ------------------------------------------------------------ lifetimes and values from outside

TEST_F(VarTest, SetKeepsTheValueForTheRun) {
    TVar* var = label_.NewVar(1, "S");
    var->Lifetime = 5;
    EXPECT_EQ(var->SetValueFromCommand("abc", TVar::KeepStep, 0), 0);
    EXPECT_EQ(var->InputType, TVar::FromOutside);
    // The lifetime of 5 is set aside for the run and replaced by -1, so the ten labels below pass
    // without ending the value. GetSavedLifetime still knows it.
    EXPECT_EQ(var->Lifetime, -1);
    EXPECT_EQ(var->GetSavedLifetime(), 5);
    EXPECT_EQ(var->BeginRun(0), 0);
    EXPECT_EQ(var->Value, "abc");
    for (int label = 0; label < 10; ++label) EXPECT_EQ(var->NextLifetime(1, 1), 0);
    EXPECT_EQ(var->Value, "abc");
}

TEST_F(VarTest, SetStepArguments) {
    TVar* var = label_.NewVar(1, "S");
    var->IncrementType = 1;
    var->Step.StepInt = 7;
    var->Count = 4;
    // KeepStep leaves type and step alone, and a count of 0 leaves Count alone.
    var->SetValueFromCommand("10", TVar::KeepStep, 0);
    EXPECT_EQ(var->IncrementType, 1);
    EXPECT_EQ(var->Step.StepInt, 7);
    EXPECT_EQ(var->Count, 4);
    // The sign of the step gives the direction and StepInt holds only the size: -3 becomes type 2
    // with a step of 3. A step of 0, further down, turns counting off.
    var->SetValueFromCommand("10", -3, 2);
    EXPECT_EQ(var->IncrementType, 2);
    EXPECT_EQ(var->Step.StepInt, 3);
    EXPECT_EQ(var->Count, 2);
    var->SetValueFromCommand("10", 0, 0);
    EXPECT_EQ(var->IncrementType, 0);
    // Both numbers exceed 16 bits with a sign and are kept whole in memory; it is the binary file
    // form that refuses them.
    var->SetValueFromCommand("10", 40000, 50000);
    EXPECT_EQ(var->Step.StepInt, 40000);
    EXPECT_EQ(var->Count, 50000);
}

TEST_F(VarTest, SetRefusals) {
    TVar* var = label_.NewVar(1, "S", 1);
    var->HasMaxValue = true;
    var->MaxValue = "50";
    // A value from outside that breaks a limit gives ErrorLimits, where SetText gives
    // ErrorEntryLimits for an entry typed in.
    EXPECT_EQ(var->SetValueFromCommand("51", TVar::KeepStep, 0), TVar::ErrorLimits);
    var->HasMaxValue = false;
    var->FixedLength = true;
    var->Length = 3;
    EXPECT_EQ(var->SetValueFromCommand("12", TVar::KeepStep, 0), TVar::ErrorLength);
    var->FixedLength = false;
    EXPECT_EQ(var->SetValueFromCommand(std::string(4000, '1'), TVar::KeepStep, 0), TVar::ErrorLength);
    // After three refusals the variable is still not marked as set from outside, so a failed
    // command does not change its kind.
    EXPECT_NE(var->InputType, TVar::FromOutside);

    auto* prompt = label_.NewVar<TPromptVar>(2, "P");
    prompt->InputType = TVar::Prompted;
    // A prompted variable requires a value unless told otherwise, so an empty one is refused here
    // and accepted once ValueRequired is off.
    EXPECT_EQ(prompt->SetValueFromCommand("", TVar::KeepStep, 0), TVar::ErrorRequired);
    prompt->ValueRequired = false;
    EXPECT_EQ(prompt->SetValueFromCommand("", TVar::KeepStep, 0), 0);
}

// A value set from outside holds for the run; with a lifetime, the run ends when it is
// over, as no value follows it.
TEST_F(VarTest, ValueFromOutsideEndsTheRunWithItsLifetime) {
    TVar* var = label_.NewVar(1, "O");
    var->SetValueFromCommand("x", TVar::KeepStep, 0);
    EXPECT_EQ(var->BeginRun(1), 0);
    EXPECT_EQ(var->Value, "x");
    // Without a lifetime even five labels at once do not end the value. With a lifetime of 1 the
    // next label reports the end of the queue, and the value stays as it was.
    EXPECT_EQ(var->NextLifetime(5, 1), 0);
    var->SetLifetime(1);
    EXPECT_EQ(var->NextLifetime(1, 1), TVar::ErrorQueueEnded);
    EXPECT_EQ(var->Value, "x");
}

TEST_F(VarTest, HistoriesKeepValuesAndPictureParts) {
    TVar* var = label_.NewVar(1, "H", 6);
    auto picture = TPicture::Create(TPicture::Date);
    picture->SetText("DD.MM.YY");
    var->SetInputPicture(std::move(picture));
    var->IncrementType = 1;
    var->AllocHistory(2);
    var->SetText("31.12.79");
    var->SaveValue(2);
    var->Increment(1, 1);
    // The step crosses the year under a picture with two digits for it, so slot 2 has to bring
    // back the whole former date and not only its text.
    EXPECT_EQ(var->Value, "01.01.80");
    var->RestoreValue(2);
    EXPECT_EQ(var->Value, "31.12.79");
    // Slots outside the allocated range are ignored: restoring from 99 changes nothing, and saving
    // to -1 does no harm to the value.
    var->RestoreValue(99);
    var->SaveValue(-1);
    EXPECT_EQ(var->Value, "31.12.79");
}

// ------------------------------------------------------------ names, properties, dialog

TEST_F(VarTest, UniqueNames) {
    label_.NewVar(1, "Counter");
    label_.NewVar(2, "Counter1");
    EXPECT_EQ(MakeUniqueName(label_.vars, "Counter"), "Counter2");
    EXPECT_EQ(MakeUniqueName(label_.vars, "Fresh"), "Fresh");
    label_.NewVar(3, "ABCDEFGHIJKL");
    // These take the names with one digit. A name has at most 12 characters, so the base loses one
    // letter for a digit and two for a number of two digits, which gives ABCDEFGHIJ10.
    for (int n = 1; n <= 9; ++n) label_.NewVar(10 + n, ("ABCDEFGHIJK" + std::to_string(n)).c_str());
    EXPECT_EQ(MakeUniqueName(label_.vars, "ABCDEFGHIJKL"), "ABCDEFGHIJ10");
    EXPECT_EQ(NextFreeVarId(label_.vars, 0), 4);
    TVars other;
    TVar loose(nullptr, 4);
    other.Add(&loose);
    // 4 is free on the label but taken in the other list, so an id free in both is 5.
    EXPECT_EQ(NextFreeVarIdBoth(label_.vars, other, 0), 5);
    // The third argument is an id to pass over, so that a variable can be checked against the
    // others under its own name; -1 passes over none.
    EXPECT_EQ(FindVarByName(label_.vars, "Counter", 1), nullptr);
    EXPECT_NE(FindVarByName(label_.vars, "Counter", -1), nullptr);
}

TEST_F(VarTest, Properties) {
    TVar* var = label_.NewVar(3, "Prop");
    var->Multiline = true;
    var->nLines = 4;
    var->PadCharacter = '#';
    EXPECT_EQ(var->GetProperty("MultiLine"), "TRUE");
    EXPECT_EQ(var->GetProperty("LineCount"), "4");
    EXPECT_EQ(var->GetProperty("PadChar"), "#");
    EXPECT_EQ(var->GetProperty("ID"), "3");
    // An unknown property name gives an empty text and no failure.
    EXPECT_EQ(var->GetProperty("Colour"), "");
    var->SetValueFromCommand("v", TVar::KeepStep, 0);
    // A variable set from outside reports the kind it has by design, 0, and not the one it takes
    // on for the run.
    EXPECT_EQ(var->GetProperty("InputType"), "0");
}

TEST_F(VarTest, DialogReadBack) {
    TVar* var = label_.NewVar(1, "Dlg");
    TVarDialogXfer xfer;
    var->FillDialog(xfer);
    xfer.Multiline = true;
    xfer.LineLength = 20;
    xfer.LineCount = 3;
    xfer.NumberDirection = 1;
    xfer.RollOver = true;
    ASSERT_EQ(var->ReadDialog(xfer), 0);
    // Length follows from the lines: 3 lines of 20 and 2 line ends of 2 characters make 64.
    EXPECT_EQ(var->Length, 64);
    EXPECT_EQ(var->Step.StepKind, TVarStep::NumberOrText);
    EXPECT_TRUE(var->RollOver);

    TVar* date = label_.NewVar(2, "Date", 6);
    date->FillDialog(xfer);
    xfer.DateDirection = 3;
    xfer.Days = 300;
    // Asked for, but not taken over: a date does not roll over, so ReadDialog leaves the flag off.
    xfer.RollOver = true;
    ASSERT_EQ(date->ReadDialog(xfer), 0);
    EXPECT_EQ(date->Step.StepKind, TVarStep::DateKind);
    EXPECT_EQ(date->IncrementType, 3);
    EXPECT_FALSE(date->RollOver);
}

TEST_F(VarTest, DialogRefusesNumbersBeyondTheFileFields) {
    TVar* var = label_.NewVar(1, "Big");
    TVarDialogXfer xfer;
    var->FillDialog(xfer);
    xfer.LineLength = 40000;
    EXPECT_EQ(var->ReadDialog(xfer), 32522);
    // The refusal comes before anything is taken over, so the length is still the 10 it had.
    EXPECT_EQ(var->Length, 10);
    platform::TOutwardText message;
    ErrorStack().GetText(message);
    EXPECT_EQ(message.Text(), "Range -32768 to 32767");
    // Fills the record afresh from the unchanged variable, which removes the line length of 40000;
    // otherwise the next refusal could come from that number.
    var->FillDialog(xfer);
    xfer.Multiline = true;
    xfer.LineLength = 200;
    xfer.LineCount = 200;  // 200 × 202 - 2 characters
    // Line length and line count each fit by themselves. It is the length made from them, 40398,
    // that exceeds 32767.
    EXPECT_EQ(var->ReadDialog(xfer), 32522);
    var->FillDialog(xfer);
    // The upper bound itself is accepted, so the range includes its ends.
    xfer.NumberCount = 32767;
    EXPECT_EQ(var->ReadDialog(xfer), 0);
}

TEST_F(VarTest, DialogOffersKindsAndPictureTypesByFormat) {
    TVar* var = label_.NewVar(1, "K", 1);
    TVarDialogXfer xfer;
    var->FillDialog(xfer);
    EXPECT_EQ(xfer.Kinds.Values, (std::vector<int>{1, 2}));
    EXPECT_EQ(xfer.PictureTypes.Values, (std::vector<int>{0, 1, 2, 5, 6}));
    // With a printer clock on the label and OfferKind4 at -1 the choice grows from two kinds to
    // four. OfferKind4 belongs to the record and is set before FillDialog, which reads it.
    label_.printerClock = true;
    xfer.OfferKind4 = -1;
    var->FillDialog(xfer);
    EXPECT_EQ(xfer.Kinds.Values, (std::vector<int>{1, 2, 3, 4}));
    // The kind of a function's result cannot be changed in the dialog: the list holds only 5 and
    // is locked.
    var->InputType = TVar::FunctionResult;
    var->FillDialog(xfer);
    EXPECT_TRUE(xfer.KindLocked);
    EXPECT_EQ(xfer.Kinds.Values, std::vector<int>{5});
}

// The variable dialog's record carries the whole definition of every kind: a blank
// variable of the same class that takes another's record is defined as that one is (a
// line of one line's variable is as long as the variable, as the dialog makes it).
TEST_F(VarTest, TheDialogRecordCarriesEveryKindWhole) {
    const auto pictures = [](TVar& var, int type, const char* input, const char* output) {
        var.SetInputPicture(MakePicture(type, input));
        var.SetOutputPicture(MakePicture(type, output));
    };
    const auto clock = [this](int id, int formatId) {
        auto* var = new TClockVar(&label_);
        var->ID = id;
        var->Name = "Clock" + std::to_string(id);
        var->InputType = TVar::ComputerClock;
        // Both lengths are set together, since reading the dialog makes the line of a variable
        // with one line as long as the variable. Unequal values would fail the comparison at the
        // end.
        var->Length = var->LineLength = 10;
        var->SetFormat(label_.Format(formatId));
        label_.vars.Add(var);
        return var;
    };
    auto* prompt = label_.NewVar<TPromptVar>(1, "Weight");
    prompt->InputType = TVar::Prompted;
    prompt->Description = "Net weight";
    prompt->Prefix = "N ";
    prompt->Suffix = " kg";
    prompt->Justification = 2;
    prompt->PadCharacter = '_';
    prompt->FixedLength = true;
    prompt->Multiline = true;
    prompt->LineLength = 20;
    prompt->nLines = 3;
    // Has to agree with the lines above, 3 * 20 + 2 * 2, because ReadDialog works the length out
    // again from line length and line count.
    prompt->Length = 64;
    prompt->Wordwrap = true;
    prompt->BreakLines = false;
    prompt->HasMinValue = prompt->HasMaxValue = true;
    prompt->MinValue = "1.00";
    prompt->MaxValue = "250.00";
    pictures(*prompt, TPicture::Number, "999.99", "999.99");
    prompt->Prompt = "Weight?";
    prompt->PromptType = 1;
    prompt->Lifetime = 5;
    prompt->DefaultValue = "1.00";
    prompt->DefaultType = TPromptVar::OfferedDefault;
    prompt->DynamicValue = true;
    prompt->ValueRequired = false;

    auto* counter = label_.NewVar<TPromptVar>(2, "Serial", 1);
    counter->InputType = TVar::Prompted;
    counter->Length = counter->LineLength = 4;
    counter->VarQuantity = true;
    counter->IncrementType = 2;
    counter->SetRepeatCount(3);
    counter->Step.StepInt = 5;
    counter->RollOver = true;
    counter->HasMinValue = counter->HasMaxValue = true;
    counter->MinValue = "0001";
    counter->MaxValue = "9999";
    counter->DefaultValue = "9999";
    counter->DefaultType = TPromptVar::FixedDefault;

    TClockVar* date = clock(3, 6);
    pictures(*date, TPicture::Date, "DD.MM.YYYY", "YYYY-MM-DD");
    date->IncrementType = 3;
    date->Step.Init(TVarStep::DateKind);
    date->Step.StepDay = 10;
    date->Step.StepMon = 1;
    date->Step.StepYear = 2;

    TClockVar* time = clock(4, 7);
    pictures(*time, TPicture::Time, "HH:MM:SS", "HH:MM");
    time->IncrementType = 1;
    time->Step.Init(TVarStep::TimeKind);
    time->Step.StepHour = 2;
    time->Step.StepMin = 30;
    time->Step.StepSec = 15;

    TVar* field = label_.NewVar(5, "Price");
    field->InputType = TVar::DatabaseField;
    field->Length = field->LineLength = 32;
    pictures(*field, TPicture::Money, "999.99", "999.99");
    // Placement is set on input and output alike, away from what MakePicture leaves, so the record
    // has to carry it for both pictures.
    for (TPicture* picture : {field->GetInputPicture(), field->GetOutputPicture()})
        static_cast<TMoneyPicture*>(picture)->SetPlacement(2);

    TVar* result = label_.NewVar(6, "Joined");
    result->InputType = TVar::FunctionResult;
    result->Length = result->LineLength = 12;
    pictures(*result, TPicture::List, "A,B,C", "A,B,C");

    for (TVar* var : label_.vars) {
        TVarDialogXfer xfer;
        var->FillDialog(xfer);
        std::unique_ptr<TVar> blank;
        // The blank has to be of the same class, as prompt and clock variables have fields that a
        // plain TVar lacks. It starts without any definition, so whatever matches in the end came
        // through the record.
        if (dynamic_cast<TPromptVar*>(var))
            blank = std::make_unique<TPromptVar>(&label_, 0);
        else if (dynamic_cast<TClockVar*>(var))
            blank = std::make_unique<TClockVar>(&label_);
        else
            blank = std::make_unique<TVar>(&label_, 0);
        ASSERT_EQ(blank->ReadDialog(xfer), 0) << var->Name;
        testing_support::ExpectSameDefinition(*var, *blank);
    }
}

TEST_F(VarTest, EntryValidators) {
    TVar* single = label_.NewVar(1, "E", 1);
    single->Length = 3;
    single->LineLength = 3;
    auto validator = single->MakeEditValidator(nullptr);
    // A fourth character would need a second line.
    std::string text = "1234";
    // The limit is one line of three characters, so the length is checked while typing; the letter
    // in 12a is refused because format 1 takes digits only.
    EXPECT_FALSE(validator->IsValidInput(text, false));
    text = "123";
    EXPECT_TRUE(validator->IsValidInput(text, false));
    text = "12a";
    EXPECT_FALSE(validator->IsValidInput(text, false));

    TVar* dated = label_.NewVar(2, "D", 6);
    auto picture = TPicture::Create(TPicture::Date);
    picture->SetText("DD/MM/YY");
    dated->SetInputPicture(std::move(picture));
    text = "1.2";
    // The picture separates with slashes, so an entry with a point is refused before it is
    // complete.
    EXPECT_FALSE(dated->MakeEditValidator(nullptr)->IsValidInput(text, false));
}

}  // namespace
