/*
 * Tests the colour and font choosers through their real modal dialogs, then two controls by the
 * pixels they draw. A chooser call does not return until its dialog closes, so a ScopedModalDriver
 * is set up first and its callback plays the user: it inspects the dialog, changes it and accepts
 * or rejects. Each driver has its own block and so ends before the next begins. Results come back
 * through the caller's variable, which must stay untouched after a cancel.
 */
#include "controls/widgets/TActColorButton.h"
#include "controls/widgets/TBitmapStatic.h"
#include "controls/widgets/choosers.h"

#include "platform/TFont.h"

#include "DialogDriver.h"
#include "PixelAreas.h"
#include "TestSupport.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using testing_support::SaveGrab;
using testing_support::ScopedModalDriver;

namespace {

TEST(ChooserTest, TheColourChooserOffersTheGreysThenKeepsTheUsersCustomColours) {
    TColor colour(10, 20, 30);
    std::vector<QColor> offered;
    {
        ScopedModalDriver driver([&offered](QDialog& dialog) {
            // QColorDialog keeps the custom colours in static storage, so they are read here,
            // while the chooser is open, and compared after it has closed.
            for (int k = 0; k < 16; ++k) offered.push_back(QColorDialog::customColor(k));
            auto& chooser = static_cast<QColorDialog&>(dialog);
            EXPECT_EQ(chooser.currentColor(), QColor(10, 20, 30));
            EXPECT_EQ(chooser.windowTitle(), "Bars");
            // The current colour has to be set before the click, because the button adds whatever
            // colour is current at that moment.
            chooser.setCurrentColor(QColor(200, 100, 50));
            // The user adds the colour to the custom colours with the chooser's own button.
            for (auto* button : chooser.findChildren<QPushButton*>())
                if (button->text().contains("Custom")) QTest::mouseClick(button, Qt::LeftButton);
            chooser.accept();
        });
        EXPECT_TRUE(ChooseColorA(nullptr, colour, "Bars"));
    }
    EXPECT_EQ(colour, TColor(200, 100, 50));
    // An assertion that ends the test, since the lines below index all 16 entries.
    ASSERT_EQ(offered.size(), 16u);
    EXPECT_EQ(offered[0], QColor(1, 1, 1));
    // Slot 5, for example, holds (80, 80, 80) and the last one, 15, holds (240, 240, 240). Slot 0
    // breaks the pattern with (1, 1, 1) where the formula would give black.
    for (int k = 1; k < 16; ++k) EXPECT_EQ(offered[size_t(k)], QColor(16 * k, 16 * k, 16 * k)) << k;
    bool kept = false;
    {
        ScopedModalDriver driver([&kept](QDialog& dialog) {
            // Any slot will do, so the test does not depend on where the dialog puts an added
            // colour.
            for (int k = 0; k < 16; ++k) kept = kept || QColorDialog::customColor(k) == QColor(200, 100, 50);
            dialog.reject();
        });
        EXPECT_FALSE(ChooseColorA(nullptr, colour, nullptr));
    }
    EXPECT_TRUE(kept);
    EXPECT_EQ(colour, TColor(200, 100, 50));
}

TEST(ChooserTest, TheFontChooserStartsFromZeroAndMakesTheFontOnOk) {
    // ChooseFontA takes the pointer by reference: null means there is no font to start from, a
    // cancel leaves it null, and OK replaces it with a new TFont that this test deletes at the
    // end.
    TFont* font = nullptr;
    {
        ScopedModalDriver driver([](QDialog& dialog) { dialog.reject(); });
        EXPECT_FALSE(ChooseFontA(nullptr, font, nullptr));
        EXPECT_EQ(font, nullptr);
    }
    {
        ScopedModalDriver driver([](QDialog& dialog) {
            auto& chooser = static_cast<QFontDialog&>(dialog);
            QFont chosen("Liberation Sans");
            chosen.setPointSize(12);
            chosen.setBold(true);
            chooser.setCurrentFont(chosen);
            chooser.accept();
        });
        ASSERT_TRUE(ChooseFontA(nullptr, font, "Font"));
    }
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFaceName(), "Liberation Sans");
    EXPECT_EQ(font->GetObject().lfWeight, 700);
    EXPECT_LT(font->GetObject().lfHeight, 0);  // a character height in pixels
    // From that font the chooser starts at its face and size.
    {
        ScopedModalDriver driver([](QDialog& dialog) {
            const QFont start = static_cast<QFontDialog&>(dialog).currentFont();
            EXPECT_EQ(start.family(), "Liberation Sans");
            EXPECT_TRUE(start.bold());
            dialog.reject();
        });
        EXPECT_FALSE(ChooseFontA(nullptr, font, nullptr));
    }
    delete font;
}

TEST(ChooserTest, WithNobodyAtTheScreenTheChoosersCancel) {
    TColor colour(1, 2, 3);
    TFont* font = nullptr;
    // No driver is set up in this test, so nothing answers a dialog; both calls must come back
    // false with the colour and the null font as they were.
    EXPECT_FALSE(ChooseColorA(nullptr, colour, nullptr));
    EXPECT_FALSE(ChooseFontA(nullptr, font, nullptr));
    EXPECT_EQ(colour, TColor(1, 2, 3));
    EXPECT_EQ(font, nullptr);
}

