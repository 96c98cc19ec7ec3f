/*
 * Checks how the picture classes judge, read, step, compare and write the text of variable values.
 * A test usually builds a picture, gives it a picture text, passes value strings through it and
 * compares the strings that come out. Where two pictures take part, the input picture explains the
 * value and the output picture writes it, so some results depend on what the input picture
 * remembers from an earlier call. Profile entries, the desktop's view mode, the clock and the list
 * of predefined pictures live outside the pictures. A test that needs them otherwise sets them
 * first, and the view mode and the list are put back by hand.
 */
#include "VarsTestSupport.h"
#include "services/TDeskTop.h"
#include "platform/profile.h"
#include "variables/TBinaryPicture.h"
#include "variables/TDatePicture.h"
#include "variables/TDefPicture.h"
#include "variables/TFPPicture.h"
#include "variables/TListPicture.h"
#include "variables/TMoneyPicture.h"
#include "variables/TTimePicture.h"
#include "variables/TVarStep.h"

#include <memory>
#include <string>

namespace {

class PictureTest : public VarsTest {};

// The picture is constructed first and given its text afterwards, so `text` replaces whatever
// default the constructor took from the profile. The caller owns the result and lends it to Format
// with get().
template <typename P>
std::unique_ptr<P> Make(const char* text) {
    auto picture = std::make_unique<P>();
    picture->SetText(text);
    return picture;
}

// No SetText is called here, so each text can only come from the constructor. A money picture
// starts without a currency symbol.
TEST_F(PictureTest, NewPicturesTakeTheirTextsFromWinIni) {
    EXPECT_EQ(TDatePicture().GetText(), "DD.MM.YY");
    EXPECT_EQ(TTimePicture().GetText(), "h:mm:ss{AM,PM}");
    EXPECT_EQ(TFPPicture().GetText(), "###,###,###.##");
    EXPECT_EQ(TMoneyPicture().GetType(), TPicture::Money);
    EXPECT_EQ(TMoneyPicture().GetSymbol(), "");
}

TEST_F(PictureTest, TimePictureOfAnotherSeparatorUsesColons) {
    // The entries must be written before the picture is built, because its constructor reads them.
    // iTime=1 selects the 24-hour H and iTLZero=1 doubles it to HH. The "." of sTime does not
    // reach the text, and the {AM,PM} part stays even with 24 hours.
    WriteProfileString("Intl", "sTime", ".");
    WriteProfileString("Intl", "iTime", "1");
    WriteProfileString("Intl", "iTLZero", "1");
    EXPECT_EQ(TTimePicture().GetText(), "HH:mm:ss{AM,PM}");
}

TEST_F(PictureTest, DatePictureStrictValidity) {
    struct Case {
        const char* picture;
        bool strict;
        bool valid;
    };
    // Strict checking wants day, month and year once each, with one and the same separator between
    // them. So "DD.MM/YY" fails for its mixed separators, "MM.YY" for the missing day, "DD..MM.YY"
    // for the empty part and "DD MM YY" for the blanks. Lower case and an added JJJ are accepted.
    // Without strict even "any text" passes, which leaves room for free output texts such as
    // "DDDD, D. MMMM YYYY".
    const Case cases[] = {
        {"DD.MM.YY", true, true},    {"DD.MM/YY", true, false},  {"DDD.MM.YY", true, false},
        {"MM.YY", true, false},      {"dd-mm-yyyy", true, true}, {"YYYY/MM/DD/JJJ", true, true},
        {"DD.MM.YY.DD", true, false}, {"DD..MM.YY", true, false}, {"DD MM YY", true, false},
        {"any text", false, true},
    };
    TDatePicture picture;
    for (const Case& c : cases) {
        std::string text = c.picture;
        EXPECT_EQ(picture.IsValidPicture(text, c.strict), c.valid) << c.picture;
    }
}

TEST_F(PictureTest, TimePictureValidity) {
    struct Case {
        const char* picture;
        bool strict;
        bool valid;
    };
    // Time pictures stay demanding without strict, unlike date pictures. Strict only decides about
    // "HH", a picture of a single part. Three letters for one part, a repeated part, a "-" as
    // separator and a fourth part are refused even when strict is off.
    const Case cases[] = {
        {"HH:mm:ss", true, true},  {"hh:mm{AM,PM}", true, true}, {"HH", true, false}, {"HH", false, true},
        {"HHH:MM", false, false},  {"HH:MM:HH", false, false},   {"HH-MM", false, false},
        {"H:M:S:S", false, false},
    };
    TTimePicture picture;
    for (const Case& c : cases) {
        std::string text = c.picture;
        EXPECT_EQ(picture.IsValidPicture(text, c.strict), c.valid) << c.picture;
    }
}

TEST_F(PictureTest, DateCountersStepByCalendar) {
    struct Case {
        const char* value;
        int days, months, years;
        int incrementType;
        const char* expected;
    };
    // An incrementType of 1 adds the step, 2 subtracts it and 0 leaves the value alone. Where the
    // target month is too short the day drops to its last one: 31.01.2001 plus a month is
    // 28.02.2001. Counts may pass the end of a year: 31.12.2024 plus 300 days is day 300 of 2025,
    // the 27th of October, and 13 months back from January 2024 is December 2022.
    const Case cases[] = {
        {"31.01.2001", 0, 1, 0, 1, "28.02.2001"}, {"29.02.2000", 0, 0, 1, 1, "28.02.2001"},
        {"01.03.2024", 1, 0, 0, 2, "29.02.2024"}, {"31.12.2024", 300, 0, 0, 1, "27.10.2025"},
        {"15.01.2024", 0, 13, 0, 2, "15.12.2022"}, {"15.01.2024", 1, 0, 0, 0, "15.01.2024"},
    };
    for (const Case& c : cases) {
        // A picture remembers the date it stepped to, so each case gets its own and cannot be
        // influenced by the one before.
        auto picture = Make<TDatePicture>("DD.MM.YYYY");
        TVarStep step;
        // Init comes first because it sets a step of its own, one day for dates. All three counts
        // are then overwritten, or a case that steps only months would also move by that day.
        step.Init(TVarStep::DateKind);
        step.StepDay = c.days;
        step.StepMon = c.months;
        step.StepYear = c.years;
        std::string value = c.value;
        EXPECT_EQ(picture->Step(value, step, c.incrementType), 0);
        EXPECT_EQ(value, c.expected) << c.value;
    }
}

TEST_F(PictureTest, SuccessiveStepsKeepTheExactDate) {
    // A two-digit year alone would turn 2079 into 1980 when read back.
    auto picture = Make<TDatePicture>("DD.MM.YY");
    std::string value;
    // The text written is "31.12.79", but the picture also keeps the full year 2079 it got from
    // the clock.
    picture->SetFromClock(value, QDateTime(QDate(2079, 12, 31), QTime()));
    TVarStep step;
    step.Init(TVarStep::DateKind);
    picture->Step(value, step, 1);
    picture->Step(value, step, 1);
    EXPECT_EQ(value, "02.01.80");
    // The text "02.01.80" would be the same for 1980 and 2080, so only the year shows the century.
    // The first step reaches 01.01.2080. Had the second step read "01.01.80" afresh, it would have
    // gone on from 1980.
    EXPECT_EQ(picture->Year(), 2080);
}

// Weeks begin on Monday and week 1 is the first with at least four days in the year. Days outside
// it are not given to the neighbouring year: 1 January 2005, a Saturday, is in week 0, the Monday
// after starts week 1, and 31 December 2024 counts as week 53.
TEST_F(PictureTest, WeekNumbers) {
    EXPECT_EQ(TDatePicture::WeekNumber(1, 1, 2004), 1);
    EXPECT_EQ(TDatePicture::WeekNumber(1, 1, 2005), 0);
    EXPECT_EQ(TDatePicture::WeekNumber(3, 1, 2005), 1);
    EXPECT_EQ(TDatePicture::WeekNumber(31, 12, 2024), 53);
}

TEST_F(PictureTest, DateValidityAndInputRewrite) {
    auto picture = Make<TDatePicture>("DD.MM.YYYY");
    // A DD picture accepts a one-digit day on input. The day is checked against the real calendar,
    // so 29 February depends on the year.
    EXPECT_TRUE(picture->IsValidText("29.2.2024"));
    EXPECT_FALSE(picture->IsValidText("29.2.2023"));
    EXPECT_FALSE(picture->IsValidText("1.13.2023"));
    std::string out;
    // ParseInput rewrites what was typed in the picture's own form: day and month are filled to
    // two digits, and the year 99 becomes 1999 because the picture asks for four.
    picture->ParseInput("1.2.99", out);
    EXPECT_EQ(out, "01.02.1999");
}

TEST_F(PictureTest, DateOutputPictureWritesTheInputPicturesDate) {
    auto input = Make<TDatePicture>("DD.MM.YY");
    auto output = Make<TDatePicture>("DDDD, D. MMMM YYYY (JJJ/WW)");
    std::string out;
    // The input picture is needed to know which part of "05.03.24" is the day. The output picture
    // then derives the rest from the date: 31 + 29 + 5 gives day 065 of the leap year, and the
    // Monday before begins week 10.
    output->Format("05.03.24", out, input.get());
    EXPECT_EQ(out, "Tuesday, 5. March 2024 (065/10)");
}

TEST_F(PictureTest, DateAndTimeSamples) {
    auto date = Make<TDatePicture>("DD.MM.YYYY");
    auto time = Make<TTimePicture>("hh:mm{AM,PM}");
    std::string out;
    // In the view mode of this point the sample is the picture itself. For the time picture, the
    // braces are replaced by their first text with no blank before it.
    date->GetSampleText(out);
    EXPECT_EQ(out, "DD.MM.YYYY");
    time->GetSampleText(out);
    EXPECT_EQ(out, "hh:mmAM");
    // With mode 1 the sample is the current clock value written through the picture, and now a
    // blank stands before PM.
    DeskTop().VariableViewMode = 1;
    date->GetSampleText(out);
    EXPECT_EQ(out, "05.03.2030");
    time->GetSampleText(out);
    EXPECT_EQ(out, "02:05 PM");
    // A 12-hour clock has no hour 0: the hour after midnight is 12 AM.
    SetClock([] { return QDateTime(QDate(2030, 3, 5), QTime(0, 11, 4)); });
    TTimePicture().GetSampleText(out);
    EXPECT_EQ(out, "12:11:04 AM");
    // The mode belongs to the object DeskTop() returns, not to the pictures or the fixture's
    // members, so it is put back here.
    DeskTop().VariableViewMode = 0;
}

TEST_F(PictureTest, TimeCountersFoldIntoTheDay) {
    auto picture = Make<TTimePicture>("HH:mm:ss");
    TVarStep step;
    step.Init(TVarStep::TimeKind);
    // The hours are zeroed so that the seconds work alone. 23:59:30 plus 45 seconds passes
    // midnight and becomes 00:00:15, and subtracting the same step leads back over midnight.
    step.StepHour = 0;
    step.StepSec = 45;
    std::string value = "23:59:30";
    picture->Step(value, step, 1);
    EXPECT_EQ(value, "00:00:15");
    picture->Step(value, step, 2);
    EXPECT_EQ(value, "23:59:30");
    step.StepSec = 0;
    // A step longer than a day keeps only its remainder: 25 hours count as one, so 23:59:30
    // becomes 00:59:30. The date that would change with it is not part of the value.
    step.StepHour = 25;
    picture->Step(value, step, 1);
    EXPECT_EQ(value, "00:59:30");
}

TEST_F(PictureTest, TimeFormatAndInput) {
    auto input = Make<TTimePicture>("HH:mm");
    auto output = Make<TTimePicture>("h:mm{AM,PM}");
    std::string value, out;
    // The 24-hour input picture supplies the hour 14, which the output picture turns into 2 and
    // PM. A single h writes no leading zero.
    input->ParseInput("14:05", value);
    EXPECT_EQ(value, "14:05");
    output->Format(value, out, input.get());
    EXPECT_EQ(out, "2:05 PM");
    // A second value is read afresh, not taken from the parts of the first.
    input->ParseInput("9:30", value);
    EXPECT_EQ(value, "09:30");
    EXPECT_FALSE(input->IsValidText("25:00"));
    EXPECT_TRUE(input->IsValidText("23:59"));
}

// An output picture writes the value it is given. The input's parts stand in for a
// value only when they were read from it or stepped to it, and then bring what the
// text does not show: a counter's seconds, a YY date's century.
TEST_F(PictureTest, OutputsWriteTheValueTheyAreGiven) {
    auto time = Make<TTimePicture>("HH:mm");
    auto timeOut = Make<TTimePicture>("HH:mm:ss");
    auto date = Make<TDatePicture>("DD.MM.YY");
    auto dateOut = Make<TDatePicture>("DD.MM.YYYY");
    std::string answer, counter, out;
    // This leaves 14:30 in the parts of the input picture. The cases below must not print it for a
    // value that is something else.
    time->ParseInput("14:30", answer);
    TVarStep seconds;
    seconds.Init(TVarStep::TimeKind);
    seconds.StepHour = 0;
    seconds.StepSec = 30;
    counter = "10:00";
    time->Step(counter, seconds, 1);
    // The step moved the picture to 10:00:30, but HH:mm cannot show seconds, so the text is
    // unchanged.
    ASSERT_EQ(counter, "10:00");
    // Two-digit years up to 79 belong to the 2000s here and 80 to the 1900s. The day after
    // 31.12.2079 therefore gets the text "01.01.80", which read alone would mean 1980.
    std::string day = "31.12.79";
    TVarStep days;
    days.Init(TVarStep::DateKind);
    date->Step(day, days, 1);
    ASSERT_EQ(day, "01.01.80");

    // The picture pointers are borrowed from the unique_ptrs above, which outlive the table.
    struct Case {
        TPicture *output, *input;
        std::string value, expected;
    };
    // The order of the cases matters. The counter comes after two other times were formatted
    // through the same input picture, and the stepped date is repeated after "02.01.80", so both
    // show that Format does not overwrite the remembered parts.
    const Case cases[] = {
        {timeOut.get(), time.get(), "23:45", "23:45:00"},       // a preview value, not the last answer
        {timeOut.get(), time.get(), "08:00", "08:00:00"},       // an offered default
        {timeOut.get(), time.get(), counter, "10:00:30"},       // the counter with its seconds
        {dateOut.get(), date.get(), day, "01.01.2080"},         // the stepped date with its century
        {dateOut.get(), date.get(), "02.01.80", "02.01.1980"},  // another date, read as YY reads
        {dateOut.get(), date.get(), day, "01.01.2080"},         // reading another left the parts alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        c.output->Format(c.value, out, c.input);
        EXPECT_EQ(out, c.expected);
    }
}

// What a picture writes at its longest: the length a value of the picture may have.
TEST_F(PictureTest, LongestTextsThePicturesWrite) {
    struct Case {
        int type;
        const char* text;
        const char* symbol;
        int placement;
        int expected;
    };
    // The lengths count what may be added around the picture's characters. A number gets one place
    // for the minus sign, so "999.99" needs 7, and ".99" needs another for the zero of -0.99.
    // "999.999,99" with EUR needs 10 + 1 for the sign + 1 for the blank + 3 for the symbol, 15 in
    // all. A single W still needs two places, which makes 6 for "JJJ/W". Plain, list and binary
    // pictures give no length.
    const Case cases[] = {
        {TPicture::Time, "hh:mm:ss{AM,PM}", "", 0, 11},  // 10:15:30 AM
        {TPicture::Time, "h:mm:ss{AM,PM}", "", 0, 11},   // WIN.INI's default picture
        {TPicture::Time, "HH:mm:ss{AM,PM}", "", 0, 11},  // 22:15:30 PM: the 24-hour clock writes its PM text
        {TPicture::Time, "hh:mm", "", 0, 5},
        {TPicture::Time, "H:mm{vorm,nach}", "", 0, 10},
        {TPicture::Date, "DD. MM. YYYY", "", 0, 12},
        {TPicture::Date, "DD.MM.YY", "", 0, 8},
        {TPicture::Date, "DDDD, D. MMMM YYYY", "", 0, 29},  // Wednesday, 28. September 2024
        {TPicture::Date, "JJJ/W", "", 0, 6},
        {TPicture::Number, "999.99", "", 0, 7},  // -999.99
        {TPicture::Number, "9,999.99", "", 0, 9},
        {TPicture::Number, "999.999,99", "", 0, 11},
        {TPicture::Number, "###", "", 0, 4},
        {TPicture::Number, ".99", "", 0, 5},                                  // -0.99
        {TPicture::Money, "9,999.99", "$", TMoneyPicture::SymbolBefore, 10},  // $-1,234.56
        {TPicture::Money, "999.999,99", "EUR", TMoneyPicture::SymbolSpaceAfter, 15},
        {TPicture::Plain, "", "", 0, TPicture::NotHandled},
        {TPicture::List, "A,B", "", 0, TPicture::NotHandled},
        {TPicture::Binary, "", "", 0, TPicture::NotHandled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto picture = TPicture::Create(c.type);
        picture->SetText(c.text);
        // Symbol and placement exist only on money pictures. They have to be set before the length
        // is asked for, because they are part of it.
        if (auto* money = dynamic_cast<TMoneyPicture*>(picture.get())) {
            money->SetSymbol(c.symbol);
            money->SetPlacement(c.placement);
        }
        EXPECT_EQ(picture->GetMaxTextLength(), c.expected);
    }
}

TEST_F(PictureTest, NumberPictures) {
    auto comma = Make<TFPPicture>("999.999,99");
    std::string out;
    // In this picture the point groups thousands and the comma starts the decimals. The value is
    // read as 1234.5 and written back with the two decimals the picture has.
    comma->ParseInput("1.234,5", out);
    EXPECT_DOUBLE_EQ(comma->GetNumber(), 1234.5);
    EXPECT_EQ(out, "1.234,50");
    auto hashes = Make<TFPPicture>("###");
    // A '#' before the decimals writes no zero: 0.4 without decimals rounds to 0 and leaves an
    // empty text, and with "#.##" it becomes ".40". The decimals themselves are still filled up.
    hashes->Format("0.4", out, hashes.get());
    EXPECT_EQ(out, "");
    auto fraction = Make<TFPPicture>("#.##");
    fraction->Format("0.4", out, fraction.get());
    EXPECT_EQ(out, ".40");
    // A separator that occurs twice can only group thousands, so this picture has no decimals.
    auto thousands = Make<TFPPicture>("9.999.999");
    thousands->Format("1234567", out, thousands.get());
    EXPECT_EQ(out, "1.234.567");
}

TEST_F(PictureTest, NumberValueSeparatorRule) {
    auto point = Make<TFPPicture>("999,999.99");
    // A value may have fewer decimals than the picture. With the separators exchanged it is
    // refused instead of being read as another number.
    EXPECT_TRUE(point->IsValidText("1,234.5"));
    EXPECT_FALSE(point->IsValidText("1.234,5"));
    EXPECT_FALSE(point->IsValidText("12a"));
    // A picture with ',' only tests '.' as the decimal separator.
    auto commaOnly = Make<TFPPicture>("999,999");
    EXPECT_TRUE(commaOnly->IsValidText("1,234.5"));
    EXPECT_FALSE(commaOnly->IsValidText("1.234,5"));
    // A thousands separator that does not stand before a group of three digits is a
    // decimal separator of the other kind, or a slip: the value is refused, not read
    // as a number a hundred times as large.
    for (const char* grouped : {"1,234", "-1,234,567.5", "1234567"})
        EXPECT_TRUE(point->IsValidText(grouped)) << grouped;
    // Each text breaks the grouping in its own way: two or four digits after the comma, no digit
    // before it, or an empty group.
    for (const char* misplaced : {"1,23", "12,5", ",5", "1,,234.5", "1,2,3", "1,2345", "-,123"})
        EXPECT_FALSE(point->IsValidText(misplaced)) << misplaced;
    // IsValidPicture judges the text passed in, not the picture's own, so a picture with a decimal
    // point also accepts one with a decimal comma.
    std::string picture = "999.999,99";
    EXPECT_TRUE(point->IsValidPicture(picture, true));
    picture = "9,99,9.99.9";
    EXPECT_FALSE(point->IsValidPicture(picture, true));
    picture = "9x9";
    EXPECT_FALSE(point->IsValidPicture(picture, true));
}

TEST_F(PictureTest, NumberStepAndCompare) {
    auto picture = Make<TFPPicture>("9999.99");
    TVarStep step;
    step.StepInt = 5;
    std::string value = "10";
    // Type 2 subtracts: 10 - 5 is written as "5.00". The decimals are filled up, but the unused 9s
    // before them write no leading zeros.
    picture->Step(value, step, 2);
    EXPECT_EQ(value, "5.00");
    // The comparison is by number, not by text, where "10.5" would stand before "9.99". Equal
    // numbers in different spelling, such as 2.0 and 2, give 0.
    EXPECT_EQ(picture->Compare("10.5", "9.99"), 1);
    EXPECT_EQ(picture->Compare("-3", "2"), -1);
    EXPECT_EQ(picture->Compare("2.0", "2"), 0);
}

TEST_F(PictureTest, MoneyPlacesItsSymbol) {
    auto money = Make<TMoneyPicture>("999.999,99");
    money->SetSymbol("EUR");
    money->SetPlacement(TMoneyPicture::SymbolSpaceAfter);
    std::string out;
    // The amount may be entered without its symbol. The picture adds it, after a blank in this
    // placement, and Parse below reads the number back with the symbol present.
    money->ParseInput("12,5", out);
    EXPECT_EQ(out, "12,50 EUR");
    money->Parse("12,50 EUR");
    EXPECT_DOUBLE_EQ(money->GetNumber(), 12.5);
    EXPECT_TRUE(money->IsValidText("12,50 EUR"));
    // Another currency's symbol is refused, and the number before the symbol still follows the
    // thousands rule: "1.234" is a full group, "1.23" is not.
    EXPECT_FALSE(money->IsValidText("12,50 USD"));
    EXPECT_TRUE(money->IsValidText("1.234 EUR"));
    EXPECT_FALSE(money->IsValidText("1.23 EUR"));

    auto dollars = Make<TMoneyPicture>("999,999.99");
    dollars->SetSymbol("$");
    // No placement was set here, and the symbol goes to the front, even before the minus sign.
    dollars->ParseInput("-12.5", out);
    EXPECT_EQ(out, "$-12.50");
    dollars->GetSampleText(out);
    EXPECT_EQ(out, "$999,999.99");
    // The symbols are left out of the comparison, which is again by number: as text "$3.00" would
    // be the greater.
    EXPECT_EQ(dollars->Compare("$3.00", "$12.00"), -1);
}

TEST_F(PictureTest, ListItems) {
    // Both the comma and the blank separate items, so the list is AB, B and C. Only a whole item
    // is valid, neither the beginning of one nor two joined by a separator.
    auto list = Make<TListPicture>("AB,B C");
    EXPECT_TRUE(list->IsValidText("B"));
    EXPECT_TRUE(list->IsValidText("C"));
    EXPECT_TRUE(list->IsValidText("AB"));
    EXPECT_FALSE(list->IsValidText("A"));
    EXPECT_FALSE(list->IsValidText("AB C"));
    EXPECT_EQ(list->ValidatorPicture(), "[AB,B,C]");
    // In the validator's text a '#' within an item gets a ';' before it, and the empty item
    // between comma and blank is dropped.
    EXPECT_EQ(Make<TListPicture>("a#b, ,c")->ValidatorPicture(), "[a;#b,c]");
    std::string empty;
    // An empty list of items is refused only by the strict check.
    EXPECT_FALSE(list->IsValidPicture(empty, true));
    EXPECT_TRUE(list->IsValidPicture(empty, false));
}

TEST_F(PictureTest, BinaryValues) {
    TBinaryPicture binary;
    std::string out;
    // The value lists character codes in decimal, separated by commas: 72 and 105 are "H" and "i".
    // No input picture is needed for that.
    binary.Format("72,105", out, nullptr);
    EXPECT_EQ(out, "Hi");
    // Conversion stops at the first empty code, so the 65 after ",," is not written. A code above
    // 255 keeps its low byte: 321 - 256 is 65, an "A".
    EXPECT_EQ(TBinaryPicture::Convert("27,,65"), "\x1b");
    EXPECT_EQ(TBinaryPicture::Convert("321"), "A");
    EXPECT_TRUE(binary.IsValidText("27,65"));
    EXPECT_FALSE(binary.IsValidText("27;65"));
    // The converted characters are compared, not their number: "B" is greater than "AA" although
    // it is shorter.
    EXPECT_EQ(binary.Compare("66", "65,65"), 1);
    TVarStep step;
    std::string value = "65";
    // Binary values cannot be counted. Step reports success and leaves the value as it was.
    EXPECT_EQ(binary.Step(value, step, 1), 0);
    EXPECT_EQ(value, "65");
}

TEST_F(PictureTest, CreateAndClone) {
    // An unknown type number yields a plain picture, so a caller still gets an object to work
    // with.
    EXPECT_EQ(TPicture::Create(17)->GetType(), TPicture::Plain);
    auto money = Make<TMoneyPicture>("9.99");
    money->SetSymbol("SFR");
    money->SetPlacement(2);
    money->AutoFill = true;
    // Clone is called for its result as a general picture, so the cast checks that the copy is
    // still a money picture and has not lost its symbol, placement or AutoFill.
    auto copy = money->Clone();
    auto* copied = dynamic_cast<TMoneyPicture*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetText(), "9.99");
    EXPECT_EQ(copied->GetSymbol(), "SFR");
    EXPECT_EQ(copied->GetPlacement(), 2);
    EXPECT_TRUE(copied->AutoFill);
}

TEST_F(PictureTest, PictureListOffersPredefinedPicturesOfTheType) {
    DefaultPictures() = {{1, "DD.MM.YY", false}, {2, "HH:mm", false}, {1, "DDDD", true}};
    TDatePicture date;
    std::vector<std::string> list;
    // The returned number is not the length of the list: it is 3 while the list holds a single
    // picture. The time picture is left out for its type and "DDDD" because it is marked for
    // output only.
    EXPECT_EQ(date.FillPictureList(list, false, nullptr, false), 3);
    EXPECT_EQ(list, std::vector<std::string>{"DD.MM.YY"});
    // The last argument admits pictures meant only for output. The list is filled anew, otherwise
    // "DD.MM.YY" would now stand in it twice.
    date.FillPictureList(list, false, nullptr, true);
    EXPECT_EQ(list, (std::vector<std::string>{"DD.MM.YY", "DDDD"}));
    // The predefined pictures are shared by everything that calls DefaultPictures(), so they must
    // not stay behind for a later test.
    DefaultPictures().clear();
}

}  // namespace

namespace {

TEST_F(PictureTest, PicturesDefinitionFile) {
    const std::string path = settings_.path() + "/PICTURES.DEF";
    testing_support::WriteFile(path,
                               "[Default pictures]\nNumber of pictures=3\nPictureType1=1\nPicture1=DD.MM.YY\n"
                               "PictureType2=2\nPicture2=HH:mm\nJustOutput2=1\nPictureType3=3\nPicture3=999.99\n");
    EXPECT_EQ(LoadPicturesFile(path), 3);
    // The size is asserted before the list is indexed. Keys in the file count from 1 and the list
    // from 0, so Picture2 and JustOutput2 belong to entry 1.
    ASSERT_EQ(DefaultPictures().size(), 3u);
    EXPECT_EQ(DefaultPictures()[1].Picture, "HH:mm");
    EXPECT_TRUE(DefaultPictures()[1].JustOutput);
    // A file that cannot be found gives 0 and also empties the list, so pictures of an earlier
    // load do not survive a failed one.
    EXPECT_EQ(LoadPicturesFile(settings_.path() + "/missing.def"), 0);
    EXPECT_TRUE(DefaultPictures().empty());
}

}  // namespace
