// The Code 128 symbologies and EAN-14 through the engine: read back by ZXingReader at
// 300 dots per inch, validation codes, the human-readable text, sizes, the record's
// block and the stream part.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TCode128Barcode.h"
#include "platform/TDC.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace engine_test;

class Code128 : public EngineTest {};

constexpr int Margin = 60;
const std::string Fnc1(1, char(188));

std::unique_ptr<TBarcodeBase> ObjectOf(TBarcodeData& data) {
    return GetVordBarServer()->CreateFromData(data);
}

TEST_F(Code128, ReaderReadsEveryModeAndCodeSet) {
    struct Case {
        int type;
        std::string text;
        std::string bytes;
        const char* identifier;
        int orientation;
    };
    const Case cases[] = {
        {7, "HELLO\rWORLD\x01", "HELLO\rWORLD\x01", "]C0", 0},
        {8, "hello world~\x7f", "hello world~\x7f", "]C0", 0},
        {9, "12345678901234", "12345678901234", "]C0", 0},
        {11, "Lower case abc", "Lower case abc", "]C0", 0},
        // Set C runs between letters, an odd digit left in B.
        {11, "ABC123456789012345DEF", "ABC123456789012345DEF", "]C0", 1},
        {11, "\x01\x02x\tTab\r\n", "\x01\x02x\tTab\r\n", "]C0", 0},
        {11, "0042", "0042", "]C0", 3},
        // FNC4 gives the upper half of Latin-1 to the next character.
        {11, "x" + std::string(1, char(191)) + "z", "x\xfa", "]C0", 0},
        // GS1-128: FNC1 put in front, the separator FNC1 read as GS.
        {26, "0100614141999996" + Fnc1 + "10ABC123", "0100614141999996\x1d" "10ABC123", "]C1", 0},
        {26, Fnc1 + "0100614141999996" + Fnc1 + "10ABC123", "0100614141999996\x1d" "10ABC123", "]C1", 2},
        {26, "21ABC", "21ABC", "]C1", 0},
        {29, "00123456789012345675", "00123456789012345675", "]C1", 0},
        // A GTIN-14 as GS1-128 with application identifier 01.
        {34, "0061414199999", "0100614141999996", "]C1", 0},
        {34, "10614141000415", "0110614141000415", "]C1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBarcodeData data = Record(c.type);
        data.Orientation = static_cast<uint8_t>(c.orientation);
        const QImage image = Render(data, c.text, 300, Margin);
        ASSERT_FALSE(image.isNull());
        const auto found = Decode(image);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].format, "Code128");
        EXPECT_EQ(found[0].bytes, c.bytes);
        EXPECT_EQ(found[0].identifier, c.identifier);
    }
}

TEST_F(Code128, TypesModesAndDefaults) {
    struct Case {
        int type;
        int mode;
        const char* name;
        int formatId;
        bool multiline;
    };
    const Case cases[] = {
        {7, 1, "Code128-A", 2003, true},    {8, 2, "Code128-B", 2004, false},  {9, 3, "Code128-C", 2005, false},
        {11, 4, "Code128", 2006, true},     {26, 5, "UCC/EAN 128", 2006, true}, {29, 6, "SSCC", 2006, true},
        {34, 4, "Ean-14", 1, false},
    };
    for (const Case& c : cases) {
        TBarcodeData data = Record(c.type);
        EXPECT_EQ(data.BarID, c.type);
        EXPECT_EQ(data.GetBarcodeName(), c.name);
        EXPECT_EQ(int(data.FormatId), c.formatId) << c.type;
        EXPECT_EQ(data.IsMultiline != 0, c.multiline) << c.type;
        EXPECT_EQ(int(data.nDataLen), c.type == 34 ? 14 : 200);
        EXPECT_EQ(int(data.nHumanPos), 1);
        auto object = ObjectOf(data);
        EXPECT_EQ(dynamic_cast<TCode128Barcode&>(*object).GetMode(), c.mode) << c.type;
    }
    TBarcodeData ean14 = Record(34);
    EXPECT_TRUE(ean14.IsFixedLenght);
    EXPECT_TRUE(ean14.HasCheckDigit);
    EXPECT_TRUE(ean14.CheckDigitComputed);
}

