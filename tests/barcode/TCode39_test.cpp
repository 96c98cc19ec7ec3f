// The Code 39 family: lengths and characters, the modulo 43 and named check
// characters, full-ASCII pairs, Code 32, the human-readable text, the gap, the
// block and the stream part.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TCode39.h"
#include "barcode/code39_patterns.h"
#include "checkdigit/TAlgo.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace engine_test;

// The tests on this fixture call GetVordBarServer() without starting the engine themselves, so
// they count on EngineTest for that. Code39Algorithm below starts the engine in its own SetUp,
// because it has to hand bsVordInit a check-digit set.
class Code39 : public EngineTest {};

// Ratio index 1 draws narrow 1 and wide 3, so objects made with the default compare with
// PatternOf(text, 1, 3). The flags are set before the caller gives data, since the check character
// becomes part of the pattern.
template <class T = TCode39>
std::unique_ptr<T> Make(bool include, bool automatic, bool inText, int ratio = 1) {
    auto object = std::make_unique<T>();
    object->SetCheckDigitFlags(include, automatic, inText);
    object->SetRatioIndex(ratio);
    return object;
}

// The modules MakeCode39Pattern draws for these characters.
std::string PatternOf(const std::string& chars, int narrow, int wide, int gap = 1) {
    int modules = 0;
    HGLOBAL block = MakeCode39Pattern(chars.data(), int(chars.size()), narrow, wide, gap, &modules);
    // The modules are copied into a string while the block is locked. After the unlock and
    // GlobalFree the pointer is dead, so this order must stay.
    const std::string s = Modules(static_cast<const uint8_t*>(GlobalLock(block)), modules);
    GlobalUnlock(block);
    GlobalFree(block);
    return s;
}

// The string has one character per module, so comparing two of these results checks the module
// count as well as the bars.
std::string PatternOf(const TLinearBarcode& object) {
    return Modules(object.GetPattern().data(), object.GetModuleCount());
}

// Code 0 accepts the text, 22 refuses its length, 23 a wrong check character and 24 a character
// outside the set. An empty text gives 24 for types 6 and 33 but 22 is the answer to a wrong
// length elsewhere, so the two must not be merged.
TEST_F(Code39, Validation) {
    const std::string fifty(50, 'A'), fortyNine(49, 'A'), fiftyOne(51, 'A');
    struct Case {
        int type;
        bool include, automatic;
        std::string text;
        int code;
    };
    // An automatic check character counts towards the limit of 50: fifty characters fail with it
    // and forty-nine pass. Texts with a null are built with an explicit length, as the plain
    // constructor would stop there. The literal "1234\0" "678" is split because \067 would
    // otherwise be read as one octal escape.
    const Case cases[] = {
        {6, false, false, "", 24},
        {6, false, false, fifty, 0},
        {6, false, false, fiftyOne, 22},
        {6, true, true, fifty, 22},
        {6, true, true, fortyNine, 0},
        {6, false, false, "CODE 39-$/+%.", 0},
        {6, false, false, "test", 24},  // lower-case letters are not Code 39 characters
        {6, false, false, "A*B", 24},
        {6, true, false, "TESTE", 0},
        {6, true, false, "TESTF", 23},
        {6, true, false, "TeSTE", 24},
        {6, true, false, std::string("TE\0TE", 5), 24},
        {33, false, false, "", 24},
        {33, false, false, std::string("a\tb\0~", 5), 0},
        {33, false, false, fiftyOne, 0},  // the designer limits full ASCII to 50
        {33, false, false, "caf\xe9", 24},
        {33, true, false, "TA$", 0},  // T and A: 29 + 10 = 39, the check character $
        {33, true, false, "TA/", 23},
        {38, false, false, "12345678", 0},
        {38, false, false, "1234567", 22},
        {38, false, false, "123456789", 22},
        {38, false, false, "1234567A", 24},
        {38, false, false, std::string("1234\0" "678", 8), 22},
    };
    for (const Case& c : cases) {
        auto object = GetVordBarServer()->CreateBarcode(c.type);
        // The cast to a reference throws if the server returns something not derived from TCode39,
        // so types 33 and 38 have to stay subclasses of it.
        dynamic_cast<TCode39&>(*object).SetCheckDigitFlags(c.include, c.automatic, false);
        EXPECT_EQ(object->Validate(c.text.data(), int(c.text.size())), c.code) << c.type << " " << c.text;
    }
}

