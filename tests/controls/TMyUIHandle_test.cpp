#include "controls/TMyUIHandle.h"

#include "platform/TDC.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using W = TMyUIHandle::TWhere;

constexpr unsigned kOutlined = TMyUIHandle::HandlesOutside | TMyUIHandle::SolidFrame | TMyUIHandle::Handles;  // 11

QImage Filled(QRgb colour, int width = 80, int height = 60) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture with every pixel different from its neighbours, so that a mark left
// behind anywhere shows.
QImage Busy() {
    QImage image(80, 60, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 3, y * 4, (x * 7 + y * 13) & 0xFF));
    return image;
}

bool IsBlack(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; }

int CountChanged(const QImage& before, const QImage& after) {
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

}  // namespace

TEST(TMyUIHandle, HitTestFindsHandlesSidesAndInside) {
    // Rectangle (10,10)-(50,40) with handles of 5 outside it: bounds (5,5)-(55,45),
    // inner area (10,10)-(50,40), side centres x 30 and y 25, half a handle 2.
    struct Case {
        unsigned flags;
        TPoint point;
        W expected;
    };
    const Case cases[] = {
        {kOutlined, {4, 20}, W::Outside},
        {kOutlined, {55, 20}, W::Outside},  // right and bottom edges are outside
        {kOutlined, {20, 45}, W::Outside},
        {kOutlined, {5, 5}, W::TopLeft},
        {kOutlined, {54, 5}, W::TopRight},
        {kOutlined, {5, 44}, W::BottomLeft},
        {kOutlined, {54, 44}, W::BottomRight},
        {kOutlined, {28, 6}, W::TopCenter},  // centre 30 +- 2, bounds included
        {kOutlined, {32, 6}, W::TopCenter},
        {kOutlined, {27, 6}, W::MidCenter},  // in the band, beyond half a handle
        {kOutlined, {33, 6}, W::MidCenter},
        {kOutlined, {30, 42}, W::BottomCenter},
        {kOutlined, {6, 23}, W::MidLeft},
        {kOutlined, {6, 27}, W::MidLeft},
        {kOutlined, {6, 22}, W::MidCenter},
        {kOutlined, {52, 28}, W::MidCenter},
        {kOutlined, {52, 25}, W::MidRight},
        {kOutlined, {10, 10}, W::MidCenter},
        {kOutlined | TMyUIHandle::SpecialInside, {20, 20}, W::InsideSpecial},
        {kOutlined | TMyUIHandle::SpecialInside, {5, 5}, W::TopLeft},
        // Without handles every point inside the bounds is inside.
        {TMyUIHandle::HandlesOutside | TMyUIHandle::SolidFrame, {5, 5}, W::MidCenter},
        {TMyUIHandle::HandlesOutside | TMyUIHandle::SpecialInside, {20, 20}, W::InsideSpecial},
        // Handles inside the rectangle: bounds are the rectangle itself.
        {TMyUIHandle::Handles, {5, 5}, W::Outside},
        {TMyUIHandle::Handles, {10, 10}, W::TopLeft},
        {TMyUIHandle::Handles, {49, 39}, W::BottomRight},
    };
    for (const Case& c : cases) {
        const TMyUIHandle handle({10, 10, 50, 40}, c.flags, 5, 0xFF, -1);
        EXPECT_EQ(handle.HitTest(c.point), c.expected)
            << "flags " << c.flags << " at " << c.point.x << "," << c.point.y;
    }
}

TEST(TMyUIHandle, MaskBitsAndCursors) {
    struct Case {
        W where;
        unsigned char flag;
        uint16_t cursor;
    };
    const Case cases[] = {
        {W::TopLeft, 1, IDC_SIZENWSE},     {W::TopCenter, 2, IDC_SIZENS},      {W::TopRight, 4, IDC_SIZENESW},
        {W::MidRight, 8, IDC_SIZEWE},      {W::BottomRight, 16, IDC_SIZENWSE}, {W::BottomCenter, 32, IDC_SIZENS},
        {W::BottomLeft, 64, IDC_SIZENESW}, {W::MidLeft, 128, IDC_SIZEWE},      {W::MidCenter, 0, IDC_ARROW},
        {W::Outside, 0, 0},                {W::InsideSpecial, 0, IDC_IBEAM},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMyUIHandle::WhereToFlag(c.where), c.flag) << c.where;
        EXPECT_EQ(TMyUIHandle::GetCursorId(c.where), c.cursor) << c.where;
    }
}

