#include "VarsTestSupport.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "variables/TFormat.h"
#include "variables/TPicture.h"
#include "variables/TValidator.h"

#include <cstring>
#include <memory>

namespace {

class FormatTest : public VarsTest {
protected:
    static TFormat Digits() {
        TFormat format(1, "Digits");
        format.Codes.fill(0);
        for (char c = '0'; c <= '9'; ++c) format.SetAllowed(static_cast<unsigned char>(c), true);
        format.CanIncrement = true;
        return format;
    }
    std::string Ini(const char* text) {
        const std::string file = settings_.path() + "/FORMATS.DEF";
        testing_support::WriteFile(file, text);
        return file;
    }
};

TEST_F(FormatTest, DigitsFormat) {
    const TFormat digits = Digits();
    EXPECT_TRUE(digits.IsDigitsOnly());
    EXPECT_EQ(digits.GetOneChar(), '1');
    EXPECT_FALSE(digits.AllowsPictureType(TPicture::Number));
    EXPECT_FALSE(digits.AllowsPictureType(TPicture::Money));
    EXPECT_TRUE(digits.AllowsPictureType(TPicture::Date));
    EXPECT_FALSE(TFormat(6, "Date").AllowsPictureType(TPicture::Time));
    EXPECT_TRUE(TFormat(7, "Time").AllowsPictureType(TPicture::Time));
    EXPECT_TRUE(TFormat().AllowsPictureType(TPicture::Money));
    EXPECT_TRUE(digits.IsSubsetOf(TFormat()));
    EXPECT_FALSE(TFormat().IsSubsetOf(digits));
}

TEST_F(FormatTest, StepChar) {
    const TFormat digits = Digits();
    struct Case {
        char c;
        int steps;
        char expected;
        int carry;
    };
    const Case cases[] = {
        {'9', 1, '0', 1}, {'0', -1, '9', -1}, {'4', 25, '9', 2}, {'5', -26, '9', -3}, {'A', 1, '0', 1},
    };
    for (const Case& c : cases) {
        int carry = 99;
        EXPECT_EQ(digits.StepChar(c.c, c.steps, carry), c.expected) << c.c << c.steps;
        EXPECT_EQ(carry, c.carry) << c.c << c.steps;
    }
    TFormat high(9, "High");
    high.Codes.fill(0);
    high.SetAllowed(0xC4, true);
    high.SetAllowed(0xE9, true);
    int carry = 0;
    EXPECT_EQ(high.StepChar(static_cast<char>(0xC4), 1, carry), 0xE9);
    EXPECT_EQ(carry, 0);
}

TEST_F(FormatTest, EmptySetNeverHangs) {
    TFormat none(5, "None");
    none.Codes.fill(0);
    int carry = 0;
    EXPECT_EQ(none.StepChar('A', 1000000, carry), 'A');
    EXPECT_EQ(carry, 0);
    EXPECT_EQ(none.GetOneChar(), 0);
    std::string sample = "x";
    EXPECT_TRUE(none.MakeSample(sample, 5, 2));
    EXPECT_EQ(sample, "");

    TFormat controls(8, "Controls");
    controls.Codes.fill(0);
    controls.SetAllowed(1, true);
    controls.SetAllowed(2, true);
    EXPECT_TRUE(controls.MakeSample(sample, 3, 1));
    EXPECT_EQ(sample.size(), 3u);
}

TEST_F(FormatTest, CompareValues) {
    const TFormat digits = Digits();
    EXPECT_EQ(digits.CompareValues("0012", "12", nullptr), 0);
    EXPECT_GT(digits.CompareValues("123", "99", nullptr), 0);
    EXPECT_LT(digits.CompareValues("120", "121", nullptr), 0);
    auto number = TPicture::Create(TPicture::Number);
    number->SetText("999.99");
    EXPECT_LT(digits.CompareValues("9.5", "10", number.get()), 0);
}

TEST_F(FormatTest, IsTextAllowedAsksThePictureFirst) {
    const TFormat digits = Digits();
    EXPECT_TRUE(digits.IsTextAllowed("0123", nullptr));
    EXPECT_FALSE(digits.IsTextAllowed("12a", nullptr));
    auto binary = TPicture::Create(TPicture::Binary);
    EXPECT_TRUE(digits.IsTextAllowed("49,50", binary.get()));
    EXPECT_FALSE(digits.IsTextAllowed("65", binary.get()));
    auto date = TPicture::Create(TPicture::Date);
    date->SetText("DD.MM.YY");
    EXPECT_FALSE(TFormat().IsTextAllowed("30.02.24", date.get()));
}

TEST_F(FormatTest, LoadsFormatsDefSections) {
    const std::string file = Ini(
        "[FORMAT0]\nID=0\nName=All\nCan increment=TRUE\nDefault pad character=\nCodes=1..255\n"
        "[FORMAT1]\nID=1\nName=Numeric\nCan increment=false\nDefault pad character=0\nCodes=48..57\n"
        "[FORMAT2]\nID=2\nName=Broken\nCodes=65,66,0,67,300\n"
        "[FORMAT4]\nID=4\nName=After a gap\n");
    ClearApplicationFormats();
    EXPECT_EQ(LoadFormatsFile(file), 3);
    const TFormats& formats = ApplicationFormats();
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_TRUE(formats[0]->CanIncrement);
    EXPECT_EQ(formats[0]->PadCharacter, ' ');
    EXPECT_FALSE(formats[0]->IsAllowed(0));
    EXPECT_TRUE(formats[0]->IsAllowed(255));
    EXPECT_TRUE(formats[1]->IsDigitsOnly());
    EXPECT_FALSE(formats[1]->CanIncrement);
    EXPECT_EQ(formats[1]->PadCharacter, '0');
    EXPECT_TRUE(formats[2]->IsAllowed('A'));
    EXPECT_TRUE(formats[2]->IsAllowed('B'));
    EXPECT_FALSE(formats[2]->IsAllowed('C'));
    EXPECT_EQ(FindFormatById(formats, 1), formats[1]);
    EXPECT_EQ(FindFormatById(formats, 4), nullptr);

    TFormat untouched(77, "Kept");
    EXPECT_FALSE(untouched.Load(file.c_str(), 3));
    EXPECT_EQ(untouched.ID, 77);
    EXPECT_EQ(untouched.Name, "Kept");
    ClearApplicationFormats();
}

TEST_F(FormatTest, FromEngineRecord) {
    uint8_t record[TFormat::RecordSize] = {};
    std::memcpy(record + 2, "Alpha", 5);
    record[18] = 0x10;
    record[19] = 0x27;  // 10000
    // 'A' to 'Z' only: codes 65-90.
    for (int c = 'A'; c <= 'Z'; ++c) record[20 + c / 8] |= static_cast<uint8_t>(1u << (7 - c % 8));
    const TFormat format(record);
    EXPECT_EQ(format.ID, 10000);
    EXPECT_EQ(format.Name, "Alpha");
    EXPECT_TRUE(format.CanIncrement);
    EXPECT_TRUE(format.IsAllowed('Q'));
    EXPECT_FALSE(format.IsAllowed(' '));
    EXPECT_EQ(format.PadCharacter, 'B');
}

TEST_F(FormatTest, Samples) {
    auto module = TLanguageModule::FromText("TEST", "7852\tSample\n");
    SetLanguageModule(module.get());
    const TFormat all(0, "All");
    struct Case {
        int length;
        int lines;
        const char* expected;
    };
    const Case cases[] = {
        {1, 1, "*"}, {2, 1, "<>"}, {4, 1, "<  >"}, {6, 1, "Sample"}, {10, 2, "S  ampl  e\r\nS  ampl  e"},
    };
    std::string out;
    for (const Case& c : cases) {
        all.MakeSample(out, c.length, c.lines);
        EXPECT_EQ(out, c.expected) << c.length;
    }
    Digits().MakeSample(out, 3, 2);
    EXPECT_EQ(out, "123\r\n456");
    TFormat letters(3, "Letters");
    letters.Codes.fill(0);
    for (int c = 'a'; c <= 'f'; ++c) letters.SetAllowed(static_cast<unsigned char>(c), true);
    letters.SetAllowed('*', true);
    letters.MakeSample(out, 8, 1);
    EXPECT_EQ(out, "abcdef*a");
    SetLanguageModule(nullptr);
}

TEST_F(FormatTest, Validators) {
    const TFormat digits = Digits();
    auto filter = digits.MakeFilterValidator(false, false);
    std::string text = "123";
    EXPECT_TRUE(filter->IsValidInput(text, false));
    text = "12\r\n3";
    EXPECT_FALSE(filter->IsValidInput(text, false));
    EXPECT_TRUE(digits.MakeFilterValidator(false, true)->IsValidInput(text, false));
    auto lines = TFormat().MakeVarValidator(nullptr, 1, 10, false);
    EXPECT_FALSE(lines->IsValidInput(text, false));
}

}  // namespace

