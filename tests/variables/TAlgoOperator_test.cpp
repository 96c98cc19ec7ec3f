#include "FunctionsTestSupport.h"
#include "checkdigit/TAlgo.h"
#include "variables/TAlgoOperator.h"

namespace {

class AlgoOperatorTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        algorithms_.Setup(system_.path().c_str(), nullptr);
        SetCheckDigitAlgorithms(&algorithms_);
        input_ = Var(1, "In", "CODE39", 6);
        output_ = Var(2, "Out", "", 10);
        function_ = Add(new TAlgoOperator(TOperator(&label_, 1)), {input_}, {output_});
        function_->AlgoName = "Modulo 43";
    }
    void TearDown() override {
        SetCheckDigitAlgorithms(nullptr);
        FunctionTest::TearDown();
    }
    testing_support::TempDir system_;
    TAlgo algorithms_;
    TVar *input_ = nullptr, *output_ = nullptr;
    TAlgoOperator* function_ = nullptr;
};

TEST_F(AlgoOperatorTest, AppendsTheCheckDigitsOfTheNamedAlgorithm) {
    ASSERT_EQ(function_->Evaluate(), 0);
    EXPECT_EQ(output_->Value, "CODE39W");  // the published Code 39 modulo 43 check character
    function_->AlgoName = "Modulo 11";
    input_->Value = "47312482";
    ASSERT_EQ(function_->Evaluate(), 0);
    EXPECT_EQ(output_->Value, "473124829");
}

// A right-justified variable padded with blanks: the digit rules give no check digit for
// the blanks rather than one outside their digits ("@", "=", "16").
TEST_F(AlgoOperatorTest, BlankPaddedDataGetsNoCharacterOutsideTheRulesDigits) {
    struct Case {
        const char* algorithm;
        const char* value;
        int length;
    };
    const Case cases[] = {{"Taiwan Modulo 10", "1", 13},
                          {"Taiwan Modulo 10", "12345678901", 13},
                          {"Modulo 11", "12482", 8},
                          {"Taiwan Modulo 11", "5678", 8}};
    output_->Length = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.algorithm) + " " + c.value);
        function_->AlgoName = c.algorithm;
        input_->Value = c.value;
        input_->Length = c.length;
        input_->Justification = 2;
        ASSERT_EQ(function_->Evaluate(), 0);
        EXPECT_EQ(output_->Value, Printed(input_));
    }
    // Digits the variable fills itself keep their check digit.
    function_->AlgoName = "Taiwan Modulo 10";
    input_->Value = "305693090259";
    input_->Length = 13;
    input_->PadCharacter = '0';
    ASSERT_EQ(function_->Evaluate(), 0);
    EXPECT_EQ(output_->Value, "03056930902597");
}

// Data and check digits longer than the output's stored Length are stored whole: what the
// algorithm writes prints, and the layout judges how it fits.
TEST_F(AlgoOperatorTest, AResultLongerThanItsOutputIsStoredWhole) {
    output_->Length = 6;
    ASSERT_EQ(function_->Evaluate(), 0) << ErrorText();
    EXPECT_EQ(output_->Value, "CODE39W");
}

TEST_F(AlgoOperatorTest, UnknownAlgorithmGives1164) {
    function_->AlgoName = "modulo 43";  // names compare with case
    EXPECT_EQ(function_->Evaluate(), 1164);
    SetCheckDigitAlgorithms(nullptr);
    function_->AlgoName = "Modulo 43";
    EXPECT_EQ(function_->Evaluate(), 1164) << "no algorithm set yet";
    function_->Inputs.clear();
    EXPECT_EQ(function_->Evaluate(), 1065);
}

TEST_F(AlgoOperatorTest, OutputLengthAddsTheCheckDigits) {
    input_->Prefix = "#";
    function_->UpdateOutputs();
    EXPECT_EQ(output_->Length, 6 + 1 + algorithms_.GetCDLen(algorithms_.GetID("Modulo 43")));
    function_->AlgoName = "unknown";
    input_->Prefix.clear();
    function_->UpdateOutputs();
    EXPECT_EQ(output_->Length, 6 + 1);
}

}  // namespace
