// The function kinds as a user's labels carry them, through a stored label file, a
// job that opens it and sets its inputs, and a print to PDF read from outside: linear
// functions, currency conversion, date arithmetic, functions feeding functions, and
// inputs that change label by label.
#include "app/globals.h"
#include "checkdigit/TAlgo.h"
#include "label/TBarcode.h"
#include "variables/TAlgoOperator.h"
#include "variables/TDateAddOperator.h"
#include "variables/TEuroOperator.h"
#include "variables/TLinFuncOperator.h"
#include "variables/clock.h"

#include "LabelBuilder.h"
#include "OutsideReaders.h"
#include "RunningDesigner.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kDpi = 200;
constexpr int kCode128Auto = 11;

// Thursday, 30 January 2031, 08:00.
QDateTime FixedNow() { return QDateTime(QDate(2031, 1, 30), QTime(8, 0)); }

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

class FunctionsPrintTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        FixClock(FixedNow());
        StartIdle();
    }

    // What ZXingReader reads on each of `count` labels printed `perSheet` a sheet, as
    // LabelBuilder lays them out.
    std::vector<std::vector<std::string>> ReadLabels(const std::string& pdf, int count, int perSheet) {
        const auto dots = [](double mm) { return int(mm * kDpi / 25.4 + 0.5); };
        const double pitch = 297.0 / perSheet;
        std::vector<std::vector<std::string>> labels;
        QImage image;
        for (int index = 0; index < count; ++index) {
            const int row = index % perSheet;
            if (row == 0) image = testing_support::RenderPdfPage(pdf, kDpi, index / perSheet + 1, dir_.file("page"));
            const QImage label = image.copy(QRect(dots(10), dots(2 + row * pitch), dots(180), dots(pitch - 5)));
            labels.emplace_back();
            for (const testing_support::DecodedSymbol& symbol : testing_support::DecodeBarcodes(label))
                labels.back().push_back(symbol.text);
        }
        return labels;
    }

    // Prints `count` labels showing a check digit by the rule `rule` of the operator's
    // algo.def (its name `name`) on a counter from `first`, as text and in a Code 128, by
    // a job to `<name>.pdf`; the program's own rules are back afterwards.
    void PrintOwnCheckDigits(const std::string& rule, const std::string& name, const char* first, int count) {
        testing_support::WriteFile(dir_.file("algo.def"), "[ALGO0]\nName=" + name + "\n" + rule);
        TAlgo own;
        own.Setup(dir_.path().c_str(), nullptr);
        SetCheckDigitAlgorithms(&own);
        struct Restore {
            ~Restore() { SetCheckDigitAlgorithms(GetAlgo()); }
        } restore;
        {
            LabelBuilder b(2);
            TLabel& l = b.Label();
            const int length = int(std::string_view(first).size());
            TPromptVar* item = b.Prompt("Item", first, length, TFormat::DigitsId);
            item->IncrementType = 1;
            auto* check = b.Function(new TAlgoOperator(TOperator(&l, b.NextFunctionId())), {item});
            check->AlgoName = name;
            TVar* checked = b.NewOutput(check, "Checked", 6);
            check->UpdateOutputs();
            b.Show(checked);
            b.ShowBarcode(checked, kCode128Auto, false);
            ASSERT_TRUE(b.Save(dir_.file(name + ".lbl")));
        }
        RunJob(name + ".job", "LABEL " + dir_.file(name + ".lbl") + "\nPRINTJOBNAME " + name + "\nPRINT " +
                                  std::to_string(count) + "\nFILECLOSE\n");
    }
};

