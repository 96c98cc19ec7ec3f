// Typing into a text on the label: the editor called as the label view calls it, and
// through a real view with the editor registered as the shell registers it.
#include "workspace/TOnScreenEdit.h"

#include "BarTestSupport.h"
#include "TestSupport.h"
#include "label/TLabel.h"
#include "label/TParagraph.h"
#include "label/TText.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"
#include "platform/TDC.h"
#include "platform/charset.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testing_support::SaveGrab;

namespace {

constexpr unsigned kNone = 0;

// Holds one text and one editor at a time for the tests below. The editor works on the fixture's
// label, so TearDown lets it go before the base class tears down.
class EditorTest : public BarTest {
protected:
    void TearDown() override {
        Editor.reset();
        BarTest::TearDown();
    }
    // A text with `contents` laid out for the printer, and an editor on it.
    TText* Edit(const std::string& contents, int mode = 0, int x = 500, int y = 500) {
        Text = AddText("Arial", 200, x, y);
        Text->Contents = contents;
        // The contents must be set before this call, which lays out the lines the editor reads
        // when it is made on the next line. A test that calls Edit again resets Editor first,
        // since the assignment would build the new editor while the old one still exists.
        Text->UpdateForPrinter();
        Editor = std::make_unique<TOnScreenEdit>(&Label(), Text, mode);
        return Text;
    }
    // A label of 50 x 30 mm in sight at 200 percent, for the grabs.
    void ShowLabel() {
        // Sizes are in hundredths of a millimetre, so 5000 is 50 mm.
        Label().Settings.LabelSizeX = 5000;
        Label().Settings.LabelSizeY = 3000;
        Label().SetZoom(200);
        Label().SetupScroller(1);
        QApplication::processEvents();
    }
    // The last argument tells the two kinds of input apart: false for a Qt key code, true for a
    // character code. Char(8) is thus Backspace arriving as a character, while Key takes
    // Qt::Key_Backspace.
    int Key(int key, unsigned modifiers = kNone) { return Editor->HandleKey(key, modifiers, false); }
    int Char(char16_t c) { return Editor->HandleKey(c, kNone, true); }

