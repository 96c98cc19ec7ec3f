#include "VarsTestSupport.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "platform/profile.h"
#include "variables/levels.h"

#include <sstream>
#include <string>

namespace {

// A function that counts its evaluations.
class CountingOperator : public TOperator {
public:
    using TOperator::TOperator;
    int Evaluate() override {
        ++evaluations;
        return result;
    }
    int evaluations = 0;
    int result = 0;
};

class OperatorTest : public VarsTest {
protected:
    CountingOperator* NewFunction(int id, std::vector<TVar*> inputs, std::vector<TVar*> outputs) {
        auto* f = new CountingOperator(&label_, id);
        f->OperatorKind = TOperator::Concatenation;
        f->Name = "F" + std::to_string(id);
        f->Inputs = std::move(inputs);
        f->Outputs = std::move(outputs);
        for (TVar* input : f->Inputs) input->GetFunctions().Add(f);
        label_.functions.Add(f);
        return f;
    }
    // Runs `labels` labels one by one and lists those that evaluated the function.
    static std::string EvaluatedLabels(CountingOperator& f, int factor, int labels) {
        std::string out;
        f.BeginRun(factor);
        for (int label = 1; label <= labels; ++label) {
            if (f.IsLifetimeOver(factor)) {
                f.LabelCounter = 0;
                f.Evaluate();
                out += std::to_string(label) + " ";
            }
            f.AdvanceLabels(1);
        }
        return out;
    }
    FakeLabel label_;
};

TEST_F(OperatorTest, ListOperations) {
    EXPECT_EQ(NextFreeOperatorId(label_.functions), 1);
    NewFunction(1, {}, {});
    NewFunction(2, {}, {});
    NewFunction(4, {}, {});
    EXPECT_EQ(NextFreeOperatorId(label_.functions), 3);
    TOperators other;
    TOperator three(&label_, 3);
    other.Add(&three);
    EXPECT_EQ(NextFreeOperatorIdBoth(label_.functions, other), 5);
    EXPECT_EQ(FindOperatorByName(label_.functions, "F2", 2), nullptr);
    EXPECT_EQ(FindOperatorByName(label_.functions, "F2", -1)->ID, 2);
    EXPECT_EQ(FindOperatorById(label_.functions, 4)->Name, "F4");
    EXPECT_TRUE(label_.functions.Remove(&three) == false);
}

TEST_F(OperatorTest, LifetimesDecideWhenFunctionsWithoutInputsEvaluate) {
    CountingOperator once(&label_, 1);
    once.Lifetime = -2;
    EXPECT_EQ(EvaluatedLabels(once, 1, 10), "1 ");
    CountingOperator every(&label_, 2);
    EXPECT_EQ(EvaluatedLabels(every, 1, 3), "1 2 3 ");
    CountingOperator third(&label_, 3);
    third.Lifetime = 3;
    EXPECT_EQ(EvaluatedLabels(third, 2, 14), "1 7 13 ");
}

TEST_F(OperatorTest, EvaluateOnceEvaluatesOnce) {
    CountingOperator f(&label_, 1);
    f.result = 1065;
    EXPECT_EQ(f.EvaluateOnce(), 1065);
    EXPECT_EQ(f.EvaluateOnce(), 0);
    EXPECT_EQ(f.evaluations, 1);
    EXPECT_FALSE(f.Evaluating);
}

TEST_F(OperatorTest, HeadRoundTripDropsMissingVariables) {
    TVar* a = label_.NewVar(1, "A");
    TVar* b = label_.NewVar(2, "B");
    TVar* out = label_.NewVar(3, "Out", 0);
    out->InputType = TVar::FunctionResult;
    CountingOperator* f = NewFunction(1, {a, b}, {out});
    f->BasedOnQuantity = true;
    f->Review = true;
    std::stringstream stream;
    TIO io(nullptr, &stream);
    f->Write(io);

    FakeLabel other;
    TVar* a2 = other.NewVar(1, "A");
    other.NewVar(3, "Out");
    TOperator copy(&other);
    TIO in(&stream, nullptr);
    other.version = 18;
    copy.Read(in, other.vars);
    EXPECT_EQ(copy.ID, 1);
    EXPECT_EQ(copy.Name, "F1");
    ASSERT_EQ(copy.Inputs.size(), 1u);
    EXPECT_EQ(copy.Inputs[0], a2);
    EXPECT_EQ(copy.Outputs.size(), 1u);
    EXPECT_TRUE(copy.BasedOnQuantity);
    EXPECT_TRUE(a2->GetFunctions().Contains(&copy));
    a2->GetFunctions().Clear();
}

TEST_F(OperatorTest, VersionGatesOfTheHead) {
    struct Case {
        int version;
        bool basedOnQuantity;
        bool review;
    };
    for (const Case& c : {Case{17, false, false}, Case{18, true, false}, Case{19, true, true}}) {
        std::stringstream stream;
        TIO out(nullptr, &stream);
        out.Write(7);
        out.Write("G");
        out.Write(1);
        out.Write(0);
        out.Write(0);
        if (c.version >= 18) out.Write(true);
        if (c.version >= 19) out.Write(true);
        label_.version = c.version;
        TOperator f(&label_);
        TIO in(&stream, nullptr);
        f.Read(in, label_.vars);
        EXPECT_EQ(f.BasedOnQuantity, c.basedOnQuantity) << c.version;
        EXPECT_EQ(f.Review, c.review) << c.version;
    }
}

TEST_F(OperatorTest, ProfileFormNumbersTheVariableKeys) {
    TVar* a = label_.NewVar(5, "A");
    TVar* b = label_.NewVar(6, "B");
    CountingOperator* f = NewFunction(2, {a, b}, {});
    const std::string path = settings_.path() + "/f.lbt";
    {
        TProfileIO io(path.c_str());
        io.SetSection("ALGO1", "algof");
        f->Write(io);
    }
    char value[16];
    GetPrivateProfileString("ALGO1", "InVar2", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "6");
    GetPrivateProfileString("ALGO1", "nOutputVars", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "0");
    TProfileIO in(path.c_str());
    in.SetSection("ALGO1", "algof");
    TOperator copy(&label_);
    copy.Read(in, label_.vars);
    ASSERT_EQ(copy.Inputs.size(), 2u);
    EXPECT_EQ(copy.Inputs[1], b);
    a->GetFunctions().Remove(&copy);
    b->GetFunctions().Remove(&copy);
}

TEST_F(OperatorTest, UseFollowsOutputsAndLoopsEnd) {
    TVar* in = label_.NewVar(1, "In");
    TVar* mid = label_.NewVar(2, "Mid");
    TVar* out = label_.NewVar(3, "Out");
    mid->InputType = out->InputType = TVar::FunctionResult;
    CountingOperator* first = NewFunction(1, {in}, {mid});
    NewFunction(2, {mid}, {out});
    EXPECT_FALSE(in->IsUsed(false));
    EXPECT_TRUE(in->IsUsed(true));
    out->UseCount = 1;
    EXPECT_TRUE(in->IsUsed(false));
    EXPECT_TRUE(out->DependsOn(in));
    EXPECT_FALSE(in->DependsOn(out));
    EXPECT_TRUE(out->IsDownstreamOf(first));
    EXPECT_EQ(out->GetSourceFunction()->ID, 2);
    EXPECT_EQ(in->GetSourceFunction(), nullptr);
    EXPECT_FALSE(in->IsUnreferenced());
    label_.shown.insert(3);
    EXPECT_FALSE(out->IsUnreferenced());

    // A loop from a label file: the output feeds the first function again.
    out->UseCount = 0;
    first->Inputs.push_back(out);
    out->GetFunctions().Add(first);
    EXPECT_FALSE(in->IsUsed(false));
    EXPECT_TRUE(mid->DependsOn(out));
    EXPECT_TRUE(out->DependsOn(out));
}

TEST_F(OperatorTest, QuantityVariableIsUsedWhileItGivesTheQuantity) {
    TVar* quantity = label_.NewVar(1, "Qty");
    quantity->VarQuantity = true;
    EXPECT_FALSE(quantity->IsUsed(false));
    FakeProduction production;
    production.quantityMode = 2;
    label_.production = &production;
    EXPECT_TRUE(quantity->IsUsed(false));
    label_.production = nullptr;
    label_.evaluating = true;
    EXPECT_TRUE(quantity->IsUsed(false));
    label_.evaluating = false;
}

TEST_F(OperatorTest, Levels) {
    TVar* a = label_.NewVar(1, "A");
    TVar* b = label_.NewVar(2, "B");
    TVar* c = label_.NewVar(3, "C");
    TVar* qty = label_.NewVar(4, "Qty");
    TVar* unusedOut = label_.NewVar(5, "U");
    for (TVar* v : {b, c, qty, unusedOut}) v->InputType = TVar::FunctionResult;
    c->UseCount = 1;
    qty->VarQuantity = true;
    qty->UseCount = 1;
    CountingOperator* f1 = NewFunction(1, {a}, {b});
    CountingOperator* f2 = NewFunction(2, {b}, {c});
    CountingOperator* f3 = NewFunction(3, {a}, {qty});
    CountingOperator* f4 = NewFunction(4, {a}, {unusedOut});
    f2->BasedOnQuantity = true;
    b->UseCount = 1;
    // f2 waits for the quantity variable, placed by f3 at level 1.
    EXPECT_EQ(ComputeFunctionLevels(label_.vars, label_.functions), 2);
    EXPECT_EQ(f1->Level, 1);
    EXPECT_EQ(f3->Level, 1);
    EXPECT_EQ(f2->Level, 2);
    EXPECT_EQ(c->GetLevel(), 2);
    EXPECT_EQ(f4->Level, -1);
    EXPECT_EQ(unusedOut->GetLevel(), -1);
    EXPECT_EQ(a->GetLevel(), 0);

    // A quantity variable downstream of the function does not hold it back.
    f3->Inputs = {c};
    c->GetFunctions().Add(f3);
    EXPECT_EQ(ComputeFunctionLevels(label_.vars, label_.functions), 3);
    EXPECT_EQ(f2->Level, 2);
    EXPECT_EQ(qty->GetLevel(), 3);
}

}  // namespace
