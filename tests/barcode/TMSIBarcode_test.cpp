// MSI and Codabar: lengths and characters, their check characters (built-in and
// named algorithms), the human-readable text, the blocks and the stream parts.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TCodabarBarcode.h"
#include "barcode/TMSIBarcode.h"
#include "barcode/codabar_patterns.h"
#include "barcode/linum3.h"
#include "barcode/msi_patterns.h"
#include "checkdigit/TAlgo.h"
#include "platform/paths.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace engine_test;

class MSI : public EngineTest {};
class Codabar : public EngineTest {};

template <class T>
std::unique_ptr<T> Make(bool include, bool automatic, bool inText, int ratio = 1) {
    // No data is set here, so a test can call Validate alone or go on to SetData with the flags
    // already in force.
    auto object = std::make_unique<T>();
    object->SetCheckDigitFlags(include, automatic, inText);
    object->SetRatioIndex(ratio);
    return object;
}

std::string PatternOf(const TLinearBarcode& object) {
    // The pattern is packed into bytes, so its size says only how many bytes there are; the module
    // count tells where the last one ends.
    return Modules(object.GetPattern().data(), object.GetModuleCount());
}

// The modules of a pattern block, which it frees.
std::string Taken(HGLOBAL block, const int& modules) {
    // The count is a reference on purpose. Callers pass the pattern call and its output variable
    // in one argument list, whose order of evaluation is unspecified; a copy could be taken while
    // the count is still 0. The text must also be copied out before the block is freed.
    const std::string s = Modules(static_cast<const uint8_t*>(GlobalLock(block)), modules);
    GlobalUnlock(block);
    GlobalFree(block);
    return s;
}

TEST_F(MSI, Validation) {
    const std::string fifty(50, '1'), fortyNine(49, '1');
    struct Case {
        bool include, automatic;
        std::string text;
        int code;
    };
    const Case cases[] = {
        {false, false, "", 24},        {false, false, fifty, 0},     {true, true, fifty, 22},
        {true, true, fortyNine, 0},    {false, false, "12 45", 24},  {true, false, "123455", 0},
        {true, false, "123454", 23},   {true, false, "1234a5", 23},  // the check digit is tested first
        {false, false, fifty + "1", 22},
    };
    // The limit of 50 includes a computed check digit: 49 digits pass in automatic mode and 50
    // answer 22. Outside it the last character is compared with the computed one, so 123455 passes
    // and 123454 answers 23.
    for (const Case& c : cases) {
        auto object = Make<TMSIBarcode>(c.include, c.automatic, false);
        EXPECT_EQ(object->Validate(c.text.data(), int(c.text.size())), c.code) << c.text;
    }
}

TEST_F(MSI, EncodesTheDigitsAndTheirCheckDigit) {
    // 12345: 531 doubled is 1062, digit sum 9, plus 4 + 2: 15, check digit 5.
    struct Case {
        bool include, inText;
        int ratio;
        const char* data;
        const char* human;
        int narrow, wide;
    };
    const Case cases[] = {
        {true, true, 1, "123455", "123455", 1, 3},
        {true, false, 2, "123455", "12345", 1, 2},
        {false, false, 3, "12345", "12345", 2, 5},  // odd lengths are not padded
    };
    for (const Case& c : cases) {
        auto object = Make<TMSIBarcode>(c.include, true, c.inText, c.ratio);
        ASSERT_EQ(object->SetData("12345", 5), 0);
        // The human-readable text is made by a call of its own from the value as typed, so the
        // check digit has to be added to it again or left out.
        object->MakeHumanText("12345", 5);
        EXPECT_EQ(object->GetDataText(), c.data);
        EXPECT_EQ(object->GetHumanText(), c.human);
        int modules = 0;
        // The expected bars come from the pattern function directly, with the widths the ratio
        // index must select: 1 is 1:3, 2 is 1:2 and 3 is 2:5. A wrong mapping from index to widths
        // changes both the count and the pattern.
        const std::string expected =
            Taken(MakeMSIPattern(c.data, int(strlen(c.data)), c.narrow, c.wide, &modules), modules);
        EXPECT_EQ(object->GetModuleCount(), modules);
        EXPECT_EQ(PatternOf(*object), expected) << c.data;
    }
    // With ratio 1:3 a digit takes 16 modules, the start 4 and the stop 5.
    auto one = Make<TMSIBarcode>(false, false, false, 1);
    ASSERT_EQ(one->SetData("7", 1), 0);
    // A digit is four pairs of one narrow and one wide element, 4 x (1 + 3) = 16; the start is 3 +
    // 1 and the stop 1 + 3 + 1.
    EXPECT_EQ(one->GetModuleCount(), 4 + 16 + 5);
}