// A price set from outside times a counted quantity plus a fee (a·x + b), converted
// from marks into euros and francs (a function fed by a function); a divide form of
// the quantity; a due date a month and `quantity` days after today; the total also as
// a barcode. Three labels a sheet, five labels.
TEST_F(FunctionsPrintTest, FunctionsFollowTheirInputsLabelByLabel) {
    {
        LabelBuilder b(3);
        TLabel& l = b.Label();
        TPromptVar* qty = b.Prompt("Qty", "0004", 4, TFormat::DigitsId);
        qty->IncrementType = 1;
        TPromptVar* price = b.Prompt("Price", "12.50", 8);
        TClockVar* today = b.Clock("Today", TFormat::DateId, TPicture::Date, "DD.MM.YYYY");

        auto* total = b.Function(new TLinFuncOperator(TOperator(&l, b.NextFunctionId())), {price, qty});
        total->VarX = price;
        total->bVarA = true;
        total->VarA = qty;
        total->BConst = "0.5";
        TVar* totalOut = b.NewOutput(total, "Total", 10);

        auto* per = b.Function(new TLinFuncOperator(TOperator(&l, b.NextFunctionId())), {qty});
        per->VarX = qty;
        per->DivideForm = true;
        per->AConst = "4";
        per->BConst = "100";
        TVar* perOut = b.NewOutput(per, "Per", 6);
        perOut->SetFormat(l.FindFormat(TFormat::DigitsId));
        perOut->FormatID = TFormat::DigitsId;

        auto* euro = b.Function(new TEuroOperator(&l, b.NextFunctionId()), {totalOut});
        euro->InCurrency = "DEM";
        euro->Rounding = 0;
        TVar* eur = b.NewOutput(euro, "EUR", 12);
        TVar* frf = b.NewOutput(euro, "FRF", 12);
        euro->Targets.resize(2);
        euro->Targets[0].Currency = "Euro";
        euro->Targets[0].Var = eur;
        euro->Targets[1].Currency = "FRF";
        euro->Targets[1].Var = frf;

        auto* due = b.Function(new TDateAddOperator(TOperator(&l, b.NextFunctionId())), {today, qty});
        due->DateVar = today;
        due->Months = 1;
        due->bVarDay = true;
        due->DayVar = qty;
        TVar* dueOut = b.NewOutput(due, "Due", 10);
        dueOut->SetFormat(l.FindFormat(TFormat::DateId));
        dueOut->FormatID = TFormat::DateId;
        for (TOperator* function : l.GetFunctions()) function->UpdateOutputs();

        for (TVar* var : {totalOut, perOut, eur, frf, dueOut}) b.Show(var);
        // Without a text of its own: its value is read from the symbol below.
        b.ShowBarcode(totalOut, kCode128Auto, false);
        ASSERT_TRUE(b.Save(dir_.file("functions.lbl")));
    }
    RunJob("functions.job", "LABEL " + dir_.file("functions.lbl") +
                                "\nPRINTJOBNAME functions\nSET Price=19.99\nPRINT 5\nFILECLOSE\n");
    const std::string pdf = dir_.file("functions.pdf");

    const char* dues[] = {"04.03.2031", "05.03.2031", "06.03.2031", "07.03.2031", "08.03.2031"};
    std::vector<std::string> expected, totals;
    for (int i = 0; i < 5; ++i) {
        const int qty = 4 + i;
        const double total = std::round((19.99 * qty + 0.5) * 100) / 100;
        const double euros = total / 1.95583;
        totals.push_back(Fixed(total, 2));
        expected.push_back(totals.back());
        expected.push_back(Fixed(100 + qty / 4.0, 0));
        expected.push_back(Fixed(euros, 2));
        expected.push_back(Fixed(euros * 6.55957, 2));
        expected.push_back(dues[i]);
    }
    EXPECT_EQ(PrintedLines(pdf), expected);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    const auto labels = ReadLabels(pdf, 5, 3);
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i], std::vector<std::string>{totals[i]}) << i;
}

