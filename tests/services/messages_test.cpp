/*
 * Drives the message service with a small language module and an answerer in place of a person,
 * and checks what each box showed and what the call returned. The fixture installs both as shared
 * state, empties the error stack and undoes it all afterwards, so its tests start alike. An id
 * handed to ShowMessageById or ShowFailureById gains a title, a text and the stack's entries, and
 * arrives in shown_. The last two tests use no fixture: one needs the unattended defaults, the
 * other checks FormatText alone.
 */
#include "services/TLanguageModule.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "platform/TOutwardText.h"

#include "platform/message_service.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Shown {
    std::string title, text;
    unsigned style = 0;
};

// Answers every box like a person would and records what it showed.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Id and text, separated by a tab, one pair per line. The texts of 1002, 3500, 7557 and
        // 7827 are the captions the tests expect; an id left out, such as 4711, exercises the
        // fallback.
        module_ = TLanguageModule::FromText("LEXRES3.dll",
                                            "1002\tError\n3500\tDatabase error\n7557\tQuestion\n7827\tWarning\n"
                                            "10000\tEngine:\n12345\tBad bar width\n1086\tField missing\n"
                                            "1095\tVariable %s\n5500\tFive thousand\n");
        SetLanguageModule(module_.get());
        // The lambda holds this, so TearDown has to take it out before the fixture is gone.
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned style) {
            shown_.push_back({title, text, style});
            return answer_;
        });
        ErrorStack().Clear();
    }
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        SetLanguageModule(nullptr);
        ErrorStack().Clear();
    }

    // The service is handed a bare pointer, so the module has to live until TearDown has withdrawn
    // it.
    std::unique_ptr<TLanguageModule> module_;
    std::vector<Shown> shown_;
    // What every box returns; a test changes it before the call to press another button.
    int answer_ = platform::IDOK;
};

TEST_F(MessagesTest, LoadResStringGivesTheTextOrTheFallback) {
    std::string out;
    // The result is the length of the text, 13 for "Field missing". An unknown id returns 0 but
    // still fills out with a text naming the id.
    EXPECT_EQ(LoadResString(nullptr, 1086, out), 13);
    EXPECT_EQ(out, "Field missing");
    EXPECT_EQ(LoadResString(nullptr, 4711, out), 0);
    EXPECT_EQ(out, "Unknown string 4711.");
    SetLanguageModule(nullptr);
    EXPECT_EQ(LoadResString(nullptr, 1086, out), 0);
    EXPECT_EQ(out, "Unknown string 1086.");
    EXPECT_EQ(LoadResString(module_.get(), 1086, out), 13);  // an explicit module needs no language module
}

// The cases sit on both sides of the borders: 5500 to 5999 warns, 6500 to 6999 asks, 3500 to 3699
// is a database error, and the neighbours 5499, 6000 and 3700 are plain errors.
TEST_F(MessagesTest, TitleFollowsTheIdRange) {
    const struct {
        int id;
        const char* title;
    } cases[] = {{5500, "Warning"},   {5999, "Warning"}, {5499, "Error"}, {6000, "Error"},
                 {6500, "Question"},  {6999, "Question"}, {3500, "Database error"},
                 {3699, "Database error"}, {3700, "Error"}, {1086, "Error"}};
    for (const auto& c : cases) {
        shown_.clear();
        ShowMessageById(nullptr, c.id, 0);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].title, c.title) << c.id;
    }
}

// A failure shown by an id of the warnings' range is captioned as an error, with its texts.
TEST_F(MessagesTest, AFailureIsCaptionedAsAnErrorWhateverItsRange) {
    // One id from each range with its own title and one from outside; ShowMessageById would
    // caption the first three Warning, Question and Database error.
    for (const int id : {5500, 6500, 3500, 1086}) {
        shown_.clear();
        ErrorStack().SetMessage("detail");
        ShowFailureById(nullptr, id);
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].title, "Error") << id;
        EXPECT_NE(shown_[0].text.find("detail"), std::string::npos) << id;
    }
}

// An id above 10000 gets the text of 10000 in front, joined by a space. 10000 itself stays bare,
// or it would read "Engine: Engine:".
TEST_F(MessagesTest, HighIdsArePrefixedWithText10000) {
    ShowMessageById(nullptr, 12345, 0);
    ShowMessageById(nullptr, 10000, 0);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].text, "Engine: Bad bar width");
    EXPECT_EQ(shown_[1].text, "Engine:");
}

TEST_F(MessagesTest, BuiltInTextsWithoutLanguageModule) {
    SetLanguageModule(nullptr);
    // 1063 and 32761 have built-in texts, while 777 falls through to the text that shows its
    // number. As a high id, 32761 also gets the built-in prefix "Error:".
    ShowMessageById(nullptr, 1063, 0);
    ShowMessageById(nullptr, 32761, 0);
    ShowMessageById(nullptr, 777, 0);
    ASSERT_EQ(shown_.size(), 3u);
    // The title and the prefix carry their English texts, as the start's failures come
    // before the language module.
    EXPECT_EQ(shown_[0].title, "Error");
    EXPECT_EQ(shown_[0].text, "Application unproperly installed. Please install application from original disks.");
    EXPECT_EQ(shown_[1].text, "Error: Out of memory");
    EXPECT_EQ(shown_[2].text, "Unknown error: 777");
    EXPECT_EQ(shown_[0].style, platform::MB_ICONEXCLAMATION);  // style 0 is the exclamation box
}