TEST(TMyUIHandle, PaintingTwiceRestoresThePicture) {
    const unsigned styles[] = {
        kOutlined,
        TMyUIHandle::DashedFrame,
        TMyUIHandle::SolidFrame | TMyUIHandle::Handles,
        TMyUIHandle::Handles | TMyUIHandle::HatchedBorder,
        kOutlined | TMyUIHandle::HatchedBorder,
        TMyUIHandle::HatchedWhole,
        TMyUIHandle::DashedFrame | TMyUIHandle::HandlesOutside | TMyUIHandle::Handles | TMyUIHandle::HatchedWhole,
    };
    for (const unsigned style : styles) {
        const QImage original = Busy();
        QImage image = original;
        {
            TDC dc(image);
            const TMyUIHandle handle({12, 9, 61, 47}, style, 5, 0xFF, -1);
            handle.Paint(dc);
        }
        EXPECT_GT(CountChanged(original, image), 0) << "style " << style;
        {
            TDC dc(image);
            const TMyUIHandle handle({12, 9, 61, 47}, style, 5, 0xFF, -1);
            handle.Paint(dc);
            EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
        }
        EXPECT_EQ(CountChanged(original, image), 0) << "style " << style;
    }
}

TEST(TMyUIHandle, MaskOfLeftAndRightPaintsTheTwoSideHandles) {
    // Rectangle (10,10)-(50,40), handles inside it: middle offsets 40/2 - 2 = 18 and 30/2 - 2 = 13.
    const QImage white = Filled(qRgb(255, 255, 255));
    QImage image = white;
    {
        TDC dc(image);
        TMyUIHandle({10, 10, 50, 40}, TMyUIHandle::Handles, 5, 0x88, -1).Paint(dc);
    }
    EXPECT_EQ(CountChanged(white, image), 2 * 25);
    for (int y = 23; y < 28; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_TRUE(IsBlack(image, 10 + x, y));
            EXPECT_TRUE(IsBlack(image, 45 + x, y));
        }
}

TEST(TMyUIHandle, ActiveHandleIsOutlinedAndNotInverted) {
    const QImage white = Filled(qRgb(255, 255, 255));
    QImage image = white;
    {
        TDC dc(image);
        TMyUIHandle({10, 10, 50, 40}, TMyUIHandle::Handles, 5, 0xFF, TMyUIHandle::MidCenter).Paint(dc);
    }
    // The middle square's outline at (28,23), its inside untouched.
    EXPECT_TRUE(IsBlack(image, 28, 23));
    EXPECT_TRUE(IsBlack(image, 32, 27));
    EXPECT_FALSE(IsBlack(image, 30, 25));
    // The eight handles are inverted squares of 25 dots, the outline 16 dots.
    EXPECT_EQ(CountChanged(white, image), 8 * 25 + 16);

    QImage corner = white;
    {
        TDC dc(corner);
        TMyUIHandle({10, 10, 50, 40}, TMyUIHandle::Handles, 5, 0xFF, TMyUIHandle::TopLeft).Paint(dc);
    }
    EXPECT_TRUE(IsBlack(corner, 10, 10));
    EXPECT_FALSE(IsBlack(corner, 12, 12));
    EXPECT_EQ(CountChanged(white, corner), 7 * 25 + 16);
}

TEST(TMyUIHandle, InsideHandlesSitWithinTheFrameLine) {
    const QImage white = Filled(qRgb(255, 255, 255));
    QImage image = white;
    {
        TDC dc(image);
        TMyUIHandle({10, 10, 50, 40}, TMyUIHandle::SolidFrame | TMyUIHandle::Handles, 5, 0x01, -1).Paint(dc);
    }
    // The white frame turns white to black along the rectangle's edge.
    EXPECT_TRUE(IsBlack(image, 10, 30));
    EXPECT_TRUE(IsBlack(image, 49, 30));
    EXPECT_FALSE(IsBlack(image, 50, 30));
    // The top-left handle starts one dot in, at (11,11).
    EXPECT_TRUE(IsBlack(image, 15, 15));
    EXPECT_FALSE(IsBlack(image, 16, 16));
    EXPECT_FALSE(IsBlack(image, 11, 16));
}

TEST(TMyUIHandle, BoundingRectAndMoves) {
    TMyUIHandle handle({10, 10, 50, 40}, kOutlined, 5, 0xFF, -1);
    EXPECT_EQ(handle.GetBoundingRect(), TRect(5, 5, 55, 45));
    EXPECT_EQ(TMyUIHandle({10, 10, 50, 40}, TMyUIHandle::Handles, 5, 0xFF, -1).GetBoundingRect(),
              TRect(10, 10, 50, 40));
    handle.Move(3, -2);
    EXPECT_EQ(handle.GetRect(), TRect(13, 8, 53, 38));
    handle.MoveTo(0, 0);
    EXPECT_EQ(handle.GetRect(), TRect(0, 0, 40, 30));
    handle.Size(7, 9);
    EXPECT_EQ(handle.GetRect(), TRect(0, 0, 7, 9));
}
