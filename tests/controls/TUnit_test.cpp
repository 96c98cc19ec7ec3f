#include "controls/TUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(TUnit, DefaultIsAllZero) {
    TUnit u;
    EXPECT_EQ(u.unit, TUnit::Centimetre);
    EXPECT_EQ(double(u.value), 0.0);
    EXPECT_EQ(u.resolution, 0);
    EXPECT_EQ(sizeof(TUnit), 16u);
}

TEST(TUnit, ConvertsBothWays) {
    struct Case {
        int unit;
        int32_t internal;
        int resolution;
        double value;
        int32_t back;
    };
    const Case cases[] = {
        {TUnit::Centimetre, 1234, 0, 1.234, 1234},
        {TUnit::Centimetre, -1234, 0, -1.234, -1233},  // plus 0.5, toward zero: negatives come back one less
        {TUnit::Inch, 2540, 0, 1.0, 2540},
        {TUnit::Dot, 2540, 300, 300.0, 2540},
        {TUnit::Dot, 1000, 203, 79.92125984251969, 1000},
        {TUnit::Millimetre, 2540, 0, 25.4, 2540},
        {TUnit::Point, 2540, 0, 72.0, 2540},
        {TUnit::Point, 100, 0, 2.834645669291339, 100},
        {TUnit::Dot, 2540, 0, 0.0, 0},  // a dot length without a resolution has none
    };
    for (const Case& c : cases) {
        TUnit u(c.unit, c.internal, c.resolution);
        EXPECT_NEAR(u.value, c.value, 1e-12) << c.unit << " " << c.internal;
        EXPECT_EQ(u.GetIntValue(), c.back) << c.unit << " " << c.internal;
    }
}

TEST(TUnit, GetIntValueAddsAHalfAndTruncates) {
    struct Case {
        int unit;
        double value;
        int resolution;
        int32_t internal;
    };
    const Case cases[] = {
        {TUnit::Centimetre, 0.0025, 0, 3},      // 2.5 gives 3
        {TUnit::Centimetre, -0.0017, 0, -1},    // -1.7 + 0.5 truncates toward zero
        {TUnit::Centimetre, -0.0026, 0, -2},
        {TUnit::Millimetre, 0.014, 0, 1},
        {TUnit::Dot, 1.0, 0, 0},
        {TUnit::Dot, 1.0, 600, 4},               // 4.23
        {TUnit::Centimetre, 1e12, 0, std::numeric_limits<int32_t>::max()},
        {TUnit::Inch, -1e12, 0, std::numeric_limits<int32_t>::min()},
        {TUnit::Centimetre, std::nan(""), 0, 0},
        {7, 5.0, 0, 0},
    };
    for (const Case& c : cases) {
        TUnit u;
        u.unit = c.unit;
        u.value = c.value;
        u.resolution = c.resolution;
        EXPECT_EQ(u.GetIntValue(), c.internal) << c.unit << " " << c.value;
    }
}

TEST(TUnit, ConversionsRoundThroughTheInternalUnit) {
    TUnit u(TUnit::Inch, 2540, 0);
    u.ConvertTo(TUnit::Millimetre);
    EXPECT_DOUBLE_EQ(u.value, 25.4);
    u.ConvertTo(TUnit::Inch);
    u.ConvertTo(TUnit::Point);
    EXPECT_DOUBLE_EQ(u.value, 72.0);
    u.ConvertTo(TUnit::Centimetre);
    EXPECT_DOUBLE_EQ(u.value, 2.54);

    TUnit fine(TUnit::Millimetre, 0, 0);
    fine.value = 0.123456;
    fine.ConvertTo(TUnit::Millimetre);
    EXPECT_EQ(double(fine.value), 0.123456) << "the same unit converts nothing";
    fine.ConvertTo(TUnit::Centimetre);
    EXPECT_DOUBLE_EQ(fine.value, 0.012);

    TUnit keep(TUnit::Centimetre, 1000, 0);
    keep.Setup(9, 5000, 0);
    EXPECT_EQ(keep.unit, 9);
    EXPECT_DOUBLE_EQ(keep.value, 1.0) << "an unknown unit keeps the value";
}

TEST(TUnit, ChangeResKeepsTheLengthOfDots) {
    TUnit dots(TUnit::Dot, 2540, 300);
    dots.ChangeRes(600);
    EXPECT_DOUBLE_EQ(dots.value, 600.0);
    EXPECT_EQ(dots.resolution, 600);

    TUnit cm(TUnit::Centimetre, 2540, 300);
    cm.ChangeRes(600);
    EXPECT_DOUBLE_EQ(cm.value, 2.54);
    EXPECT_EQ(cm.resolution, 600);

    TUnit unset(TUnit::Dot, 2540, 0);
    unset.value = 42;
    unset.ChangeRes(300);
    EXPECT_EQ(double(unset.value), 42.0) << "without a resolution there is no length to keep";
    EXPECT_EQ(unset.resolution, 300);

    TUnit kept(TUnit::Dot, 2540, 300);
    kept.Setup(TUnit::Dot, 2540, 0);
    EXPECT_EQ(kept.resolution, 300) << "Setup keeps the resolution when given none";
}