    TText* Text = nullptr;
    std::unique_ptr<TOnScreenEdit> Editor;
};

TEST_F(EditorTest, KeysMoveTheCaretAndChangeTheContents) {
    struct Case {
        const char* name;
        std::string contents;
        int line, column;
        int key;
        unsigned modifiers;
        bool character;
        std::string after;
        int afterLine, afterColumn;
    };
    // Joining lines removes CR and LF together, so "ab\r\ncd" becomes "abcd" with the caret at 2.
    // The character 0x20AC is stored as the single byte 0x80 and moves the caret by one; 0x4E2D
    // has no byte in the code page and is dropped. The character 13 breaks no line here, the
    // Return key does.
    const Case cases[] = {
        {"Backspace at the very start", "ab\r\ncd", 0, 0, 8, kNone, true, "ab\r\ncd", 0, 0},
        {"Backspace key at the very start", "ab\r\ncd", 0, 0, Qt::Key_Backspace, kNone, false, "ab\r\ncd", 0, 0},
        {"Delete at the very end", "ab\r\ncd", 1, 2, Qt::Key_Delete, kNone, false, "ab\r\ncd", 1, 2},
        {"Backspace joins a later line", "ab\r\ncd", 1, 0, Qt::Key_Backspace, kNone, false, "abcd", 0, 2},
        {"Delete at a line's end joins", "ab\r\ncd", 0, 2, Qt::Key_Delete, kNone, false, "abcd", 0, 2},
        {"Backspace in a line", "abc", 0, 2, 8, kNone, true, "ac", 0, 1},
        {"a character", "ab", 0, 1, 'x', kNone, true, "axb", 0, 2},
        {"a CR character", "ab", 0, 1, 13, kNone, true, "ab", 0, 1},
        {"a character the code page lacks", "ab", 0, 1, 0x4E2D, kNone, true, "ab", 0, 1},
        {"a code-page character", "ab", 0, 1, 0x20AC, kNone, true, "a\x80" "b", 0, 2},
        {"Enter breaks the line", "ab", 0, 1, Qt::Key_Return, kNone, false, "a\r\nb", 1, 0},
        {"Ctrl+End outside prompting", "ab\r\ncd", 0, 0, Qt::Key_End, Qt::ControlModifier, false, "ab\r\ncd", 0, 2},
        {"Home", "abc", 0, 2, Qt::Key_Home, kNone, false, "abc", 0, 0},
        {"Left at the start", "abc", 0, 0, Qt::Key_Left, kNone, false, "abc", 0, 0},
        {"Right at the end", "abc", 0, 3, Qt::Key_Right, kNone, false, "abc", 0, 3},
        {"Up on the first line", "abc\r\nd", 0, 1, Qt::Key_Up, kNone, false, "abc\r\nd", 0, 1},
        {"Down on the last line", "abc\r\nd", 1, 1, Qt::Key_Down, kNone, false, "abc\r\nd", 1, 1},
        {"Page Up", "abc", 0, 1, Qt::Key_PageUp, kNone, false, "abc", 0, 1},
        {"Page Down", "abc", 0, 1, Qt::Key_PageDown, kNone, false, "abc", 0, 1},
        {"Insert", "abc", 0, 1, Qt::Key_Insert, kNone, false, "abc", 0, 1},
    };
    for (const Case& c : cases) {
        Edit(c.contents);
        Editor->SetCaret(c.line, c.column);
        // The result 1 means the edit goes on, and it is returned even when the key had nothing to
        // do.
        EXPECT_EQ(Editor->HandleKey(c.key, c.modifiers, c.character), 1) << c.name;
        EXPECT_EQ(Text->Contents, c.after) << c.name;
        EXPECT_EQ(Editor->GetCaretLine(), c.afterLine) << c.name;
        EXPECT_EQ(Editor->GetCaretColumn(), c.afterColumn) << c.name;
        Editor->SetState(TOnScreenEdit::Finished);
        Editor.reset();
    }
}

TEST_F(EditorTest, KeysThatEndTheEditReturnTheirState) {
    struct Case {
        int key;
        unsigned modifiers;
        int state;
    };
    // Shift+Tab may arrive from Qt as Backtab or as Tab with the Shift modifier, so both must give
    // 4. Plain Tab gives 3, Esc 0 and Ctrl+Enter 2, and GetState must agree with what HandleKey
    // returned.
    for (const Case& c : {Case{Qt::Key_Tab, kNone, 3}, Case{Qt::Key_Backtab, Qt::ShiftModifier, 4},
                          Case{Qt::Key_Tab, Qt::ShiftModifier, 4}, Case{Qt::Key_Escape, kNone, 0},
                          Case{Qt::Key_Return, Qt::ControlModifier, 2}}) {
        Edit("ab");
        EXPECT_EQ(Key(c.key, c.modifiers), c.state) << c.key;
        EXPECT_EQ(Editor->GetState(), c.state);
        Editor.reset();
    }
}

TEST_F(EditorTest, TheContentsTakesCharactersUpTo2047Bytes) {
    struct Case {
        size_t length;
        unsigned insert;
        size_t after;
    };
    // The limit is compared before the insertion: at 2046 bytes there is still room, so a break
    // (CR LF) or the double byte 0x8140 goes in whole and ends at 2048. At 2047 not even one byte
    // is taken, and the control character 7 is refused at any of the lengths tried here, namely
    // 10. InsertChar turns 13 into a break, unlike a 13 sent through HandleKey.
    for (const Case& c : {Case{2046, 'x', 2047}, Case{2047, 'x', 2047}, Case{2046, 13, 2048},
                          Case{2046, 0x8140, 2048}, Case{10, 7, 10}}) {
        Edit(std::string(c.length, 'a'));
        Editor->InsertChar(c.insert);
        EXPECT_EQ(Text->Contents.size(), c.after) << c.length << " + " << c.insert;
        Editor.reset();
    }
}

TEST_F(EditorTest, ABreakThatWouldMakeA101stLineIsRefused) {
    std::string hundred = "a";
    // Starting at 1 adds MaxLines - 1 breaks to the first "a", which makes exactly 100 lines.
    for (int i = 1; i < TOnScreenEdit::MaxLines; ++i) hundred += "\r\na";
    Edit(hundred);
    ASSERT_EQ(Editor->GetLineCount(), 100);
    Editor->SetCaret(99, 1);
    // A refused break is no error: the key still returns 1, the edit goes on and the contents stay
    // as they were.
    EXPECT_EQ(Key(Qt::Key_Return), 1);
    EXPECT_EQ(Text->Contents, hundred);
    EXPECT_EQ(Editor->GetLineCount(), 100);
    Char('b');
    EXPECT_EQ(Text->Contents, hundred + "b") << "characters still go in";
}

TEST_F(EditorTest, APressOnTheRightOrBottomEdgeIsOutside) {
    Edit("abc");
    const TRect r = Text->GetRect();
    // The right and bottom coordinates are already outside the text, which is reported as 2. One
    // unit further in, the press counts as inside (1) and puts the caret at the nearest column.
    EXPECT_EQ(Editor->SetCaretFromPoint(TPoint(r.right, r.top + 1)), 2);
    EXPECT_EQ(Editor->SetCaretFromPoint(TPoint(r.left + 1, r.bottom)), 2);
    EXPECT_EQ(Editor->SetCaretFromPoint(TPoint(r.right - 1, r.bottom - 1)), 1);
    EXPECT_EQ(Editor->GetCaretColumn(), 3);
    EXPECT_EQ(Editor->SetCaretFromPoint(TPoint(r.left, r.top)), 1);
    EXPECT_EQ(Editor->GetCaretColumn(), 0);
}

TEST_F(EditorTest, UpAndDownKeepThePlaceAlongTheBaseline) {
    Edit("aaaaaa\r\naaa");
    // Style 3 aligns the lines to the right. With equal letters, column k of the three-letter line
    // lies under column k + 3 of the six-letter one: 5 goes down to 2, while 1 would be -2 and
    // stops at 0.
    Text->Style = 3;
    Text->UpdateForPrinter();
    // The text was laid out again after the editor was made, so the editor has to read its lines
    // anew before the caret moves.
    Editor->RefreshLines();
    Editor->SetCaret(0, 5);
    Key(Qt::Key_Down);
    EXPECT_EQ(Editor->GetCaretLine(), 1);
    EXPECT_EQ(Editor->GetCaretColumn(), 2) << "right-aligned lines end together";
    Key(Qt::Key_Up);
    EXPECT_EQ(Editor->GetCaretColumn(), 5);
    Editor->SetCaret(0, 1);
    Key(Qt::Key_Down);
    EXPECT_EQ(Editor->GetCaretColumn(), 0) << "left of the shorter line";
}

// A text whose one line is measured with the given widths.
TText MeasuredText(const std::string& contents, std::vector<int32_t> widths, int charSet = 0) {
    // The text has no label and is not laid out for a printer; its widths are put in by hand, so
    // the positions in the tests are exact numbers that do not depend on installed fonts.
    TText text(nullptr, 1);
    text.Contents = contents;
    text.LogFont.lfCharSet = uint8_t(charSet);
    text.Lines.assign(1, TTextLine{});
    text.Lines[0].Advances = std::move(widths);
    return text;
}

// Takes 0x81 as a lead byte whatever the second argument says, so double-byte text can be tested
// without choosing a character set for it.
bool LeadByte81(unsigned char byte, int) { return byte == 0x81; }

TEST(LineTest, FindColumnTakesTheNearestBoundaryAndATieGoesRight) {
    const TText text = MeasuredText("abc", {10, 10, 10});
    const TLine line(text.Contents.c_str(), &text, 0, platform::IsLeadByte);
    struct Case {
        int x, column;
    };
    // The boundaries lie at 0, 10, 20 and 30. 4 is nearer to 0, 5 lies midway and goes right to
    // column 1, and 15 likewise to 2. Points before the start or past the end give the first or
    // last column.
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{14, 1}, Case{15, 2}, Case{16, 2},
                          Case{30, 3}, Case{100, 3}}) {
        EXPECT_EQ(line.FindColumn(c.x), c.column) << c.x;
    }
    EXPECT_EQ(line.GetX(2), 20);
    EXPECT_TRUE(line.IsLastLine());
}

