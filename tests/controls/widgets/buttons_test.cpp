/*
 * Draws bitmap and colour buttons into images with grab() and judges them by single pixels and by
 * the area that the red of a test bitmap covers. The fixture writes that bitmap to a folder and
 * points its module there, and the tests then load it by number. Each button is a local with page_
 * as parent, so it is gone before page_ would delete it as a child.
 */
#include "controls/widgets/TBitmapButton.h"
#include "controls/widgets/TColorButton.h"

#include "platform/TModule.h"

#include "PixelAreas.h"
#include "TestSupport.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using testing_support::SaveGrab;
using testing_support::TempDir;

namespace {

const QColor kBitmapRed(200, 0, 0);

// A module whose bitmap 7 is 16 x 16 red with a face-coloured (192, 192, 192) top row.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // PNG is lossless, so the colours written here come back exactly and the tests can compare
        // pixels for equality. The file's name is the bitmap's number, 7.
        QImage bitmap(16, 16, QImage::Format_RGB32);
        bitmap.fill(kBitmapRed);
        for (int x = 0; x < 16; ++x) bitmap.setPixelColor(x, 0, QColor(192, 192, 192));
        ASSERT_TRUE(bitmap.save(QString::fromStdString(dir_.file("7.png"))));
        module_->SetBitmapFolder(dir_.path());
        page_.resize(120, 60);
    }

    static QRect redArea(const QImage& image) { return pixel_areas::AreaOf(image, kBitmapRed.rgb()); }

    // Members are destroyed in reverse order: page_ first, then module_, and last dir_, whose
    // folder module_ reads from.
    TempDir dir_;
    std::unique_ptr<TModule> module_ = std::make_unique<TModule>("BITMAPS.dll");
    QWidget page_;
};

TEST_F(ButtonTest, ABitmapSitsCentredAtItsOwnSizeOrFittedWithItsAspect) {
    struct Case {
        bool fitted;
        QRect face;  // the bitmap's 16 x 16 (or its fitted size) including the face-coloured top row
    };
    // In a 40 x 20 button the unfitted bitmap starts at ((40 - 16) / 2, (20 - 16) / 2) = (12, 2).
    // Fitted, the height limits it: 16 grows to 20, and the left edge is (40 - 20) / 2 = 10.
    for (const Case& c : {Case{false, QRect(12, 2, 16, 16)}, Case{true, QRect(10, 0, 20, 20)}}) {
        TBitmapButton button(&page_, 300, 7, false, c.fitted, 0, 0, 40, 20, nullptr, module_.get());
        ASSERT_TRUE(button.HasBitmap());
        const QImage image = button.grab().toImage();
        SaveGrab(button, "controls", c.fitted ? "bitmap_button_fitted" : "bitmap_button");
        // The red rows are those below the top row of the face.
        const int topRow = c.face.height() / 16;
        // The division gives 1 for both heights, 16 / 16 and 20 / 16 cut down, so red is expected
        // at (12, 3, 16, 15) and at (10, 1, 20, 19).
        EXPECT_EQ(redArea(image), c.face.adjusted(0, topRow, 0, 0)) << "fitted " << c.fitted;
        // The bitmap's face colour took the button face colour.
        EXPECT_EQ(image.pixel(c.face.left() + 1, c.face.top()), button.palette().color(QPalette::Button).rgb());
    }
}

TEST_F(ButtonTest, AMissingBitmapDrawsOnlyTheFrame) {
    TBitmapButton button(&page_, 300, 99, true, false, 0, 0, 40, 20, nullptr, module_.get());
    EXPECT_FALSE(button.HasBitmap());
    const QImage image = button.grab().toImage();
    SaveGrab(button, "controls", "bitmap_button_missing");
    const QPalette& colours = button.palette();
    // Two opposite corners show a raised edge two pixels thick: the outer ring at (0, 0) and (39,
    // 19), the inner one a pixel further in. The centre must be plain button face.
    EXPECT_EQ(image.pixel(0, 0), colours.color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixel(39, 19), colours.color(QPalette::Shadow).rgb());
    EXPECT_EQ(image.pixel(1, 1), colours.color(QPalette::Midlight).rgb());
    EXPECT_EQ(image.pixel(38, 18), colours.color(QPalette::Mid).rgb());
    EXPECT_EQ(image.pixel(20, 10), colours.color(QPalette::Button).rgb());
    EXPECT_TRUE(redArea(image).isEmpty());
}

TEST_F(ButtonTest, SetBitmapLoadsTheBitmapFromTheButtonsModuleWhenNoBitmapModuleIsGiven) {
    // Starting from number 99, which has no file, proves that the picture seen later came through
    // SetBitmap.
    TBitmapButton button(&page_, 300, 99, false, false, 0, 0, 40, 20, module_.get(), nullptr);
    EXPECT_FALSE(button.HasBitmap());
    button.SetBitmap(7);
    EXPECT_EQ(redArea(button.grab().toImage()), QRect(12, 3, 16, 15));
}

TEST_F(ButtonTest, AColourButtonShowsANewColourAndNeverAFocusRectangle) {
    TColorButton button(&page_, 301, "", 0, 0, 40, 20);
    button.Color = TColor(0, 0, 255);
    page_.show();
    button.setFocus();
    QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(39, 19), QColor(Qt::black));
    // Inside the frame every pixel is the colour: no focus rectangle anywhere.
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 39; ++x) ASSERT_EQ(image.pixelColor(x, y), QColor(0, 0, 255)) << x << "," << y;
    // The first colour has already been painted, so a button that went on showing its earlier
    // drawing would fail here.
    button.Color = TColor(0, 160, 0);
    button.repaint();
    image = button.grab().toImage();
    SaveGrab(button, "controls", "colour_button");
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 160, 0));
}

}  // namespace