TEST_F(MSI, DefaultsAndBlock) {
    TBarcodeData data = Record(30);
    // The unary plus passes a promoted copy instead of a reference to the record's field, and a
    // field of a character type then prints as a number.
    EXPECT_EQ(+data.nDataLen, 50);
    EXPECT_EQ(+data.nHumanPos, 1);
    EXPECT_EQ(+data.FormatId, 1);
    EXPECT_EQ(GlobalSize(data.SymbologyBlock), 343u);
    auto object = GetVordBarServer()->CreateFromData(data);
    auto& msi = dynamic_cast<TMSIBarcode&>(*object);
    EXPECT_EQ(msi.GetRatioIndex(), 1);
    EXPECT_EQ(msi.GetBarHeight(), 2000);
    EXPECT_EQ(msi.GetModuleWidth(), 4);
    // Include on and automatic off is the pair to store: the two flags differ, so swapping them on
    // the way to the record or back would show.
    msi.SetCheckDigitFlags(true, false, true);
    const std::string fortyNine(49, '9');
    // The 49th character must be the right check digit, or SetData refuses the value. The joined
    // string is a temporary, and its pointer stays valid until the call has returned.
    ASSERT_EQ(object->SetData((fortyNine.substr(0, 48) + MSIMod10(fortyNine.data(), 48)).data(), 49), 0);
    object->ToBarcodeData(data);
    EXPECT_EQ(+data.HasCheckDigit, 1);
    EXPECT_EQ(+data.CheckDigitComputed, 0);
    auto back = GetVordBarServer()->CreateFromData(data);
    auto& read = dynamic_cast<TMSIBarcode&>(*back);
    EXPECT_TRUE(read.GetIncludeCheckDigit());
    EXPECT_FALSE(read.GetAutoCheckDigit());
    // The whole pattern must survive the block: 49 digits at 1:3 make 49 x 16 + 9 = 793 modules.
    EXPECT_EQ(read.GetPattern(), msi.GetPattern());
}

TEST_F(Codabar, Validation) {
    struct Case {
        bool include, automatic;
        std::string text;
        int code;
    };
    const Case cases[] = {
        {false, false, "", 24},
        {false, false, "A123B", 0},
        {false, false, "A-$:/.+B", 0},
        {false, false, "a123b", 24},  // lower-case start and stop characters
        {false, false, "A12C3B", 24},
        {false, false, "A12E3B", 24},
        {false, false, "1234", 24},
        {false, false, "A" + std::string(48, '1') + "B", 0},
        {false, false, "A" + std::string(49, '1') + "B", 22},
        {true, true, "A" + std::string(48, '1') + "B", 22},
        {true, false, "A1239B", 0},
        {true, false, "A1238B", 23},
        // Shorter than a start and a stop, or than a start, a given check and a stop: the
        // one character would be read as both ends, the check put before it.
        {false, false, "A", 22},
        {true, true, "A", 22},
        {false, false, "AB", 0},
        {true, true, "AB", 0},
        {true, false, "AB", 22},
    };
    // Start and stop count towards the limit of 50, so 48 digits between them just fit and a
    // computed check character makes them too long. The letters A and B belong only at the ends: a
    // C inside is refused with 24, as is E, which is no Codabar character.
    for (const Case& c : cases) {
        auto object = Make<TCodabarBarcode>(c.include, c.automatic, false);
        EXPECT_EQ(object->Validate(c.text.data(), int(c.text.size())), c.code) << c.text;
    }
}

TEST_F(Codabar, CheckCharacterStandsBeforeTheStop) {
    // A123B: 16 + 1 + 2 + 3 + 17 = 39, r = 7, check value 9.
    auto object = Make<TCodabarBarcode>(true, true, true);
    ASSERT_EQ(object->SetData("A123B", 5), 0);
    EXPECT_EQ(object->GetDataText(), "A1239B");
    int modules = 0;
    // The expected pattern is built from the text that already holds the 9, so the check character
    // must be in the bars and not only in the data text.
    EXPECT_EQ(PatternOf(*object), Taken(MakeCodabarPattern("A1239B", 0, 0, &modules, 1, 3), modules));
    object->MakeHumanText("A123B", 5);
    EXPECT_EQ(object->GetHumanText(), "A1239B") << "start and stop stay in the text";

    auto verify = Make<TCodabarBarcode>(true, false, false);
    // The sample value also passes when the check character is to be verified, and it sets the
    // human-readable text itself, here without the 9.
    verify->SetSampleData();
    EXPECT_EQ(verify->GetDataText(), "A1239B");
    EXPECT_EQ(verify->GetHumanText(), "A123B");

    // A multiple of 16 gives '0'; a check value of 10 gives '-'.
    for (auto [text, data] : {std::pair{"A+B", "A+0B"}, std::pair{"A5B", "A5-B"}}) {
        // A+B sums to 16 + 15 + 17 = 48, remainder 0, and the check value must come out as 0 and
        // not 16. A5B sums to 38, remainder 6, so the value is 10, which is written as a minus
        // sign.
        auto c = Make<TCodabarBarcode>(true, true, false);
        ASSERT_EQ(c->SetData(text, 3), 0);
        EXPECT_EQ(c->GetDataText(), data);
    }
}