namespace {

TEST_F(FormatTest, ShippedFormatsDefinitionFile) {
    ClearApplicationFormats();
    const std::string path = platform::JoinPath(platform::ProgramFolder(), "system/FORMATS.DEF");
    ASSERT_EQ(LoadFormatsFile(path), 7) << path;
    const TFormats& formats = ApplicationFormats();
    for (const int id : {0, 1, 2, 3, 4, 6, 7}) EXPECT_NE(FindFormatById(formats, id), nullptr) << id;
    // The format that Code 93 and full ASCII Code 39 name: every ASCII code but 0.
    EXPECT_TRUE(FindFormatById(formats, 4)->IsAllowed('a'));
    EXPECT_TRUE(FindFormatById(formats, 4)->IsAllowed(1));
    EXPECT_FALSE(FindFormatById(formats, 4)->IsAllowed(128));
    EXPECT_TRUE(FindFormatById(formats, 1)->IsDigitsOnly());
    EXPECT_EQ(FindFormatById(formats, 1)->PadCharacter, '0');
    EXPECT_FALSE(FindFormatById(formats, 0)->IsAllowed(0));
    EXPECT_TRUE(FindFormatById(formats, 2)->IsAllowed('%'));
    EXPECT_FALSE(FindFormatById(formats, 2)->IsAllowed('#'));
    EXPECT_TRUE(FindFormatById(formats, 6)->AllowsPictureType(TPicture::Date));
    EXPECT_FALSE(FindFormatById(formats, 6)->AllowsPictureType(TPicture::Number));
    ClearApplicationFormats();
}

}  // namespace
