// Symbols painted at 300 dots per inch through bsVordPaint and read back by an outside
// reader (ZXingReader): real GTINs, a book's ISBN in Bookland form, ITF-14 cartons.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/TI2of5Barcode.h"
#include "platform/TDC.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace engine_test;

class Rendered : public EngineTest {};

// Ten modules of 4 dots and some more: the quiet zone every reader needs.
constexpr int Margin = 60;

struct Case {
    int type;
    const char* text;
    const char* format;
    const char* decoded;
    int orientation;
};

TEST_F(Rendered, ReaderReadsWhatTheEngineEncoded) {
    const Case cases[] = {
        {1, "978030640615", "EAN-13", "9780306406157", 0},   // ISBN 978-0-306-40615-7
        {1, "4006381333931", "EAN-13", "4006381333931", 0},  // given with its check digit
        {1, "590123412345", "EAN-13", "5901234123457", 1},   // turned a quarter
        {1, "400638133393", "EAN-13", "4006381333931", 2},
        {2, "9638507", "EAN-8", "96385074", 0},
        {2, "5512345", "EAN-8", "55123457", 3},
        {3, "03600029145", "UPC-A", "036000291452", 0},
        {3, "012345678905", "UPC-A", "012345678905", 0},
        {4, "042100", "UPC-E", "00421001", 0},
        {4, "123456", "UPC-E", "01234565", 0},
        {5, "12345670", "ITF", "12345670", 0},
        {5, "0123456789", "ITF", "0123456789", 1},
        {36, "1540014128876", "ITF", "15400141288763", 0},
        {36, "0001234560001", "ITF", "00012345600012", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBarcodeData data = Record(c.type);
        data.Orientation = static_cast<uint8_t>(c.orientation);
        const QImage image = Render(data, c.text, 300, Margin);
        ASSERT_FALSE(image.isNull());
        const auto found = Decode(image);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].format, c.format);
        EXPECT_EQ(found[0].text, c.decoded);
    }
}

TEST_F(Rendered, InterleavedTwoOfFiveWithCheckDigitAndRatios) {
    struct Ratio {
        int index;
        bool includeCD;
        const char* text;
        const char* decoded;
    };
    for (const Ratio& r : {Ratio{1, true, "1234567", "12345670"}, Ratio{2, false, "87654321", "87654321"},
                           Ratio{3, true, "246813579", "2468135799"}}) {
        SCOPED_TRACE(r.text);
        TBarcodeData data = Record(5);
        auto object = GetVordBarServer()->CreateFromData(data);
        auto& i2of5 = dynamic_cast<TI2of5Barcode&>(*object);
        i2of5.SetRatioIndex(r.index);
        i2of5.SetCheckDigitFlags(r.includeCD, true, true);
        object->ToBarcodeData(data);
        const auto found = Decode(Render(data, r.text, 300, Margin * 2));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].format, "ITF");
        EXPECT_EQ(found[0].text, r.decoded);
    }
}

TEST_F(Rendered, BooklandAddOnBesideItsBook) {
    // A book's EAN-13 and its 5-digit add-on, two objects side by side: the add-on's
    // bars start 9 modules right of the main symbol and end level with its bars.
    TDeviceScale device = Dpi(300);
    TBarcodeData book = Record(1);
    const std::string isbn = "978030640615";
    const Processed main = Process(book, isbn, device);
    ASSERT_EQ(main.code, 0);
    for (const char* addOn : {"12345", "51995", "90000"}) {
        SCOPED_TRACE(addOn);
        TBarcodeData price = Record(17);
        const Processed supplement = Process(price, addOn, device);
        ASSERT_EQ(supplement.code, 0);
        const TSize mainDots = device.LabelToDeviceSize(main.size.cx, main.size.cy);
        const TSize addOnDots = device.LabelToDeviceSize(supplement.size.cx, supplement.size.cy);
        const int textHeight = -price.Font.lfHeight;  // the add-on's digits stand above its bars
        QImage image(mainDots.cx + addOnDots.cx + 3 * Margin, mainDots.cy + textHeight + 2 * Margin,
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        TDC dc(image);
        const TRect mainBounds(0, 0, main.size.cx, main.size.cy);
        const TPoint mainOffset(-Margin, -(Margin + textHeight));
        ASSERT_EQ(bsVordPaint(&device, &dc, &mainBounds, &mainOffset, &book, isbn.data(), int(isbn.size()), 0), 0);
        // The main symbol's bars end at its right edge.
        const TRect addOnBounds(0, 0, supplement.size.cx, supplement.size.cy);
        const TPoint addOnOffset(-(Margin + mainDots.cx + 9 * 4), -Margin);
        ASSERT_EQ(bsVordPaint(&device, &dc, &addOnBounds, &addOnOffset, &price, addOn, 5, 0), 0);
        const auto found = Decode(image);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].format, "EAN-13");
        EXPECT_EQ(found[0].text, "9780306406157 " + std::string(addOn));
        EXPECT_EQ(found[0].identifier, "]E3");
    }
}

TEST_F(Rendered, ShortInterleavedTwoOfFiveByPattern) {
    // The reader skips ITF below 6 digits: "12" at 2:5 is start, the pair, stop.
    TBarcodeData data = Record(5);
    ASSERT_EQ(Process(data, "12", Dpi(300)).code, 0);
    auto object = GetVordBarServer()->CreateFromData(data);
    auto& i2of5 = dynamic_cast<TI2of5Barcode&>(*object);
    EXPECT_EQ(i2of5.GetModuleCount(), 49);
    EXPECT_EQ(Modules(i2of5.GetPattern().data(), 49),
              "11001100" "11111" "00" "11" "00000" "11" "00" "11" "00" "11111" "00000" "11111" "00" "11");
}

}  // namespace
