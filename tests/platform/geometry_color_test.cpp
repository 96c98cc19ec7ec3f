#include "platform/TColor.h"
#include "platform/geometry.h"

#include <gtest/gtest.h>

TEST(TColor, KeepsSystemColoursAsIndexes) {
    TColor sys = TColor::FromSysIndex(5);
    EXPECT_TRUE(sys.IsSysColor());
    EXPECT_EQ(sys.GetValue(), 0x80000005u);
    EXPECT_EQ(sys.Rgb(), 0xFFFFFFu);
    TColor rgb(0x12, 0x34, 0x56);
    EXPECT_FALSE(rgb.IsSysColor());
    EXPECT_EQ(rgb.GetValue(), 0x563412u);
    EXPECT_EQ(rgb.Green(), 0x34);
}

TEST(TRect, IntersectsAndNormalizes) {
    TRect a(0, 0, 10, 10), b(5, -5, 20, 7);
    EXPECT_EQ(a & b, TRect(5, 0, 10, 7));
    EXPECT_EQ(TRect(10, 10, 0, 0).Normalized(), a);
    EXPECT_TRUE((a & TRect(20, 20, 30, 30)).IsEmpty());
}
