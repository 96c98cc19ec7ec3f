#include "FunctionsTestSupport.h"
#include "variables/TConcOperator.h"
#include "variables/TPicture.h"
#include "variables/function_support.h"

namespace {

// A concatenation of the values, in order, into the label's output "Out" of the given
// length; the label owns it all.
TConcOperator* Conc(FunctionLabel& label, const std::vector<std::string>& values, const std::string& separator,
                    int outputLength) {
    auto* conc = new TConcOperator(&label, 1, label.vars, false);
    for (size_t i = 0; i < values.size(); ++i) {
        const int id = static_cast<int>(i) + 10;
        TVar* input = label.NewVar(id, ("P" + std::to_string(i)).c_str());
        input->Value = values[i];
        conc->Inputs.push_back(input);
        input->GetFunctions().Add(conc);
        conc->Parts.push_back(id);
    }
    TVar* output = label.NewVar(2, "Out");
    output->Length = outputLength;
    conc->Outputs.push_back(output);
    conc->SetSeparator(separator);
    label.functions.Add(conc);
    return conc;
}

class ConcTest : public FunctionTest {
protected:
    TConcOperator* Conc(const std::vector<std::string>& values, const std::string& separator, int outputLength) {
        TConcOperator* conc = ::Conc(label_, values, separator, outputLength);
        output_ = conc->Outputs.front();
        return conc;
    }
    TVar* output_ = nullptr;
};

TEST_F(ConcTest, JoinsThePartsWhole) {
    struct Case {
        std::vector<std::string> values;
        std::string separator;
        int length;
        std::string expected;
    };
    const Case cases[] = {
        {{"A", "", "C"}, "-", 10, "A--C"},    // later empty parts keep their separators
        {{"", "B"}, "-", 10, "B"},            // a leading empty part puts none
        {{"ABCD", "EFGH"}, ",", 9, "ABCD,EFGH"},
        {{"ABCD", "EFGH"}, ",", 8, "ABCD,EFGH"},  // longer than its output's Length: never cut
        {{"ABCD", "EFGH"}, ",", 4, "ABCD,EFGH"},
        {{"AB", "CD"}, "#0D#0A", 10, "AB\r\nCD"},
        {{"A", "B"}, "##", 10, "A#B"},
        {{"A", "B"}, "#", 10, "A#B"},
        {{"A", "B"}, "#4", 10, "A\x04" "B"},
        {{"A", "B"}, "#41x", 10, "AAxB"},     // two hex digits at most
        {{"A", "B"}, "#G", 10, "A#GB"},       // a '#' before anything else stays
        {{"A", "B"}, "", 10, "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator + " " + c.expected);
        FunctionLabel label;
        TConcOperator* conc = ::Conc(label, c.values, c.separator, c.length);
        ASSERT_EQ(conc->Evaluate(), 0);
        EXPECT_EQ(conc->Outputs.front()->Value, c.expected);
        EXPECT_TRUE(conc->Outputs.front()->IsChanged());
    }
}

// A join holds its parts as they print, not as long as their lengths say: a counter of four
// places that its picture takes on to 10000, a date with the name of its month, a join over
// such a join. The output's stored length was made from the parts' lengths, as older labels
// hold it; what its parts print is never refused, and UpdateOutputs gives it that length.
TEST_F(ConcTest, AJoinHoldsItsPartsAsTheyPrint) {
    struct Case {
        const char* name;
        int pictureType;
        const char* picture;
        const char* output;
        const char* value;
        std::string expected;
        int length;  // after UpdateOutputs
    };
    const Case cases[] = {
        {"counter", TPicture::Number, "9999", nullptr, "10000", "B-100/10000", 5 + 1 + 5},
        {"month name", TPicture::Date, "DD.MM.YYYY", "DD MMMM YYYY", "16.12.2026", "B-100/16 December 2026",
         5 + 1 + 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FunctionLabel label;
        TConcOperator* conc = ::Conc(label, {"B-100", ""}, "/", 5 + 1 + 4);
        TVar* part = conc->Inputs[1];
        part->Length = 4;
        auto input = TPicture::Create(c.pictureType);
        input->SetText(c.picture);
        part->SetInputPicture(std::move(input));
        if (c.output) {
            auto output = TPicture::Create(c.pictureType);
            output->SetText(c.output);
            part->SetOutputPicture(std::move(output));
        }
        conc->Inputs[0]->Length = 5;
        ASSERT_EQ(part->SetText(c.value), 0);
        TVar* joined = conc->Outputs.front();
        joined->InputType = TVar::FunctionResult;
        // A join over the join, its output as long as the parts' lengths say too.
        auto* outer = new TConcOperator(&label, 2, label.vars, false);
        outer->Inputs = {joined};
        outer->Parts = {joined->ID};
        joined->GetFunctions().Add(outer);
        TVar* whole = label.NewVar(3, "Whole");
        whole->InputType = TVar::FunctionResult;
        whole->Prefix = "[";
        whole->Length = joined->Length;
        outer->Outputs.push_back(whole);
        label.functions.Add(outer);

        ASSERT_EQ(conc->Evaluate(), 0) << ErrorText();
        EXPECT_EQ(joined->Value, c.expected);
        ASSERT_EQ(outer->Evaluate(), 0) << ErrorText();
        EXPECT_EQ(whole->Value, c.expected);
        conc->UpdateOutputs();
        outer->UpdateOutputs();
        EXPECT_EQ(joined->Length, c.length);
        EXPECT_EQ(whole->Length, c.length);
    }
}

// A join that reads its own output, as only a damaged file holds it, is measured and ends:
// it holds what it joins, within the longest join.
TEST_F(ConcTest, AJoinOverItsOwnOutputIsMeasuredAndEnds) {
    TConcOperator* conc = Conc({"AB"}, "-", 4);
    output_->InputType = TVar::FunctionResult;
    conc->Inputs.push_back(output_);
    conc->Parts.push_back(output_->ID);
    output_->GetFunctions().Add(conc);
    for (int i = 0; i < 3; ++i) {
        conc->UpdateOutputs();
        EXPECT_GE(output_->Length, 10 + 1 + 4);
        EXPECT_LE(output_->Length, TConcOperator::MaxOutputLength);
        ASSERT_EQ(conc->Evaluate(), 0) << ErrorText();
    }
}

TEST_F(ConcTest, MissingVariablesGive1065) {
    TConcOperator* conc = Conc({"A"}, "", 10);
    conc->Parts.push_back(99);
    EXPECT_EQ(conc->Evaluate(), 1065);
    conc->Outputs.clear();
    EXPECT_EQ(conc->Evaluate(), 1065);
}

TEST_F(ConcTest, RefusalOfTheOutputNamesIt) {
    TConcOperator* conc = Conc({"12", "AB"}, "", 10);
    output_->SetFormat(label_.Format(1));
    output_->Value = "77";
    EXPECT_EQ(conc->Evaluate(), TVar::ErrorFormat);
    EXPECT_EQ(output_->Value, "77");
    EXPECT_EQ(ErrorText().rfind("Error in variable Out.", 0), 0u);
}

// A part made longer in the designer: the joins that read it, and the joins that read
// those, take their lengths anew; a join that reads no changed variable keeps its own.
TEST_F(ConcTest, JoinsFollowTheLengthOfAPartDownTheirChain) {
    FunctionLabel label;
    TConcOperator* inner = ::Conc(label, {"A", "B"}, "-", 0);
    inner->UpdateOutputs();
    TVar* joined = inner->Outputs.front();
    auto* outer = new TConcOperator(&label, 2, label.vars, false);
    TVar* last = label.NewVar(30, "Last");
    outer->Inputs = {joined, last};
    outer->Parts = {joined->ID, last->ID};
    joined->GetFunctions().Add(outer);
    last->GetFunctions().Add(outer);
    TVar* whole = label.NewVar(31, "Whole");
    outer->Outputs.push_back(whole);
    outer->SetSeparator("/");
    label.functions.Add(outer);
    outer->UpdateOutputs();
    auto* apart = new TConcOperator(&label, 3, label.vars, false);
    TVar* alone = label.NewVar(40, "Alone");
    apart->Inputs = {alone};
    apart->Parts = {alone->ID};
    alone->GetFunctions().Add(apart);
    TVar* kept = label.NewVar(41, "Kept");
    kept->Length = 3;
    apart->Outputs.push_back(kept);
    label.functions.Add(apart);
    ASSERT_EQ(joined->Length, 10 + 1 + 10);
    ASSERT_EQ(whole->Length, 21 + 1 + 10);

    const TVarRooms before = TakeVarRooms(label.vars);
    inner->Inputs.front()->Length = 40;
    FollowPartLengths(label.vars, label.functions, before);
    EXPECT_EQ(joined->Length, 40 + 1 + 10);
    EXPECT_EQ(whole->Length, 51 + 1 + 10);
    EXPECT_EQ(kept->Length, 3) << "no part of it changed";
}

TEST_F(ConcTest, UpdateOutputsSizesTheOutput) {
    struct Case {
        std::string separator;
        std::vector<int> lengths;
        bool multiLine;
        int nLines, lineLength, length;
    };
    const Case cases[] = {
        {"\r\n", {5, 8, 3}, true, 3, 8, 28},
        {"#0D#0A", {5, 8, 3}, false, 1, 30, 20},  // the escape form stays on one line
        {"-", {3000, 3000}, false, 1, 30, 4095},  // capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator);
        FunctionLabel label;
        TConcOperator* conc = ::Conc(label, std::vector<std::string>(c.lengths.size()), c.separator, 10);
        for (size_t i = 0; i < c.lengths.size(); ++i) conc->Inputs[i]->Length = c.lengths[i];
        conc->UpdateOutputs();
        const TVar* output = conc->Outputs.front();
        EXPECT_EQ(output->Multiline, c.multiLine);
        EXPECT_EQ(output->nLines, c.nLines);
        if (c.multiLine) {
            EXPECT_EQ(output->LineLength, c.lineLength);
        }
        EXPECT_EQ(output->Length, c.length);
        ASSERT_EQ(label.refreshed.size(), 1u);
        EXPECT_EQ(label.refreshed.front().first, "Out");
    }
}

TEST_F(ConcTest, MultiLineInputMakesTheOutputMultiLine) {
    TConcOperator* conc = Conc({"", ""}, " ", 10);
    conc->Inputs[0]->Length = 4;
    conc->Inputs[1]->Multiline = true;
    conc->Inputs[1]->LineLength = 6;
    conc->Inputs[1]->nLines = 3;
    conc->UpdateOutputs();
    EXPECT_TRUE(output_->Multiline);
    EXPECT_EQ(output_->LineLength, 11);  // 4, the separator, then the first line of 6
    EXPECT_EQ(output_->nLines, 3);
    EXPECT_EQ(output_->Length, 3 * 13 - 2);
}

TEST_F(ConcTest, ReferencesSurviveRenumberedVariables) {
    TConcOperator* conc = Conc({"A", "B"}, "", 10);
    conc->Parts = {11, 10, 11};
    conc->SaveVarRefs();
    conc->Inputs[0]->ID = 40;  // a paste gives the variables new ids
    conc->Inputs[1]->ID = 41;
    conc->RestoreVarRefs();
    EXPECT_EQ(conc->Parts, (std::vector<int>{41, 40, 41}));
    conc->SaveVarRefs();
    conc->Inputs.pop_back();
    conc->RestoreVarRefs();
    EXPECT_EQ(conc->Parts, (std::vector<int>{1, 40, 1}));
    EXPECT_FALSE(conc->ReferencesKept);
}

TEST_F(ConcTest, DialogConstructorMakesTheOutput) {
    TConcOperator first(&label_, 1, label_.vars, true);
    TConcOperator second(&label_, 2, label_.vars, true);
    ASSERT_EQ(first.Outputs.size(), 1u);
    const TVar* a = first.Outputs.front();
    const TVar* b = second.Outputs.front();
    EXPECT_EQ(a->Name, "Concatenate");
    EXPECT_EQ(b->Name, "Concatenate1");
    EXPECT_EQ(a->InputType, TVar::FunctionResult);
    EXPECT_EQ(a->Length, 10);
    EXPECT_NE(a->ID, b->ID);
    EXPECT_EQ(FindVarById(label_.vars, b->ID), b);
}

}  // namespace
