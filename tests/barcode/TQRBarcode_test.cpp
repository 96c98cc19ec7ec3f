// QR Code through the engine: painted at 300 dots per inch in every orientation and
// read back, the record and its streams, the refusals.
#include "EngineTestSupport.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TBarServer.h"
#include "barcode/TQRBarcode.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace engine_test;

class QRCode : public EngineTest {};

TEST_F(QRCode, ReadsBackInEveryOrientationAndLevel) {
    struct Case {
        const char* text;
        char level;
        int orientation;
    };
    const Case cases[] = {
        {"0123456789", 'L', 0},
        {"HTTPS://EXAMPLE.COM/LABEL/42", 'M', 1},
        {"Parcel 4711, Rue de la Paix", 'Q', 2},
        {"H level keeps 30 % of the symbol for repairs", 'H', 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBarcodeData data = Record(28);
        data.Orientation = uint8_t(c.orientation);
        auto object = GetVordBarServer()->CreateFromData(data);
        dynamic_cast<TQRBarcode&>(*object).GetRecord().Level = c.level;
        object->ToBarcodeData(data);
        const QImage image = Render(data, c.text, 300, 40);
        ASSERT_FALSE(image.isNull());
        const auto found = Decode(image);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].format, "QRCode");
        EXPECT_EQ(found[0].text, c.text);
    }
}

TEST_F(QRCode, SizedInWholeModules) {
    TBarcodeData data = Record(28);
    const Processed p = Process(data, "1", Dpi(300));
    ASSERT_EQ(p.code, 0);
    // Version 1: 21 modules of 3 dots, 63 dots = 533 hundredths of a millimetre.
    EXPECT_EQ(p.x.StepUnit, 21);
    EXPECT_EQ(p.y.StepUnit, 21);
    EXPECT_EQ(p.size, TSize(533, 533));
    EXPECT_EQ(p.x.GetValues().front(), 3);
    EXPECT_EQ(p.x.GetValues().size(), 22u);
}

TEST_F(QRCode, ModelOneIsRefused) {
    TBarcodeData data = Record(28);
    auto object = GetVordBarServer()->CreateFromData(data);
    dynamic_cast<TQRBarcode&>(*object).GetRecord().Model = 1;
    object->ToBarcodeData(data);
    EXPECT_EQ(Process(data, "ABC", Dpi(300)).code, 24);
}

}  // namespace
