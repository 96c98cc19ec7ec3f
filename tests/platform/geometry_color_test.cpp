#include "platform/TColor.h"
#include "platform/geometry.h"

#include <gtest/gtest.h>

#include <limits>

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

// Sizes of a damaged file: sums past the 32-bit range stop at its ends.
TEST(TRect, ArithmeticPastTheRangeStopsAtItsEnds) {
    constexpr int32_t Max = std::numeric_limits<int32_t>::max(), Min = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        TRect rect;
        TRect expected;
    };
    const Case cases[] = {
        {"origin and extent", TRect(TPoint(2000000000, -2000000000), TSize(2000000000, -2000000000)),
         TRect(2000000000, -2000000000, Max, Min)},
        {"offset", TRect(0, 0, 2000000000, 10).OffsetBy(2000000000, -5), TRect(2000000000, -5, Max, 5)},
        {"inflated", TRect(Min + 1, 0, Max - 1, 0).InflatedBy(10, 10), TRect(Min, -10, Max, 10)},
        {"deflated", TRect(0, 0, 10, 10).InflatedBy(Min, 0), TRect(Max, 0, Min + 10, 10)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rect, c.expected) << c.name;
    EXPECT_EQ(TRect(Min, Min, Max, Max).Size(), TSize(Max, Max));
    EXPECT_EQ(TPoint(Max, Min).OffsetBy(1, -1), TPoint(Max, Min));
}
