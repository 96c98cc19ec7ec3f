#include "workspace/TGridLayout.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <array>
#include <vector>

namespace {

// Bars stand for themselves by pointer only; nothing is shown or laid out by Qt.
struct Bars {
    std::array<QWidget, 5> windows;
    QWidget* operator[](size_t i) { return &windows[i]; }
};

// The line index and position of every item, line by line.
struct Place {
    int line;
    int pos;
    bool operator==(const Place&) const = default;
};

Place placeOf(const TGridLayout& layout, const QWidget* window) {
    int index = 0;
    for (TGridLine* line = layout.FirstLine; line; line = line->Next, ++index)
        for (TGridItem* item = line->First; item; item = item->Next)
            if (item->Window == window) return {index, item->Pos};
    return {-1, 0};
}

int lineCount(const TGridLayout& layout) {
    int count = 0;
    for (TGridLine* line = layout.FirstLine; line; line = line->Next) ++count;
    return count;
}

}  // namespace

// Two rows of bars 30 high at -2 and 26; a bar 30 high dropped with its top at `top`.
TEST(GridLayout, ADroppedBarJoinsOrOpensALineByTheThirdsOfItsThickness) {
    struct Case {
        int top;
        int lineCoord;  // where PlaceMovingItem puts it
        int lines;      // how many lines there are then
        int line;       // the index of its line
    } cases[] = {
        {20, 26, 2, 1},   // the next line starts within its first third: joins it
        {10, 25, 3, 1},   // within the second third: a new line just before it
        {8, 25, 3, 1},
        {5, -2, 2, 0},    // further down, the line above reaches past two thirds: joins it
        {0, -2, 2, 0},
        {40, 53, 3, 2},   // below the last line, which reaches less far: a new line after it
        {60, 54, 3, 2},   // past the last line's end: a line at that end
        {-20, -3, 3, 0},  // above the first line, no line before: a new first line
    };
    for (const Case& c : cases) {
        Bars bars;
        TGridLayout layout(1, bars[2]);
        layout.Build({{bars[0], QRect(-2, -2, 100, 30)},
                      {bars[1], QRect(-2, 26, 100, 30)},
                      {bars[2], QRect(150, c.top, 80, 30)}});
        TGridLine* line = layout.PlaceMovingItem();
        ASSERT_NE(line, nullptr) << c.top;
        EXPECT_EQ(layout.MovingItem->LineCoord, c.lineCoord) << c.top;
        EXPECT_EQ(lineCount(layout), c.lines) << c.top;
        EXPECT_EQ(placeOf(layout, bars[2]).line, c.line) << c.top;
    }
}

TEST(GridLayout, ABarDroppedOnAnothersPlaceGoesBeforeItAndPushesItOn) {
    Bars bars;
    TGridLayout layout(1, bars[1]);
    layout.Build({{bars[0], QRect(50, -2, 100, 30)}, {bars[1], QRect(50, -2, 60, 30)}});
    EXPECT_EQ(layout.ArrangeMoving(1000), 28);
    EXPECT_EQ(placeOf(layout, bars[1]), (Place{0, 50}));
    EXPECT_EQ(placeOf(layout, bars[0]), (Place{0, 108}));
}

TEST(GridLayout, ABarPastTheEndIsPulledBackAndTheRowPacked) {
    Bars bars;
    TGridLayout layout(1, bars[2]);
    layout.Build({{bars[0], QRect(-2, -2, 100, 30)}, {bars[1], QRect(96, -2, 100, 30)}, {bars[2], QRect(300, -2, 100, 30)}});
    layout.ArrangeMoving(350);
    EXPECT_EQ(placeOf(layout, bars[2]), (Place{0, 252}));
    EXPECT_EQ(placeOf(layout, bars[1]), (Place{0, 96}));
}

TEST(GridLayout, BarsFromTheFirstAtOrPastTheLimitMoveToANewRowInTheirOrder) {
    Bars bars;
    // The moving bar cannot be pulled back before the limit: it spills.
    TGridLayout moving(1, bars[2]);
    moving.Build({{bars[0], QRect(-2, -2, 100, 30)}, {bars[1], QRect(96, -2, 100, 30)}, {bars[2], QRect(180, -2, 100, 30)}});
    EXPECT_EQ(moving.ArrangeMoving(150), 56);
    EXPECT_EQ(placeOf(moving, bars[0]), (Place{0, -2}));
    EXPECT_EQ(placeOf(moving, bars[1]), (Place{0, 96}));
    EXPECT_EQ(placeOf(moving, bars[2]), (Place{1, -2}));

    // A full layout spills as often as needed, keeping the bars' order.
    TGridLayout all(1, nullptr);
    all.Build({{bars[0], QRect(-2, -2, 100, 30)},
               {bars[1], QRect(96, -2, 100, 30)},
               {bars[2], QRect(194, -2, 100, 30)},
               {bars[3], QRect(292, -2, 100, 30)},
               {bars[4], QRect(390, -2, 100, 20)}});
    EXPECT_EQ(all.ArrangeAll(150), 74);
    EXPECT_EQ(placeOf(all, bars[1]), (Place{0, 96}));
    EXPECT_EQ(placeOf(all, bars[2]), (Place{1, -2}));
    EXPECT_EQ(placeOf(all, bars[3]), (Place{1, 96}));
    EXPECT_EQ(placeOf(all, bars[4]), (Place{2, -2}));
}

TEST(GridLayout, LinesStackFromMinusTwoOverlappingByTwo) {
    struct Case {
        int location;
        std::vector<QRect> rects;
        int thickness;
    } cases[] = {
        {1, {}, 0},
        {1, {QRect(-2, -2, 100, 30)}, 28},
        {2, {QRect(-2, -2, 100, 30), QRect(-2, 40, 100, 24)}, 50},
        {3, {QRect(-2, -2, 30, 100)}, 26},                         // columns: the last overlap is not given back
        {4, {QRect(-2, -2, 30, 100), QRect(40, -2, 24, 100)}, 48},
    };
    for (const Case& c : cases) {
        Bars bars;
        TGridLayout layout(c.location, nullptr);
        std::vector<std::pair<QWidget*, QRect>> windows;
        for (size_t i = 0; i < c.rects.size(); ++i) windows.emplace_back(bars[i], c.rects[i]);
        layout.Build(windows);
        EXPECT_EQ(layout.AssignCoordinates(), c.thickness) << c.location << " " << c.rects.size();
    }
}
