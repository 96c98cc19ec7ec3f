#include "FunctionsTestSupport.h"
#include "variables/TLinFuncOperator.h"

namespace {

class LinFuncTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        x_ = Var(1, "X", "12");
        a_ = Var(2, "A", "4");
        b_ = Var(3, "B", "0.5");
        output_ = Var(4, "Y", "", 20);
        linear_ = Add(new TLinFuncOperator(TOperator(&label_, 1)), {x_, a_, b_}, {output_});
        linear_->VarX = x_;
    }
    TVar *x_ = nullptr, *a_ = nullptr, *b_ = nullptr, *output_ = nullptr;
    TLinFuncOperator* linear_ = nullptr;
};

TEST_F(LinFuncTest, ComputesBothForms) {
    struct Case {
        bool divide, varA, varB;
        std::string aConst, bConst;
        int formatId;
        std::string expected;
    };
    // Other formats store the number in the output's input picture form (here the
    // plain number picture's two decimals).
    const Case cases[] = {
        {false, false, false, "2", "3", 0, "27.00"},  // 2 × 12 + 3
        {false, true, true, "", "", 0, "48.50"},      // 4 × 12 + 0.5
        {true, false, false, "8", "1", 0, "2.50"},    // 1 + 12 / 8
        {true, true, false, "", "-1", 0, "2.00"},     // -1 + 12 / 4
        {false, false, false, "2.5x", "", 1, "30"},   // leading digits only; digits format: no decimals
        {false, false, false, "", "", 1, "0"},        // no constant: 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        linear_->DivideForm = c.divide;
        linear_->bVarA = c.varA;
        linear_->VarA = a_;
        linear_->bVarB = c.varB;
        linear_->VarB = b_;
        linear_->AConst = c.aConst;
        linear_->BConst = c.bConst;
        output_->SetFormat(label_.Format(c.formatId));
        ASSERT_EQ(linear_->Evaluate(), 0);
        EXPECT_EQ(output_->Value, c.expected);
    }
}

// The function computes from the value, not from digits of its prefix or suffix.
TEST_F(LinFuncTest, ReadsTheValueWithoutItsPrefixAndSuffix) {
    x_->Prefix = "Lot 7: ";
    x_->Suffix = " (2)";
    a_->Prefix = "x";
    a_->Suffix = "9";
    linear_->bVarA = true;
    linear_->VarA = a_;
    linear_->BConst = "3";
    ASSERT_EQ(linear_->Evaluate(), 0);
    EXPECT_EQ(output_->Value, "51.00");  // 4 × 12 + 3
}

TEST_F(LinFuncTest, DivisionByZeroLeavesTheOutput) {
    output_->Value = "kept";
    linear_->DivideForm = true;
    linear_->AConst = "0";
    EXPECT_EQ(linear_->Evaluate(), 1262);
    EXPECT_EQ(output_->Value, "kept");
}

TEST_F(LinFuncTest, MissingVariablesGive1065) {
    linear_->AConst = "1";
    linear_->Outputs.clear();
    EXPECT_EQ(linear_->Evaluate(), 1065);
    linear_->VarX = nullptr;
    EXPECT_EQ(linear_->Evaluate(), 1065);
}

TEST_F(LinFuncTest, VariablesAreReplacedAndRestoredByName) {
    linear_->VarA = a_;
    linear_->bVarA = true;
    TVar* other = Var(9, "Other");
    linear_->ReplaceVar(x_, other);
    EXPECT_EQ(linear_->VarX, other);
    linear_->ReplaceVar(other, x_);
    linear_->SaveVarRefs();
    linear_->VarX = linear_->VarA = nullptr;
    linear_->RestoreVarRefs();
    EXPECT_EQ(linear_->VarX, x_);
    EXPECT_EQ(linear_->VarA, a_);
    EXPECT_EQ(linear_->VarB, nullptr);
    EXPECT_TRUE(linear_->bVarA);
}

}  // namespace
