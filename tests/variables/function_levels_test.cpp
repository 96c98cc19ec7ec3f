// The rules by which a print run and the data preview evaluate a label's functions,
// driven by a small driver written from those rules (the print run and the preview
// that drive them for real live elsewhere).
#include "FunctionsTestSupport.h"
#include "platform/paths.h"
#include "variables/TAppID.h"
#include "variables/TConcOperator.h"
#include "variables/TDateAddOperator.h"
#include "variables/TEan128Operator.h"
#include "variables/TEuroCurrency.h"
#include "variables/TEuroOperator.h"
#include "variables/TPicture.h"
#include "variables/TSubsetOperator.h"
#include "variables/levels.h"

namespace {

// Begin, per label level by level, advance, end; and the preview.
class LevelDriver {
public:
    LevelDriver(FunctionLabel& label, int factor) : label_(label), factor_(factor) {}

    // Starts the used functions with the run's factor and returns the first non-zero result. In
    // that case the levels are not computed, so on a new driver levels_ stays 0 and PrepareLabel
    // would evaluate nothing.
    int Begin() {
        for (TOperator* function : label_.functions) {
            if (!function->IsUsed(false)) continue;
            if (const int result = function->BeginRun(factor_)) return result;
        }
        levels_ = ComputeFunctionLevels(label_.vars, label_.functions);
        return 0;
    }
    // Prepares one label: a function is evaluated when an input changed, or when it
    // reads no inputs and its lifetime ran out. The first refusal ends the label.
    int PrepareLabel() {
        int result = 0;
        // Going up the levels lets a function read outputs already renewed for this label. The
        // break below leaves just the inner loop, so the test of result here is what keeps the
        // next level from starting after a refusal.
        for (int level = 1; level <= levels_ && result == 0; ++level) {
            for (TOperator* function : label_.functions) {
                if (function->Level != level || !function->IsUsed(false)) continue;
                const bool inputChanged =
                    function->DependsOnInputs() &&
                    std::any_of(function->Inputs.begin(), function->Inputs.end(), [](TVar* v) { return v->IsChanged(); });
                // A function that does not depend on its inputs is treated as having none: a
                // changed input does not wake it, its lifetime does.
                const bool free = function->Inputs.empty() || !function->DependsOnInputs();
                if (!inputChanged && !(free && function->IsLifetimeOver(factor_))) continue;
                // The lifetime counts from the label that evaluates, so the counter restarts
                // before AdvanceLabels runs for this label.
                function->LabelCounter = 0;
                // Noted before the call, so a function that refuses is listed too.
                evaluated_ += function->Name + " ";
                if ((result = function->Evaluate()) != 0) break;
            }
        }
        // The flags may go only after the last level: when Lot alone changes, subset marks Batch
        // as changed, and ean, a level later, runs because of that flag. They are cleared after a
        // refusal as well.
        for (TVar* var : label_.vars) var->SetChanged(false);
        for (TOperator* function : label_.functions) function->AdvanceLabels(1);
        return result;
    }
    void End() {
        for (TOperator* function : label_.functions)
            if (function->IsUsed(false)) function->EndRun();
    }
    // The data preview: level by level, BeginRun (1) and Evaluate; a failing function's
    // outputs are emptied and its error is not shown.
    void Preview() {
        label_.SetEvaluating(true);
        const int levels = ComputeFunctionLevels(label_.vars, label_.functions);
        for (int level = 1; level <= levels; ++level) {
            for (TOperator* function : label_.functions) {
                if (function->Level != level || !function->IsUsed(false)) continue;
                // Begun right before it is evaluated, with 1 and not factor_. A refused BeginRun
                // skips Evaluate and leads to the same emptying of outputs; the loop then goes on
                // with the next function, unlike PrepareLabel.
                int result = function->BeginRun(1);
                if (result == 0) result = function->Evaluate();
                if (result == 0) continue;
                for (TVar* output : function->Outputs) output->SetText("");
                ErrorStack().Clear();
            }
        }
        label_.SetEvaluating(false);
    }
    // The functions evaluated since the last call, by name.
    std::string Evaluated() { return std::exchange(evaluated_, {}); }

private:
    FunctionLabel& label_;
    int factor_;
    int levels_ = 0;
    std::string evaluated_;
};

// Builds a label with two levels. subset cuts Batch out of Lot and ean joins Gtin and Batch, so
// ean must wait for subset; euro and date each read a prompted variable alone.
class LevelTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // The identifier table and the currency list live outside the fixture, so TearDown has to
        // empty both again.
        ASSERT_EQ(LoadAppIDs(platform::JoinPath(platform::ProgramFolder(), "system/APPI.DEF")), 0);
        TEuroCurrency dem;
        dem.Name = "DEM";
        dem.Rate = 1.95583;
        TEuroCurrency eur;
        eur.Name = "EUR";
        Currencies() = {eur, dem};

