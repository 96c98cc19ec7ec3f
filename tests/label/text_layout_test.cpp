#include "label/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FixedMeasure.h"
#include "controls/TDeviceScale.h"
#include "label/TFCInfo.h"

namespace {

// 254 dots per inch: ten dots per millimetre, so one dot is ten label units.
TDeviceScale Printer254() {
    TDeviceScale scale;
    scale.ScaleX = scale.ScaleY = 10;
    scale.ResolutionX = scale.ResolutionY = 254;
    return scale;
}

// Lines store positions, not characters, so `text` must be the same string that was cut.
std::string LineText(std::string_view text, const TTextLine& line) {
    return std::string(text.substr(size_t(line.Start), size_t(line.Length)));
}

TEST(CutTextLines, LinesEndAtBreaks) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
        int spaces;  // of the first line
    };
    // Empty text still gives one line, and a break at the very end opens another, empty one. That
    // is why reading lines[0] below needs no check.
    const Case cases[] = {
        {"", {""}, 0},
        {"a b  c", {"a b  c"}, 3},
        {"ab\r\ncd", {"ab", "cd"}, 0},
        {"ab\r\n", {"ab", ""}, 0},
        {"ab\ncd", {"ab", "cd"}, 0},
        {"ab\rcd", {"ab", "cd"}, 0},
        {"\r\n\r\nx", {"", "", "x"}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<TTextLine> lines = CutTextLines(c.text);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(LineText(c.text, lines[i]), c.lines[i]) << c.text << " line " << i;
        }
        EXPECT_EQ(lines[0].Spaces, c.spaces) << c.text;
    }
}

// The text has 150 breaks, yet the result stops at 100 entries: 99 with text, and a last one of
// length zero in place of the rest.
TEST(CutTextLines, AHundredAndFiftyLinesShowNinetyNineAndAnEmptyOne) {
    std::string text;
    for (int i = 1; i <= 150; ++i) {
        text += "line" + std::to_string(i) + "\r\n";
    }
    const std::vector<TTextLine> lines = CutTextLines(text);
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(LineText(text, lines[98]), "line99");
    EXPECT_EQ(lines[99].Length, 0);
}

struct MeasureFixture : ::testing::Test {
    TFixedMeasure dc;
    TFCInfo entry{"Fixed"};
    TDeviceScale printer = Printer254();
    LOGFONT font{};

    // The parameters come by value, so setting Text and NewEntry does not touch the caller's copy.
    // NewEntry makes each call fill the entry again, which matters in tests that measure several
    // times.
    TTextBlock Measure(std::string_view text, std::vector<TTextLine>& lines, TMeasureParams params = {}) {
        params.Text = text;
        params.NewEntry = true;
        lines = CutTextLines(text);
        return MeasureTextLines(dc, entry, font, printer, params, lines);
    }
};

// Three characters of 10 dots are 30 dots, or 300 label units.
TEST_F(MeasureFixture, OneLineInAnOrdinaryFont) {
    std::vector<TTextLine> lines;
    const TTextBlock block = Measure("ABC", lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Width, 300);
    EXPECT_EQ(lines[0].Offset, 0);
    EXPECT_EQ(lines[0].Advances, (std::vector<int32_t>{100, 100, 100}));
    EXPECT_EQ(block.Width, 300);
    EXPECT_EQ(block.Height, 200);
    EXPECT_EQ(block.LineHeight, 200);
    EXPECT_EQ(entry.Widths['A'].B, 10) << "a new entry is filled";
    EXPECT_EQ(entry.Widths[31].B, 0);
    EXPECT_EQ(TextBoxSize(0, block.Width, block.Height), TSize(302, 202)) << "block plus 2 each way";
}

TEST_F(MeasureFixture, SpacingOverhangsAndLineSpacing) {
    dc.Special['W'] = ABC{-2, 12, -3};  // advances 7, reaches 2 dots before and 3 after
    std::vector<TTextLine> lines;
    TMeasureParams params;
    params.Spacing = 1;
    params.SpacingY = 50;
    const TTextBlock block = Measure("WAW\r\nA", lines, params);
    ASSERT_EQ(lines.size(), 2u);
    // 7 + 10 + 7 = 24, spacing 2 x 1, overhangs 2 and 3.
    EXPECT_EQ(lines[0].Width, 310);
    // The first W reaches 2 dots to the left of its origin, so the line starts 2 dots further in
    // to keep that part inside the block.
    EXPECT_EQ(lines[0].Offset, 20);
    // Each advance includes the spacing, even the last: 7 + 1 and 10 + 1 dots. The line width
    // above counts just the two gaps between characters.
    EXPECT_EQ(lines[0].Advances, (std::vector<int32_t>{80, 110, 80}));
    EXPECT_EQ(lines[1].Width, 100);
    EXPECT_EQ(block.Width, 310);
    // The extra line spacing is added between the two lines and not after the last.
    EXPECT_EQ(block.Height, 2 * 200 + 50);
}

TEST_F(MeasureFixture, CentredAndRightAlignedLines) {
    dc.Special['i'] = ABC{0, 1, 0};
    std::vector<TTextLine> lines;
    TMeasureParams params;
    params.Style = 2;
    Measure("AAAAAAAAAA\r\nAAAAAAi", lines, params);
    EXPECT_EQ(lines[0].Offset, 0);
    // Half of the 39 spare dots is 19.5, which is cut to 19.
    EXPECT_EQ(lines[1].Offset, 190) << "100 and 61 dots: the short line moves by 19";
    params.Style = 3;
    Measure("AAAAAAAAAA\r\nAAAAAA", lines, params);
    // Right alignment moves the line by the whole difference, 100 - 60 = 40 dots.
    EXPECT_EQ(lines[1].Offset, 400);
    // AlignWidth is in dots. Even the longest line now moves, by 150 - 100 = 50 dots.
    params.AlignWidth = 150;
    Measure("AAAAAAAAAA\r\nAAAAAA", lines, params);
    EXPECT_EQ(lines[0].Offset, 500) << "a paragraph aligns in its box";
}

TEST_F(MeasureFixture, QuarterTurnIsMeasuredTwiceAndTheWiderWins) {
    // Characters come out wider at 180 degrees than at 90, which makes it visible which pass a
    // result was taken from.
    dc.CharWidthAt[1800] = 12;
    std::vector<TTextLine> lines;
    TMeasureParams params;
    params.Angle = 90;
    params.TwoPasses = true;
    params.Horizontal = false;
    const TTextBlock block = Measure("AB", lines, params);
    // The order matters: the pass at 180 degrees runs first, so the font selected at the end is
    // the one for the real angle.
    EXPECT_EQ(dc.Selected, (std::vector<int>{1800, 900}));
    EXPECT_EQ(lines[0].Width, 240) << "measured at 180 degrees, 12 dots a character";
    EXPECT_EQ(lines[0].Advances, (std::vector<int32_t>{100, 100})) << "advances from the main pass";
    EXPECT_EQ(block.Width, 240);
    EXPECT_EQ(entry.Widths['A'].B, 12) << "the main pass keeps the wider measure";
    // Turned by 90 degrees the block swaps its sides: 200 + 2 wide and 240 + 2 high.
    EXPECT_EQ(TextBoxSize(90, block.Width, block.Height), TSize(202, 242));

    dc.Selected.clear();
    params.TwoPasses = false;
    Measure("AB", lines, params);
    EXPECT_EQ(dc.Selected, (std::vector<int>{900})) << "unequal resolutions: one pass";
}

// The single break gives two lines without characters. Their height cannot come from their own
// text, yet each counts with 200.
TEST_F(MeasureFixture, EmptyLinesStillHaveTheHeightOfALetter) {
    std::vector<TTextLine> lines;
    const TTextBlock block = Measure("\r\n", lines);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(block.LineHeight, 200);
    EXPECT_EQ(block.Height, 400);
    EXPECT_EQ(block.Width, 0);
}

TEST_F(MeasureFixture, PlainWidthsAndTheSubstituteForTheQuestionMark) {
    dc.HasABC = false;
    // The question mark has no width of its own here, while the exclamation mark is 4 dots wide
    // and gets chosen in its place.
    dc.Special['?'] = ABC{0, 0, 0};
    dc.Special['!'] = ABC{0, 4, 0};
    std::vector<TTextLine> lines;
    TMeasureParams params;
    params.FontKind = 2;
    Measure("a??", lines, params);
    EXPECT_EQ(entry.SubstituteChar, '!');
    EXPECT_EQ(entry.Widths['?'].B, 4);
    EXPECT_EQ(lines[0].Width, (10 + 4 + 4) * 10) << "each ? counts with the substitute's width";
}

TEST_F(MeasureFixture, RightToLeftAdvancesStandInVisualOrder) {
    dc.Special['i'] = ABC{0, 3, 0};
    std::vector<TTextLine> lines;
    TMeasureParams params;
    params.RightToLeft = true;
    Measure("Ai", lines, params);
    // The text is stored as A then i, but the advance of i, 3 dots, comes first.
    EXPECT_EQ(lines[0].Advances, (std::vector<int32_t>{30, 100}));
}

TEST(TextBoxSize, TurnedBlocks) {
    struct Case {
        int angle;
        TSize expected;
    };
    // W 1000, H 200.
    const Case cases[] = {
        {0, {1002, 202}},  {90, {202, 1002}},  {180, {1002, 202}},   {270, {202, 1002}},
        {45, {851, 851}},  {30, {968, 675}},   {120, {675, 968}},    {-90, {202, 1002}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextBoxSize(c.angle, 1000, 200), c.expected) << c.angle;
    }
}

// The start point is on the baseline of the first line, H away from the box edge where the text
// begins, and the step leads to the next line. At 900 the text climbs from the bottom edge, 2300,
// with x = 1000 + 100, and later lines follow to the right.
TEST(FirstLineStart, StartPointsAndStepsByQuadrant) {
    const TRect box(1000, 2000, 1500, 2300);  // 500 x 300
    struct Case {
        int escapement;
        TLineStart expected;
    };
    // H 100, P 120, W 400.
    const Case cases[] = {
        {0, {1000, 2100, 0, 120}},
        {900, {1100, 2300, 120, 0}},
        {1800, {1500, 2200, 0, -120}},
        {2700, {1400, 2000, -120, 0}},
    };
    for (const Case& c : cases) {
        const TLineStart start = FirstLineStart(c.escapement, 100, 120, box, 400);
        EXPECT_NEAR(start.X, c.expected.X, 1e-9) << c.escapement;
        EXPECT_NEAR(start.Y, c.expected.Y, 1e-9) << c.escapement;
        EXPECT_NEAR(start.StepX, c.expected.StepX, 1e-9) << c.escapement;
        EXPECT_NEAR(start.StepY, c.expected.StepY, 1e-9) << c.escapement;
    }
    // 30 degrees: the block's lower left corner rises with the text.
    const TLineStart turned = FirstLineStart(300, 100, 120, box, 400);
    // The x shift is H x sin 30 = 50. In y, H x cos 30 = 86.6 goes down to the baseline and W x
    // sin 30 = 200 makes room for the rise of the text.
    EXPECT_NEAR(turned.X, 1000 + 50, 1e-9);
    EXPECT_NEAR(turned.Y, 2000 + 100 * std::cos(0.5235987755982988) + 200, 1e-9);
}

TEST(OffsetAlongText, FollowsTheTextsDirection) {
    EXPECT_EQ(OffsetAlongText(0, 50), TPoint(50, 0));
    EXPECT_EQ(OffsetAlongText(900, 50), TPoint(0, -50));
    EXPECT_EQ(OffsetAlongText(1800, 50), TPoint(-50, 0));
    EXPECT_EQ(OffsetAlongText(2700, 50), TPoint(0, 50));
    // 100 x 0.7071 is 70.71, and both parts are cut towards zero, so y is -70 and not -71. Y grows
    // downwards, hence the minus for rising text.
    EXPECT_EQ(OffsetAlongText(450, 100), TPoint(70, -70));
}

struct BreakFixture : ::testing::Test {
    TFCInfo entry{"Fixed"};
    BreakFixture() {
        for (auto& w : entry.Widths) {
            w = {0, 10, 0};
        }
    }
    std::vector<TTextLine> lines;
    bool Break(std::string_view text, int width, int height = 1000) {
        return BreakParagraphLines(text, entry, 0, width, height, 20, 0, lines);
    }
    std::vector<std::string> Texts(std::string_view text) const {
        std::vector<std::string> out;
        for (const TTextLine& line : lines) {
            out.push_back(LineText(text, line));
        }
        return out;
    }
};

TEST_F(BreakFixture, WordsWrapAtTheBoxEdge) {
    const char* text = "aaa bbb ccc";
    EXPECT_TRUE(Break(text, 75));
    // "aaa bbb" takes 70 dots and fits in 75, but not in the 65 used below.
    EXPECT_EQ(Texts(text), (std::vector<std::string>{"aaa bbb", "ccc"}));
    // The space at which the line wraps belongs to neither line and is not counted.
    EXPECT_EQ(lines[0].Spaces, 1);
    EXPECT_FALSE(lines[0].HardBreak);
    // The last line counts as a hard break although no break character follows it.
    EXPECT_TRUE(lines[1].HardBreak);

    EXPECT_TRUE(Break(text, 65));
    EXPECT_EQ(Texts(text), (std::vector<std::string>{"aaa", "bbb", "ccc"}));
    EXPECT_EQ(lines[0].Spaces, 0);
}

TEST_F(BreakFixture, LongWordsAndWideCharacters) {
    const char* word = "abcdefgh";
    EXPECT_TRUE(Break(word, 35));
    // Three characters take 30 of the 35 dots and a fourth would need 40.
    EXPECT_EQ(Texts(word), (std::vector<std::string>{"abc", "def", "gh"})) << "cut between characters";

    entry.Widths['W'] = {0, 50, 0};
    const char* wide = "Wab";
    EXPECT_TRUE(Break(wide, 35));
    EXPECT_EQ(Texts(wide), (std::vector<std::string>{"", "ab"})) << "a character wider than the box is dropped";

    const char* last = "abW";
    // A height of 100 holds five lines of 20, which is the number of entries expected.
    EXPECT_FALSE(Break(last, 35, 100));
    EXPECT_EQ(Texts(last), (std::vector<std::string>{"ab", "", "", "", ""}))
        << "as the last character it stays, and empty lines fill the box";
}

TEST_F(BreakFixture, HardBreaksTrailingSpacesAndEmptyText) {
    const char* text = "abc  \r\ndef";
    EXPECT_TRUE(Break(text, 1000));
    EXPECT_EQ(Texts(text), (std::vector<std::string>{"abc", "def"}));
    EXPECT_TRUE(lines[0].HardBreak);
    // Spaces before the break are left out of both the length and the count, so they cannot take
    // part in justifying.
    EXPECT_EQ(lines[0].Spaces, 0);

    EXPECT_TRUE(Break("", 100));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Length, 0);

    EXPECT_FALSE(Break("ab", 100, 19)) << "lower than one line";
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Length, 0);
}

// A paragraph breaks its lines where a text object does: CR, CR LF and a lone LF (what a
// job's "\n" gives) each end one line, and two breaks leave an empty line between.
TEST_F(BreakFixture, EveryLineBreakEndsALine) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Only CR followed by LF is a pair. In "\n\r" the two characters are separate breaks and leave
    // an empty line between them.
    const Case cases[] = {
        {"AAA\nBBB", {"AAA", "BBB"}},       {"AAA\rBBB", {"AAA", "BBB"}},       {"AAA\r\nBBB", {"AAA", "BBB"}},
        {"AAA\n\nBBB", {"AAA", "", "BBB"}}, {"AAA\n\rBBB", {"AAA", "", "BBB"}}, {"aa bb\ncc", {"aa bb", "cc"}},
    };
    for (const Case& c : cases) {
        // Printing the case as a string literal shows its control characters as escapes, so a
        // failure names the break concerned.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_TRUE(Break(c.text, 1000));
        EXPECT_EQ(Texts(c.text), c.lines);
        EXPECT_TRUE(lines[0].HardBreak);
        EXPECT_EQ(lines[0].Spaces, std::string(c.text).starts_with("aa bb") ? 1 : 0);
    }
}

TEST_F(BreakFixture, AtMostNinetyNineLines) {
    std::string text;
    for (int i = 0; i < 150; ++i) {
        text += "x\r\n";
    }
    // The height has room for far more than 150 lines, so the limit alone ends the list. Unlike
    // CutTextLines, no empty line is added after the 99.
    EXPECT_TRUE(Break(text, 100, 100000));
    EXPECT_EQ(lines.size(), 99u);
}

TEST(FitScalableSize, GrowsInHalvingStepsToTheBound) {
    std::vector<int> tried;
    const int size = FitScalableSize(100, 40, 480, [&](int s) {
        tried.push_back(s);
        return true;
    });
    EXPECT_EQ(size, 480);
    // From 100 the size rises by 190, half the distance to 480, then by 95, 47, 24, 12 and 6, and
    // a last step of 6 reaches the bound itself.
    EXPECT_EQ(tried, (std::vector<int>{100, 290, 385, 432, 456, 468, 474, 480}));
}

TEST(FitScalableSize, EndsOnAFittingSize) {
    // 41 and 99 lie below the starting size and make the search go down; the others make it go up.
    for (int limit : {41, 99, 150, 333, 479}) {
        std::vector<int> tried;
        const int size = FitScalableSize(100, 40, 480, [&](int s) {
            tried.push_back(s);
            return s <= limit;
        });
        EXPECT_LE(size, limit);
        // The search may stop short of the largest fitting size, but by no more than 10.
        EXPECT_GE(size, limit - 10) << limit;
        // The callback can leave results behind, as breaking lines does, so its last call has to
        // be for the size that is returned.
        EXPECT_EQ(tried.back(), size) << "the lines are broken at the chosen size last";
    }
    std::vector<int> tried;
    const int none = FitScalableSize(100, 40, 480, [&](int s) {
        tried.push_back(s);
        return false;
    });
    // The lower bound is returned even though the callback refused it.
    EXPECT_EQ(none, 40) << "nothing fits: the search ends on the smallest size";
}

TEST(JustifyAdvances, RemainderSharedOverTheGaps) {
    // 10 spare units over two gaps add 5 to each space. With 11, the first gap still gets 5 and
    // the last takes the remaining 6. Without gaps the advances stay as they were.
    EXPECT_EQ(JustifyAdvances("a b c", {10, 5, 10, 5, 10}, 10, 2), (std::vector<int32_t>{10, 10, 10, 10, 10}));
    EXPECT_EQ(JustifyAdvances("a b c", {10, 5, 10, 5, 10}, 11, 2), (std::vector<int32_t>{10, 10, 10, 11, 10}));
    EXPECT_EQ(JustifyAdvances("abc", {10, 10, 10}, 11, 0), (std::vector<int32_t>{10, 10, 10}));
}

}  // namespace