TEST_F(Code39, ModuloFortyThreeCheckCharacter) {
    // TEST: 29 + 14 + 28 + 29 = 100, 100 mod 43 = 14: E.
    auto object = Make(true, true, true);
    ASSERT_EQ(object->SetData("TEST", 4), 0);
    EXPECT_EQ(object->GetDataText(), "*TESTE*");
    EXPECT_EQ(PatternOf(*object), PatternOf("*TESTE*", 1, 3));
    // MakeHumanText gets the text as typed and adds the E itself. Unlike the data text, the result
    // has no start and stop asterisks.
    object->MakeHumanText("TEST", 4);
    EXPECT_EQ(object->GetHumanText(), "TESTE");

    // With the third flag off, the check character is left out of the human-readable text although
    // it is still switched on for the symbol.
    auto hidden = Make(true, true, false);
    ASSERT_EQ(hidden->SetData("TEST", 4), 0);
    hidden->MakeHumanText("TEST", 4);
    EXPECT_EQ(hidden->GetHumanText(), "TEST");

    auto none = Make(false, false, false);
    ASSERT_EQ(none->SetData("TEST", 4), 0);
    EXPECT_EQ(none->GetDataText(), "*TEST*");

    // Without the automatic flag a check character must come with the data, so the sample has to
    // hold its own E. It appears once, not twice, and SetSampleData fills the human text without a
    // call to MakeHumanText.
    auto verify = Make(true, false, true);
    verify->SetSampleData();
    EXPECT_EQ(verify->GetDataText(), "*TESTE*");
    EXPECT_EQ(verify->GetHumanText(), "TESTE");
}

TEST_F(Code39, RatioAndGapSetTheModules) {
    struct Case {
        int ratio, gap, narrow, wide;
    };
    for (const Case& c : {Case{1, 1, 1, 3}, Case{2, 1, 1, 2}, Case{3, 1, 2, 5}, Case{1, 3, 1, 3}, Case{3, 2, 2, 5}}) {
        auto object = Make(false, false, false, c.ratio);
        object->SetGap(c.gap);
        ASSERT_EQ(object->SetData("AB", 2), 0);
        // Four characters (start, A, B, stop) have three wide and six narrow elements each, and
        // three gaps lie between them, measured in narrow elements. Ratio 3 with gap 2 gives 4 *
        // (15 + 12) + 3 * 2 * 2 = 120 modules.
        EXPECT_EQ(object->GetModuleCount(), 4 * (3 * c.wide + 6 * c.narrow) + 3 * c.gap * c.narrow);
        EXPECT_EQ(PatternOf(*object), PatternOf("*AB*", c.narrow, c.wide, c.gap)) << c.ratio << " " << c.gap;
    }
}

TEST_F(Code39, FullAsciiDrawsThePublishedPairs) {
    struct Case {
        std::string text;
        const char* symbol;
        const char* human;
    };
    // Capitals and digits stand for themselves; other characters take a shift character and a
    // letter. In the first case a becomes +A, $ becomes /D, + becomes /K and b becomes +B. The
    // human text drops the tab and the null but keeps 0x7f, and here it does show the asterisks.
    const Case cases[] = {
        {"a$A+b", "*+A/DA/K+B*", "*a$A+b*"},
        {std::string("a\tb", 3), "*+A$I+B*", "*ab*"},
        {std::string("A\0B\x7f", 4), "*A%UB%T*", "*AB\x7f*"},
        {"50%/", "*50/E/O*", "*50%/*"},
    };
    for (const Case& c : cases) {
        auto object = Make<TExtCode39>(false, false, false);
        // The size comes from the string and not from strlen, so the null in the third case is
        // encoded as %U and does not end the text.
        ASSERT_EQ(object->SetData(c.text.data(), int(c.text.size())), 0) << c.symbol;
        EXPECT_EQ(PatternOf(*object), PatternOf(c.symbol, 1, 3)) << c.symbol;
        EXPECT_EQ(object->GetDataText(), "*" + c.text + "*") << "the printer gets the characters as typed";
        object->MakeHumanText(c.text.data(), int(c.text.size()));
        EXPECT_EQ(object->GetHumanText(), c.human);
    }
}

