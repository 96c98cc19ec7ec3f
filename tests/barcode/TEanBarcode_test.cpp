// EAN-13, EAN-8, UPC-A and UPC-E: validation, check digits, patterns, text and layout.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TEanBarcode.h"
#include "barcode/TLinearBarcode.h"
#include "barcode/ean_patterns.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace engine_test;

class Ean : public EngineTest {};

// The ids are the server's type numbers, with EAN-13 for 1 and for any id not listed. The objects
// are built directly, without a record, so they start from the class defaults.
std::unique_ptr<TEanBarcode> Make(int typeId, bool autoCD = true) {
    std::unique_ptr<TEanBarcode> object;
    switch (typeId) {
        case 2: object = std::make_unique<TEan8Barcode>(); break;
        case 3: object = std::make_unique<TUpcABarcode>(); break;
        case 4: object = std::make_unique<TUpcEBarcode>(); break;
        default: object = std::make_unique<TEanBarcode>(); break;
    }
    object->SetAutoCheckDigit(autoCD);
    return object;
}

TEST_F(Ean, Validation) {
    struct Case {
        int type;
        bool autoCD;
        const char* text;
        int length;  // -1: the text's length
        int code;
    };
    // With the automatic digit on, the content may come with or without its check digit; with it
    // off, the full length is needed. A bad character gives 24 in twelve characters, but thirteen
    // are tested against their check digit first, hence the 23.
    const Case cases[] = {
        {1, true, "123456789012", -1, 0},
        {1, true, "1234567890128", -1, 0},  // a full content is accepted in both settings
        {1, false, "1234567890128", -1, 0},
        {1, true, "1234567890127", -1, 23},
        {1, false, "123456789012", -1, 22},
        {1, true, "12345678901", -1, 22},
        {1, true, "12345678901234", -1, 22},
        {1, true, "12345678901A", -1, 24},
        {1, true, "123456789012A", -1, 23},  // a letter that spoils the check digit
        {1, true, "12345\0" "789012", 12, 22},  // the string ends before its stated length
        {1, true, "\xB2\xB3" "3456789012", -1, 24},
        {2, true, "1234567", -1, 0},
        {2, false, "12345670", -1, 0},
        {2, false, "12345671", -1, 23},
        {3, true, "01234567890", -1, 0},
        {3, false, "012345678905", -1, 0},
        {4, true, "123456", -1, 0},
        {4, false, "1234565", -1, 0},
        {4, false, "1234564", -1, 23},
        {4, true, "12345", -1, 22},
    };
    for (const Case& c : cases) {
        auto object = Make(c.type, c.autoCD);
        // Only the case with a null inside states its length, since strlen would stop at 5 and
        // hide what is being tested.
        const int length = c.length < 0 ? int(strlen(c.text)) : c.length;
        EXPECT_EQ(object->Validate(c.text, length), c.code) << c.type << " " << c.text;
    }
}

TEST_F(Ean, CheckDigitsOfTheSampleContents) {
    struct Case {
        int type;
        const char* digits;
        char check;
    };
    // Weights 1 and 3 alternate: 123456789012 gives 26 + 3 * 22 = 92, and 8 more make 100. UPC-E
    // is expanded to UPC-A first: 123456 becomes 01234500006, where 3 * 12 + 9 = 45 gives 5. The X
    // in the last case gives a plain 0 and no error.
    for (const Case& c : {Case{1, "123456789012", '8'}, Case{1, "400638133393", '1'}, Case{2, "1234567", '0'},
                          Case{2, "9638507", '4'}, Case{3, "01234567890", '5'}, Case{3, "03600029145", '2'},
                          Case{4, "123456", '5'}, Case{4, "042100", '1'}, Case{4, "12345X", '0'}})
        EXPECT_EQ(Make(c.type)->CalcCheckDigit(c.digits), c.check) << c.digits;
}

TEST_F(Ean, AutomaticCheckDigitIsAppended) {
    auto object = Make(1);
    ASSERT_EQ(object->SetData("123456789012", 12), 0);
    EXPECT_EQ(object->GetDataText(), "1234567890128");
    object->MakeHumanText("123456789012", 12);
    EXPECT_EQ(object->GetHumanText(), "1234567890128");
}