        // Thirteen digits without a check digit: the tests expect ean to print fourteen,
        // 09501101530003, with the 3 added.
        gtin_ = Prompted(1, "Gtin", "0950110153000", 13, TFormat::DigitsId);
        gtin_->FixedLength = true;
        lot_ = Prompted(2, "Lot", "XXAB12", 20, 0);
        TVar* batch = Result(3, "Batch", 20);
        TVar* coded = Result(4, "Coded", 40);
        TVar* human = Result(5, "Human", 40);
        price_ = Prompted(6, "Price", "10", 10, 0);
        dem_ = Result(7, "DEM", 12);
        packed_ = Prompted(9, "Packed", "28.02.2024", 10, TFormat::DateId);
        packed_->SetInputPicture(DatePicture());
        bestBefore_ = Result(10, "BestBefore", 10);
        bestBefore_->SetInputPicture(DatePicture());

        auto* subset = Add(new TSubsetOperator(TOperator(&label_, 1)), {lot_}, {batch});
        subset->Name = "subset";
        // Skips the two X's: XXAB12 gives AB12.
        subset->Offset = 2;
        auto* ean = Add(new TEan128Operator(TOperator(&label_, 2)), {gtin_, batch}, {coded, human});
        ean->Name = "ean";
        // The first number is a variable's id, the second selects the identifier printed before
        // it: 1 with 2 gives (01) and Gtin, 3 with 4 gives (10) and Batch.
        ean->Parts = {{1, 2, 0}, {3, 4, 0}};
        ean->CodedOutput = coded;
        ean->HumanOutput = human;
        euro_ = Add(new TEuroOperator(&label_, 3), {price_}, {dem_});
        euro_->Name = "euro";
        euro_->InCurrency = "EUR";
        euro_->Targets = {TEuroVar{"DEM", "", dem_, 7, {}}};
        auto* date = Add(new TDateAddOperator(TOperator(&label_, 4)), {packed_}, {bestBefore_});
        date->Name = "date";
        date->DateVar = packed_;
        date->Days = 1;
        for (TVar* shown : {coded, human, dem_, bestBefore_}) shown->UseCount = 1;
    }
    void TearDown() override {
        FreeAppIDs();
        Currencies().clear();
        FunctionTest::TearDown();
    }
    // Marked as changed from the start, which makes the first PrepareLabel evaluate the functions
    // that read it.
    TVar* Prompted(int id, const char* name, const std::string& value, int length, int formatId) {
        TVar* var = Var(id, name, value, length, formatId);
        var->InputType = TVar::Prompted;
        var->SetChanged(true);
        return var;
    }
    TVar* Result(int id, const char* name, int length) {
        TVar* var = Var(id, name, "", length);
        var->InputType = TVar::FunctionResult;
        return var;
    }
    static std::unique_ptr<TPicture> DatePicture() {
        auto picture = TPicture::Create(TPicture::Date);
        picture->SetText("DD.MM.YYYY");
        return picture;
    }
    TVar *gtin_ = nullptr, *lot_ = nullptr, *price_ = nullptr, *dem_ = nullptr, *packed_ = nullptr,
         *bestBefore_ = nullptr;
    TEuroOperator* euro_ = nullptr;
};

