#include "app/TSessionSheets.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// One session command: SESSIONPRINT quantity,start (or SESSIONEND) and what it prints.
struct Command {
    bool end;
    int32_t quantity, start;
    bool prints;
    int32_t mode, total, startPosition;
    int32_t pending;
};

void RunSession(int32_t perSheet, const std::vector<Command>& commands) {
    TSessionSheets sheets;
    sheets.Start();
    TSessionSheets::TStep request{false, 0, 1, 0};
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        const Command& c = commands[i];
        const TSessionSheets::TStep step =
            c.end ? sheets.End(request) : sheets.Print(c.quantity, c.start, perSheet, request);
        EXPECT_EQ(step.Print, c.prints);
        EXPECT_EQ(step.Mode, c.mode);
        EXPECT_EQ(step.Quantity, c.total);
        EXPECT_EQ(step.StartPosition, c.startPosition);
        EXPECT_EQ(sheets.SessionPending, c.pending);
        request = step;
    }
}

TEST(TSessionSheetsTest, OnlyWholeSheetsPrintUntilTheEnd) {
    // Four labels a sheet: 3 from position 2 make the first sheet; 6 more print one
    // sheet and keep 2, which the end prints.
    RunSession(4, {{false, 3, 1, true, 0, 3, 1, 0}, {false, 6, 0, true, 0, 7, 0, 2}, {true, 0, 0, true, 0, 9, 0, 2}});
    // One label at a time: the fourth completes the sheet.
    RunSession(4, {{false, 1, 0, false, 0, 0, 0, 1},
                   {false, 1, 0, false, 0, 0, 0, 2},
                   {false, 1, 0, false, 0, 0, 0, 3},
                   {false, 1, 0, true, 0, 4, 0, 0},
                   {true, 0, 0, false, 0, 4, 0, 0}});
    // A start position of 3 and one label fill the sheet at once, the label in the last position.
    RunSession(4, {{false, 1, 3, true, 0, 1, 3, 0}});
    // A first sheet that never fills keeps its empty positions at the end.
    RunSession(4, {{false, 1, 2, false, 0, 0, 0, 3}, {true, 0, 0, true, 0, 1, 2, 3}});
    // The start position of a later call is ignored.
    RunSession(2, {{false, 2, 0, true, 0, 2, 0, 0}, {false, 2, 1, true, 0, 4, 0, 0}});
}

TEST(TSessionSheetsTest, UnlimitedVariableAndNothing) {
    RunSession(4, {{false, -1, 0, true, 1, 0, 0, 0}});
    RunSession(4, {{false, 2, 0, false, 0, 0, 0, 2}, {false, -2, 0, true, 2, 0, 0, 2}});
    // 0 and quantities below -2 print nothing and change nothing.
    RunSession(4, {{false, 0, 1, false, 0, 0, 0, 1}, {false, -3, 0, false, 0, 0, 0, 1}, {true, 0, 0, true, 0, 0, 1, 1}});
}

TEST(TSessionSheetsTest, OddSheetsAndHugeQuantitiesStayDefined) {
    RunSession(0, {{false, 3, 0, true, 0, 3, 0, 0}});
    RunSession(4, {{false, INT_MAX, 0, true, 0, INT_MAX - 3, 0, 3}, {false, INT_MAX, 0, true, 0, INT_MAX, 0, 2}});
}

TEST(TSessionSheetsTest, QueuedLifetimes) {
    const struct {
        int32_t lifetime, quantity, expected;
    } cases[] = {{2, 3, 5}, {0, 3, 3}, {-1, 3, 3}, {2, 0, -1}, {2, -1, -1}, {-1, -2, -1}, {INT_MAX, 1, INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(TSessionSheets::QueuedLifetime(c.lifetime, c.quantity), c.expected);
}

}  // namespace
