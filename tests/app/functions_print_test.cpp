// The function kinds as a user's labels carry them, through a stored label file, a
// job that opens it and sets its inputs, and a print to PDF read from outside: linear
// functions, currency conversion, date arithmetic, functions feeding functions, and
// inputs that change label by label.
#include "label/TBarcode.h"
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
        SetClock([] { return FixedNow(); });
        StartIdle();
    }
    void TearDown() override {
        RunningDesigner::TearDown();
        SetClock({});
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
        b.ShowBarcode(totalOut, kCode128Auto);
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
        expected.push_back(totals.back());
    }
    EXPECT_EQ(PrintedLines(pdf), expected);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);

    const auto dots = [](double mm) { return int(mm * kDpi / 25.4 + 0.5); };
    const double pitch = 297.0 / 3;
    for (int page = 1; page <= 2; ++page) {
        const QImage image = testing_support::RenderPdfPage(pdf, kDpi, page, dir_.file("page"));
        ASSERT_FALSE(image.isNull()) << "page " << page;
        for (int row = 0; row < (page == 1 ? 3 : 2); ++row) {
            const int index = (page - 1) * 3 + row;
            SCOPED_TRACE("label " + std::to_string(index));
            const QImage label = image.copy(QRect(dots(10), dots(2 + row * pitch), dots(180), dots(pitch - 5)));
            std::vector<std::string> texts;
            for (const testing_support::DecodedSymbol& symbol : testing_support::DecodeBarcodes(label))
                texts.push_back(symbol.text);
            EXPECT_EQ(texts, std::vector<std::string>{totals[size_t(index)]});
        }
    }
}

}  // namespace