TEST_F(Codabar, PlaceholderOfAVariable) {
    TBarcodeData data = Record(10);
    data.IsVariable = 1;
    auto object = GetVordBarServer()->CreateFromData(data);
    dynamic_cast<TCodabarBarcode&>(*object).SetCheckDigitFlags(true, true, true);
    // The name of a variable is no Codabar value, so raw data that would fail Validate is replaced
    // by zeros between a start and a stop.
    ASSERT_EQ(object->SetRawData("<Ticket>", 8), 0);
    EXPECT_EQ(object->GetDataText(), "A000000+B");  // 16 + 17 = 33, r = 1: 15, '+'
    // The check character of the later value is not known yet, so a question mark holds its place
    // in the text.
    EXPECT_EQ(object->GetHumanText(), "<Ticket>?");
    // A length of 1 covers only the terminating zero of the empty string and must count as empty
    // too. What remains is A and B, whose sum of 33 gives the plus sign between them.
    for (int n : {0, 1}) {
        ASSERT_EQ(object->SetRawData("", n), 0);
        EXPECT_EQ(object->GetDataText(), "A+B") << n;
    }
}

TEST_F(Codabar, LongPatternKeepsTheFollowingFields) {
    // 48 digits at 2:5: 50 characters of 22 or 25 modules, far beyond 103 bytes.
    const std::string text = "A" + std::string(48, '7') + "B";
    TBarcodeData data = Record(10);
    auto object = GetVordBarServer()->CreateFromData(data);
    ASSERT_EQ(object->SetData(text.data(), int(text.size())), 0);
    const auto& codabar = dynamic_cast<TCodabarBarcode&>(*object);
    // This makes sure that the pattern really exceeds the room in the block; even at 22 modules a
    // character it has 50 x 22 = 1100, against 824.
    ASSERT_GT(codabar.GetModuleCount(), 103 * 8);
    // The text positions exist only once the text is made, so this comes before the record is
    // written.
    object->MakeHumanText(text.data(), int(text.size()));
    object->ToBarcodeData(data);
    ASSERT_EQ(GlobalSize(data.SymbologyBlock), 241u);
    auto back = GetVordBarServer()->CreateFromData(data);
    const auto& read = dynamic_cast<TCodabarBarcode&>(*back);
    EXPECT_EQ(read.GetRatioIndex(), 3);
    // The pattern is cut to the 103 bytes of its field, and the 50 positions checked next must
    // come back complete.
    EXPECT_EQ(read.GetModuleCount(), 103 * 8);
    EXPECT_EQ(read.GetTextPositions().size(), 50u);
    // The comparison runs over the shorter pattern that was read back, which keeps it inside the
    // longer original.
    EXPECT_TRUE(std::equal(read.GetPattern().begin(), read.GetPattern().end(), codabar.GetPattern().begin()));
}

TEST_F(Codabar, FormatAndNativePrinting) {
    auto object = Make<TCodabarBarcode>(false, false, false);
    EXPECT_EQ(object->GetFormatId(), 2007);
    EXPECT_TRUE(object->CanPrintNatively());
    // A check character computed by the program rules out native printing.
    object->SetCheckDigitFlags(true, true, false);
    EXPECT_FALSE(object->CanPrintNatively());
    EXPECT_EQ(+Record(10).FormatId, 2007);
}

// Named algorithms for MSI and Codabar.
class LinearAlgorithm : public ::testing::Test {
protected:
    void SetUp() override {
        algo.Setup(dir.path().c_str(), nullptr);
        // A failed assertion here keeps the test body from running without an engine.
        ASSERT_EQ(bsVordInit(1, platform::ProgramFolder().c_str(), &algo, 0), 0);
    }
    void TearDown() override { bsVordUnload(); }

    template <class T>
    std::unique_ptr<T> Make(int type, const char* algorithm, bool automatic) {
        TBarcodeData data;
        data.BarID = type;
        data.CustomCD = 1;
        data.SetCustomCDName(algorithm);
        auto object = std::make_unique<T>(data);
        // The check character is included and shown in each case; only its source, computed or
        // typed, is left to the test.
        object->SetCheckDigitFlags(true, automatic, true);
        return object;
    }