// Functions feeding functions over three levels, fed by a counter: cents counted down
// become an amount (x / 100), rounded by three currency rules, the rounded amount
// doubled (a·x) and shown as a barcode; a number shown in a form of thousands; an
// offset that goes negative; a date stepped back by constants across a year; a
// repeat counter that changes once a sheet. Three labels a sheet, six labels.
TEST_F(FunctionsPrintTest, LevelsRoundingAndSheetInputs) {
    {
        LabelBuilder b(3);
        TLabel& l = b.Label();
        TPromptVar* cents = b.Prompt("Cents", "1234", 5, TFormat::DigitsId);
        cents->IncrementType = 2;
        cents->Step.StepInt = 10;
        TPromptVar* sheet = b.Prompt("Sheet", "1", 2, TFormat::DigitsId);
        sheet->IncrementType = 1;
        sheet->Count = 3;
        TClockVar* today = b.Clock("Today", TFormat::DateId, TPicture::Date, "DD.MM.YYYY");

        auto* amount = b.Function(new TLinFuncOperator(TOperator(&l, b.NextFunctionId())), {cents});
        amount->VarX = cents;
        amount->DivideForm = true;
        amount->AConst = "100";
        amount->BConst = "-20";
        TVar* amountOut = b.NewOutput(amount, "Amount", 10);
        std::vector<TVar*> rounded;
        for (int rounding : {1, 2, 4}) {
            auto* euro = b.Function(new TEuroOperator(&l, b.NextFunctionId()), {amountOut});
            euro->InCurrency = "Euro";
            euro->Rounding = rounding;
            rounded.push_back(b.NewOutput(euro, ("R" + std::to_string(rounding)).c_str(), 10));
            euro->Targets.resize(1);
            euro->Targets[0].Currency = "Euro";
            euro->Targets[0].Var = rounded.back();
        }
        auto* twice = b.Function(new TLinFuncOperator(TOperator(&l, b.NextFunctionId())), {rounded[0]});
        twice->VarX = rounded[0];
        twice->AConst = "2";
        twice->BConst = "0";
        TVar* twiceOut = b.NewOutput(twice, "Twice", 10);

        auto* big = b.Function(new TLinFuncOperator(TOperator(&l, b.NextFunctionId())), {cents});
        big->VarX = cents;
        big->AConst = "10";
        big->BConst = "0";
        TVar* bigOut = b.NewOutput(big, "Big", 12);
        auto thousands = TPicture::Create(TPicture::Number);
        thousands->SetText("999,999.99");
        bigOut->SetOutputPicture(std::move(thousands));

        auto* perSheet = b.Function(new TLinFuncOperator(TOperator(&l, b.NextFunctionId())), {sheet});
        perSheet->VarX = sheet;
        perSheet->AConst = "5";
        perSheet->BConst = "-7";
        TVar* perSheetOut = b.NewOutput(perSheet, "PerSheet", 6);

        auto* back = b.Function(new TDateAddOperator(TOperator(&l, b.NextFunctionId())), {today});
        back->DateVar = today;
        back->Years = -1;
        back->Days = -31;
        TVar* backOut = b.NewOutput(back, "Back", 10);
        backOut->SetFormat(l.FindFormat(TFormat::DateId));
        backOut->FormatID = TFormat::DateId;
        for (TOperator* function : l.GetFunctions()) function->UpdateOutputs();

        for (TVar* var : {amountOut, rounded[0], rounded[1], rounded[2], twiceOut, bigOut, perSheetOut, backOut})
            b.Show(var);
        b.ShowBarcode(twiceOut, kCode128Auto, false);
        ASSERT_TRUE(b.Save(dir_.file("levels.lbl")));
    }
    RunJob("levels.job", "LABEL " + dir_.file("levels.lbl") + "\nPRINTJOBNAME levels\nPRINT 6\nFILECLOSE\n");
    const std::string pdf = dir_.file("levels.pdf");

    // Rounded on the magnitude, to 0.05, and to 0.1 and 0.5 (each with a trailing 0).
    const auto round = [](double amount, double unit) {
        return std::copysign(std::floor(std::fabs(amount) / unit + 0.5) * unit, amount);
    };
    std::vector<std::string> expected, twices;
    for (int i = 0; i < 6; ++i) {
        const int cents = 1234 - 10 * i;
        const double amount = cents / 100.0 - 20;
        twices.push_back(Fixed(2 * round(amount, 0.05), 2));
        expected.push_back(Fixed(amount, 2));
        expected.push_back(Fixed(round(amount, 0.05), 2));
        expected.push_back(Fixed(round(amount, 0.1), 1) + "0");
        expected.push_back(Fixed(round(amount, 0.5), 1) + "0");
        expected.push_back(twices.back());
        char big[32];
        std::snprintf(big, sizeof big, "%d,%03d.00", cents * 10 / 1000, cents * 10 % 1000);
        expected.push_back(big);
        expected.push_back(Fixed(5 * (1 + i / 3) - 7, 2));
        expected.push_back("30.12.2029");
    }
    EXPECT_EQ(PrintedLines(pdf), expected);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    const auto labels = ReadLabels(pdf, 6, 3);
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i], std::vector<std::string>{twices[i]}) << i;
}