// The editor shows the lines the object shows: CR, CR LF and a lone LF each end one.
TEST(LineTest, EveryLineBreakEndsALine) {
    for (const char* contents : {"AAA\nBBB", "AAA\rBBB", "AAA\r\nBBB"}) {
        const TText text = MeasuredText(contents, {10, 10, 10});
        const TLine first(text.Contents.c_str(), &text, 0, platform::IsLeadByte);
        // The length leaves out the break, and the next line starts after the whole of it, so CR
        // LF counts as one break and not as two.
        EXPECT_EQ(first.GetLength(), 3) << ::testing::PrintToString(std::string(contents));
        EXPECT_FALSE(first.IsLastLine());
        ASSERT_NE(first.GetNextLine(), nullptr);
        EXPECT_STREQ(first.GetNextLine(), "BBB") << ::testing::PrintToString(std::string(contents));
    }
    const TText text = MeasuredText("A\n\nB", {10});
    const TLine first(text.Contents.c_str(), &text, 0, platform::IsLeadByte);
    // Of two breaks in a row the first ends "A" and the second ends an empty line, which keeps its
    // own place with length 0.
    const TLine empty(first.GetNextLine(), &text, 1, platform::IsLeadByte);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_STREQ(empty.GetNextLine(), "B");
}

TEST(LineTest, DoubleByteCharactersAreNeverSplit) {
    const TText text = MeasuredText("a\x81\x40" "b", {10, 10, 10, 10});
    const TLine line(text.Contents.c_str(), &text, 0, LeadByte81);
    EXPECT_TRUE(line.IsCharStart(1));
    EXPECT_FALSE(line.IsCharStart(2));
    EXPECT_TRUE(line.IsCharStart(3));
    struct Case {
        int x, column;
    };
    // There are boundaries at columns 0, 1, 3 and 4; column 2 would fall between the two bytes.
    // Widths are given per byte, so column 1 is at 10 and column 3 at 30: 18 is nearer to 10,
    // while 20 is the midpoint and goes right to 3.
    for (const Case& c : {Case{18, 1}, Case{20, 3}, Case{22, 3}, Case{27, 3}, Case{12, 1}}) {
        EXPECT_EQ(line.FindColumn(c.x), c.column) << c.x;
    }
}