TEST_F(Code39, FullAsciiCheckCharacterIsOverThePairs) {
    // a is +A: 41 + 10 = 51, 51 mod 43 = 8.
    auto automatic = Make<TExtCode39>(true, true, true);
    ASSERT_EQ(automatic->SetData("a", 1), 0);
    EXPECT_EQ(PatternOf(*automatic), PatternOf("*+A8*", 1, 3));
    // The check character is worked out over + and A, yet the data text keeps the typed a and adds
    // just the 8.
    EXPECT_EQ(automatic->GetDataText(), "*a8*");
    automatic->MakeHumanText("a", 1);
    EXPECT_EQ(automatic->GetHumanText(), "*a8*");
    // A given check character that is a shift character is drawn as itself.
    auto verify = Make<TExtCode39>(true, false, true);
    ASSERT_EQ(verify->SetData("TA$", 3), 0);
    EXPECT_EQ(PatternOf(*verify), PatternOf("*TA$*", 1, 3));
    // A computed $ is drawn as one character too. Inside the data the same $ would become the pair
    // /D, and the symbol would then hold a different text.
    auto computed = Make<TExtCode39>(true, true, true);
    ASSERT_EQ(computed->SetData("TA", 2), 0);
    EXPECT_EQ(PatternOf(*computed), PatternOf("*TA$*", 1, 3));
}

TEST_F(Code39, Code32) {
    // 1 + 4 + 3 + 8 + 5 + 3 + 7 + 7 = 38: check digit 8; 123456788 in base 32 is 3PRM8N.
    TCode32 object;
    object.SetRatioIndex(1);
    // The check digit is added although no flags were set on this object: Code 32 has it switched
    // on from the start.
    ASSERT_EQ(object.SetData("12345678", 8), 0);
    EXPECT_EQ(object.GetDataText(), "*123456788*");
    EXPECT_EQ(PatternOf(object), PatternOf("*3PRM8N*", 2, 5)) << "drawn at 2:5 whatever the ratio";
    object.MakeHumanText("12345678", 8);
    EXPECT_EQ(object.GetHumanText(), "123456788");
    // The sample's ninth digit follows the same rule: 0 + 4 + 6 + 0 + 8 + 9 + 0 + 2 = 29, so 9.
    object.SetSampleData();
    EXPECT_EQ(object.GetHumanText(), "026089019");

    // Made from a record, Code 32 keeps its fixed settings whatever the record holds.
    TBarcodeData data = Record(38);
    data.nHumanPos = 1;
    data.nDataLen = 20;
    auto stored = GetVordBarServer()->CreateFromData(data);
    stored->ToBarcodeData(data);
    // The unary plus turns the field into an int, so a character-sized field prints as a number
    // when the check fails.
    EXPECT_EQ(+data.nHumanPos, 0);
    EXPECT_EQ(+data.nDataLen, 8);
    EXPECT_EQ(+data.IsFixedLenght, 1);
    EXPECT_EQ(+data.CheckDigitComputed, 1);
}

// The name of a variable need not be encodable, so zeros stand in for it in the symbol: nine for
// the characters of <Article> and one for the check character. The human text keeps the name and
// shows ? where the check character will be.
TEST_F(Code39, PlaceholderOfAVariable) {
    TBarcodeData data = Record(6);
    data.IsVariable = 1;
    auto object = GetVordBarServer()->CreateFromData(data);
    auto& code39 = dynamic_cast<TCode39&>(*object);
    // The flags have to be set before SetRawData, which counts the check character into the
    // placeholder and its text.
    code39.SetCheckDigitFlags(true, true, true);
    ASSERT_EQ(object->SetRawData("<Article>", 9), 0);
    EXPECT_EQ(object->GetDataText(), "*0000000000*");
    EXPECT_EQ(object->GetHumanText(), "<Article>?");
}

TEST_F(Code39, FormatIdsAndNativePrinting) {
    struct Case {
        int type, format;
    };
    for (const Case& c : {Case{6, 2001}, Case{33, 4}, Case{38, 1}}) {
        auto object = GetVordBarServer()->CreateBarcode(c.type);
        EXPECT_EQ(object->GetFormatId(), c.format);
        EXPECT_TRUE(object->CanPrintNatively());
        // Each type can be printed by the printer itself as created. That ends once an automatic
        // check character is included but kept out of the text, and the answer must follow the
        // flags at the time of the call.
        dynamic_cast<TCode39&>(*object).SetCheckDigitFlags(true, true, false);
        EXPECT_FALSE(object->CanPrintNatively());
    }
}

