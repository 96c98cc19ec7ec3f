#include "app/TSessionSheets.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// One session command: SESSIONPRINT with its start position and the labels the print
// made (or SESSIONEND), and how many of the session's labels may print after it.
struct Command {
    bool end;
    int32_t start;
    int64_t made;
    int32_t ready;
};

void RunSession(int32_t perSheet, const std::vector<Command>& commands) {
    TSessionSheets sheets;
    sheets.Start();
    int64_t made = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        const Command& c = commands[i];
        if (c.end) {
            EXPECT_EQ(TSessionSheets::AtEnd(made), c.ready);
            continue;
        }
        sheets.Print(c.start, perSheet);
        made += c.made;
        EXPECT_EQ(sheets.Ready(made, perSheet), c.ready);
    }
}

TEST(TSessionSheetsTest, OnlyWholeSheetsPrintUntilTheEnd) {
    // Four labels a sheet: 3 from position 2 make the first sheet; 6 more print one
    // sheet and keep 2, which the end prints.
    RunSession(4, {{false, 1, 3, 3}, {false, 0, 6, 7}, {true, 0, 0, 9}});
    // One label at a time: the fourth completes the sheet.
    RunSession(4, {{false, 0, 1, 0}, {false, 0, 1, 0}, {false, 0, 1, 0}, {false, 0, 1, 4}, {true, 0, 0, 4}});
    // A start position of 3 and one label fill the sheet at once, the label in the last position.
    RunSession(4, {{false, 3, 1, 1}});
    // A first sheet that never fills waits for the end.
    RunSession(4, {{false, 2, 1, 0}, {true, 0, 0, 1}});
    // The start position of a later print is ignored; a print that made nothing still is
    // the first, and one of a whole sheet or more leaves none.
    RunSession(2, {{false, 0, 2, 2}, {false, 1, 2, 4}});
    RunSession(4, {{false, 1, 0, 0}, {false, 2, 3, 3}});
    RunSession(4, {{false, 4, 1, 0}, {false, 9, 3, 4}});
}

TEST(TSessionSheetsTest, OddSheetsAndHugeCountsStayDefined) {
    RunSession(0, {{false, 0, 3, 3}});
    RunSession(4, {{false, 0, INT64_MAX / 2, INT_MAX}, {true, 0, 0, INT_MAX}});
    RunSession(4, {{false, -3, 5, 4}});
}

}  // namespace
