// Interleaved 2 of 5 and ITF-14: lengths, check digits (built-in and named
// algorithms), padding, the human-readable text and the ITF-14 frame and text line.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TI2of5Barcode.h"
#include "barcode/TITF14Barcode.h"
#include "checkdigit/TAlgo.h"
#include "platform/paths.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace engine_test;

class I2of5 : public EngineTest {};

// The flags are set before any data arrives, since they decide whether the check digit is computed
// or taken from the text, and whether it is shown. Index 3, the default, is the 2:5 ratio.
std::unique_ptr<TI2of5Barcode> Make(bool include, bool automatic, bool inText, int ratio = 3) {
    auto object = std::make_unique<TI2of5Barcode>();
    object->SetCheckDigitFlags(include, automatic, inText);
    object->SetRatioIndex(ratio);
    return object;
}

TEST_F(I2of5, Lengths) {
    const std::string fifty(50, '1'), fortyNine(49, '1'), fiftyOne(51, '1');
    struct Case {
        bool include;
        // A reference is enough: the three strings are locals of the test and outlive the loop.
        const std::string& text;
        int code;
    };
    // The limit of 50 counts the computed check digit. Fifty digits plus one make 51 and answer
    // 22, 49 plus one just fit, and 51 are too long with or without it.
    for (const Case& c : {Case{false, fifty, 0}, Case{true, fifty, 22}, Case{true, fortyNine, 0},
                          Case{false, fiftyOne, 22}, Case{true, fiftyOne, 22}}) {
        auto object = Make(c.include, true, false);
        EXPECT_EQ(object->Validate(c.text.c_str(), int(c.text.size())), c.code) << c.text.size();
    }
    auto object = Make(false, false, false);
    EXPECT_EQ(object->Validate("", 0), 24);
    EXPECT_EQ(object->Validate("12a4", 4), 24);
    // Outside automatic mode the last digit typed is the check digit. For 12345 the weighted sum
    // is 5x3 + 4 + 3x3 + 2 + 1x3 = 33, so 7 completes it to 40 and a 6 answers 23.
    auto verify = Make(true, false, false);
    EXPECT_EQ(verify->Validate("123457", 6), 0);
    EXPECT_EQ(verify->Validate("123456", 6), 23);
}

TEST_F(I2of5, TextShowsTheDigitsTheBarsCarry) {
    struct Case {
        bool include, automatic, inText;
        const char* text;
        const char* data;
        const char* human;
    };
    const Case cases[] = {
        {false, false, false, "12345", "012345", "012345"},
        {true, true, true, "12345", "123457", "123457"},
        // The check digit is in the bars but not to be shown: no padding zero that the
        // bars do not carry.
        {true, true, false, "12345", "123457", "12345"},
        {true, true, false, "1234", "012348", "01234"},
        {true, false, false, "123457", "123457", "123457"},
    };
    // Digits are carried in pairs, so an odd count gets a leading zero after the check digit is
    // added. 1234 sums to 4x3 + 3 + 2x3 + 1 = 22, check digit 8; the five digits 12348 become
    // 012348. Hiding the check digit then drops only the 8, and the zero stays in the text.
    for (const Case& c : cases) {
        auto object = Make(c.include, c.automatic, c.inText);
        ASSERT_EQ(object->SetData(c.text, int(strlen(c.text))), 0) << c.text;
        object->MakeHumanText(c.text, int(strlen(c.text)));
        EXPECT_EQ(object->GetDataText(), c.data) << c.text;
        EXPECT_EQ(object->GetHumanText(), c.human) << c.text;
    }
}

TEST_F(I2of5, RatioChoosesElementWidths) {
    // Each sum is one wide element, two digits of three narrow and two wide elements, and six
    // narrow ones; the single wide and the six narrow belong to the start and stop. Index 3 has
    // widths 2 and 5: 5 + 16x2 + 12 = 49 modules.
    for (auto [ratio, modules] : {std::pair{1, 3 + (3 + 6) * 2 + 6}, std::pair{2, 2 + (3 + 4) * 2 + 6},
                                  std::pair{3, 5 + 16 * 2 + 12}}) {
        auto object = Make(false, false, false, ratio);
        ASSERT_EQ(object->SetData("12", 2), 0);
        EXPECT_EQ(object->GetModuleCount(), modules) << ratio;
    }
}

class NamedAlgorithm : public ::testing::Test {
protected:
    void SetUp() override {
        // The algorithms are set up before the engine receives their address.
        algo.Setup(dir.path().c_str(), nullptr);
        ASSERT_EQ(bsVordInit(1, platform::ProgramFolder().c_str(), &algo, 0), 0);
    }
    // Unloading here comes before the members are destroyed, so the engine is shut down while algo
    // still exists.
    void TearDown() override { bsVordUnload(); }

    std::unique_ptr<TI2of5Barcode> Make(const char* algorithm) {
        TBarcodeData data;
        data.BarID = 5;
        data.CustomCD = 1;
        data.SetCustomCDName(algorithm);
        auto object = std::make_unique<TI2of5Barcode>(data);
        // The flags bring the named algorithm into play: the digit is computed, carried and shown.
        object->SetCheckDigitFlags(true, true, true);
        return object;
    }

    testing_support::TempDir dir;
    TAlgo algo;
};