TEST_F(Code39, BlockCarriesTheFlagsAndTheGap) {
    TBarcodeData data = Record(6);
    auto object = GetVordBarServer()->CreateFromData(data);
    auto& code39 = dynamic_cast<TCode39&>(*object);
    code39.SetCheckDigitFlags(true, true, false);
    code39.SetGap(4);
    code39.SetRatioIndex(2);
    ASSERT_EQ(object->SetData("TEST", 4), 0);
    object->ToBarcodeData(data);
    // The size does not depend on the text. The gap is the last field, two bytes at offset 251,
    // which ends the block at 253.
    EXPECT_EQ(GlobalSize(data.SymbologyBlock), 253u);
    EXPECT_EQ(+data.HasCheckDigit, 1);
    EXPECT_EQ(+data.CheckDigitComputed, 1);
    EXPECT_EQ(+data.FormatId, 2001);

    // The second object gets no SetData, so its settings and pattern come from the record alone.
    // *TESTE* at 1:2 takes 7 * 12 modules and 6 gaps of 4, together 108, which fits the block's
    // pattern whole.
    auto back = GetVordBarServer()->CreateFromData(data);
    auto& read = dynamic_cast<TCode39&>(*back);
    EXPECT_EQ(read.GetGap(), 4);
    EXPECT_EQ(read.GetRatioIndex(), 2);
    EXPECT_TRUE(read.GetIncludeCheckDigit());
    EXPECT_TRUE(read.GetAutoCheckDigit());
    EXPECT_FALSE(read.GetCheckDigitInText());
    EXPECT_EQ(read.GetModuleCount(), code39.GetModuleCount());
    EXPECT_EQ(read.GetPattern(), code39.GetPattern());
}

TEST_F(Code39, LongFullAsciiPatternStaysInsideTheBlock) {
    // Fifty lower-case letters are a hundred characters: far more than 109 bytes at 2:5.
    const std::string text(50, 'z');
    TBarcodeData data = Record(33);
    auto object = GetVordBarServer()->CreateFromData(data);
    ASSERT_EQ(object->SetData(text.data(), int(text.size())), 0);
    // With the asterisks there are 102 characters of 27 modules and 101 gaps of 2, so 2956
    // modules, while 109 bytes hold 872.
    ASSERT_GT(dynamic_cast<TCode39&>(*object).GetModuleCount(), 109 * 8);
    object->ToBarcodeData(data);
    ASSERT_EQ(GlobalSize(data.SymbologyBlock), 253u);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data.SymbologyBlock));
    int16_t ratio = 0;
    uint16_t gap = 0;
    // Both offsets are odd, so the values are copied out with memcpy and not read through a cast
    // pointer. Finding index 3 and gap 1 there shows that the long pattern has not run over them.
    std::memcpy(&ratio, bytes + 129, 2);
    std::memcpy(&gap, bytes + 251, 2);
    GlobalUnlock(data.SymbologyBlock);
    EXPECT_EQ(ratio, 3);
    EXPECT_EQ(gap, 1);
    // Painting encodes the data anew: the whole symbol is drawn.
    std::string pairs;
    for (size_t i = 0; i < text.size(); ++i) pairs += "+Z";
    EXPECT_EQ(PatternOf(dynamic_cast<TCode39&>(*object)), PatternOf("*" + pairs + "*", 2, 5));
    const QImage image = Render(data, text, 300, 40);
    ASSERT_FALSE(image.isNull());
    const auto found = Decode(image);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].format, "Code39");
    EXPECT_EQ(found[0].text, pairs) << "ZXingReader reads full ASCII as its raw pairs";
}

// The printer's narrow and wide elements: 1:3, 1:2, and 2:5 for every other index.
TEST_F(Code39, NativeBlockRatios) {
    struct Case {
        int ratio, narrow, wide;
    };
    // Indexes 0 and 7 lie outside the three known ratios and must fall back to 2:5, not fail or
    // write zero widths.
    for (const Case& c : {Case{1, 1, 3}, Case{2, 1, 2}, Case{3, 2, 5}, Case{0, 2, 5}, Case{7, 2, 5}}) {
        SCOPED_TRACE(c.ratio);
        TBarcodeData data = Record(6);
        auto object = GetVordBarServer()->CreateFromData(data);
        dynamic_cast<TCode39&>(*object).SetRatioIndex(c.ratio);
        ASSERT_EQ(object->SetData("AB12", 4), 0);
        ASSERT_EQ(object->WriteExtraData(data), 0);
        const auto* b = static_cast<const uint8_t*>(GlobalLock(data.NativeBlock));
        EXPECT_EQ(b[0], 14) << "the header of a driverless engine";
        EXPECT_EQ(b[6], c.narrow);
        EXPECT_EQ(b[7], c.wide);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 13), 4), "AB12");
        GlobalUnlock(data.NativeBlock);
        data.FreeNativeBlock();
    }
}