TEST(LineTest, HebrewAndArabicCountFromTheRightEnd) {
    // 177 is the Hebrew and 178 the Arabic character set. Column 0 lies at the full width, 30, and
    // positions fall as columns rise, so a point at 29 is nearest to column 0 and one at 1 nearest
    // to column 3.
    for (int charSet : {177, 178}) {
        const TText text = MeasuredText("abc", {10, 10, 10}, charSet);
        const TLine line(text.Contents.c_str(), &text, 0, platform::IsLeadByte);
        EXPECT_TRUE(line.IsRightToLeft());
        EXPECT_EQ(line.GetX(0), 30);
        EXPECT_EQ(line.GetX(3), 0);
        EXPECT_EQ(line.FindColumn(29), 0);
        EXPECT_EQ(line.FindColumn(1), 3);
    }
}

TEST_F(EditorTest, DoubleByteCharactersMoveAndGoAsOne) {
    Text = AddText("Arial", 200);
    Text->Contents = "a\x81\x40" "b";
    Text->UpdateForPrinter();
    // The last argument replaces the lead-byte test, so 0x81 0x40 is one character although the
    // text's character set is left alone.
    Editor = std::make_unique<TOnScreenEdit>(&Label(), Text, 0, LeadByte81);
    Editor->SetCaret(0, 1);
    Key(Qt::Key_Right);
    // One step right goes from 1 to 3 and one step left comes back, passing over column 2 inside
    // the character.
    EXPECT_EQ(Editor->GetCaretColumn(), 3);
    Key(Qt::Key_Left);
    EXPECT_EQ(Editor->GetCaretColumn(), 1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text->Contents, "ab");
    // The code holds the lead byte in its high half: 0x8140 is stored as 0x81 then 0x40, and the
    // caret moves on by two.
    Editor->InsertChar(0x8140);
    EXPECT_EQ(Text->Contents, "a\x81\x40" "b");
    EXPECT_EQ(Editor->GetCaretColumn(), 3);
    // Backspace takes both bytes away, just as Delete did above.
    Char(8);
    EXPECT_EQ(Text->Contents, "ab");
}

TEST_F(EditorTest, HebrewKeepsHomeAndEndAndLeftCountsDown) {
    Text = AddText("Arial", 200);
    Text->Contents = "abc";
    // The character set has to be in place before the layout and the editor, since the direction
    // of the line follows from it.
    Text->LogFont.lfCharSet = 177;
    Text->UpdateForPrinter();
    Editor = std::make_unique<TOnScreenEdit>(&Label(), Text, 0);
    Key(Qt::Key_End);
    EXPECT_EQ(Editor->GetCaretColumn(), 3);
    // Keys work on columns and not on the screen: Left lowers the column from 3 to 2 even though
    // column 2 is drawn further to the right.
    Key(Qt::Key_Left);
    EXPECT_EQ(Editor->GetCaretColumn(), 2);
    Key(Qt::Key_Home);
    EXPECT_EQ(Editor->GetCaretColumn(), 0);
    const TRect r = Text->GetRect();
    Editor->SetCaretFromPoint(TPoint(r.right - 2, r.top + 1));
    EXPECT_EQ(Editor->GetCaretColumn(), 0) << "column 0 lies at the right end";
}

TEST_F(EditorTest, TheCaretTurnsWithTheText) {
    struct Case {
        uint8_t flag;
        int rotation;
        bool upright;
        int anchor;
    };
    // With flag 7 Rotation counts quarter turns, and the anchor is that same number; the caret
    // stands upright at 0 and 2 and lies flat at 1 and 3. With flag 255 and Rotation 30 the text
    // is slanted, yet the caret still is taller than wide.
    for (const Case& c : {Case{7, 0, true, 0}, Case{7, 1, false, 1}, Case{7, 2, true, 2}, Case{7, 3, false, 3},
                          Case{255, 30, true, 0}}) {
        ShowLabel();
        Text = AddText("Arial", 200, 1000, 800);
        Text->Contents = "Turned";
        Text->RotateFlag = c.flag;
        Text->Rotation = c.rotation;
        Text->UpdateForPrinter();
        // Prompting leaves the text on the label, where the grab shows it under its caret.
        Editor = std::make_unique<TOnScreenEdit>(&Label(), Text, 1);
        Editor->SetCaret(0, 3);
        const TRect caret = Editor->GetCaretRect();
        EXPECT_EQ(caret.Height() > caret.Width(), c.upright) << c.rotation;
        int anchor = -1;
        Editor->GetCaretOrigin(anchor);
        EXPECT_EQ(anchor, c.anchor) << c.rotation;
        if (c.flag == 255) {
            EXPECT_GT(caret.Width(), 2) << "slanted";
            SaveGrab(*View, "workspace", "caret_on_turned_text");
            // A press at a boundary (the caret's middle) picks it.
            Editor->SetCaret(0, 0);
            int at = 0;
            const TPoint origin = [&] {
                // A second editor on the same text serves just to read where the boundary at
                // column 4 lies; it is gone again when the lambda returns, before the press.
                TOnScreenEdit probe(&Label(), Text, 1);
                probe.SetCaret(0, 4);
                return probe.GetCaretOrigin(at);
            }();
            const int half = Editor->GetCaretRect().Height() / 2;
            EXPECT_EQ(Editor->SetCaretFromPoint(TPoint(origin.x, origin.y + half)), 1);
            EXPECT_EQ(Editor->GetCaretColumn(), 4);
        }
        Editor->SetState(TOnScreenEdit::Finished);
        Editor.reset();
    }
}