    char Calc(const char* algorithm, const std::string& text) {
        std::string copy = text;
        copy.append(10, '\0');
        unsigned char out[10] = {};
        // A zero character stands for no result, so callers can compare the answer with a digit or
        // letter without testing for failure.
        return algo.Calc(algo.GetID(algorithm), copy.data(), out, 10) > 0 ? char(out[0]) : '\0';
    }

    testing_support::TempDir dir;
    TAlgo algo;
};

TEST_F(LinearAlgorithm, ADigitIsCarried) {
    const char check = Calc("Modulo 11", "12345");
    // Modulo 11 need not give a digit for every text, so the test first makes sure that this one
    // does.
    ASSERT_TRUE(check >= '0' && check <= '9');
    auto msi = Make<TMSIBarcode>(30, "Modulo 11", true);
    ASSERT_EQ(msi->SetData("12345", 5), 0);
    EXPECT_EQ(msi->GetDataText(), std::string("12345") + check);
}

// A check character by an algorithm that is not installed is no check character: every
// value is refused, directly and through the engine, and the refusal names the algorithm.
TEST_F(LinearAlgorithm, AMissingAlgorithmRefusesEveryValueNamingIt) {
    struct Case {
        int type;
        const char* value;
    };
    for (const Case c : {Case{5, "12345"}, Case{30, "12345"}, Case{10, "A123B"}, Case{6, "TEST"}, Case{33, "Test"}}) {
        SCOPED_TRACE(c.type);
        // In both modes the missing algorithm must answer 24. With a typed check character, a 23
        // would blame the value for what is a fault of the setting.
        for (const bool automatic : {true, false}) {
            TBarcodeData data = Record(c.type);
            data.CustomCD = 1;
            data.SetCustomCDName("No such rule");
            auto object = GetVordBarServer()->CreateFromData(data);
            dynamic_cast<TLinearBarcode&>(*object).SetCheckDigitFlags(true, automatic, true);
            EXPECT_EQ(object->Validate(c.value, int(std::strlen(c.value))), 24);
            EXPECT_EQ(object->UnmadeSettingText(), "The check-digit algorithm \"No such rule\" is not installed.");
            object->ToBarcodeData(data);
            EXPECT_EQ(Process(data, c.value, Dpi(300)).code, 24);
            std::string named;
            // The engine's property call works from the stored record alone and must give the same
            // sentence as the object.
            bsGetBarcodeProperty(&named, &data, UnmadeSettingProperty);
            EXPECT_EQ(named, "The check-digit algorithm \"No such rule\" is not installed.");
        }
        // Without the check character in the symbol the name does not matter.
        TBarcodeData data = Record(c.type);
        data.CustomCD = 1;
        data.SetCustomCDName("No such rule");
        // No flags are set this time, so the record's defaults apply.
        auto plain = GetVordBarServer()->CreateFromData(data);
        EXPECT_EQ(plain->Validate(c.value, int(std::strlen(c.value))), 0);
        EXPECT_EQ(plain->UnmadeSettingText(), "");
    }
}

TEST_F(LinearAlgorithm, NoDigitIsRefusedInAutomaticMode) {
    // Modulo 43 of 12345 is the letter F, which neither symbology carries as a check digit.
    ASSERT_EQ(Calc("Modulo 43", "12345"), 'F');
    auto msi = Make<TMSIBarcode>(30, "Modulo 43", true);
    EXPECT_EQ(msi->Validate("12345", 5), 24);
    EXPECT_EQ(msi->SetData("12345", 5), 25);
    EXPECT_EQ(msi->GetDataText(), "");
    auto verify = Make<TMSIBarcode>(30, "Modulo 43", false);
    // F is the correct result, yet as a typed check digit it is refused with 23, while automatic
    // mode answers 24.
    EXPECT_EQ(verify->Validate("12345F", 6), 23);

    // The start and stop letters count in the sum: 10 + 1 + 2 + 11 = 24, the letter O. The digits
    // 12 alone would give 3, which Codabar could carry.
    const char check = Calc("Modulo 43", "A12B");
    ASSERT_FALSE(check >= '0' && check <= '9');
    auto codabar = Make<TCodabarBarcode>(10, "Modulo 43", true);
    EXPECT_EQ(codabar->Validate("A12B", 4), 24);

    TBarcodeData data = Record(10);
    data.CustomCD = 1;
    data.SetCustomCDName("Modulo 43");
    auto stored = GetVordBarServer()->CreateFromData(data);
    dynamic_cast<TCodabarBarcode&>(*stored).SetCheckDigitFlags(true, true, true);
    // Without writing the flags back, the record would still have no check character and the value
    // would pass.
    stored->ToBarcodeData(data);
    EXPECT_EQ(Process(data, "A12B", Dpi(300)).code, 24);
}

}  // namespace
