/*
 * Checks how the resize limits of an axis are stored, copied and turned into label units. A raw
 * TAxisData record holds a step, a maximum, fixed parts and a list of multiples;
 * TWAxisData::Recompute converts one such record into MinSize, MaxSize and Steps. TResizeData
 * keeps a raw and a computed record for each direction, so swapping, copying and the current size
 * are tested on the pair.
 */
#include "label/TResizeData.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "controls/TDeviceScale.h"

namespace {

// Both scales are the resolution divided by 25.4, the millimetres in an inch, so 300 dpi gives
// about 11.81.
TDeviceScale PrinterAt(int dpiX, int dpiY) {
    TDeviceScale scale;
    scale.ResolutionX = dpiX;
    scale.ResolutionY = dpiY;
    scale.ScaleX = dpiX * 0.03937007874015748;
    scale.ScaleY = dpiY * 0.03937007874015748;
    return scale;
}

TEST(TAxisData, LayoutIsSharedWithTheEngine) {
    // The engine writes these records too, so the offsets are fixed: a field inserted before
    // Multiples would shift all three.
    EXPECT_EQ(offsetof(TAxisData, Multiples), 16u);
    EXPECT_EQ(offsetof(TAxisData, MultipleCount), 20u);
    EXPECT_EQ(offsetof(TAxisData, IsX), 24u);
    const TAxisData axis(true);
    EXPECT_EQ(axis.StepUnit, 100);
    EXPECT_EQ(axis.Multiples, 0u);
    EXPECT_EQ(axis.IsX, 1);
}

TEST(TAxisData, ValuesAreOwnedCopies) {
    const int values[] = {1, 2, 3};
    TAxisData a(true);
    a.SetValues(values, 3);
    TAxisData b(false);
    b.StepUnit = 7;
    b.Assign(a);
    EXPECT_EQ(b.IsX, 0) << "the axis flag is not copied";
    EXPECT_EQ(b.StepUnit, 100);
    EXPECT_NE(b.Multiples, a.Multiples);
    // Emptying a must leave b its three values, which shows that Assign made a block of its own.
    a.SetValues(nullptr, 0);
    EXPECT_EQ(a.Multiples, 0u);
    EXPECT_EQ(b.GetValues(), (std::vector<int32_t>{1, 2, 3}));

    const TAxisData copy(b);
    EXPECT_EQ(copy.GetValues(), b.GetValues());
    EXPECT_NE(copy.Multiples, b.Multiples);
    b.Assign(a);
    EXPECT_EQ(b.MultipleCount, 0);
    EXPECT_EQ(b.Multiples, 0u) << "an empty list copies as none";
}

TEST(TAxisData, CountBeyondTheBlockIsCut) {
    // The engine writes these records; a count larger than its block must not read past it.
    const int values[] = {4, 5};
    TAxisData axis(true);
    axis.SetValues(values, 2);
    axis.MultipleCount = 1000;
    EXPECT_EQ(axis.GetValues(), (std::vector<int32_t>{4, 5}));
}

TEST(TWAxisData, RecomputeInEachUnit) {
    struct Case {
        const char* name;
        int unit;
        int stepUnit, maxValue, lead, trail;
        std::vector<int> multiples;
        int minSize, maxSize;
        std::vector<int32_t> steps;
    };
    // Results are in hundredths of a millimetre and are cut, not rounded. In the first case 10
    // thousandths of an inch are 25.4 units, and the multiples are taken before the cut: 76.2
    // gives 76, not 3 times 25. Fixed parts are added once to each result: in the third case 30 +
    // 12 = 42 and 2 * 30 + 12 = 72. A zero step or maximum gives 0 despite them.
    const Case cases[] = {
        {"thousandths of an inch", 5, 10, 0, 0, 0, {1, 2, 3}, 25, 0, {25, 50, 76}},
        {"no maximum whatever the fixed parts", 5, 10, 0, 100, 100, {}, 533, 0, {}},
        {"label units with fixed parts", 6, 30, 300, 5, 7, {2}, 42, 312, {72}},
        {"printer dots at 300 dpi", 2, 3, 30, 0, 0, {1, 10}, 25, 254, {25, 254}},
        {"no step unit, no minimum", 1, 0, 50, 1, 1, {}, 0, 52, {}},
    };
    const TDeviceScale printer = PrinterAt(300, 600);
    for (const Case& c : cases) {
        TAxisData raw(true);
        raw.StepUnit = c.stepUnit;
        raw.MaxValue = c.maxValue;
        raw.FixedLead = c.lead;
        raw.FixedTrail = c.trail;
        raw.SetValues(c.multiples.data(), int(c.multiples.size()));
        TWAxisData axis(true, nullptr);
        axis.Current = 7;
        axis.Recompute(raw, c.unit, printer);
        EXPECT_EQ(axis.MinSize, c.minSize) << c.name;
        EXPECT_EQ(axis.MaxSize, c.maxSize) << c.name;
        EXPECT_EQ(axis.Steps, c.steps) << c.name;
        EXPECT_EQ(axis.Current, 7) << c.name;
    }
}

TEST(TWAxisData, PrinterDotsUseTheAxisResolution) {
    TAxisData raw(false);
    raw.StepUnit = 6;
    TWAxisData y(false, nullptr);
    // 6 dots at the vertical 600 dpi are 25.4 units; the horizontal 300 dpi would have given 50.
    y.Recompute(raw, 2, PrinterAt(300, 600));
    EXPECT_EQ(y.MinSize, 25);
}

TEST(TWAxisData, PrinterDotsWithoutAPrinterLeaveTheAxisFree) {
    const int multiples[] = {1, 2};
    TAxisData raw(true);
    raw.StepUnit = 3;
    raw.MaxValue = 30;
    raw.SetValues(multiples, 2);
    TWAxisData axis(true, nullptr);
    // Old steps are put in first to show that Recompute clears them when dots cannot be converted.
    axis.Steps = {1, 2, 3};
    axis.Recompute(raw, 2, TDeviceScale());
    EXPECT_EQ(axis.MinSize, 0);
    EXPECT_EQ(axis.MaxSize, 0);
    EXPECT_TRUE(axis.Steps.empty());
}

TEST(TResizeData, Defaults) {
    const TResizeData data(nullptr);
    EXPECT_EQ(data.AxisUnit, 6);
    EXPECT_EQ(data.AxisX.IsX, 1);
    EXPECT_EQ(data.AxisY.IsX, 0);
    EXPECT_TRUE(data.SizeX.IsX);
    EXPECT_FALSE(data.SizeY.IsX);
    EXPECT_EQ(data.SizeX.MinSize, 10);
    EXPECT_FALSE(data.KeepAspect);
    EXPECT_TRUE(data.KeepAspectAtCorners);
    EXPECT_TRUE(data.AxesFollowRotation);
}

TEST(TResizeData, SwapAxesTwiceGivesTheRecordBack) {
    const int multiples[] = {2, 4};
    TResizeData data(nullptr);
    data.AxisX.StepUnit = 11;
    data.AxisX.SetValues(multiples, 2);
    data.AxisY.MaxValue = 99;
    data.SizeX.Steps = {5, 6};
    // With Steps filled, Current is an index, here that of 6; without them it is the size itself,
    // as the 300 of SizeY.
    data.SizeX.Current = 1;
    data.SizeY.Current = 300;

    data.SwapAxes();
    EXPECT_EQ(int(data.AxisY.StepUnit), 11);
    EXPECT_EQ(data.AxisY.GetValues(), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(data.AxisX.MaxValue, 99);
    EXPECT_EQ(data.AxisX.MultipleCount, 0);
    EXPECT_EQ(data.GetCurrentSize(), TSize(300, 6));
    EXPECT_EQ(data.AxisX.IsX, 1) << "the flags never move";
    EXPECT_TRUE(data.SizeX.IsX);

    data.SwapAxes();
    EXPECT_EQ(data.AxisX.StepUnit, 11);
    EXPECT_EQ(data.AxisX.GetValues(), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(int(data.AxisY.MaxValue), 99);
    EXPECT_EQ(data.GetCurrentSize(), TSize(6, 300));
    EXPECT_EQ(data.AxisY.IsX, 0);
}

TEST(TResizeData, CopiesAreDeep) {
    const int multiples[] = {1};
    TResizeData data(nullptr);
    data.AxisUnit = 2;
    data.KeepAspect = true;
    data.AxisX.SetValues(multiples, 1);
    const TResizeData copy(data);
    EXPECT_EQ(copy.AxisUnit, 2);
    EXPECT_TRUE(copy.KeepAspect);
    EXPECT_NE(copy.AxisX.Multiples, data.AxisX.Multiples);
    EXPECT_EQ(copy.AxisX.GetValues(), data.AxisX.GetValues());
}

TEST(TResizeData, CurrentStepPastTheEndTakesTheLast) {
    TResizeData data(nullptr);
    data.SizeX.Steps = {10, 20};
    data.SizeX.Current = 5;
    data.SizeY.Steps = {30};
    // A negative index must stay inside the list too; with one step the answer is 30.
    data.SizeY.Current = -1;
    EXPECT_EQ(data.GetCurrentSize(), TSize(20, 30));
}

}  // namespace