TEST_F(EditorTest, EscRestoresADesignEditAndLeavesItSelected) {
    Edit("Text");
    // The id is noted now because the text is looked up again by it after the edit; Esc brings
    // back a kept copy, so the old pointer must not be relied on then.
    const int32_t id = Text->ID;
    EXPECT_EQ(Label().FindObject(id), Text) << "in the label's one list while it is edited";
    Key(Qt::Key_End);
    for (int i = 0; i < 4; ++i) Char(8);
    EXPECT_EQ(Text->Contents, "");
    // The contents are empty at this point, yet cancelling restores the text; the removal of
    // emptied texts does not apply to a cancelled edit.
    EXPECT_EQ(Key(Qt::Key_Escape), 0);
    Editor.reset();
    TObject* restored = Label().FindObject(id);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(static_cast<TText*>(restored)->Contents, "Text");
    EXPECT_TRUE(restored->IsSelected());
}

TEST_F(EditorTest, FinishingADesignEditKeepsItAndAnEmptiedOneRemovesTheObject) {
    Edit("Te");
    const int32_t kept = Text->ID;
    Key(Qt::Key_End);
    Char('x');
    // Finished keeps what was typed. The object is looked up by its id after the editor has gone,
    // to see what the label holds in the end.
    Editor->SetState(TOnScreenEdit::Finished);
    Editor.reset();
    ASSERT_NE(Label().FindObject(kept), nullptr);
    EXPECT_EQ(static_cast<TText*>(Label().FindObject(kept))->Contents, "Tex");

    Edit("T");
    const int32_t emptied = Text->ID;
    Key(Qt::Key_Delete);
    // No state is set here: letting the editor go is enough to end the edit, and by then the
    // emptied text has left the label.
    Editor.reset();
    EXPECT_EQ(Label().FindObject(emptied), nullptr);
}

class PromptEditorTest : public EditorTest {
protected:
    // Makes an empty text bound to a variable of three lines with five characters each and opens
    // it for prompting. The variable is attached before the layout and the editor, which takes the
    // limits on typing from it.
    TText* Prompted(bool multiline, int length) {
        Var = std::make_unique<TPromptVar>(&Label());
        Var->Multiline = multiline;
        Var->Wordwrap = true;
        Var->nLines = 3;
        Var->LineLength = 5;
        Var->Length = length;
        Text = AddText("Arial", 200);
        Text->Contents = "";
        Text->Var = Var.get();
        Text->UpdateForPrinter();
        Editor = std::make_unique<TOnScreenEdit>(&Label(), Text, 1);
        return Text;
    }
    void TearDown() override {
        // The order matters: the editor goes first, then the text lets go of the variable, and
        // after that the variable itself can be destroyed without leaving a pointer to it in the
        // text.
        Editor.reset();
        if (Text) Text->Var = nullptr;
        // A variable tells its label when it goes: it goes before the label.
        Var.reset();
        EditorTest::TearDown();
    }
    std::unique_ptr<TPromptVar> Var;
};

TEST_F(PromptEditorTest, ASingleLineValueRefusesWhatTheVariableRefuses) {
    Prompted(false, 3);
    // The loop over the literal also sends its closing zero. Like the 'd', it finds the value full
    // at three characters and changes nothing.
    for (char16_t c : u"abcd") Char(c);
    EXPECT_EQ(Text->Contents, "abc") << "the variable's length";
    EXPECT_EQ(Key(Qt::Key_Return), 3) << "Enter goes to the next field";
    EXPECT_EQ(Text->Contents, "abc");
    // While prompting, Ctrl+End ends the edit with state 5; in a design edit it just moves the
    // caret to the end of the line.
    EXPECT_EQ(Key(Qt::Key_End, Qt::ControlModifier), 5);

    TFormat digits(1, "digits");
    // Allows the digits and refuses the other codes from 1 to 255. The counter is an int because
    // an unsigned char could not reach 256 to end the loop.
    for (int c = 1; c < 256; ++c) digits.SetAllowed(static_cast<unsigned char>(c), c >= '0' && c <= '9');
    Var->SetFormat(&digits);
    // Three Backspaces empty the value, so that 'x' is refused for its kind and not for want of
    // room.
    for (int i = 0; i < 3; ++i) Char(8);
    Char('x');
    Char('7');
    EXPECT_EQ(Text->Contents, "7");
    // The format is a local object and ends with this test, before the variable does, so the
    // variable must let go of it here.
    Var->SetFormat(nullptr);
}

