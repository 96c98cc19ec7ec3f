/*
 * Tests moving a date by days, months and years through a label function that writes the result to
 * an output variable. The fixture wires a date variable and a spare offset variable in and one
 * output out. Tests set values on these and the offsets on the function, call Evaluate, then
 * compare its return code and the output's text. Pictures, the date patterns held by the
 * variables, decide how the text is read and written, so several tests change only a picture.
 */
#include "FunctionsTestSupport.h"
#include "variables/TDateAddOperator.h"
#include "variables/TPicture.h"

namespace {

class DateAddTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        date_ = Var(1, "Packed", "", 10, TFormat::DateId);
        date_->SetInputPicture(Picture(TPicture::Date, "DD.MM.YYYY"));
        output_ = Var(2, "BestBefore", "", 10);
        output_->SetInputPicture(Picture(TPicture::Date, "DD.MM.YYYY"));
        days_ = Var(3, "Days");
        function_ = Add(new TDateAddOperator(TOperator(&label_, 1)), {date_, days_}, {output_});
        // DateVar is set apart from the input list, and Evaluate returns 1065 when it is null,
        // even with date_ still among the inputs.
        function_->DateVar = date_;
    }
    static std::unique_ptr<TPicture> Picture(int type, const char* text) {
        auto picture = TPicture::Create(type);
        picture->SetText(text);
        return picture;
    }
    // Sets all three offsets on every call, so none is left over from an earlier case, and returns
    // the output's text after expecting code 0.
    std::string Added(const std::string& date, int days, int months, int years) {
        date_->Value = date;
        function_->Days = days;
        function_->Months = months;
        function_->Years = years;
        EXPECT_EQ(function_->Evaluate(), 0);
        return output_->Value;
    }
    TVar *date_ = nullptr, *output_ = nullptr, *days_ = nullptr;
    TDateAddOperator* function_ = nullptr;
};

TEST_F(DateAddTest, AddsAcrossMonthsYearsAndLeapYears) {
    struct Case {
        std::string date;
        int days, months, years;
        std::string expected;
    };
    // Traced for 10.01.2024 with 30/-1/1: the year gives 10.01.2025, the month 10.12.2024, and 30
    // days more 09.01.2025. The 366 days from 15.06.2023 make exactly a year because 29.02.2024
    // lies between.
    const Case cases[] = {
        {"31.01.2024", 0, 1, 0, "29.02.2024"},  // the day comes down to the month's last
        {"31.01.2023", 0, 1, 0, "28.02.2023"},
        {"28.02.2024", 1, 0, 0, "29.02.2024"},
        {"28.02.2023", 1, 0, 0, "01.03.2023"},
        {"31.12.2024", 1, 0, 0, "01.01.2025"},
        {"29.02.2024", 0, 0, 1, "28.02.2025"},
        {"15.01.2024", 0, 14, 0, "15.03.2025"},
        {"15.06.2023", 366, 0, 0, "15.06.2024"},
        {"10.01.2024", 30, -1, 1, "09.01.2025"},  // years, then months, then days
        {"15.03.2024", 0, 0, 0, "15.03.2024"},
        // Negative offsets step back.
        {"15.03.2024", -15, 0, 0, "29.02.2024"},
        {"01.01.2024", -1, 0, 0, "31.12.2023"},
        {"31.03.2024", 0, -1, 0, "29.02.2024"},
        {"15.01.2024", 0, -13, 0, "15.12.2022"},
        {"29.02.2024", 0, 0, -4, "29.02.2020"},
        {"29.02.2024", 0, 0, -1, "28.02.2023"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date + " " + std::to_string(c.days) + "/" + std::to_string(c.months) + "/" +
                     std::to_string(c.years));
        EXPECT_EQ(Added(c.date, c.days, c.months, c.years), c.expected);
    }
}

TEST_F(DateAddTest, OutputTakesItsOwnPicture) {
    output_->SetInputPicture(Picture(TPicture::Date, "YYYY-MM-DD"));
    EXPECT_EQ(Added("31.12.2024", 1, 0, 0), "2025-01-01");
}

// A date given with a century that its two-digit year does not show moves in that
// century, and the output prints it whole.
TEST_F(DateAddTest, KeepsTheCenturyAYearPictureDoesNotShow) {
    date_->SetInputPicture(Picture(TPicture::Date, "DD.MM.YY"));
    output_->SetInputPicture(Picture(TPicture::Date, "DD.MM.YY"));
    // Four year digits in the output picture let GetPrintText tell 1975 from 2075, which the
    // two-digit input picture cannot.
    output_->SetOutputPicture(Picture(TPicture::Date, "DD.MM.YYYY"));
    function_->Days = 1;
    for (const auto& [given, printed] :
         {std::pair{"15.06.1975", "16.06.1975"}, {"31.12.2099", "01.01.2100"}, {"15.06.75", "16.06.2075"}}) {
        ASSERT_EQ(date_->SetText(given), 0);
        ASSERT_EQ(function_->Evaluate(), 0);
        std::string out;
        output_->GetPrintText(out);
        EXPECT_EQ(out, printed) << given;
    }
}

TEST_F(DateAddTest, OffsetsFromVariables) {
    function_->bVarDay = true;
    function_->DayVar = days_;
    // Three days back from 02.03.2024 pass 01.03 and 29.02 and end on 28.02.
    days_->Value = "-3 days";
    EXPECT_EQ(Added("02.03.2024", 99, 0, 0), "28.02.2024") << "the variable's leading number, not the constant";
    // Text without a number counts as 0 days; the constant 99 is no fallback while bVarDay is set.
    days_->Value = "none";
    EXPECT_EQ(Added("02.03.2024", 99, 0, 0), "02.03.2024");
    function_->DayVar = nullptr;
    EXPECT_EQ(function_->Evaluate(), 1065) << "flag set, variable missing";
}

TEST_F(DateAddTest, DateVariableMustHoldDates) {
    date_->SetFormat(label_.Format(0));
    EXPECT_EQ(function_->Evaluate(), 1065);
    function_->DateVar = nullptr;
    EXPECT_EQ(function_->Evaluate(), 1065);
}

TEST_F(DateAddTest, PreviewStartsFromThePreviewValue) {
    date_->Value = "01.01.2024";
    date_->PreviewValue = "01.06.2024";
    function_->Days = 1;
    // While this flag is set, Evaluate reads and writes PreviewValue; starting from Value would
    // give 02.01.2024.
    label_.evaluating = true;
    EXPECT_EQ(function_->Evaluate(), 0);
    label_.evaluating = false;
    EXPECT_EQ(output_->PreviewValue, "02.06.2024");
}

TEST_F(DateAddTest, UpdateOutputsFollowsTheDateVariable) {
    date_->Length = 8;
    // Only the date's own picture object is edited, so the output can match only if UpdateOutputs
    // carries the text over.
    date_->GetInputPicture()->SetText("DD.MM.YY");
    function_->UpdateOutputs();
    EXPECT_EQ(output_->Length, 8);
    EXPECT_EQ(output_->GetInputPicture()->GetText(), "DD.MM.YY");
}

}  // namespace
