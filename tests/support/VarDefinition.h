#pragma once
// Compares the definitions of two variables: every setting the label file and the
// variable dialog carry, by the names TVar::GetProperty answers, with the counter's
// step and repeat count, the lifetime and a money picture's symbol and placement.
#include "variables/TMoneyPicture.h"
#include "variables/TVar.h"

#include <gtest/gtest.h>

namespace testing_support {

// `name`: the two are to have the same name as well.
inline void ExpectSameDefinition(const TVar& a, const TVar& b, bool name = true) {
    for (const char* property :
         {"Description",   "Prefix",      "Suffix",    "Length",        "FixedLength", "MultiLine",
          "LineCount",     "LineLength",  "FormatID",  "Justification", "PadChar",     "WordWrap",
          "BreakLines",    "MinValue",    "MaxValue",  "HasMinValue",   "HasMaxValue", "InputPicture",
          "OutputPicture", "PictureType", "InputType", "VarQuantity",   "Prompt",      "PromptType",
          "DefValue",      "DefType",     "IsDynamic", "IsRequired"}) {
        EXPECT_EQ(a.GetProperty(property), b.GetProperty(property)) << a.Name << " " << property;
    }
    if (name) {
        EXPECT_EQ(a.Name, b.Name);
    }
    EXPECT_EQ(a.GetOutputPicture()->GetType(), b.GetOutputPicture()->GetType()) << a.Name;
    EXPECT_EQ(a.Step.StepKind, b.Step.StepKind) << a.Name;
    EXPECT_EQ(a.Step.StepInt, b.Step.StepInt) << a.Name;
    EXPECT_EQ(a.Step.StepDay, b.Step.StepDay) << a.Name;
    EXPECT_EQ(a.Step.StepMon, b.Step.StepMon) << a.Name;
    EXPECT_EQ(a.Step.StepYear, b.Step.StepYear) << a.Name;
    EXPECT_EQ(a.Step.StepHour, b.Step.StepHour) << a.Name;
    EXPECT_EQ(a.Step.StepMin, b.Step.StepMin) << a.Name;
    EXPECT_EQ(a.Step.StepSec, b.Step.StepSec) << a.Name;
    EXPECT_EQ(a.IncrementType, b.IncrementType) << a.Name;
    EXPECT_EQ(a.GetRepeatCount(1), b.GetRepeatCount(1)) << a.Name;
    EXPECT_EQ(a.RollOver, b.RollOver) << a.Name;
    // A lifetime that follows the quantity is kept as a mark, read and written so.
    if (!a.IsLifetimeFollowingQuantity()) {
        EXPECT_EQ(a.Lifetime, b.Lifetime) << a.Name;
    }
    EXPECT_EQ(a.IsLifetimeFollowingQuantity(), b.IsLifetimeFollowingQuantity()) << a.Name;
    const auto* moneyA = dynamic_cast<const TMoneyPicture*>(a.GetOutputPicture());
    const auto* moneyB = dynamic_cast<const TMoneyPicture*>(b.GetOutputPicture());
    ASSERT_EQ(moneyA == nullptr, moneyB == nullptr) << a.Name;
    if (moneyA) {
        EXPECT_EQ(moneyA->GetSymbol(), moneyB->GetSymbol()) << a.Name;
        EXPECT_EQ(moneyA->GetPlacement(), moneyB->GetPlacement()) << a.Name;
    }
}

}  // namespace testing_support
