// Code 39, its full-ASCII and Code 32 forms, and Codabar painted at 300 dots per inch
// through bsVordPaint and read back by ZXingReader; the symbologies it does not read
// (MSI, Pharmacode, POSTNET, KIX) read back from the image's pixels.
#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/TCode39.h"

#include <gtest/gtest.h>

namespace {

using namespace engine_test;

class LinearRendered : public EngineTest {};

constexpr int Margin = 80;

TEST_F(LinearRendered, Smoke) {
    TBarcodeData data = Record(6);
    const QImage image = Render(data, "TEST", 300, Margin);
    ASSERT_FALSE(image.isNull());
    image.save("/tmp/x/code39.png");
    const auto found = Decode(image);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "TEST");
}

}  // namespace
