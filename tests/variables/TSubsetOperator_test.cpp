/*
 * Checks how a subset operator cuts a piece out of its input variable, by position or as a field
 * of a delimited line, and how ExtractDelimitedField splits such a line on its own. The fixture
 * wires one input and one output variable to one operator; the tests set the operator's fields,
 * evaluate it and read what arrives in the output. Fields set for one step stay set for the next,
 * since the operator lives for the whole test.
 */
#include "FunctionsTestSupport.h"
#include "variables/TSubsetOperator.h"
#include "services/delimited.h"

namespace {

class SubsetTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        input_ = Var(1, "In");
        output_ = Var(2, "Out", "", 20);
        subset_ = Add(new TSubsetOperator(TOperator(&label_, 1)), {input_}, {output_});
    }
    // An evaluation is expected to return 0 here, so a case that takes nothing has to succeed with
    // an empty text, not with an error.
    std::string Subset(const std::string& value) {
        input_->Value = value;
        EXPECT_EQ(subset_->Evaluate(), 0);
        return output_->Value;
    }
    TVar* input_ = nullptr;
    TVar* output_ = nullptr;
    TSubsetOperator* subset_ = nullptr;
};

TEST_F(SubsetTest, TakesAPieceByPosition) {
    struct Case {
        int offset, length;
        std::string value, expected;
    };
    // Offsets count from 0. Offset 2 skips A and B and takes the four characters left, though 10
    // are asked for; an offset at the end (5 in ABCDE), one beyond it, or a negative number gives
    // an empty text.
    for (const Case& c : {Case{2, 10, "ABCDEF", "CDEF"}, Case{0, 3, "ABCDEF", "ABC"}, Case{5, 10, "ABCDE", ""},
                          Case{9, 1, "ABC", ""}, Case{-1, 3, "ABC", ""}, Case{1, -2, "ABC", ""}}) {
        SCOPED_TRACE(std::to_string(c.offset) + "," + std::to_string(c.length) + " " + c.value);
        subset_->Offset = c.offset;
        subset_->Length = c.length;
        EXPECT_EQ(Subset(c.value), c.expected);
    }
}

TEST_F(SubsetTest, TakesAFieldOfADelimitedLine) {
    subset_->Delimited = true;
    subset_->FieldNumber = 2;
    EXPECT_EQ(Subset("a,\"b,c\",d"), "b,c");
    subset_->Separator = ';';
    subset_->FieldNumber = 3;
    EXPECT_EQ(Subset("1;2;3;4"), "3");
}

TEST_F(SubsetTest, MissingVariablesGive1065) {
    subset_->Inputs.clear();
    EXPECT_EQ(subset_->Evaluate(), 1065);
}

// A piece is as long as the subset takes; a field of a delimited line may be the whole line.
TEST_F(SubsetTest, UpdateOutputsTakesTheLengthOrAWholeDelimitedLine) {
    struct Case {
        bool delimited;
        int inputLength;
        int expected;
    };
    for (const Case& c : {Case{false, 10, 7}, Case{true, 10, 10}, Case{true, 4, 7}}) {
        SCOPED_TRACE(std::to_string(c.delimited) + " " + std::to_string(c.inputLength));
        subset_->Length = 7;
        subset_->Delimited = c.delimited;
        input_->Length = c.inputLength;
        subset_->UpdateOutputs();
        EXPECT_EQ(output_->Length, c.expected);
    }
}

TEST(ExtractDelimitedField, SplitsQuotedFields) {
    struct Case {
        std::string text;
        int field;
        std::string expected;
        int start, end;
    };
    // Positions are those of the field's content, the end exclusive: in the second row b,c stands
    // at 3 to 6, inside its quotes.
    const Case cases[] = {
        {"a,\"b,c\",d", 1, "a", 0, 1},
        {"a,\"b,c\",d", 2, "b,c", 3, 6},
        {"a,\"b,c\",d", 3, "d", 8, 9},
        {"x,\"\"\"hi\"\"\",y", 2, "\"hi\"", 4, 8},  // doubled quotes inside quotes give one each
        {"a\"\"b,c", 1, "a\"b", 0, 0},               // a text that does not stand as such in the line
        {"one\rtwo", 2, "two", 4, 7},
        {",,z", 3, "z", 2, 3},
        {"", 1, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " #" + std::to_string(c.field));
        // No position in a text is negative, so a -5 left in place shows that nothing was written.
        int start = -5, end = -5;
        EXPECT_EQ(ExtractDelimitedField(c.text, c.field, '"', ',', &start, &end), c.expected);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    int start = -5, end = -5;
    EXPECT_EQ(ExtractDelimitedField("a,b", 3, '"', ',', &start, &end), "");
    EXPECT_EQ(start, -5) << "beyond the last field nothing is set";
    EXPECT_EQ(end, -5);
    EXPECT_EQ(ExtractDelimitedField("a,b", 0, '"', ',', nullptr, nullptr), "");
}

}  // namespace