TEST_F(Code128, ValidationCodes) {
    struct Case {
        int type;
        std::string text;
        int code;
    };
    const Case cases[] = {
        {11, "", 22},
        {11, std::string(201, 'a'), 22},
        {7, std::string(201, 'A'), 22},
        {9, std::string(201, '1'), 22},
        {26, std::string(201, '1'), 22},
        {11, std::string(200, 'a'), 0},
        {7, "lower", 24},
        {8, "\x01", 24},
        {9, "123", 24},
        {9, "12" + Fnc1 + "34", 0},
        {9, "1" + Fnc1 + "234", 24},
        {11, std::string(1, char(200)), 24},
        {29, std::string("\xe9"), 24},
        {34, "123456789012", 22},
        {34, "00614141999996", 0},
        {34, "00614141999995", 23},
        {34, "0061414199999A", 23},
        {34, "006141419999A", 24},
        {34, std::string("0061414199\0" "99", 13), 22},
    };
    for (const Case& c : cases) {
        TBarcodeData data = Record(c.type);
        EXPECT_EQ(Process(data, c.text, Dpi(300)).code, c.code) << c.type << " " << c.text.size() << " bytes";
    }
}

TEST_F(Code128, VerifiedEan14KeepsItsDigit) {
    TBarcodeData data = Record(34);
    auto object = ObjectOf(data);
    auto& ean = dynamic_cast<TEAN14Barcode&>(*object);
    ean.SetCheckDigitFlags(true, false, true);
    object->ToBarcodeData(data);
    EXPECT_FALSE(data.CheckDigitComputed);
    EXPECT_EQ(Process(data, "0061414199999", Dpi(300)).code, 22);
    EXPECT_EQ(Process(data, "00614141999995", Dpi(300)).code, 23);
    const auto found = Decode(Render(data, "00614141999996", 300, Margin));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, "0100614141999996");
}

// Called straight, as the standard processing does without validating first: a short
// content is refused, not given a check digit over bytes it does not have.
TEST_F(Code128, Ean14SetDataRefusesShortContent) {
    TBarcodeData data = Record(34);
    auto object = ObjectOf(data);
    EXPECT_EQ(object->SetData("006141419999", 12), 22);
    EXPECT_EQ(object->SetData("0061414199999", 13), 0);
}

TEST_F(Code128, HumanTextShowsNeitherControlNorFunctionBytes) {
    struct Case {
        int type;
        std::string text;
        const char* human;
    };
    const Case cases[] = {
        {26, Fnc1 + "0100614141999996" + Fnc1 + "10AB\r", "010061414199999610AB"},
        {11, "a\tb" + std::string(1, char(191)) + "c", "abc"},
        {34, "0061414199999", "00614141999996"},
    };
    for (const Case& c : cases) {
        TBarcodeData data = Record(c.type);
        ASSERT_EQ(Process(data, c.text, Dpi(300)).code, 0);
        auto object = ObjectOf(data);
        object->SetData(c.text.data(), static_cast<int>(c.text.size()));
        object->MakeHumanText(c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(object->GetHumanText(), c.human);
    }
    // A variable's EAN-14 shows '?' for the check digit it does not know yet, and the
    // digit that prints once its digits are known.
    TBarcodeData variable = Record(34);
    variable.IsVariable = 1;
    auto object = ObjectOf(variable);
    object->SetRawData("?????????????", 13);
    EXPECT_EQ(object->GetHumanText(), "??????????????");
    object->SetRawData("0061414199999", 13);
    EXPECT_EQ(object->GetHumanText(), "00614141999996");
}

// The bars stand between the two quiet zones whether or not the contents hold a
// character that is shown under them.
TEST_F(Code128, BarsStandBetweenTheQuietZonesWithOrWithoutShownCharacters) {
    for (const std::string& text : {std::string("AB"), std::string("\t\r")}) {
        SCOPED_TRACE(text.size() == 2 && text[0] == 'A' ? "shown" : "none shown");
        TBarcodeData data = Record(11);
        data.QuietZone = 1;
        const QImage image = Render(data, text, 300, 0);
        ASSERT_FALSE(image.isNull());
        const int zone = 10 * ObjectOf(data)->ModuleDots();
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, 2)) < 128) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_EQ(first, zone);
        EXPECT_EQ(image.width() - 1 - last, zone);
    }
}

TEST_F(Code128, VariablePlaceholderBecomesEncodable) {
    TBarcodeData data = Record(8);
    data.IsVariable = 1;
    auto object = ObjectOf(data);
    ASSERT_EQ(object->SetRawData("<Item?*\x01>", 9), 0);
    const auto& code128 = dynamic_cast<TCode128Barcode&>(*object);
    // '?', '*' and the control character that set B lacks became '0'.
    const std::vector<uint8_t> expected = EncodeCode128("<Item000>", 9, Code128ModeB);
    EXPECT_EQ(code128.GetValues(), expected);
    EXPECT_EQ(object->GetHumanText(), "<Item?*>");
}

