// Field descriptions: the same column by name, run-time values that never travel.
#include "database/TFieldArray.h"
#include "database/TVordField.h"

#include <gtest/gtest.h>

TEST(VordField, ADefaultFieldHasNoNumberWidthTenAndRunsOn) {
    const TVordField field;
    EXPECT_EQ(field.Number, -1);
    EXPECT_EQ(field.Width, 10);
    EXPECT_EQ(field.Offset, -1);
    EXPECT_EQ(field.VarID, -1);
    EXPECT_FALSE(field.Selected);
}

// Copying and assigning treat Value differently: a copy does not take the source's text, and an
// assignment leaves the target's own in place.
TEST(VordField, CopiesLeaveTheRunTimeValueBehind) {
    TVordField source(3, "CODE", 12, 4, true, nullptr, 7, 1);
    source.Value = "A-1";
    source.RunFlag = 1;
    source.RunNumber = 9;
    const TVordField copy(source);
    EXPECT_EQ(copy.Name, "CODE");
    EXPECT_EQ(copy.Width, 12);
    EXPECT_EQ(copy.VarID, 7);
    EXPECT_EQ(copy.Value, "");
    EXPECT_EQ(copy.RunFlag, 0);

    // The target starts with run-time values of its own, so the checks tell kept from copied or
    // cleared: RunNumber ends at 0, neither 5 nor 9.
    TVordField target;
    target.Value = "kept";
    target.RunNumber = 5;
    target = source;
    EXPECT_EQ(target.Value, "kept") << "assignment keeps the target's own value text";
    EXPECT_EQ(target.RunNumber, 0);
    EXPECT_EQ(target.Offset, 4);
}

TEST(FieldArray, FindsTheFirstFieldOfThatName) {
    TFieldArray fields(512, 0, 0);
    fields.Add(TVordField(1, "A", 5, 0));
    fields.Add(TVordField(2, "B", 3, 5));
    fields.Add(TVordField(3, "B", 99, 8));
    // Find returns a position, not a Number: the match at position 1 has Number 2.
    EXPECT_EQ(fields.Find(TVordField(0, "B", 1, 0)), 1) << "widths are not compared";
    EXPECT_EQ(fields.Find(TVordField(0, "b", 3, 5)), TFieldArray::NotFound) << "names compare exactly";
    // A miss is a large positive number, so callers must compare with NotFound, not test for a
    // negative.
    EXPECT_EQ(TFieldArray::NotFound, 2147483647);
}
