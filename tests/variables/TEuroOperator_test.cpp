#include "FunctionsTestSupport.h"
#include "variables/TEuroCurrency.h"
#include "variables/TEuroOperator.h"

namespace {

TEST(EuroRounding, RoundsAsTheRoundingModeSays) {
    struct Case {
        int rounding;
        double amount;
        const char* expected;
    };
    const Case cases[] = {
        {0, 12.344, "12.34"}, {1, 12.34, "12.35"}, {2, 12.34, "12.30"},  {3, 12.34, "12.25"},
        {4, 12.74, "12.50"},  {5, 12.6, "13"},     {6, 12, "10"},        {7, 15, "20"},
        {8, 74, "50"},        {9, 149, "100"},     {9, 160, "200"},      {12, 1.234, "1.23"},
        {-1, 1.236, "1.24"},
        // Negative amounts round as positive ones do.
        {1, -1.23, "-1.25"},  {1, 1.23, "1.25"},   {3, -12.34, "-12.25"}, {4, -12.76, "-13.00"},
        {6, -13, "-15"},      {9, -149, "-100"},   {1, -0.01, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rounding) + " " + std::to_string(c.amount));
        EXPECT_EQ(TEuroOperator::RoundedText(c.amount, c.rounding), c.expected);
    }
}

class EuroTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        Currencies() = {Currency("EUR", 1), Currency("DEM", 1.95583), Currency("TWO", 2)};
        amount_ = Var(1, "Price", "10");
        dem_ = Var(2, "PriceDEM", "", 12);
        two_ = Var(3, "PriceTWO", "", 12);
        function_ = Add(new TEuroOperator(&label_, 1), {amount_}, {dem_, two_});
        function_->InCurrency = "EUR";
        function_->Targets = {Target("DEM", dem_), Target("TWO", two_)};
    }
    void TearDown() override {
        Currencies().clear();
        FunctionTest::TearDown();
    }
    static TEuroCurrency Currency(const char* name, double rate) {
        TEuroCurrency currency;
        currency.Name = currency.Symbol = name;
        currency.Rate = rate;
        return currency;
    }
    static TEuroVar Target(const char* currency, TVar* var) {
        TEuroVar target;
        target.Currency = currency;
        target.Var = var;
        target.VarID = var->ID;
        return target;
    }
    TVar *amount_ = nullptr, *dem_ = nullptr, *two_ = nullptr;
    TEuroOperator* function_ = nullptr;
};

TEST_F(EuroTest, ConvertsThroughTheBaseCurrency) {
    ASSERT_EQ(function_->Evaluate(), 0);
    EXPECT_EQ(dem_->Value, "19.56");
    EXPECT_EQ(two_->Value, "20.00");
    function_->InCurrency = "DEM";
    amount_->Value = "19.56";
    function_->Rounding = 5;
    ASSERT_EQ(function_->Evaluate(), 0);
    EXPECT_EQ(two_->Value, "20.00") << "19.56 / 1.95583 × 2 = 20.0018, rounded to 20";
}

TEST_F(EuroTest, ConvertsTheValueWithoutItsPrefix) {
    amount_->Prefix = "No. 9: ";
    amount_->Suffix = " EUR 1";
    ASSERT_EQ(function_->Evaluate(), 0);
    EXPECT_EQ(two_->Value, "20.00");
}

TEST_F(EuroTest, UnknownCurrenciesGive1065) {
    function_->InCurrency = "XXX";
    EXPECT_EQ(function_->Evaluate(), 1065);
    function_->InCurrency = "EUR";
    function_->Targets[1].Currency = "XXX";
    EXPECT_EQ(function_->Evaluate(), 1065);
    function_->Inputs.clear();
    EXPECT_EQ(function_->Evaluate(), 1065);
}

// Kept as the conversion has it: the first refusal stops it, later targets keep
// their values, and the run stops with the refusal.
TEST_F(EuroTest, FirstRefusalStopsTheConversion) {
    dem_->SetFormat(label_.Format(TFormat::DigitsId));
    two_->Value = "old";
    EXPECT_EQ(function_->Evaluate(), TVar::ErrorFormat);
    EXPECT_EQ(two_->Value, "old");
    EXPECT_EQ(ErrorText().rfind("Error in variable PriceDEM.", 0), 0u);
}

TEST_F(EuroTest, ReferencesSurviveByName) {
    function_->SaveVarRefs();
    function_->Targets[0].Var = nullptr;
    function_->RestoreVarRefs();
    EXPECT_EQ(function_->Targets[0].Var, dem_);
}

}  // namespace
