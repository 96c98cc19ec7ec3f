// Code 93 through the engine: read back by ZXingReader at 300 dots per inch, with lower
// case and the full ASCII shift pairs; validation, text, size, block and stream part.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TCode93Barcode.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace engine_test;

class Code93 : public EngineTest {};

constexpr int Margin = 60;

// The object starts from what the record holds, which may be a pattern cut to the block's size;
// calling SetData on it encodes afresh.
std::unique_ptr<TBarcodeBase> ObjectOf(TBarcodeData& data) {
    return GetVordBarServer()->CreateFromData(data);
}

TEST_F(Code93, ReaderReadsDataAndFullAsciiCharacters) {
    // The fourth text is given its length of 6, because it has a null in second place that would
    // otherwise end it.
    const std::string cases[] = {
        "CODE 93",
        "lower case abc",
        "!@#$%^&*()[]{}~`|\\\"';:<>,.?/",
        std::string("A\0B\x01\x1f\x7f", 6),
        "-. $/+%0123456789",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        TBarcodeData data = Record(19);
        const auto found = Decode(Render(data, text, 300, Margin));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].format, "Code93");
        // The raw bytes are compared, so control characters count too. The reader turns Code 93's
        // shift pairs back into the characters typed, which it does not do for Code 39.
        EXPECT_EQ(found[0].bytes, text);
    }
}

TEST_F(Code93, DefaultsAndValidation) {
    TBarcodeData data = Record(19);
    EXPECT_EQ(data.GetBarcodeName(), "Code-93");
    EXPECT_EQ(int(data.FormatId), 4);
    EXPECT_EQ(int(data.nDataLen), 200);
    EXPECT_TRUE(data.IsMultiline);
    struct Case {
        std::string text;
        int code;
    };
    // The limit of 200 counts typed characters, not symbol characters: 200 times z passes although
    // each z takes two. An empty text is refused for its length, and bytes from 0x80 up for their
    // character.
    const Case cases[] = {
        {"", 22}, {std::string(201, 'A'), 22}, {std::string(200, 'z'), 0}, {"ok\x80", 24}, {"\xff", 24},
    };
    for (const Case& c : cases) EXPECT_EQ(Process(data, c.text, Dpi(300)).code, c.code) << c.text.size();
}

TEST_F(Code93, TextSizeAndBlock) {
    TBarcodeData data = Record(19);
    // The literal is split before the c, because \x01c would be read as a single hexadecimal
    // escape.
    const std::string text = "a\tb\x01" "c";
    ASSERT_EQ(Process(data, text, Dpi(300)).code, 0);
    auto object = ObjectOf(data);
    TDeviceScale device = Dpi(300);
    // The pattern and the human text are set separately, so the size below belongs to 123456 while
    // the text comes from another string.
    object->SetData("123456", 6);
    object->MakeHumanText(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(object->GetHumanText(), "abc");
    object->SetDevice(device);
    // Six values, C and K: 91 modules of 4 dots; the text line 120 % of the font.
    EXPECT_EQ(object->GetWidth(), 364);
    // 236 dots are 20 mm at 300 dots per inch; the other 38 are the text line.
    EXPECT_EQ(object->GetHeight(), 236 + 38);
    // A null ends the human text even though the stated length goes on, whereas other control
    // characters are just left out.
    object->MakeHumanText("ab\0cd", 5);
    EXPECT_EQ(object->GetHumanText(), "ab");

    // 400 shift pairs and letters overflow the block's 229 pattern bytes; the
    // symbol is drawn whole all the same.
    const std::string lower(200, 'q');
    ASSERT_EQ(Process(data, lower, Dpi(300)).code, 0);
    EXPECT_EQ(GlobalSize(data.SymbologyBlock), 657u);
    int16_t modules = 0;
    std::memcpy(&modules, static_cast<const uint8_t*>(GlobalLock(data.SymbologyBlock)) + 8, 2);
    GlobalUnlock(data.SymbologyBlock);
    // The block's module count is held down to what its pattern bytes can hold, so a reader of the
    // block never goes past their end.
    EXPECT_LE(modules, 229 * 8);
    auto whole = ObjectOf(data);
    whole->SetData(lower.data(), 200);
    // 200 pairs are 400 values, C and K make 402, at nine modules each. The other 19 are the start
    // and stop characters and the final bar.
    EXPECT_EQ(dynamic_cast<TCode93Barcode&>(*whole).GetModuleCount(), 9 * 402 + 19);
}

TEST_F(Code93, StreamPartRoundTripsAndReadsTheOlderLayout) {
    TBarcodeData data = Record(19);
    ASSERT_EQ(Process(data, "123456", Dpi(300)).code, 0);
    int code = -1;
    const std::string bytes = SaveStream(data, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(bytes.size(), 10u);
    TBarcodeData loaded = Record(19);
    ASSERT_EQ(LoadStream(bytes, loaded), 0);
    EXPECT_EQ(SaveStream(loaded), bytes);

    // The older part is put together from the new one, with the module count, pattern and text
    // fields in between. Its first eight bytes are unchanged, so the record's Version, set to 5
    // below, tells which layout to expect.
    std::string older = bytes.substr(0, 8);  // version, bar height, module width
    const int16_t count = 91;
    older.append(reinterpret_cast<const char*>(&count), 2);
    // One real byte and 228 nulls fill the older layout's 229 pattern bytes. 0xAF is 10101111, the
    // first eight modules of the start character 101011110.
    older += std::string(1, char(0xAF)) + std::string(228, '\0');
    older += bytes.substr(8, 2);  // ratio index
    const int16_t textCount = 0;
    older.append(reinterpret_cast<const char*>(&textCount), 2);
    older += std::string(200 + 14, '\0');
    TBarcodeData old = Record(19);
    old.Version = 5;
    ASSERT_EQ(LoadStream(older, old), 0);
    auto object = ObjectOf(old);
    const auto& code93 = dynamic_cast<TCode93Barcode&>(*object);
    // No data is encoded here, so the count and the first byte can have come from nowhere but the
    // stream.
    EXPECT_EQ(code93.GetModuleCount(), 91);
    EXPECT_EQ(code93.GetPattern()[0], 0xAF);
}

}  // namespace