TEST_F(Ean, UpcAIsAnEan13WithLeadingZero) {
    auto upca = Make(3, false);
    auto ean = Make(1, false);
    // UPC-A has no first digit of its own to choose the parity of the left half; a leading 0 in
    // EAN-13 gives the same bars.
    ASSERT_EQ(upca->SetData("012345678905", 12), 0);
    ASSERT_EQ(ean->SetData("0012345678905", 13), 0);
    EXPECT_EQ(Modules(upca->GetPattern(), 95), Modules(ean->GetPattern(), 95));
    // The number-system and check digits reach down with the guards.
    const std::string full = Modules(upca->GetPattern(), 96);
    std::string expected(96, '0');
    // 0 to 2 are the left guard, 3 to 9 the first digit, 85 to 91 the last digit and 92 to 94 the
    // right guard. Of the centre guard, 45 to 49, the fifth module is light and can be left out.
    // 95 lies just behind the symbol.
    for (int m : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 45, 46, 47, 48, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95})
        expected[m] = full[m];
    EXPECT_EQ(Modules(upca->GetGuardPattern(), 96), expected);
}

TEST_F(Ean, VariablePlaceholderDrawsZeros) {
    TBarcodeData data = Record(1);
    data.IsVariable = 1;
    // A placeholder is no valid EAN content, but for a variable Process still returns 0 and stores
    // a drawable symbol.
    ASSERT_EQ(Process(data, "<ARTICLE NUMBER>", Dpi(300)).code, 0);
    TEanBarcode stored(data);
    stored.ReadData(data);
    // Thirteen zeros carry a correct check digit of 0, so the comparison symbol can be made with
    // the automatic digit off.
    auto zeros = Make(1, false);
    zeros->SetData("0000000000000", 13);
    EXPECT_EQ(Modules(stored.GetPattern(), 95), Modules(zeros->GetPattern(), 95));

    struct Case {
        int type;
        const char* human;
    };
    // The name is cut and a ? put where the check digit goes: after twelve characters for types 1
    // and 3, after seven for type 2.
    for (const Case& c : {Case{1, "<ARTICLE NUM?"}, Case{2, "<ARTICL?"}, Case{3, "<ARTICLE NUM?"}}) {
        TBarcodeData variable = Record(c.type);
        variable.IsVariable = 1;
        auto object = GetVordBarServer()->CreateFromData(variable);
        object->SetRawData("<ARTICLE NUMBER>", 16);
        EXPECT_EQ(object->GetHumanText(), c.human);
    }
}

// A variable's content that the symbology takes shows the check digit that will print
// with it, as the design view shows a stored label's value; a placeholder still shows
// '?'. The GTIN-14 forms and the check digits of the linear symbologies do the same.
TEST_F(Ean, AVariablesKnownDigitsShowTheCheckDigitThatPrints) {
    struct Case {
        int type;
        const char* content;
        const char* human;
    };
    // The digit appears when the content is complete: 590123412345 gives 17 + 3 * 22 = 83, so 7.
    // One digit short, or with a ? among the digits, the content counts as a placeholder and gets
    // a ? at its end.
    const Case cases[] = {
        {1, "590123412345", "5901234123457"},    {1, "????????????", "?????????????"},
        {1, "59012341234", "59012341234?"},      {2, "5512345", "55123457"},
        {3, "03600029145", "036000291452"},      {4, "654321", "6543217"},
        {36, "1540014128876", "15400141288763"}, {36, "15400141288??", "15400141288???"},
        {34, "1540014128876", "15400141288763"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.content);
        TBarcodeData variable = Record(c.type);
        variable.IsVariable = 1;
        auto object = GetVordBarServer()->CreateFromData(variable);
        object->SetRawData(c.content, int(std::strlen(c.content)));
        EXPECT_EQ(object->GetHumanText(), c.human);
    }
    // Interleaved 2 of 5 with its check digit in the text.
    TBarcodeData itf = Record(5);
    itf.IsVariable = 1;
    auto object = GetVordBarServer()->CreateFromData(itf);
    // Unlike the EAN types above, this one has its check digit switched on by hand, and before
    // SetRawData, which builds the text.
    dynamic_cast<TLinearBarcode&>(*object).SetCheckDigitFlags(true, true, true);
    object->SetRawData("0012345", 7);
    EXPECT_EQ(object->GetHumanText(), "00123457");
    // The same object takes a second value, so the 7 shown for the first one must not remain.
    object->SetRawData("00?????", 7);
    EXPECT_EQ(object->GetHumanText(), "00??????");
}

