#include "services/TLanguageModule.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

// Stands for a variable of the label; the reader hands its fields to the error texts.
struct FakeVar {
    TVarErrorInfo info;
};

const TVar* asVar(const FakeVar& v) { return reinterpret_cast<const TVar*>(&v); }

class TVordErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = TLanguageModule::FromText("LEXRES3.dll", "1086\tNo such field\n1095\tError in %s!\n");
        SetLanguageModule(module_.get());
        TVordError::SetVarInfoReader([](const TVar* v) { return reinterpret_cast<const FakeVar*>(v)->info; });
    }
    void TearDown() override {
        TVordError::SetVarInfoReader(nullptr);
        SetLanguageModule(nullptr);
    }

    std::unique_ptr<TLanguageModule> module_;
    TVordError stack_;
};

TEST_F(TVordErrorTest, KeepsTheFirstTenEntries) {
    for (int i = 1; i <= 11; ++i) stack_.PushString("entry " + std::to_string(i));
    EXPECT_EQ(stack_.GetCount(), 10);
    std::string text;
    stack_.GetEntryText(text, 0);
    EXPECT_EQ(text, "entry 1");
    stack_.GetEntryText(text, 9);
    EXPECT_EQ(text, "entry 10");
    stack_.GetEntryText(text, 10);  // beyond the entries: nothing
    EXPECT_EQ(text, "");
}

TEST_F(TVordErrorTest, ExtraTextFollowsAMessageIdButIsNotRepeated) {
    std::string text;
    stack_.SetMessage("ODBC: table locked");
    stack_.GetText(text);
    EXPECT_EQ(text, "ODBC: table locked");
    stack_.SetMessageId(1086);
    stack_.GetText(text);
    EXPECT_EQ(text, "No such field\r\nODBC: table locked");
    stack_.PushNumber(1086);
    stack_.PushString("inner");
    stack_.GetEntryText(text, 0);
    EXPECT_EQ(text, "No such field\r\nODBC: table locked");
    stack_.GetEntryText(text, 1);
    EXPECT_EQ(text, "inner\r\nODBC: table locked");
}

TEST_F(TVordErrorTest, VariableTextsQuoteThePromptOfAPromptedSubject) {
    const FakeVar prompted{{"WEIGHT", true, "Enter the weight"}};
    const FakeVar plain{{"COUNTER", false, ""}};
    std::string text;
    stack_.SetSubject(asVar(prompted));
    stack_.GetText(text);
    EXPECT_EQ(text, "Error in \"Enter the weight\"!");
    stack_.SetSubject(asVar(plain));
    stack_.GetText(text);
    EXPECT_EQ(text, "Error in COUNTER!");
    stack_.PushObject(asVar(prompted));  // entries always name the variable
    stack_.GetEntryText(text, 0);
    EXPECT_EQ(text, "Error in WEIGHT!");
}

TEST_F(TVordErrorTest, LongFormatAndPromptAreCut) {
    auto module = TLanguageModule::FromText("x", "1095\t" + std::string(120, 'f') + "%s\n");
    SetLanguageModule(module.get());
    const FakeVar prompted{{"V", true, std::string(300, 'p')}};
    stack_.SetSubject(asVar(prompted));
    std::string text;
    stack_.GetText(text);
    EXPECT_EQ(text, std::string(99, 'f'));  // the format is cut to 99 characters, before its %s
    module = TLanguageModule::FromText("x", "1095\t%s\n");
    SetLanguageModule(module.get());
    stack_.GetText(text);
    EXPECT_EQ(text, "\"" + std::string(254, 'p') + "\"");
    SetLanguageModule(module_.get());
}

TEST_F(TVordErrorTest, ClearKeepsTheKnownIds) {
    for (int id = 1; id <= 201; ++id) stack_.AddKnownId(id * 7);
    stack_.SetMessageId(5);
    stack_.PushNumber(6);
    stack_.Clear();
    EXPECT_EQ(stack_.GetCount(), 0);
    std::string text;
    stack_.GetText(text);
    EXPECT_EQ(text, "");
    for (int id = 1; id <= 200; ++id) EXPECT_TRUE(stack_.IsKnownId(id * 7)) << id;
    EXPECT_FALSE(stack_.IsKnownId(201 * 7));  // beyond the 200th: dropped
    EXPECT_FALSE(stack_.IsKnownId(8));
}

// A path goes onto the stack in its code page once, whatever letters it holds: each
// letter of the code page's upper half, written in UTF-8 in a path, reads back as the
// model spells that path.
TEST_F(TVordErrorTest, APathIsConvertedOnceForEveryLetter) {
    int pushed = 0;
    for (int code = 0x80; code <= 0xFF; ++code) {
        const std::string ansi = "/labels/R" + std::string(1, char(code)) + "ception.lbt";
        const std::string utf8 = platform::AnsiToUtf8(ansi);
        if (platform::Utf8ToAnsi(utf8) != ansi) continue;  // a code the code page leaves out
        stack_.Clear();
        stack_.PushPath(utf8, "Permission denied");
        std::string entry;
        stack_.GetEntryText(entry, 0);
        EXPECT_EQ(entry, ansi + ": Permission denied") << code;
        ++pushed;
    }
    EXPECT_GT(pushed, 120);
    stack_.Clear();
    stack_.PushPath("/labels/a.lbl");
    std::string bare;
    stack_.GetEntryText(bare, 0);
    EXPECT_EQ(bare, "/labels/a.lbl") << "no reason, no colon";
}

}  // namespace