TEST_F(PromptEditorTest, AMultiLineValueIsWrappedAsTheVariableWraps) {
    Prompted(true, 20);
    for (char16_t c : std::u16string(u"aaa bbbb")) Char(c);
    EXPECT_EQ(Text->Contents, "aaa \r\nbbbb");
    EXPECT_EQ(Editor->GetCaretLine(), 1);
    EXPECT_EQ(Editor->GetCaretColumn(), 4);
    Key(Qt::Key_Return);
    Char('c');
    EXPECT_EQ(Text->Contents, "aaa \r\nbbbb\r\nc");
    // The value has 13 bytes of the 20 allowed, so it is the line count that refuses this break: a
    // fourth line would be one too many.
    Key(Qt::Key_Return);
    EXPECT_EQ(Text->Contents, "aaa \r\nbbbb\r\nc") << "the variable's three lines";
    // Ending a prompt leaves the text in the label and unselected, whereas a cancelled design edit
    // leaves its text selected.
    Editor.reset();
    EXPECT_EQ(Text->SelectState, 0);
}

TEST_F(EditorTest, ACaretOutOfSightScrollsTheViewALineToAPage) {
    // The high zoom makes the label wider than the view; the check on the maximum below makes sure
    // there is room to scroll.
    Label().SetZoom(800);
    Label().SetupScroller(0);
    QApplication::processEvents();
    QScrollBar* bar = View->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 20);
    bar->setValue(0);
    // The text starts at 4000, out of sight while the bar stands at 0. Opening the editor is
    // enough to scroll, no key is needed, and the view moves by at least one step and at most one
    // page.
    Edit("abc", 0, 4000, 100);
    const int moved = bar->value();
    EXPECT_GE(moved, bar->singleStep());
    EXPECT_LE(moved, bar->pageStep());
}

TEST_F(EditorTest, TheViewTypesIntoATextThroughTheRegisteredEditor) {
    // The factory is shared by the views and outlives the test, so it is set back to null at the
    // end.
    vordView::SetEditorFactory(TOnScreenEdit::Make);
    Text = AddText("Arial", 200, 500, 500);
    Text->Contents = "ab";
    Text->UpdateForPrinter();
    View->setFocus();
    View->SetMode(vordView::ModeTextTool);
    const TRect r = Text->GetRect();
    // The press goes one unit inside the right edge, as the edge itself counts as outside. That
    // puts the caret after "ab", so the typed letters are appended.
    const TPoint screen = Label().GetScreenScale().LabelToDevicePoint(r.right - 1, r.top + r.Height() / 2);
    const TPoint offset = View->GetScrollOrigin();
    // The device point counts from the label's origin, the mouse position from the viewport, hence
    // the scroll origin is taken off.
    QTest::mouseClick(View->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(screen.x - offset.x, screen.y - offset.y));
    ASSERT_NE(Label().GetInPlaceEditor(), nullptr);
    QTest::keyClicks(View->viewport(), "cd");
    EXPECT_EQ(Text->Contents, "abcd");
    const int32_t id = Text->ID;
    QTest::keyClick(View->viewport(), Qt::Key_Escape);
    EXPECT_EQ(Label().GetInPlaceEditor(), nullptr);
    // The edited object went with the edit's step.
    TObject* restored = Label().FindObject(id);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(static_cast<TText*>(restored)->Contents, "ab");
    vordView::SetEditorFactory(nullptr);
}