TEST_F(Code128, SizeCountsTheTextLineAsTwelveTenthsOfTheFont) {
    TBarcodeData data = Record(11);
    ASSERT_EQ(Process(data, "123456", Dpi(300)).code, 0);
    auto object = ObjectOf(data);
    TDeviceScale device = Dpi(300);
    object->SetData("123456", 6);
    object->MakeHumanText("123456", 6);
    object->SetDevice(device);
    // 68 modules of 4 dots; 20 mm of bars (236 dots) and 120 % of a 32-dot font.
    EXPECT_EQ(object->GetWidth(), 272);
    EXPECT_EQ(object->GetHeight(), 236 + 38);
    data.QuietZone = 1;
    data.nHumanPos = 0;
    object = ObjectOf(data);
    object->SetData("123456", 6);
    object->SetDevice(device);
    EXPECT_EQ(object->GetWidth(), 272 + 2 * 40);
    EXPECT_EQ(object->GetHeight(), 236);
}

TEST_F(Code128, BlockKeepsAtMostItsPositionsAndPatternBytes) {
    // Control characters and letters in turn need a set change before every byte: far
    // more than the block's 287 pattern bytes. The mask makes 300 text characters.
    std::string text;
    for (int i = 0; i < 100; ++i) text += std::string("\x01") + "a";
    TBarcodeData data = Record(11);
    std::string mask;
    for (int i = 0; i < 100; ++i) mask += "--*";
    data.SetContentsMask(mask);
    data.PrnDoIt = 0;
    ASSERT_EQ(Process(data, text, Dpi(300)).code, 0);
    ASSERT_NE(uint32_t(data.SymbologyBlock), 0u);
    EXPECT_EQ(GlobalSize(data.SymbologyBlock), 717u);
    const auto* block = static_cast<const uint8_t*>(GlobalLock(data.SymbologyBlock));
    int16_t modules = 0, textCount = 0;
    std::memcpy(&modules, block + 10, 2);
    std::memcpy(&textCount, block + 301, 2);
    GlobalUnlock(data.SymbologyBlock);
    EXPECT_LE(modules, 287 * 8);
    EXPECT_EQ(textCount, 200);
    // The symbol is still drawn whole: every call encodes it anew.
    const auto found = Decode(Render(data, text, 300, Margin));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, text);
}

TEST_F(Code128, StreamPartRoundTrips) {
    for (int type : {7, 9, 11, 26, 29, 34}) {
        SCOPED_TRACE(type);
        TBarcodeData data = Record(type);
        auto object = ObjectOf(data);
        auto& code128 = dynamic_cast<TCode128Barcode&>(*object);
        code128.SetRatioIndex(2);
        object->ToBarcodeData(data);
        int code = -1;
        const std::string bytes = SaveStream(data, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(bytes.size(), type == 34 ? 14u : 12u);
        TBarcodeData loaded = Record(type);
        ASSERT_EQ(LoadStream(bytes, loaded), 0);
        EXPECT_EQ(SaveStream(loaded), bytes);
        auto back = ObjectOf(loaded);
        EXPECT_EQ(dynamic_cast<TCode128Barcode&>(*back).GetRatioIndex(), 2);
        EXPECT_EQ(dynamic_cast<TCode128Barcode&>(*back).GetMode(), code128.GetMode());
    }
}

TEST_F(Code128, OlderRecordLayoutCarriesPatternAndLayout) {
    // Version 10, mode 4, 15 mm, module 3; pattern of 68 modules; ratio 1; text of 6
    // characters; width, height, origins, text line and the two bar heights.
    std::string bytes;
    auto put16 = [&](int16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    put16(10);
    put16(4);
    const int32_t height = 1500;
    bytes.append(reinterpret_cast<const char*>(&height), 4);
    put16(3);
    put16(68);
    std::string pattern(287, '\0');
    pattern[0] = char(0xD2);
    bytes += pattern;
    put16(1);
    put16(6);
    std::string positions(200, '\0');
    positions[0] = 30;
    bytes += positions;
    for (int16_t v : {204, 200, 0, 0, 177, 177, 177}) put16(v);
    TBarcodeData data = Record(11);
    data.Version = 6;
    ASSERT_EQ(LoadStream(bytes, data), 0);
    auto object = ObjectOf(data);
    const auto& code128 = dynamic_cast<TCode128Barcode&>(*object);
    EXPECT_EQ(code128.GetModuleCount(), 68);
    EXPECT_EQ(code128.GetPattern()[0], 0xD2);
    EXPECT_EQ(code128.GetTextPositions().size(), 6u);
    EXPECT_EQ(code128.GetTextPositions()[0], 30);
    EXPECT_EQ(code128.GetBarHeight(), 1500);
    EXPECT_EQ(object->GetWidth(), 204);
    // A short stream lets the stream's exception reach the caller.
    TBarcodeData shortData = Record(11);
    EXPECT_ANY_THROW(LoadStream(bytes.substr(0, 7), shortData));
}

}  // namespace