TEST_F(NamedAlgorithm, AnAlgorithmWithoutADigitIsRefused) {
    // Modulo 43 of "12345" is the letter F: nothing Interleaved 2 of 5 can carry.
    std::string copy = "12345";
    // Calc gets a writable pointer and no text length, so the copy ends in zero bytes that the
    // test owns.
    copy.append(10, '\0');
    unsigned char out[10] = {};
    // These two checks prove that the algorithm exists and yields a character that is no digit
    // (1+2+3+4+5 = 15, F). Otherwise the refusals below could stem from a missing algorithm.
    ASSERT_GT(algo.Calc(algo.GetID("Modulo 43"), copy.data(), out, 10), 0);
    ASSERT_FALSE(out[0] >= '0' && out[0] <= '9');
    auto object = Make("Modulo 43");
    EXPECT_EQ(object->Validate("12345", 5), 24);
    // SetData reports its own code, 25, where Validate says 24, and leaves no pattern behind.
    EXPECT_EQ(object->SetData("12345", 5), 25);
    EXPECT_EQ(object->GetModuleCount(), 0);

    // The same refusal through the engine: the flags are set on the object and must be written
    // back to the record before Process reads it.
    TBarcodeData data = Record(5);
    data.CustomCD = 1;
    data.SetCustomCDName("Modulo 43");
    auto stored = GetVordBarServer()->CreateFromData(data);
    dynamic_cast<TI2of5Barcode&>(*stored).SetCheckDigitFlags(true, true, true);
    stored->ToBarcodeData(data);
    EXPECT_EQ(Process(data, "12345", Dpi(300)).code, 24);
}

TEST_F(NamedAlgorithm, AMissingAlgorithmIsRefusedNotTakenAsZero) {
    // Taking the missing digit as zero would encode 123450; instead the data text stays empty.
    auto object = Make("No such rule");
    EXPECT_EQ(object->Validate("12345", 5), 24);
    EXPECT_EQ(object->SetData("12345", 5), 25);
    EXPECT_EQ(object->GetDataText(), "");
}

class Itf14 : public EngineTest {};

TEST_F(Itf14, CheckDigitLengthsAndGroupedText) {
    TITF14Barcode object;
    object.SetRatioIndex(1);
    // Thirteen digits get a computed check digit, while fourteen are verified. The weighted sum of
    // 0123456789012 is 92, so the digit is 8.
    EXPECT_EQ(object.Validate("0123456789012", 13), 0);
    EXPECT_EQ(object.Validate("01234567890128", 14), 0);
    EXPECT_EQ(object.Validate("01234567890127", 14), 23);
    EXPECT_EQ(object.Validate("012345678901", 12), 22);
    EXPECT_EQ(object.Validate("012345678901X", 13), 24);
    ASSERT_EQ(object.SetData("0123456789012", 13), 0);
    EXPECT_EQ(object.GetDataText(), "01234567890128");
    // Fourteen digits of 9 modules at 1:3 are 126, and start and stop add 4 + 5.
    EXPECT_EQ(object.GetModuleCount(), 135);
    object.MakeHumanText("0123456789012", 13);
    EXPECT_EQ(object.GetHumanText(), "01234567890128");
    // Characters 1, 7 and 13 start the groups 123456, 789012 and 8: one slot further on.
    TDeviceScale device = Dpi(300);
    object.SetDevice(device);
    const auto& x = object.GetTextPositions();
    ASSERT_EQ(x.size(), 14u);
    // Fourteen characters and three gaps fill 17 slots, whose centres divide the 135 modules into
    // 18 equal parts of 7.5. Character 1 is in slot 2: 3 x 7.5 = 22.5, rounded to 23 modules,
    // times 4 dots gives 92.
    const double d = 135.0 / 18;
    for (auto [character, slot] : {std::pair{0, 0}, std::pair{1, 2}, std::pair{6, 7}, std::pair{7, 9},
                                   std::pair{12, 14}, std::pair{13, 16}})
        EXPECT_EQ(x[size_t(character)], int((slot + 1) * d + 0.5) * 4) << character;
}

TEST_F(Itf14, FrameAndQuietZone) {
    TDeviceScale device = Dpi(300);
    TBarcodeData plain = Record(36);
    TBarcodeData quiet = Record(36);
    quiet.QuietZone = 1;
    const Processed a = Process(plain, "1540014128876", device);
    const Processed b = Process(quiet, "1540014128876", device);
    ASSERT_EQ(a.code, 0);
    EXPECT_EQ(a.size, b.size) << "the bearer frame holds the quiet zones";
    TITF14Barcode object(plain);
    object.ReadData(plain);
    // 4.5 mm at 300 dots per inch is 53.1 dots: the frame takes the even 52.
    EXPECT_EQ(object.GetBearerWidthX(), 52);
    EXPECT_EQ(object.GetBearerWidthY(), 52);
    EXPECT_EQ(object.GetTextOriginX(), 11 * 2 * 4);
    // Each side adds 88 dots of quiet zone and 52 of frame to the bars, at 4 dots a module.
    EXPECT_EQ(object.GetWidth(), object.GetModuleCount() * 4 + 2 * (88 + 52));
}

}  // namespace

namespace {

using namespace engine_test;

class LongMask : public EngineTest {};

TEST_F(LongMask, TextLongerThanTheBlocksSlotsStaysInBounds) {
    // A mask of 250 placeholders makes a text far longer than the 52 (ITF-14: 16)
    // positions and the add-on's 5 that the blocks hold.
    for (auto [type, value] : {std::pair{5, "12345670"}, std::pair{36, "1540014128876"}, std::pair{17, "12345"}}) {
        TBarcodeData data = Record(type);
        data.PrnDoIt = 0;
        data.SetContentsMask(std::string(250, '-') + "*");
        ASSERT_EQ(Process(data, value, Dpi(300)).code, 0) << type;
        const QImage image = Render(data, value, 300, 10);
        EXPECT_FALSE(image.isNull());
        // The object is rebuilt from the record after processing and drawing, so a block damaged
        // by the long text would have to be read here.
        auto object = GetVordBarServer()->CreateFromData(data);
        EXPECT_GT(object->GetWidth(), 0);
    }
}

}  // namespace