// A paragraph typed past its box through the view: each character it cannot hold is
// refused and leaves it as it was, the editor reads its lines from what it holds, and no
// key ends the program. Esc brings back the text the edit began with.
TEST_F(EditorTest, AParagraphTypedPastItsBoxRefusesWhatItCannotHold) {
    vordView::SetEditorFactory(TOnScreenEdit::Make);
    const std::string start = "Keep dry", typed = " and keep cool in the shade please";
    auto* paragraph = static_cast<TParagraph*>(AddText("Arial", 100, 500, 500, TObject::KindParagraph));
    // The paragraph is taken out of the label while its box and contents are set, and goes back in
    // laid out. The object survives the removal, as the lines below go on using it.
    Label().RemoveObject(paragraph, false);
    paragraph->Rect = TRect(500, 500, 500 + 3000, 500 + 600);
    paragraph->Contents = start;
    paragraph->UpdateForPrinter();
    Label().AddObject(paragraph, false);
    // Status 1 marks a text that its box cannot hold; the loop below relies on the same value
    // after each character.
    ASSERT_NE(paragraph->Status, 1) << "the text the edit begins with fits";
    View->setFocus();
    const TRect r = paragraph->GetRect();
    const TPoint screen = Label().GetScreenScale().LabelToDevicePoint(r.left + 10, r.top + 10);
    const TPoint offset = View->GetScrollOrigin();
    QTest::mouseDClick(View->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(screen.x - offset.x, screen.y - offset.y));
    auto* editor = dynamic_cast<TOnScreenEdit*>(Label().GetInPlaceEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->GetText(), paragraph);
    // The double click landed near the top left corner, so the caret is moved behind the existing
    // text before typing.
    editor->SetCaret(0, int(start.size()));
    for (const char c : typed) {
        // The contents before the key are copied, while now refers to the live text; with two
        // references the comparison would always succeed.
        const std::string before = paragraph->Contents;
        QTest::keyClicks(View->viewport(), QString(QChar(c)));
        const std::string& now = paragraph->Contents;
        ASSERT_TRUE(now == before || now == before + c) << now;
        EXPECT_NE(paragraph->Status, 1) << "it holds what it took: " << now;
        // Joins the editor's lines with CR LF again. If the editor had kept lines from a refused
        // character, the result would differ from the contents.
        std::string lines;
        for (int i = 0; i < editor->GetLineCount(); ++i)
            lines += std::string(i ? "\r\n" : "") +
                     std::string(editor->GetLine(i).GetText(), size_t(editor->GetLine(i).GetLength()));
        EXPECT_EQ(lines, now);
    }
    const std::string kept = paragraph->Contents;
    EXPECT_GT(kept.size(), start.size()) << "what fits is taken";
    EXPECT_LT(kept.size(), (start + typed).size()) << "the box holds less than was typed";
    // What was kept has to be a plain beginning of the whole text, so a character that comes after
    // a refused one must not slip in out of turn.
    EXPECT_EQ(kept, (start + typed).substr(0, kept.size()));
    const int32_t id = paragraph->ID;
    QTest::keyClick(View->viewport(), Qt::Key_Escape);
    EXPECT_EQ(Label().GetInPlaceEditor(), nullptr);
    // Esc puts back the paragraph the edit's step kept.
    const auto* restored = static_cast<const TParagraph*>(Label().FindObject(id));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Contents, start);
    vordView::SetEditorFactory(nullptr);
}

// Esc ends an edit through the view as if it had not begun: the undo ring stays as it
// was, the step undone before can still be redone, and with a full ring the oldest step
// still comes back. Ctrl+Enter keeps the edit as one step.
TEST_F(EditorTest, EscLeavesTheUndoRingAsItWasAndCtrlEnterRecordsOneStep) {
    vordView::SetEditorFactory(TOnScreenEdit::Make);
    QImage canvas(16, 16, QImage::Format_RGB32);
    // Moving needs a device context to draw its tracking on; nobody looks at the picture, so a
    // tiny one will do.
    TDC tracking(canvas);
    for (const bool escaped : {true, false}) {
        // Three moves leave room in the ring, one more than UndoSlots overfills it and pushes the
        // oldest step out.
        for (const int moves : {3, TLabel::UndoSlots + 1}) {
            SCOPED_TRACE(std::string(escaped ? "Esc" : "Ctrl+Enter") + " after " + std::to_string(moves) + " moves");
            // The loop runs over a copy of the list, because removing an object changes the
            // label's own list.
            for (TObject* object : std::vector<TObject*>(Label().GetObjects().begin(), Label().GetObjects().end()))
                Label().RemoveObject(object, true);
            Text = AddText("Arial", 200, 500, 500);
            Text->Contents = "ab";
            Text->UpdateForPrinter();
            const int32_t id = Text->ID;
            // Undo and edits can put another object in the text's place, so it is looked up by id
            // each time it is needed.
            const auto text = [&] { return static_cast<TText*>(Label().FindObject(id)); };
            // places[i] is where the text stands after i moves, so the list ends with moves + 1
            // entries.
            std::vector<TRect> places = {Text->GetRect()};
            for (int i = 0; i < moves; ++i) {
                Label().DeselectAll();
                Label().SelectObject(text(), true);
                // Begin, move and end together record one undo step that shifts the text down by
                // 10.
                Label().BeginMove();
                Label().MoveSelection(tracking, {0, 10}, false, false);
                Label().EndResize(tracking);
                places.push_back(text()->GetRect());
            }
            // Undoing one move leaves a step that can be redone; the edit then starts from this
            // state, with the text at places[moves - 1].
            ASSERT_TRUE(Label().Undo(true));
            const TRect undone = text()->GetRect();
            ASSERT_EQ(undone, places[size_t(moves) - 1]);
            // The count still includes the undone step. After Ctrl+Enter it is therefore
            // unchanged: with three moves, two remain and the edit makes the third.
            const int held = Label().GetUndoCount(), head = Label().GetUndoHead();
            View->setFocus();
            View->SetMode(vordView::ModeTextTool);
            const TPoint screen =
                Label().GetScreenScale().LabelToDevicePoint(undone.right - 1, undone.top + undone.Height() / 2);
            const TPoint offset = View->GetScrollOrigin();
            QTest::mouseClick(View->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(screen.x - offset.x, screen.y - offset.y));
            ASSERT_NE(Label().GetInPlaceEditor(), nullptr);
            QTest::keyClicks(View->viewport(), "cd");
            if (escaped)
                QTest::keyClick(View->viewport(), Qt::Key_Escape);
            else
                QTest::keyClick(View->viewport(), Qt::Key_Return, Qt::ControlModifier);
            ASSERT_EQ(Label().GetInPlaceEditor(), nullptr);
            ASSERT_NE(text(), nullptr);
            EXPECT_EQ(text()->Contents, escaped ? "ab" : "abcd");
            // The edit takes the place of the move undone before it.
            EXPECT_EQ(Label().GetUndoCount(), held);
            if (escaped) {
                EXPECT_EQ(Label().GetUndoneCount(), 1);
                EXPECT_EQ(Label().GetUndoHead(), head);
                ASSERT_TRUE(Label().Redo()) << "the move undone before";
                EXPECT_EQ(text()->GetRect(), places.back());
                EXPECT_EQ(text()->Contents, "ab");
            } else {
                // A recorded edit drops the undone move, so there is nothing to redo until the
                // edit itself is undone.
                EXPECT_EQ(Label().GetUndoneCount(), 0);
                EXPECT_FALSE(Label().Redo());
                ASSERT_TRUE(Label().Undo(true));
                EXPECT_EQ(text()->Contents, "ab");
                ASSERT_TRUE(Label().Redo());
                EXPECT_EQ(text()->Contents, "abcd");
            }
            // At this point the last step is done again in both branches, so kept undos go back as
            // far as the ring reaches: to places[0] after three moves, to places[1] when the ring
            // was overfilled.
            const int kept = std::min(moves, int(TLabel::UndoSlots));
            for (int i = 0; i < kept; ++i) ASSERT_TRUE(Label().Undo(true)) << i;
            EXPECT_EQ(text()->Contents, "ab");
            EXPECT_EQ(text()->GetRect(), places[size_t(moves - kept)]) << "the oldest step comes back";
            if (moves > TLabel::UndoSlots) {
                // The first move has fallen out of the full ring, so one more undo finds nothing.
                EXPECT_FALSE(Label().Undo(true));
            }
        }
    }
    vordView::SetEditorFactory(nullptr);
}

}  // namespace