// A message shown before the language module is loaded reads as the shipped English
// module shows it, in every title's range and with the prefix of the high ids.
TEST_F(MessagesTest, BeforeTheLanguageModuleTitlesReadAsTheShippedEnglishOnes) {
    const std::unique_ptr<TLanguageModule> english = TLanguageModule::Load(TLanguageModule::EnglishModule);
    ASSERT_TRUE(english);
    // The texts of 1063 and 32761 are built in; 12345 has none in either.
    const struct {
        int id;
        bool sameText;
    } cases[] = {{1063, true}, {32761, true}, {12345, true}, {3500, false}, {5500, false}, {6500, false}};
    for (const auto& c : cases) {
        shown_.clear();
        SetLanguageModule(english.get());
        ShowMessageById(nullptr, c.id, 0);
        // Each round ends with no module set, so the service no longer holds english when it is
        // destroyed at the end of the test body, which comes before TearDown.
        SetLanguageModule(nullptr);
        ShowMessageById(nullptr, c.id, 0);
        ASSERT_EQ(shown_.size(), 2u);
        EXPECT_EQ(shown_[1].title, shown_[0].title) << c.id;
        if (c.sameText) {
            EXPECT_EQ(shown_[1].text, shown_[0].text) << c.id;
        }
    }
}

// The id's own text comes first, then the stack's message, then the pushed strings from last to
// first. Showing them uses them up, so nothing is left to turn up in the next message.
TEST_F(MessagesTest, UnattendedRunWritesTheWholeListNewestEntryFirstAndClearsTheStack) {
    ErrorStack().SetMessage("disk full");
    ErrorStack().PushString("first");
    ErrorStack().PushString("second");
    QWidget parent;
    EXPECT_EQ(ShowMessageById(&parent, 1086, 0), platform::IDOK);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, "Field missing\r\ndisk full\r\nsecond\r\nfirst");
    EXPECT_EQ(ErrorStack().GetCount(), 0);
    platform::TOutwardText text;
    ErrorStack().GetText(text);
    EXPECT_EQ(text.Text(), "");
}

// With a parent and style 0 the box's IDCANCEL is dropped and IDOK comes back; without a parent
// and with MB_OKCANCEL the caller gets the real answer.
TEST_F(MessagesTest, TheErrorDialogPathReturnsOneWhateverTheBoxSays) {
    answer_ = platform::IDCANCEL;
    QWidget parent;
    EXPECT_EQ(ShowMessageById(&parent, 1086, 0), platform::IDOK);
    EXPECT_EQ(ShowMessageById(nullptr, 1086, platform::MB_OKCANCEL), platform::IDCANCEL);
}

TEST_F(MessagesTest, YesNoReturnsTheAnswerAndEmptiesTheStack) {
    ErrorStack().PushNumber(1086);
    answer_ = platform::IDNO;
    EXPECT_EQ(ShowMessageById(nullptr, 6508, platform::MB_YESNO), platform::IDNO);
    EXPECT_EQ(ErrorStack().GetCount(), 0);
    EXPECT_EQ(shown_.at(0).style, platform::MB_YESNO);
}

// Needs no answerer to be set, which is how the fixture's TearDown leaves things. The default
// button then decides: the first one gives IDYES, MB_DEFBUTTON2 gives IDNO.
TEST(MessagesUnattended, YesNoTakesTheDefaultButton) {
    ASSERT_TRUE(platform::IsUnattended());
    EXPECT_EQ(ShowMessageById(nullptr, 6508, platform::MB_YESNO), platform::IDYES);
    EXPECT_EQ(ShowMessageById(nullptr, 6508, platform::MB_YESNO | platform::MB_DEFBUTTON2), platform::IDNO);
    QWidget parent;
    EXPECT_EQ(ShowMessageById(&parent, 1063, 0), platform::IDOK);
}

TEST(FormatText, TakesArgumentsInOrderAndStaysSafe) {
    const struct {
        const char* format;
        std::initializer_list<TextArg> args;
        // Null where the exact text is left open and only its length is checked, at most 256
        // characters.
        const char* expected;
    } cases[] = {
        {"Variable %s", {"Weight"}, "Variable Weight"},
        {"%s has %d of %s", {"Box", 3, "4"}, "Box has 3 of 4"},
        {"%d%%", {42}, "42%"},
        {"[%5s|%-4d|%03d|%.2s|%x]", {"ab", 7, 5, "xyz", 255}, "[   ab|7   |005|xy|ff]"},
        {"%s and %s", {"one"}, "one and "},          // a missing argument is empty
        {"%d", {"12abc"}, "12"},                      // a text where a number is wanted
        {"%s", {-5}, "-5"},                           // a number where a text is wanted
        {"%n %p %f %", {}, "%n %p %f %"},             // anything else stays as it stands
        {"%ld items", {123456789012LL}, "123456789012 items"},
        {"%99999999999s", {"x"}, nullptr},            // width is capped, no overrun
    };
    for (const auto& c : cases) {
        const std::string out = FormatText(c.format, c.args);
        if (c.expected)
            EXPECT_EQ(out, c.expected) << c.format;
        else
            EXPECT_LE(out.size(), 256u) << c.format;
    }
}

}  // namespace