TEST_F(Ean, LightMarginMarksWidenEanOnly) {
    TDeviceScale device = Dpi(300);
    auto ean13 = Make(1);
    ean13->SetDevice(device);
    EXPECT_EQ(ean13->GetWidth(), 103 * 4);
    ean13->SetQuietZoneMarks(true);
    // The layout is worked out in SetDevice, so it is called again once the marks are on. The
    // width grows from 8 + 95 modules to 8 + 95 + 8, and the mark stands in the middle of the new
    // margin, at 107.
    ean13->SetDevice(device);
    EXPECT_EQ(ean13->GetWidth(), 111 * 4);
    EXPECT_EQ(ean13->GetRightMarkX(), 107 * 4);

    auto ean8 = Make(2);
    ean8->SetQuietZoneMarks(true);
    ean8->SetDevice(device);
    // EAN-8 has 67 modules of bars and gets 8 on each side for the marks, 83 in all. The marks
    // stand 4 modules in from either end.
    EXPECT_EQ(ean8->GetWidth(), 83 * 4);
    EXPECT_EQ(ean8->GetLeftMarkX(), 4 * 4);
    EXPECT_EQ(ean8->GetBarsX(), 8 * 4);
    EXPECT_EQ(ean8->GetDigitX(0), 14 * 4);
    EXPECT_EQ(ean8->GetRightMarkX(), 79 * 4);

    for (int type : {3, 4}) {
        auto upc = Make(type);
        upc->SetDevice(device);
        const int width = upc->GetWidth();
        upc->SetQuietZoneMarks(true);
        upc->SetDevice(device);
        EXPECT_EQ(upc->GetWidth(), width) << type;
    }
}

TEST_F(Ean, QuietZonesAddTenModulesEachSideButNotToUpcE) {
    TDeviceScale device = Dpi(300);
    TBarcodeData data = Record(1);
    data.QuietZone = 1;
    TEanBarcode ean(data);
    // The constructor is followed by ReadData and then SetDevice, because the positions are worked
    // out from the settings read from the record.
    ean.ReadData(data);
    ean.SetDevice(device);
    EXPECT_EQ(ean.GetWidth(), (103 + 20) * 4);
    // The first digit stands 4 modules of 4 dots in, and the quiet zone of ten modules moves it 40
    // dots further right.
    EXPECT_EQ(ean.GetDigitX(0), 4 * 4 + 40);
    TBarcodeData upce = Record(4);
    upce.QuietZone = 1;
    TUpcEBarcode object(upce);
    object.ReadData(upce);
    object.SetDevice(device);
    EXPECT_EQ(object.GetWidth(), 67 * 4);
}

TEST_F(Ean, DescenderBarsLengthenTheGuards) {
    TDeviceScale device = Dpi(300);
    TBarcodeData with = Record(1);
    TEanBarcode on(with);
    on.ReadData(with);
    on.SetDevice(device);
    const int full = device.LabelToDevice(2000, false);
    // Four modules of 4 dots. The guards keep the full height and the data bars give up these 16
    // dots, so the symbol does not grow; without descender bars both are equally high.
    EXPECT_EQ(on.GetGuardExtension(), 16);
    EXPECT_EQ(on.GetDataBarHeight(), full - 16);

    TBarcodeData without = Record(1);
    without.DescenderBars = 0;
    TEanBarcode off(without);
    off.ReadData(without);
    off.SetDevice(device);
    EXPECT_EQ(off.GetGuardExtension(), 0);
    EXPECT_EQ(off.GetDataBarHeight(), full);
}

TEST_F(Ean, ScaleNeverMakesTheModuleWidthZero) {
    TDeviceScale device = Dpi(300);
    auto object = Make(1);
    object->SetDevice(device);
    TSize tiny(1, 1);
    // One dot across 103 modules would round down to a width of zero, so the module stays at 1.
    // The bars keep a height of at least ten dots, compared in label units because that is how the
    // height is stored.
    object->Scale(device, tiny);
    EXPECT_EQ(object->GetModuleWidth(), 1);
    EXPECT_GE(object->GetBarHeight(), device.DeviceToLabel(10, false));
    // The width read here is already that of the shrunken symbol, so twice as much gives modules
    // of 2 dots, not twice the size it had at the start.
    TSize twice(object->GetWidth() * 2, object->GetHeight());
    object->Scale(device, twice);
    EXPECT_EQ(object->GetModuleWidth(), 2);
}

}  // namespace