// A check digit by the operator's own algorithm of algo.def (modulus 10, weights 3,1
// from the left, products, complement) on a counter, as text and as a barcode; and a
// divide form whose divisor, a counter, reaches 0 on the third label.
TEST_F(FunctionsPrintTest, OwnCheckDigitsAndADivisorReachingZero) {
    PrintOwnCheckDigits("Modulus=10\nWeights=3,1\nSum=Products\nComplements=ON\nOneDigit=ON\n", "own", "12345", 4);
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        const std::string item = std::to_string(12345 + i);
        int sum = 0;
        for (size_t k = 0; k < item.size(); ++k) sum += (item[k] - '0') * (k % 2 == 0 ? 3 : 1);
        expected.push_back(item + std::to_string((10 - sum % 10) % 10));
    }
    EXPECT_EQ(PrintedLines(dir_.file("own.pdf")), expected);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    const auto labels = ReadLabels(dir_.file("own.pdf"), 4, 2);
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i], std::vector<std::string>{expected[i]}) << i;

    {
        LabelBuilder b(2);
        TLabel& l = b.Label();
        TPromptVar* parts = b.Prompt("Parts", "2", 2, TFormat::DigitsId);
        parts->IncrementType = 2;
        auto* share = b.Function(new TLinFuncOperator(TOperator(&l, b.NextFunctionId())), {parts});
        share->VarX = parts;
        share->bVarA = true;
        share->VarA = parts;
        share->DivideForm = true;
        share->BConst = "10";
        TVar* shareOut = b.NewOutput(share, "Share", 8);
        b.Show(shareOut);
        ASSERT_TRUE(b.Save(dir_.file("zero.lbl")));
    }
    RunJob("zero.job", "LABEL " + dir_.file("zero.lbl") + "\nPRINTJOBNAME zero\nPRINT 4\nFILECLOSE\n");
    // 10 + 2 / 2, 10 + 1 / 1, then the division by zero stops the print and says so.
    EXPECT_EQ(PrintedLines(dir_.file("zero.pdf")), (std::vector<std::string>{"11.00", "11.00"}));
    ASSERT_EQ(Messages.size(), 1u) << ::testing::PrintToString(Messages);
    EXPECT_NE(Messages.front().find("Division by zero in a linear function."), std::string::npos) << Messages.front();
}

// A rule of the operator's algo.def with modulus 1000 writes up to three check digits,
// more than the output's length, made from its input's and one or two digits, says: they
// print whole, as text and in a barcode.
TEST_F(FunctionsPrintTest, ARuleOfThreeCheckDigitsPrintsThemAll) {
    PrintOwnCheckDigits("Modulus=1000\nWeights=3,1\nSum=Products\nComplements=OFF\nOneDigit=OFF\n", "thousands",
                        "999998", 2);
    // 9·3 + 9 + 9·3 + 9 + 9·3 + 8 = 107, and 108 for the next.
    const std::vector<std::string> expected = {"999998107", "999999108"};
    EXPECT_EQ(PrintedLines(dir_.file("thousands.pdf")), expected);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    const auto labels = ReadLabels(dir_.file("thousands.pdf"), 2, 2);
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i], std::vector<std::string>{expected[i]}) << i;
}

// Offsets set from outside, one negative, move a date by days and by months; a value
// that is no number leaves the date as it is.
TEST_F(FunctionsPrintTest, DateOffsetsSetFromOutside) {
    {
        LabelBuilder b(2);
        TLabel& l = b.Label();
        TClockVar* today = b.Clock("Today", TFormat::DateId, TPicture::Date, "DD.MM.YYYY");
        TPromptVar* days = b.Prompt("Days", "0", 4);
        TPromptVar* months = b.Prompt("Months", "0", 4);
        auto* moved = b.Function(new TDateAddOperator(TOperator(&l, b.NextFunctionId())), {today, days, months});
        moved->DateVar = today;
        moved->bVarDay = moved->bVarMonth = true;
        moved->DayVar = days;
        moved->MonthVar = months;
        TVar* movedOut = b.NewOutput(moved, "Moved", 10);
        movedOut->SetFormat(l.FindFormat(TFormat::DateId));
        movedOut->FormatID = TFormat::DateId;
        moved->UpdateOutputs();
        b.Show(movedOut);
        ASSERT_TRUE(b.Save(dir_.file("offsets.lbl")));
    }
    struct Case {
        std::string days, months, date;
    };
    const Case cases[] = {{"-40", "0", "21.12.2030"}, {"2", "-13", "01.01.2030"}, {"x", "1", "28.02.2031"}};
    int job = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days + " " + c.months);
        const std::string name = "offsets" + std::to_string(++job);
        RunJob(name + ".job", "LABEL " + dir_.file("offsets.lbl") + "\nPRINTJOBNAME " + name + "\nSET Days=" + c.days +
                                  "\nSET Months=" + c.months + "\nPRINT 1\nFILECLOSE\n");
        EXPECT_EQ(PrintedLines(dir_.file(name + ".pdf")), std::vector<std::string>{c.date});
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace
