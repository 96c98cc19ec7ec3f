// The base class's shared rules: the contents mask, sizes in label units, the
// standard check, bar runs and the text anchor.
#include "EngineTestSupport.h"

#include "barcode/TBarcodeBase.h"
#include "barcode/TBarcodeLimits.h"
#include "barcode/TEanBarcode.h"
#include "barcode/TI2of5Barcode.h"
#include "platform/TDC.h"

#include <gtest/gtest.h>

namespace {

using namespace engine_test;

// A symbol of a given size in device units.
class Sized : public TBarcodeBase {
public:
    Sized(int width, int height, int orientation = 0) : w_(width), h_(height) { orientation_ = orientation; }
    void SetDevice(TDeviceScale&) override {
        width_ = w_;
        height_ = h_;
    }
    void SetHumanAlign(int align) { humanAlign_ = align; }

private:
    int w_, h_;
};

TBarcodeData MaskedRecord(const char* mask, bool printerDraws, bool forced) {
    TBarcodeData data;
    data.BarID = 5;
    data.PrnDoIt = printerDraws;
    data.ForceGraphicsPrint = forced;
    data.SetContentsMask(mask);
    return data;
}

TEST(ContentsMask, MergesTheTextIntoThePlaceholders) {
    struct Case {
        const char* mask;
        const char* text;
        const char* human;
    };
    const Case cases[] = {
        {"AB-**-*", "12345", "AB-12-345"},
        {"AB-**-*", "1", "AB-1-"},
        {"(***) ***-****", "0123456789", "(012) 345-6789"},
        {"**", "12345", "12345"},
        {"", "12345", "12345"},
    };
    for (const Case& c : cases) {
        TI2of5Barcode object(MaskedRecord(c.mask, false, false));
        object.TBarcodeBase::MakeHumanText(c.text, int(strlen(c.text)));
        EXPECT_EQ(object.GetHumanText(), c.human) << c.mask << " " << c.text;
    }
}

TEST(ContentsMask, IgnoredWhereItDoesNotApply) {
    // The printer draws the barcode itself.
    TI2of5Barcode native(MaskedRecord("AB-**-*", true, false));
    native.TBarcodeBase::MakeHumanText("12345", 5);
    EXPECT_EQ(native.GetHumanText(), "12345");
    // ... unless graphics are forced.
    TI2of5Barcode forced(MaskedRecord("AB-**-*", true, true));
    forced.TBarcodeBase::MakeHumanText("12345", 5);
    EXPECT_EQ(forced.GetHumanText(), "AB-12-345");
    // EAN/UPC never take a mask.
    TBarcodeData ean = MaskedRecord("AB-**-*", false, false);
    ean.BarID = 1;
    TEanBarcode object(ean);
    object.TBarcodeBase::MakeHumanText("12345", 5);
    EXPECT_EQ(object.GetHumanText(), "12345");
}

TEST(TBarcodeBase, SizeInLabelUnitsTurnsWithTheSymbol) {
    TDeviceScale device = Dpi(300);
    device.ScaleX = device.ScaleY = 8.0;  // 8 dots per millimetre
    Sized upright(800, 300);
    upright.SetDevice(device);
    EXPECT_EQ(upright.GetSize(device), TSize(10000, 3750));
    Sized turned(800, 300, 1);
    turned.SetDevice(device);
    EXPECT_EQ(turned.GetSize(device), TSize(3750, 10000));
}

TEST(TBarcodeBase, CheckStandardAgainstTheLimits) {
    TDeviceScale device = Dpi(300);
    device.ScaleX = device.ScaleY = 1.0;  // 1 dot per millimetre: 100 label units a dot
    TBarcodeLimits limits;
    Sized low(40, 9);  // 4000 x 900
    EXPECT_EQ(low.CheckStandard(device, limits), 0) << "undefined limits always fit";
    limits.Defined = 1;
    limits.MinY = 1000;
    EXPECT_EQ(low.CheckStandard(device, limits), 1);
    Sized wideAndLow(60, 9);  // 6000 x 900
    limits.MaxX = 5000;
    EXPECT_EQ(wideAndLow.CheckStandard(device, limits), 3);
    Sized fits(45, 12);
    EXPECT_EQ(fits.CheckStandard(device, limits), 0);
}

TEST(TBarcodeBase, PaintBarsFillsRunsOfBarModules) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDC dc(image);
    Sized symbol(20, 10);
    TDeviceScale device = Dpi(300);
    symbol.SetDevice(device);
    const uint8_t pattern[1] = {0b11010000};  // 1101
    symbol.PaintBars(dc, pattern, 4, TPoint(0, 0), 5, 2, true);
    std::string row;
    for (int x = 0; x < 10; ++x) row += image.pixelColor(x, 2) == Qt::black ? '1' : '0';
    EXPECT_EQ(row, "1111001100");  // (0, 0, 4, h) and (6, 0, 8, h)
    EXPECT_EQ(image.pixelColor(1, 5), Qt::white) << "bar height 5";
}

TEST(TBarcodeBase, HumanTextAnchorFollowsTheAlignment) {
    Sized symbol(0, 0);
    EXPECT_EQ(symbol.HumanTextX(95, 3), 142);
    symbol.SetHumanAlign(2);
    EXPECT_EQ(symbol.HumanTextX(95, 3), 285);
    symbol.SetHumanAlign(1);
    EXPECT_EQ(symbol.HumanTextX(95, 3), 0);
}

TEST(TBarcodeBase, ScaleFontKeepsTheAbsoluteHeight) {
    Sized symbol(0, 0);
    EXPECT_EQ(symbol.ScaleFont(750, 1000), 9);  // from -12
    EXPECT_EQ(symbol.ScaleFont(1000, 750), 12);
    EXPECT_EQ(symbol.GetFont()->lfHeight, -12);
}

}  // namespace
