#include "services/TLanguageModule.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "platform/TOutwardText.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    platform::TOutwardText text;
    stack_.GetEntryText(text, 0);
    EXPECT_EQ(text.Text(), "entry 1");
    stack_.GetEntryText(text, 9);
    EXPECT_EQ(text.Text(), "entry 10");
    stack_.GetEntryText(text, 10);  // beyond the entries: nothing
    EXPECT_EQ(text.Text(), "");
}

TEST_F(TVordErrorTest, ExtraTextFollowsAMessageIdButIsNotRepeated) {
    platform::TOutwardText text;
    stack_.SetMessage("ODBC: table locked");
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "ODBC: table locked");
    stack_.SetMessageId(1086);
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "No such field\r\nODBC: table locked");
    stack_.PushNumber(1086);
    stack_.PushString("inner");
    stack_.GetEntryText(text, 0);
    EXPECT_EQ(text.Text(), "No such field\r\nODBC: table locked");
    stack_.GetEntryText(text, 1);
    EXPECT_EQ(text.Text(), "inner\r\nODBC: table locked");
}

TEST_F(TVordErrorTest, VariableTextsQuoteThePromptOfAPromptedSubject) {
    const FakeVar prompted{{"WEIGHT", true, "Enter the weight"}};
    const FakeVar plain{{"COUNTER", false, ""}};
    platform::TOutwardText text;
    stack_.SetSubject(asVar(prompted));
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "Error in \"Enter the weight\"!");
    stack_.SetSubject(asVar(plain));
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "Error in COUNTER!");
    stack_.PushObject(asVar(prompted));  // entries always name the variable
    stack_.GetEntryText(text, 0);
    EXPECT_EQ(text.Text(), "Error in WEIGHT!");
    // A prompt that asks nothing (a variable only jobs set) names no variable: its name does.
    const FakeVar unasked{{"CODE", true, ""}};
    stack_.SetSubject(asVar(unasked));
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "Error in CODE!");
}

TEST_F(TVordErrorTest, LongFormatAndPromptAreCut) {
    auto module = TLanguageModule::FromText("x", "1095\t" + std::string(120, 'f') + "%s\n");
    SetLanguageModule(module.get());
    const FakeVar prompted{{"V", true, std::string(300, 'p')}};
    stack_.SetSubject(asVar(prompted));
    platform::TOutwardText text;
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), std::string(99, 'f'));  // the format is cut to 99 characters, before its %s
    module = TLanguageModule::FromText("x", "1095\t%s\n");
    SetLanguageModule(module.get());
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "\"" + std::string(254, 'p') + "\"");
    SetLanguageModule(module_.get());
}

TEST_F(TVordErrorTest, ClearKeepsTheKnownIds) {
    for (int id = 1; id <= 201; ++id) stack_.AddKnownId(id * 7);
    stack_.SetMessageId(5);
    stack_.PushNumber(6);
    stack_.Clear();
    EXPECT_EQ(stack_.GetCount(), 0);
    platform::TOutwardText text;
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "");
    for (int id = 1; id <= 200; ++id) EXPECT_TRUE(stack_.IsKnownId(id * 7)) << id;
    EXPECT_FALSE(stack_.IsKnownId(201 * 7));  // beyond the 200th: dropped
    EXPECT_FALSE(stack_.IsKnownId(8));
}

// The texts of a message leave the program in UTF-8, each converted once by its kind: a
// path or a job's line stays as it is written, whatever it holds (letters that the
// model's code page has, and those it lacks), and a text of the model (a variable's
// value, the detail under a message id) comes from Windows-1252.
TEST_F(TVordErrorTest, EachTextReadsAsItWasWritten) {
    int pushed = 0;
    std::vector<std::string> names{"東京", "Łódź", "🏷"};
    for (int code = 0x80; code <= 0xFF; ++code) {
        const std::string utf8 = platform::AnsiToUtf8(std::string(1, char(code)));
        if (platform::Utf8ToAnsi(utf8) == std::string(1, char(code))) names.push_back(utf8);
    }
    for (const std::string& name : names) {
        const std::string path = "/labels/R" + name + "ception.lbt";
        stack_.Clear();
        stack_.PushPath(path, "Permission denied");
        stack_.PushOutward(platform::TOutwardText::Utf8("DRUCKE " + name));
        platform::TOutwardText entry;
        stack_.GetEntryText(entry, 0);
        EXPECT_EQ(entry.Text(), path + ": Permission denied") << name;
        stack_.GetEntryText(entry, 1);
        EXPECT_EQ(entry.Text(), "DRUCKE " + name);
        ++pushed;
    }
    EXPECT_GT(pushed, 120);

    stack_.Clear();
    stack_.SetMessage(
        "\xD6l f\xFCr K\xFC"
        "che");
    stack_.SetMessageId(1086);
    stack_.PushString(
        "R\xE9"
        "ception");
    stack_.PushPath("/labels/a.lbl");
    platform::TOutwardText text;
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "No such field\r\nÖl für Küche");
    stack_.GetEntryText(text, 0);
    EXPECT_EQ(text.Text(), "Réception\r\nÖl für Küche");
    stack_.GetEntryText(text, 1);
    EXPECT_EQ(text.Text(), "/labels/a.lbl\r\nÖl für Küche") << "no reason, no colon";

    stack_.Clear();
    stack_.SetOutwardMessage(platform::TOutwardText::Utf8("/labels/東京.lbl"));
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "/labels/東京.lbl");
    stack_.SetMessageId(1086);
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "No such field\r\n/labels/東京.lbl");
    stack_.SetMessage("\xD6l");
    stack_.GetText(text);
    EXPECT_EQ(text.Text(), "Öl") << "a text of the model again";
}

}  // namespace