// Named check-digit algorithms: a user rule in algo.def and the built-in ones.
class Code39Algorithm : public ::testing::Test {
protected:
    // The order matters: algo.def is written first, Setup then reads it from the folder, and
    // bsVordInit is given the finished set. If the assertion fails, GoogleTest skips the test
    // body.
    void SetUp() override {
        const std::string def = dir.file("algo.def");
        WritePrivateProfileString("ALGO0", "Name", "Sum mod 7", def.c_str());
        WritePrivateProfileString("ALGO0", "Modulus", "7", def.c_str());
        WritePrivateProfileString("ALGO0", "Weights", "1", def.c_str());
        WritePrivateProfileString("ALGO0", "Sum", "Products", def.c_str());
        algo.Setup(dir.path().c_str(), nullptr);
        ASSERT_EQ(bsVordInit(1, platform::ProgramFolder().c_str(), &algo, 0), 0);
    }
    // TearDown runs before the members are destroyed, so the engine is unloaded while the algo it
    // was given still exists.
    void TearDown() override { bsVordUnload(); }

    // Inside this fixture's tests this hides the free Make above. The rule's name travels in the
    // record, and CustomCD = 1 switches it on, so the object must be built from that record.
    std::unique_ptr<TCode39> Make(const char* algorithm, bool include, bool automatic) {
        TBarcodeData data;
        data.BarID = 6;
        data.CustomCD = 1;
        data.SetCustomCDName(algorithm);
        auto object = std::make_unique<TCode39>(data);
        object->SetCheckDigitFlags(include, automatic, true);
        return object;
    }

    testing_support::ScopedSettingsFolder settings;
    // Members are destroyed in reverse order: algo goes before the folder that holds its algo.def.
    testing_support::TempDir dir;
    TAlgo algo;
};

TEST_F(Code39Algorithm, TheNamedAlgorithmGivesTheCheckCharacter) {
    std::string copy = "12345";
    // Calc takes a writable buffer, so it works on a copy, with ten nulls after the digits to end
    // the text and leave room behind it.
    copy.append(10, '\0');
    unsigned char out[10] = {};
    ASSERT_GT(algo.Calc(algo.GetID("Sum mod 7"), copy.data(), out, 10), 0);
    auto object = Make("Sum mod 7", true, true);
    ASSERT_EQ(object->SetData("12345", 5), 0);
    // The expected character comes from Calc and is not written out here, so the test checks that
    // the barcode uses the same rule, whatever character that rule returns.
    EXPECT_EQ(object->GetDataText(), std::string("*12345") + char(out[0]) + "*");
    auto verify = Make("Sum mod 7", true, false);
    const std::string given = std::string("12345") + char(out[0]);
    EXPECT_EQ(verify->Validate(given.data(), 6), 0);
    // A name the set does not know gives no check character, not modulo 43's.
    auto unknown = Make("No such rule", true, true);
    EXPECT_EQ(unknown->SetData("TEST", 4), 24);
}

TEST_F(Code39Algorithm, WithoutAnAlgorithmSetANamedRuleRefusesEveryValue) {
    // The engine started by SetUp is unloaded first, so that it can start again with no set.
    // TearDown then unloads this second one.
    bsVordUnload();
    ASSERT_EQ(bsVordInit(1, platform::ProgramFolder().c_str(), nullptr, 0), 0);
    // No check-digit set in the engine: the named rule cannot run, whether or not
    // the symbol carries its character.
    for (const bool include : {false, true}) {
        auto code39 = Make("Sum mod 7", include, true);
        EXPECT_EQ(code39->Validate("TEST", 4), 24) << include;
        EXPECT_EQ(code39->SetData("TEST", 4), 24) << include;
        // The fixture's Make builds plain TCode39 objects, so the full-ASCII one is set up by hand
        // with the same record fields.
        TBarcodeData data;
        data.BarID = 33;
        data.CustomCD = 1;
        data.SetCustomCDName("Sum mod 7");
        TExtCode39 full(data);
        full.SetCheckDigitFlags(include, true, true);
        EXPECT_EQ(full.Validate("Test", 4), 24) << include;
    }
    // Without a named rule modulo 43 needs no set.
    auto plain = std::make_unique<TCode39>();
    EXPECT_EQ(plain->Validate("TEST", 4), 0);
}

}  // namespace