namespace {

class NewParagraphTest : public EditorTest {
protected:
    // A paragraph just drawn, edited through the view's editor factory as a new object.
    void Draw() {
        auto* paragraph = new TParagraph(&Label(), Label().IncLastObjectId(), 500, 500);
        paragraph->UpdateForPrinter();
        Label().AddObject(paragraph, false);
        Id = paragraph->ID;
        // The last argument marks the paragraph as new, which ties its insertion and the typing
        // into one step and lets an unused one vanish.
        Factored = TOnScreenEdit::Make(Label(), *paragraph, 0, true);
        // A failed assertion leaves Draw but not the test that called it.
        ASSERT_NE(Factored, nullptr);
    }
    // These hide the base fixture's Key and Char, which go to Editor; that one is not set in these
    // tests.
    int Key(int key, unsigned modifiers = kNone) { return Factored->HandleKey(key, modifiers, false); }
    int Char(char16_t c) { return Factored->HandleKey(c, kNone, true); }

    int32_t Id = 0;
    // The base TearDown does not know this editor, so each test lets it go itself while the label
    // still exists.
    std::unique_ptr<TInPlaceEditor> Factored;
};

}  // namespace

TEST_F(NewParagraphTest, ATypedNewParagraphStaysAsOneInsertionAndAnEmptyOrEscapedOneGoes) {
    const int undoSteps = Label().GetUndoCount();
    Draw();
    Char('A');
    Char('b');
    Factored->SetState(TOnScreenEdit::Finished);
    Factored.reset();
    ASSERT_NE(Label().FindObject(Id), nullptr);
    EXPECT_EQ(static_cast<TText*>(Label().FindObject(Id))->Contents, "Ab");
    EXPECT_EQ(Label().GetUndoCount(), undoSteps + 1) << "one step: the insertion";
    // One undo takes away the typed letters and the paragraph together.
    Label().Undo(true);
    EXPECT_EQ(Label().FindObject(Id), nullptr);

    for (const bool escaped : {true, false}) {
        const int before = Label().GetUndoCount();
        Draw();
        if (escaped) {
            Char('x');
            EXPECT_EQ(Key(Qt::Key_Escape), TOnScreenEdit::Cancelled);
        } else {
            // Nothing has been typed, so even a normal finish removes the paragraph and records no
            // step, with the same outcome as Esc after typing.
            Factored->SetState(TOnScreenEdit::Finished);
        }
        Factored.reset();
        EXPECT_EQ(Label().FindObject(Id), nullptr) << escaped;
        EXPECT_EQ(Label().GetUndoCount(), before) << escaped;
    }
}
