/*
 * Tests how input is checked, both while it is typed, through IsValidInput, and when it is
 * finished, through IsValid. A validator may rewrite the text it is given, so many cases compare
 * the text left behind as well as the answer. Type plays the edit one character at a time, the
 * picture cases call Picture directly, and the TVarValidator cases hand over a whole text and look
 * at where it is broken into lines. FakeEdit supplies a selection and records the caret for the
 * case that needs one.
 */
#include "VarsTestSupport.h"
#include "variables/TDatePicture.h"
#include "variables/TDateValidator.h"
#include "variables/TListPicture.h"
#include "variables/TListValidator.h"
#include "variables/TPXPictureValidator.h"
#include "variables/TTimePicture.h"
#include "variables/TTimeValidator.h"
#include "variables/TVarValidator.h"

#include <string>

namespace {

class ValidatorTest : public VarsTest {};

// Types `typed` one character at a time, as an edit does: a refused keystroke
// leaves the text as it was.
std::string Type(TValidator& validator, const std::string& typed) {
    // What is kept is the validator's version of the text, not the bare keystroke: a typed g can
    // become Green.
    std::string text;
    for (const char c : typed) {
        std::string next = text + c;
        if (validator.IsValidInput(next, false)) text = next;
    }
    return text;
}

TEST_F(ValidatorTest, DateValidatorTakesThePicturesSeparator) {
    TDatePicture picture;
    picture.SetText("DD-MM-YY");
    TDateValidator validator(&picture);
    EXPECT_EQ(Type(validator, "12-05-99"), "12-05-99");
    // The points are refused one by one while the digits pass, so the text ends up without
    // separators.
    EXPECT_EQ(Type(validator, "12.05.99"), "120599");
    EXPECT_TRUE(validator.IsValid("12-05-99"));
    EXPECT_FALSE(validator.IsValid("31-02-99"));
}

TEST_F(ValidatorTest, TimeValidatorAllowsTheAmPmLetters) {
    TTimePicture picture;
    picture.SetText("hh:mm{AM,PM}");
    TTimeValidator validator(&picture);
    std::string typed = "10:15PM";
    EXPECT_TRUE(validator.IsValidInput(typed, false));
    // The blank is refused as a keystroke, yet the finished text with a blank before PM is valid.
    typed = "10:15 ";
    EXPECT_FALSE(validator.IsValidInput(typed, false));
    EXPECT_TRUE(validator.IsValid("10:15 PM"));
    EXPECT_FALSE(validator.IsValid("10:75 PM"));
}

TEST_F(ValidatorTest, PictureSyntax) {
    struct Case {
        const char* picture;
        const char* input;
        TPXPictureValidator::TPicResult result;
        const char* after;  // the text as the validator leaves it
    };
    using V = TPXPictureValidator;
    // The cases run with filling on. After 555 the literal hyphen is added, but four digits are
    // still missing, so the result is incomplete. One letter is enough for Tue, while Ap fits both
    // Apple and Apricot and stays as typed. The semicolon makes the next # a literal, and *3#
    // takes exactly three digits, so a fourth is an error.
    const Case cases[] = {
        {"###-####", "555-1234", V::prComplete, "555-1234"},
        {"###-####", "555", V::prIncomplete, "555-"},
        {"###-####", "55a", V::prError, "55a"},
        {"&&##", "ab12", V::prComplete, "AB12"},
        {"!@", "xy", V::prComplete, "Xy"},
        {"*#", "12345", V::prComplete, "12345"},
        {"*3#", "1234", V::prError, "1234"},
        {"#[#]", "1", V::prComplete, "1"},
        {"{Mon,Tue,Wed}", "t", V::prComplete, "Tue"},
        {"{Mon,Tue,Wed}", "we", V::prComplete, "Wed"},
        {"[AB,B,C]", "a", V::prComplete, "AB"},
        {"[AB,B,C]", "B", V::prComplete, "B"},
        {"[Apple,Apricot]", "Ap", V::prIncomplete, "Ap"},
        {"a;#b", "a#", V::prComplete, "a#b"},
        {"[", "a", V::prSyntax, "a"},
        {"*", "a", V::prSyntax, "a"},
        {"", "a", V::prError, "a"},
        {"#", "", V::prEmpty, ""},
    };
    for (const Case& c : cases) {
        TPXPictureValidator validator(c.picture, true);
        std::string text = c.input;
        EXPECT_EQ(validator.Picture(text, true), c.result) << c.picture << " " << c.input;
        EXPECT_EQ(text, c.after) << c.picture << " " << c.input;
    }
}

TEST_F(ValidatorTest, PathologicalPicturesEnd) {
    TPXPictureValidator nested("*{*{*#}}", false);
    // 900 digits that could be shared out among three nested repeats in countless ways, then an x
    // that fits none: trying every split would not end in practical time.
    std::string text(900, '1');
    text += 'x';
    EXPECT_EQ(nested.Picture(text, false), TPXPictureValidator::prError);
    // One character above the limit is refused although each digit fits; the loop at the end shows
    // that MaxInput itself is still accepted.
    std::string tooLong(TPXPictureValidator::MaxInput + 1, '1');
    EXPECT_EQ(TPXPictureValidator("*#", false).Picture(tooLong, false), TPXPictureValidator::prError);
    // Counted repeats of parts that take no input nest without taking any: they end
    // as an error, not in a stack overflow.
    std::string value("\0*", 2);
    EXPECT_NE(TPXPictureValidator("***4*6**8*26*4*6**8*26\x03", false).Picture(value, false),
              TPXPictureValidator::prComplete);
    // The longest input still matches however the picture nests its parts.
    for (const char* picture : {"*#", "*{#}", "*[#]", "*{{#}[-]}", "*{#,#}"}) {
        std::string longest(TPXPictureValidator::MaxInput, '1');
        EXPECT_EQ(TPXPictureValidator(picture, false).Picture(longest, false), TPXPictureValidator::prComplete)
            << picture;
    }
}

TEST_F(ValidatorTest, ListValidatorFillsTheOneItemThatFits) {
    TListPicture list;
    // A blank separates items just as a comma does: the list is Red, Green and Blue.
    list.SetText("Red Green,Blue");
    list.AutoFill = true;
    auto validator = list.MakeEditValidator();
    EXPECT_EQ(Type(*validator, "g"), "Green");
    EXPECT_EQ(Type(*validator, "X"), "");
    EXPECT_TRUE(validator->IsValid("Blue"));
    // The start of an item is not enough for a finished value, but an empty text is.
    EXPECT_FALSE(validator->IsValid("Bl"));
    EXPECT_TRUE(validator->IsValid(""));
}

class FakeEdit : public TValidatorEdit {
public:
    // The caret starts at -1, which no real position has, so a test can tell whether it was set.
    int start = 0, end = 0, caret = -1;
    void GetSelection(int& s, int& e) const override {
        s = start;
        e = end;
    }
    void SetCaret(int position) override { caret = position; }
};

TEST_F(ValidatorTest, VarValidatorWrapsWhileTyping) {
    TCharSet all;
    all.AddRange(1, 255);
    TVarValidator wrap(nullptr, 2, 10, true, all);
    std::string text = "aaaa bbbbbc";
    EXPECT_TRUE(wrap.IsValidInput(text, false));
    EXPECT_EQ(text, "aaaa \r\nbbbbbc");
    EXPECT_EQ(wrap.GetLastText(), text);

    TVarValidator hard(nullptr, 2, 10, false, all);
    text = "aaaa bbbbbc";
    EXPECT_TRUE(hard.IsValidInput(text, false));
    EXPECT_EQ(text, "aaaa bbbbb\r\nc");

    // Without a blank there is no word to move, so wrapping cuts after the tenth character too.
    text = "abcdefghijk";
    EXPECT_TRUE(wrap.IsValidInput(text, false));
    EXPECT_EQ(text, "abcdefghij\r\nk");
}

TEST_F(ValidatorTest, VarValidatorLineCount) {
    TCharSet all;
    all.AddRange(1, 255);
    TVarValidator one(nullptr, 1, 10, true, all);
    std::string text = "a\r\nb";
    EXPECT_FALSE(one.IsValidInput(text, false));
    TVarValidator three(nullptr, 3, 4, false, all);
    text = "aaaa\r\nbbbb\r\ncc";
    EXPECT_TRUE(three.IsValidInput(text, false));
    text = "aaaa\r\nbbbb\r\ncc\r\nd";
    EXPECT_FALSE(three.IsValidInput(text, false));
    // The fourth line would come from wrapping the third: refused, text untouched.
    text = "aaaa\r\nbbbb\r\nccccc";
    EXPECT_FALSE(three.IsValidInput(text, false));
    EXPECT_EQ(text, "aaaa\r\nbbbb\r\nccccc");
    // A line overflowing into the next one carries over in turn.
    text = "aaaaa\r\nbbbb";
    EXPECT_TRUE(three.IsValidInput(text, false));
    EXPECT_EQ(text, "aaaa\r\nabbb\r\nb");
}

TEST_F(ValidatorTest, VarValidatorMovesTheCaretWithTheWrappedWord) {
    TCharSet all;
    all.AddRange(1, 255);
    FakeEdit edit;
    edit.start = edit.end = 11;  // after the typed c
    TVarValidator wrap(&edit, 2, 10, true, all);
    std::string text = "aaaa bbbbbc";
    EXPECT_TRUE(wrap.IsValidInput(text, false));
    // Line 2 starts at 7; the caret was one past the line length and the word moved
    // by the five characters after the blank.
    EXPECT_EQ(edit.caret, 7 + 1 + 5);
}

TEST_F(ValidatorTest, VarValidatorRefusesCharactersOutsideTheFormat) {
    TCharSet digits("0123456789");
    TVarValidator validator(nullptr, 1, 5, false, digits);
    std::string text = "12a";
    EXPECT_FALSE(validator.IsValidInput(text, false));
    // A length of 0 means no limit: six digits pass and are not refused for their number.
    TVarValidator zeroLength(nullptr, 2, 0, true, digits);
    text = "123456";
    EXPECT_TRUE(zeroLength.IsValidInput(text, false));
}

}  // namespace
