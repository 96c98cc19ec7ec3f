// The variable edit typed into with Qt Test: its validator decides every keystroke.
#include "dialogs/TVordEdit.h"

#include "services/TLanguageModule.h"
#include "services/messages.h"

#include "variables/TDatePicture.h"
#include "variables/TDateValidator.h"
#include "variables/TFormat.h"
#include "variables/TVarValidator.h"

#include "DialogDriver.h"
#include "TestSupport.h"

#include "platform/refused_input.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class VordEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit.resize(240, 80);
        testing_support::Activate(edit);
        edit.setFocus();
    }
    // Positions count the line break as two characters, which is why the wrapping test can compare
    // the caret with the size of the whole expected string.
    int Caret() const {
        int start = 0, end = 0;
        edit.GetSelection(start, end);
        return end;
    }
    TVordEdit edit{nullptr, 115, 4096};
};

TEST_F(VordEditTest, ADatePictureWithDashesRefusesAPointAndKeepsTextAndCaret) {
    TDatePicture picture;
    picture.SetText("DD-MM-YY");
    edit.SetValidator(picture.MakeEditValidator());
    QTest::keyClicks(&edit, "12");
    // With the caret between the 1 and the 2, a refusal that rewrote the text would show, because
    // the caret would no longer be at 1.
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, '.');
    EXPECT_EQ(edit.GetText(), "12");
    EXPECT_EQ(Caret(), 1);
    // The caret goes back to the end first; otherwise the rest of the date would be typed between
    // the 1 and the 2.
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, "-05-99");
    EXPECT_EQ(edit.GetText(), "12-05-99");
    testing_support::SaveGrab(edit, "dialogs", "vord_edit_date");
}

// A character a format refuses is told beside the edit, naming the format and the
// character; what was typed before stays. The note goes when the edit loses the keyboard,
// as the user goes on to the field the note lies over.
TEST_F(VordEditTest, ACharacterTheFormatRefusesIsToldBesideTheEdit) {
    // The destructor clears the global module even when the ASSERT below leaves the test early;
    // this fixture has no TearDown that would do it.
    struct EnglishTexts {
        std::unique_ptr<TLanguageModule> module = TLanguageModule::Load(TLanguageModule::EnglishModule);
        EnglishTexts() { SetLanguageModule(module.get()); }
        ~EnglishTexts() { SetLanguageModule(nullptr); }
    } english;
    TFormat digits(1, "Numeric");
    // The counter is an int because an unsigned char would go from 255 back to 0 and the loop
    // would not end. Code 0 is left out.
    for (int code = 1; code < 256; ++code)
        digits.SetAllowed(static_cast<unsigned char>(code), code >= '0' && code <= '9');
    edit.SetValidator(digits.MakeFilterValidator(true, false));
    QTest::keyClicks(&edit, "12");
    // The note may not exist before the first refusal, so null is accepted here and the lookup is
    // repeated after the refused A.
    auto* note = edit.findChild<QLabel*>(platform::RefusalNoteName);
    EXPECT_TRUE(!note || !note->isVisible()) << "nothing refused yet";
    QTest::keyClick(&edit, 'A');
    EXPECT_EQ(edit.GetText(), "12");
    note = edit.findChild<QLabel*>(platform::RefusalNoteName);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), "The character format Numeric does not allow the value \"A\".");
    testing_support::SaveGrab(*note, "dialogs", "vord_edit_refused_note");
    QWidget next;
    // Activating another window takes the keyboard from the edit. The label is hidden by this, not
    // deleted, so the pointer found above is still read.
    testing_support::Activate(next);
    EXPECT_FALSE(edit.hasFocus());
    EXPECT_FALSE(note->isVisible());
}

TEST_F(VordEditTest, TypingPastTheLineLengthWrapsAtTheLastSpace) {
    struct Case {
        bool wordWrap;
        const char* expected;
    };
    // Eleven characters meet a line length of ten. With word wrap the break falls after the space
    // and "bbbbb" moves down with the c; without it the first ten characters stay and the c goes
    // down alone. Both results are 13 characters long with the break.
    for (const Case& c : {Case{true, "aaaa \r\nbbbbbc"}, Case{false, "aaaa bbbbb\r\nc"}}) {
        edit.SetText("");
        edit.SetValidator(std::make_unique<TVarValidator>(&edit, 2, 10, c.wordWrap, TCharSet(" abc")));
        QTest::keyClicks(&edit, "aaaa bbbbbc");
        EXPECT_EQ(edit.GetText(), c.expected) << c.wordWrap;
        EXPECT_EQ(Caret(), int(std::string(c.expected).size())) << c.wordWrap;
    }
}

TEST_F(VordEditTest, RefusedLinesPastesAndTheLimitLeaveTheText) {
    edit.SetValidator(std::make_unique<TVarValidator>(&edit, 1, 10, false, TCharSet("ab")));
    QTest::keyClicks(&edit, "ab");
    QTest::keyClick(&edit, Qt::Key_Return);
    QApplication::clipboard()->setText("abc");
    // The paste is refused as a whole because of its c. Dropping just that character would have
    // left "abab".
    edit.paste();
    EXPECT_EQ(edit.GetText(), "ab");
    EXPECT_EQ(Caret(), 2);

    // A limit of 4 leaves room for three characters, so the d is refused.
    TVordEdit small(nullptr, 115, 4);
    testing_support::Activate(small);
    QTest::keyClicks(&small, "abcd");
    EXPECT_EQ(small.GetText(), "abc");
}

TEST_F(VordEditTest, CtrlTabIsSwallowed) {
    QTest::keyClicks(&edit, "a");
    // Neither of the key's usual effects may happen: no tab character in the text and no move of
    // the focus.
    QTest::keyClick(&edit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(edit.GetText(), "a");
    EXPECT_TRUE(edit.hasFocus());
}

}  // namespace
