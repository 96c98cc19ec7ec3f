/*
 * Paints with the drawing helpers on tiny in-memory images and compares single pixels with the
 * expected colours. Each image starts filled with the face colour, so an untouched pixel is
 * recognisable. Painting happens in an inner block whose end destroys the TDC before the pixels
 * are read.
 */
#include "workspace/drawing.h"

#include "platform/TDC.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

const TColor kFace(192, 192, 192), kHighlight(255, 255, 255), kShadow(128, 128, 128), kInk(0, 0, 0);

QRgb rgb(TColor c) { return qRgb(c.Red(), c.Green(), c.Blue()); }

// RGB32 pixels read back opaque, as qRgb makes them, so colours can be compared for equality.
QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(rgb(kFace));
    return image;
}

}  // namespace

TEST(DrawingHelpers, A3DFrameHasItsTopLeftAndBottomRightEdges) {
    QImage image = canvas(6, 6);
    {
        TDC dc(image);
        Draw3DFrame(dc, 1, 1, 4, 3, kHighlight, kShadow);
    }
    // Row by row over x 1..4, y 1..3: a = top-left colour, b = bottom-right colour.
    const char* expected[] = {"aaab", "a  b", "bbbb"};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const char want = expected[y][x];
            const QRgb colour = want == 'a' ? rgb(kHighlight) : want == 'b' ? rgb(kShadow) : rgb(kFace);
            EXPECT_EQ(image.pixel(x + 1, y + 1), colour) << x << "," << y;
        }

    QImage dot = canvas(3, 3);
    {
        TDC dc(dot);
        Draw3DFrame(dc, TRect(1, 1, 2, 2), kHighlight, kShadow);
    }
    EXPECT_EQ(dot.pixel(1, 1), rgb(kShadow)) << "a 1 by 1 frame is its bottom-right corner";
    EXPECT_EQ(dot.pixel(0, 0), rgb(kFace));
}

TEST(DrawingHelpers, AColourRectangleReachesBackForNegativeExtents) {
    QImage image = canvas(8, 8);
    {
        TDC dc(image);
        // The start point is excluded: from 5 with an extent of -3 the fill covers x 2 to 4, and
        // with -2 it covers y 3 to 4.
        FillColorRect(dc, 5, 5, -3, -2, kInk);
    }
    EXPECT_EQ(image.pixel(2, 3), rgb(kInk));
    EXPECT_EQ(image.pixel(4, 4), rgb(kInk));
    EXPECT_EQ(image.pixel(5, 5), rgb(kFace));
    EXPECT_EQ(image.pixel(1, 3), rgb(kFace));
}

TEST(DrawingHelpers, PaintingDisabledEmbossesTheImageAndLeavesTheGround) {
    QImage image = canvas(6, 6);
    image.setPixel(2, 2, rgb(kInk));
    // A dot in the highlight colour must vanish, unlike the ink dot, which turns into a shadow dot
    // with a highlight copy beside it.
    image.setPixel(3, 1, rgb(kHighlight));
    QImage plain = canvas(6, 6);
    {
        TDC dc(image);
        PaintDisabled(dc, TRect(0, 0, 6, 6), kFace, kHighlight, kShadow);
        TDC ground(plain);
        PaintDisabled(ground, TRect(0, 0, 6, 6), kFace, kHighlight, kShadow);
    }
    EXPECT_EQ(image.pixel(2, 2), rgb(kShadow));
    EXPECT_EQ(image.pixel(3, 3), rgb(kHighlight)) << "the highlight copy one dot down and right";
    EXPECT_EQ(image.pixel(3, 1), rgb(kFace)) << "highlight dots are ground";
    EXPECT_EQ(image.pixel(4, 4), rgb(kFace));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(plain.pixel(x, y), rgb(kFace)) << x << "," << y;
}

TEST(DrawingHelpers, TheHatchedFillAlternatesHighlightAndFace) {
    QImage image = canvas(4, 4);
    {
        TDC dc(image);
        // The pattern goes by the sum of the coordinates: (0, 0) and (1, 1) are highlight, (1, 0)
        // is face.
        FillHatched(dc, TRect(0, 0, 4, 4), kHighlight, kFace);
    }
    EXPECT_EQ(image.pixel(0, 0), rgb(kHighlight));
    EXPECT_EQ(image.pixel(1, 0), rgb(kFace));
    EXPECT_EQ(image.pixel(1, 1), rgb(kHighlight));
}