TEST_F(LevelTest, FunctionsRunLevelByLevelWhenTheirInputsChange) {
    LevelDriver run(label_, 1);
    ASSERT_EQ(run.Begin(), 0);
    EXPECT_EQ(FindOperatorById(label_.functions, 1)->Level, 1);
    EXPECT_EQ(FindOperatorById(label_.functions, 2)->Level, 2) << "it reads the subset's output";
    ASSERT_EQ(run.PrepareLabel(), 0);
    // euro and date come after ean in the label's list but are on level 1; within a level the
    // list's order holds.
    EXPECT_EQ(run.Evaluated(), "subset euro date ean ");
    EXPECT_EQ(FindVarById(label_.vars, 5)->Value, "(01)09501101530003(10)AB12");
    // 10 times 1.95583 is 19.5583, kept with two decimals.
    EXPECT_EQ(dem_->Value, "19.56");
    EXPECT_EQ(bestBefore_->Value, "29.02.2024");

    ASSERT_EQ(run.PrepareLabel(), 0);
    EXPECT_EQ(run.Evaluated(), "") << "nothing changed";
    lot_->Value = "XXCD34";
    lot_->SetChanged(true);
    ASSERT_EQ(run.PrepareLabel(), 0);
    // Lot reaches ean through Batch; Price and Packed are unchanged, so euro and date rest.
    EXPECT_EQ(run.Evaluated(), "subset ean ");
    EXPECT_EQ(FindVarById(label_.vars, 5)->Value, "(01)09501101530003(10)CD34");
    run.End();
}

TEST_F(LevelTest, FunctionsWithoutInputsFollowTheirLifetime) {
    TVar* out = Result(20, "Every", 10);
    out->UseCount = 1;
    auto* free = Add(new TConcOperator(&label_, 5, label_.vars, false), {}, {out});
    free->Name = "free";
    // With factor 1 the function is due on label 1, its counter then starts again, and two labels
    // later, on 3 and on 5, it is due once more.
    free->Lifetime = 2;
    LevelDriver run(label_, 1);
    ASSERT_EQ(run.Begin(), 0);
    std::string labels;
    for (int n = 1; n <= 6; ++n) {
        run.PrepareLabel();
        if (run.Evaluated().find("free") != std::string::npos) labels += std::to_string(n) + " ";
    }
    EXPECT_EQ(labels, "1 3 5 ");
}

// Kept as the conversion has it: the first refusal stops the function and the label.
TEST_F(LevelTest, FirstRefusalStopsTheLabel) {
    // The result 19.56 holds a point, which a digits format does not take. euro is second on level
    // 1, so date on the same level and ean on the next are not reached.
    dem_->SetFormat(label_.Format(TFormat::DigitsId));
    LevelDriver run(label_, 1);
    ASSERT_EQ(run.Begin(), 0);
    EXPECT_EQ(run.PrepareLabel(), TVar::ErrorFormat);
    EXPECT_EQ(run.Evaluated(), "subset euro ") << "nothing after the refusal";
    EXPECT_TRUE(bestBefore_->Value.empty());
    EXPECT_EQ(ErrorText().rfind("Error in variable DEM.", 0), 0u);
}

// A part is judged by what it prints: one digit short of its identifier's length stops the
// label, whatever its variable declares.
TEST_F(LevelTest, APartThatPrintsTooShortStopsTheLabel) {
    gtin_->FixedLength = false;
    gtin_->Value = "950110153000";
    LevelDriver run(label_, 1);
    ASSERT_EQ(run.Begin(), 0);
    EXPECT_EQ(run.PrepareLabel(), 1158);
    EXPECT_NE(ErrorText().find("Global Trade Item Number"), std::string::npos);
}

TEST_F(LevelTest, PreviewEmptiesTheOutputsOfAFailingFunction) {
    // The currency list holds EUR and DEM only, so euro finds no rate for this target and fails.
    euro_->Targets[0].Currency = "XXX";
    // Old text in the output tells an emptied value from one that was not written at all.
    dem_->PreviewValue = "stale";
    LevelDriver preview(label_, 1);
    preview.Preview();
    EXPECT_EQ(dem_->PreviewValue, "");
    EXPECT_EQ(ErrorStack().GetCount(), 0);
    EXPECT_EQ(bestBefore_->PreviewValue, "29.02.2024") << "the other functions are previewed";
}

}  // namespace
