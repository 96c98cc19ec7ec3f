// The add-on symbol on its own: lengths, sets, text above the bars.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TBooklandBarcode.h"

#include <gtest/gtest.h>

namespace {

using namespace engine_test;

class Bookland : public EngineTest {};

TEST_F(Bookland, Validation) {
    TBooklandBarcode object;
    struct Case {
        const char* text;
        int code;
    };
    for (const Case& c : {Case{"12", 0}, Case{"12345", 0}, Case{"", 24}, Case{"123", 22}, Case{"1234", 22},
                          Case{"123456", 22}, Case{"12a45", 24}})
        EXPECT_EQ(object.Validate(c.text, int(strlen(c.text))), c.code) << c.text;
}

TEST_F(Bookland, TwoAndFiveDigitSymbols) {
    TBooklandBarcode two;
    ASSERT_EQ(two.SetData("15", 2), 0);
    EXPECT_EQ(two.GetModuleCount(), 24);
    EXPECT_EQ(Modules(two.GetPattern().data(), 24).substr(20), "0000");
    TBooklandBarcode five;
    ASSERT_EQ(five.SetData("12345", 5), 0);
    EXPECT_EQ(five.GetModuleCount(), 48);
}

TEST_F(Bookland, TextStandsAboveTheBars) {
    TDeviceScale device = Dpi(300);
    for (int position : {2, 1}) {
        TBarcodeData data = Record(17);
        data.nHumanPos = position;
        ASSERT_EQ(Process(data, "12345", device).code, 0);
        TBooklandBarcode object(data);
        object.ReadData(data);
        EXPECT_EQ(object.GetBarsY(), 32) << "below the eight-module text line";
    }
}

TEST_F(Bookland, PlaceholderTextShowsFiveCharacters) {
    TBarcodeData data = Record(17);
    data.IsVariable = 1;
    auto object = GetVordBarServer()->CreateFromData(data);
    object->SetRawData("PRICE CODE", 10);
    EXPECT_EQ(object->GetHumanText(), "PRICE");
}

}  // namespace