// The 3D edges of the active colour button, read at the middle of each side.
struct Edges {
    QRgb top, left, right, bottom;
};
// Samples lie one pixel inside the border. For a 60 x 30 button they are (30, 1), (1, 15), (58,
// 15) and (30, 28), listed in the order of the fields of Edges, which the braces fill by position.
Edges edgesOf(const QImage& image) {
    const int w = image.width(), h = image.height();
    return {image.pixel(w / 2, 1), image.pixel(1, h / 2), image.pixel(w - 2, h / 2), image.pixel(w / 2, h - 2)};
}

TEST(ActColorButtonTest, SunkenWhilePressedRaisedWithFocusAfterAndTheNewColourAtOnce) {
    QWidget page;
    page.resize(100, 60);
    TActColorButton button(&page, 500, "", 10, 10, 60, 30, false, nullptr);
    button.Color = TColor(0, 0, 200);
    testing_support::Activate(page);
    const QRgb white = qRgb(255, 255, 255), grey = qRgb(128, 128, 128), light = qRgb(192, 192, 192);
    QImage image = button.grab().toImage();
    Edges edges = edgesOf(image);
    EXPECT_EQ(edges.top, white);
    EXPECT_EQ(edges.right, grey);
    EXPECT_EQ(image.pixel(30, 15), qRgb(0, 0, 200));

    // setDown changes only the drawn state and sends no click, so the pressed look can be grabbed
    // without opening the chooser. It is taken back before the real click below.
    button.setDown(true);
    image = button.grab().toImage();
    SaveGrab(button, "controls", "act_colour_button_pressed");
    edges = edgesOf(image);
    EXPECT_EQ(edges.top, grey);
    EXPECT_EQ(edges.left, grey);
    EXPECT_EQ(edges.right, light);
    EXPECT_EQ(edges.bottom, light);
    button.setDown(false);

    {
        ScopedModalDriver driver([](QDialog& dialog) {
            static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(0, 150, 0));
            dialog.accept();
        });
        // The click blocks until the driver has accepted the chooser, so the new colour is already
        // in the button when the next line reads it.
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    EXPECT_EQ(button.Color, TColor(0, 150, 0));
    // The pixels of the focus rectangle mean nothing without the focus, so the test stops here if
    // the click did not bring it.
    ASSERT_TRUE(button.hasFocus());
    image = button.grab().toImage();
    SaveGrab(button, "controls", "act_colour_button_focus");
    EXPECT_EQ(edgesOf(image).top, white);
    EXPECT_EQ(image.pixel(30, 15), qRgb(0, 150, 0));
    // The focus rectangle, 5 pixels in: every other pixel of its top edge inverted.
    EXPECT_NE(image.pixel(20, 5), image.pixel(21, 5));
    // One row further in the plain colour is back: the rectangle is a single pixel thick.
    EXPECT_EQ(image.pixel(20, 6), qRgb(0, 150, 0));
}

QImage solid(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    return image;
}

QRect pictureArea(const QImage& image) { return pixel_areas::AreaOf(image, qRgb(0, 0, 255)); }

TEST(BitmapStaticTest, APictureFillsOneSideCentredAlongTheOther) {
    QWidget page;
    // The picture grows until one side fills the area. 100 x 50 in 200 x 200 doubles to 200 x 100
    // and starts at (200 - 100) / 2 = 50; 3 x 1 in 200 x 101 becomes 200 x 67 and starts at (101 -
    // 67) / 2 = 17. An empty picture or an area without height draws nothing, hence the null
    // rectangles.
    const struct {
        QSize picture, area;
        QRect drawn;
    } cases[] = {{{100, 50}, {200, 200}, {0, 50, 200, 100}},
                 {{50, 100}, {200, 200}, {50, 0, 100, 200}},
                 {{3, 1}, {200, 101}, {0, 17, 200, 67}},  // 200 / 3 = 66.7 rounds to 67
                 {{0, 50}, {200, 200}, {}},
                 {{100, 50}, {200, 0}, {}}};
    for (const auto& c : cases) {
        // A size counts as empty when either side is zero, so {0, 50} is passed as a null image.
        const QImage picture = c.picture.isEmpty() ? QImage() : solid(c.picture.width(), c.picture.height());
        TBitmapStatic control(&page, 600, &picture);
        control.resize(c.area);
        EXPECT_EQ(pictureArea(control.grab().toImage()), c.drawn) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST(BitmapStaticTest, WithoutAPictureAGreyAreaWithACrossedBlackFrame) {
    QWidget page;
    TBitmapStatic control(&page, 600, nullptr);
    control.resize(200, 200);
    const QImage image = control.grab().toImage();
    SaveGrab(control, "controls", "bitmap_static_empty");
    const QRgb black = qRgb(0, 0, 0);
    // The first four points are the middles of the frame's sides, the other three lie on the
    // diagonals. The falling one has x = y; the rising one runs from (199, 0) to (0, 199), so x +
    // y = 199, as in 149 + 50.
    for (const QPoint& p : {QPoint(0, 100), QPoint(199, 100), QPoint(100, 0), QPoint(100, 199), QPoint(50, 50),
                            QPoint(150, 150), QPoint(149, 50)})
        EXPECT_EQ(image.pixel(p), black) << p.x() << "," << p.y();
    // Off both diagonals, since 100 + 40 is not 199, so the grey ground shows.
    EXPECT_EQ(image.pixel(100, 40), qRgb(192, 192, 192));
    const QImage picture = solid(100, 50);
    control.Update(&picture);
    EXPECT_EQ(pictureArea(control.grab().toImage()), QRect(0, 50, 200, 100));
    // The picture is declared after the control and destroyed before it; by then this call has
    // taken it away again.
    control.Update(nullptr);
    EXPECT_FALSE(control.HasPicture());
}

}  // namespace
