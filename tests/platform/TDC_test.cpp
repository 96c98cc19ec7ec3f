/*
 * Draws through a TDC onto small QImages and checks the dots that result, using Ink to reduce an
 * image to the bounds of its dark dots. Tests of coordinates compare those bounds with worked
 * positions, while tests of batch calls draw the same scene in two ways and compare whole images.
 * The others query state: mapping, saved levels, font metrics, device capabilities and bands. The
 * last test pairs a painting context with one that has only a resolution and records where ink
 * would fall. Each test builds its own image and context, so the order of tests does not matter.
 */
#include "platform/TDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <optional>
#include <random>
#include <string>

#include "TestSupport.h"
#include "platform/TPrintDC.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// Qt stores resolution as whole dots per metre, so dpi is divided by 0.0254 and rounded: 96 gives
// 3779.53 and is stored as 3780, 300 gives 11811.02 and is stored as 11811. The fill is needed
// because a new QImage holds uninitialised pixels.
QImage Canvas(int width, int height, int dpi = 96) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    return image;
}

// Half grey is the limit, so a smoothed glyph edge counts only when it is more dark than light.
// Strong colours count too: red 200 has a qGray of 68 and green 200 one of 100.
bool Dark(QRgb pixel) {
    return qGray(pixel) < 128;
}

// The smallest rectangle holding every dark dot inside `area`.
QRect Ink(const QImage& image, QRect area) {
    // Cutting the area to the image keeps every pixel() call below within range, so callers may
    // pass an area that reaches past the edge.
    area = area.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Dark(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The corners are inclusive, so a single dark dot gives a 1 by 1 rectangle. With no dark dot
    // left is still INT_MAX, and a null QRect is returned, which tests compare with QRect() to say
    // that nothing was drawn.
    return left == INT_MAX ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST(TDC, RectangleCoversLeftToRightMinusOne) {
    // Rectangle(10, 20, 30, 40) puts its edge on columns 10 and 29 and rows 20 and 39. A pen three
    // dots wide adds one dot on either side, giving 9..30 by 19..40, while PS_INSIDEFRAME moves
    // the whole width inwards and leaves the outer bounds at 10..29 by 20..39.
    struct Case {
        const char* name;
        TPen pen;
        QRect expected;
    };
    const Case cases[] = {
        {"one-dot pen", TPen(TColor::Black, 0), QRect(QPoint(10, 20), QPoint(29, 39))},
        {"three-dot pen is centred on the edge", TPen(TColor::Black, 3), QRect(QPoint(9, 19), QPoint(30, 40))},
        {"inside frame stays inside", TPen(TColor::Black, 3, PS_INSIDEFRAME), QRect(QPoint(10, 20), QPoint(29, 39))},
    };
    for (const Case& c : cases) {
        QImage image = Canvas(64, 64);
        {
            TDC dc(image);
            dc.SelectObject(c.pen);
            dc.SelectStockObject(NULL_BRUSH);
            dc.Rectangle(10, 20, 30, 40);
        }
        EXPECT_EQ(Ink(image, image.rect()), c.expected) << c.name;
        // Dot (20, 30) lies in the middle of the frame, well away from even the three-dot pen, so
        // only a brush could change it.
        EXPECT_EQ(image.pixel(20, 30), kWhite) << c.name << ": the null brush leaves the inside";
    }
}

TEST(TDC, NullPenFillEndsOneDotEarlier) {
    QImage image = Canvas(64, 64);
    {
        TDC dc(image);
        dc.SelectStockObject(NULL_PEN);
        dc.SelectStockObject(BLACK_BRUSH);
        dc.Rectangle(10, 20, 30, 40);
    }
    // Without a pen the fill covers columns 10..28 and rows 20..38, which is 19 by 19 dots instead
    // of the 20 by 20 that a one-dot pen outlines.
    EXPECT_EQ(Ink(image, image.rect()), QRect(QPoint(10, 20), QPoint(28, 38)));
}

TEST(TDC, AnisotropicMappingWithMirroredExtents) {
    QImage image = Canvas(200, 200);
    TDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    // Device = (logical - window origin) * viewport extent / window extent + viewport origin. For
    // x = 600 that is (600 - 100) * -100 / 1000 + 150 = 100, and for y = 300 it is 300 * -100 /
    // 1000 + 180 = 150.
    dc.SetWindowExt(TSize(1000, 1000));
    dc.SetViewportExt(TSize(-100, -100));  // mirrored both ways
    dc.SetViewportOrg(TPoint(150, 180));
    dc.SetWindowOrg(TPoint(100, 0));

    TPoint points[] = {TPoint(100, 0), TPoint(600, 300)};
    dc.LPtoDP(points, 2);
    EXPECT_EQ(points[0], TPoint(150, 180));
    EXPECT_EQ(points[1], TPoint(100, 150));
    // The way back must undo the mapping exactly: (100 - 150) * 1000 / -100 + 100 = 600. These
    // points were chosen so that no division leaves a remainder.
    dc.DPtoLP(points, 2);
    EXPECT_EQ(points[1], TPoint(600, 300));

    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Rectangle(100, 0, 600, 300);  // device 100..150 by 150..180
    // The image is read while the context is still alive, so a drawing has to be in the image as
    // soon as the call returns. The tolerance of one dot below allows for which side of a mirrored
    // edge the fill leaves out.
    const QRect ink = Ink(image, image.rect());
    EXPECT_NEAR(ink.left(), 100, 1);
    EXPECT_NEAR(ink.right(), 149, 1);
    EXPECT_NEAR(ink.top(), 150, 1);
    EXPECT_NEAR(ink.bottom(), 179, 1);

    // MM_TEXT ignores extents and keeps the origins.
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowExt(TSize(5, 5));
    EXPECT_EQ(dc.GetWindowExt(), TSize(1, 1));
    // With a scale of one only the origins act: 100 - 100 + 150 = 150 and 0 - 0 + 180 = 180. Had
    // the extents of 5 been taken, GetWindowExt above would report them.
    TPoint p(100, 0);
    dc.LPtoDP(&p, 1);
    EXPECT_EQ(p, TPoint(150, 180));
}

// Bars and modules: touching, overlapping, mirrored and empty rectangles.
std::vector<TRect> BarRects() {
    std::vector<TRect> rects;
    // Separate bars whose widths cycle through 35, 40 and 45, so that scaling rounds their edges
    // differently: the first runs from 40 to 75, the second from 110 to 150.
    for (int i = 0; i < 12; ++i) rects.emplace_back(40 + 70 * i, 30, 40 + 70 * i + 35 + 5 * (i % 3), 520);
    // Modules of 35 units where each begins at the x where the one before ends, 100..135 and then
    // 135..170. Every second one is 70 high instead of 35. After scaling, a shared edge must show
    // neither a gap nor a difference from single fills.
    for (int i = 0; i < 8; ++i) rects.emplace_back(100 + 35 * i, 600, 135 + 35 * i, 635 + 35 * (i % 2));
    rects.emplace_back(300, 700, 500, 900);
    rects.emplace_back(400, 800, 600, 950);  // overlaps the one before
    rects.emplace_back(900, 960, 700, 760);  // given right to left, bottom to top
    rects.emplace_back(50, 50, 50, 90);      // empty
    return rects;
}

TEST(TDC, FillRectsPaintsTheSameDotsAsFillRectOnEach) {
    struct Case {
        const char* name;
        int mapMode;
        TSize viewportExt;
        TBrush brush;
        int bkMode;
    };
    const Case cases[] = {
        {"device units", MM_TEXT, TSize(1, 1), TBrush(TColor::Black), TRANSPARENT},
        {"scaled", MM_ANISOTROPIC, TSize(237, 241), TBrush(TColor::Black), TRANSPARENT},
        {"mirrored", MM_ANISOTROPIC, TSize(-230, 250), TBrush(TColor(200, 0, 0)), TRANSPARENT},
        {"hatched, opaque", MM_ANISOTROPIC, TSize(250, 250), TBrush(TColor::Black, HS_DIAGCROSS), OPAQUE},
    };
    for (const Case& c : cases) {
        // Each call starts from a new white image and sets up the context in the same way, so the
        // two results can differ only through FillRects against a loop of FillRect.
        const auto draw = [&](bool together) {
            QImage image = Canvas(300, 300);
            TDC dc(image);
            dc.SetMapMode(c.mapMode);
            dc.SetWindowExt(TSize(1000, 1000));
            dc.SetViewportExt(c.viewportExt);
            // A negative x extent runs leftwards from the origin. With -230 and an origin of 280
            // the window of 1000 units covers device columns 50 to 280, inside the canvas of 300.
            dc.SetViewportOrg(TPoint(c.viewportExt.cx < 0 ? 280 : 20, 20));
            dc.SetBkMode(c.bkMode);
            dc.SetBkColor(TColor(0, 200, 0));
            // In device units the coordinates are not scaled down, so only the first four bars
            // reach the canvas, the fourth starting at 250 + 20 = 270. The rest tests rectangles
            // that lie wholly outside.
            const std::vector<TRect> rects = BarRects();
            if (together) {
                EXPECT_TRUE(dc.FillRects(rects, c.brush)) << c.name;
            } else {
                for (const TRect& r : rects) dc.FillRect(r, c.brush);
            }
            return image;
        };
        const QImage each = draw(false);
        // Two blank images would be equal as well, so the single fills must first be shown to
        // leave ink.
        EXPECT_NE(Ink(each, each.rect()), QRect()) << c.name;
        EXPECT_EQ(draw(true), each) << c.name;
    }
}

TEST(TDC, SaveAndRestoreKeepObjectsModesAndMapping) {
    QImage image = Canvas(10, 10);
    TDC dc(image);
    // SaveDC returns the depth of the stack, counted from 1. This number is used further down to
    // return past the second save in one step.
    const int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    dc.SetROP2(R2_XORPEN);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetViewportExt(TSize(2, 2));
    dc.SelectObject(TPen(TColor(255, 0, 0), 5));
    dc.IntersectClipRect(TRect(0, 0, 2, 2));
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetTextAlign(TA_BOTTOM);
    // A negative level counts back from the top, so -1 undoes only the second save. The text
    // alignment set after it is dropped, while the raster operation set before it stays R2_XORPEN.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextAlign(), TA_TOP);
    EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetPen(), TPen());
    TRect clip;
    // The clip belongs to the saved state too: the 2 by 2 limit is gone and the box is the whole
    // image of 10 by 10 again.
    EXPECT_EQ(dc.GetClipBox(clip), SIMPLEREGION);
    EXPECT_EQ(clip, TRect(0, 0, 10, 10));
    EXPECT_FALSE(dc.RestoreDC(-1)) << "nothing left to restore";
}

TEST(TDC, RasterOperationsOnImages) {
    struct Case {
        const char* name;
        // Each case sets its own modes on a new context, so nothing has to be put back afterwards.
        // Dot (5, 5) lies inside the shapes and away from their outline, so it shows the effect of
        // the brush and not of the pen.
        std::function<void(TDC&)> draw;
        QRgb expected;  // at the dot (5, 5), which starts grey 0x404040
    };
    const Case cases[] = {
        {"R2_NOT inverts", [](TDC& dc) { dc.SetROP2(R2_NOT); dc.Rectangle(0, 0, 10, 10); }, 0xFFBFBFBF},
        {"R2_XORPEN with white", [](TDC& dc) {
             // Per channel: 0x40 ^ 0xFF = 0xBF, so white under XOR inverts just as R2_NOT does.
             dc.SetROP2(R2_XORPEN);
             dc.SelectStockObject(WHITE_BRUSH);
             dc.Rectangle(0, 0, 10, 10);
         }, 0xFFBFBFBF},
        {"R2_NOTXORPEN with black", [](TDC& dc) {
             // The result is ~(D ^ P): black leaves 0x40 after the XOR, and the negation turns it
             // into 0xBF.
             dc.SetROP2(R2_NOTXORPEN);
             dc.SelectStockObject(BLACK_BRUSH);
             dc.Rectangle(0, 0, 10, 10);
         }, 0xFFBFBFBF},
        {"R2_NOP leaves it", [](TDC& dc) { dc.SetROP2(R2_NOP); dc.Rectangle(0, 0, 10, 10); }, 0xFF404040},
        {"PatBlt DSTINVERT", [](TDC& dc) { dc.PatBlt(0, 0, 10, 10, DSTINVERT); }, 0xFFBFBFBF},
        {"PatBlt PATINVERT", [](TDC& dc) {
             // Only the red channel has pattern bits, so 0x40 ^ 0xFF = 0xBF there, while green and
             // blue stay 0x40.
             dc.SelectObject(TBrush(TColor(0xFF, 0, 0)));
             dc.PatBlt(0, 0, 10, 10, PATINVERT);
         }, 0xFFBF4040},
        {"PatBlt WHITENESS", [](TDC& dc) { dc.PatBlt(0, 0, 10, 10, WHITENESS); }, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        QImage image = Canvas(20, 20);
        image.fill(QColor(0x40, 0x40, 0x40));
        {
            TDC dc(image);
            c.draw(dc);
        }
        // The top byte is forced to 0xFF on both checks so that only the colour channels are
        // compared.
        EXPECT_EQ(image.pixel(5, 5) | 0xFF000000, c.expected) << c.name;
        EXPECT_EQ(image.pixel(15, 15) | 0xFF000000, 0xFF404040u) << c.name << ": outside untouched";
    }
}

TEST(TDC, ShapesDrawnTwiceWithNotLeaveNoTrace) {
    // Selection frames and drag outlines rely on this: pen and brush never cover a dot twice.
    const TPoint triangle[] = {TPoint(5, 60), TPoint(40, 5), TPoint(75, 60)};
    const TPoint zigzag[] = {TPoint(5, 5), TPoint(40, 70), TPoint(75, 5)};
    struct Case {
        const char* name;
        std::function<void(TDC&)> draw;
    };
    const Case cases[] = {
        {"rectangle", [](TDC& dc) { dc.Rectangle(5, 5, 70, 60); }},
        {"ellipse", [](TDC& dc) { dc.Ellipse(TRect(5, 5, 70, 60)); }},
        {"round rectangle", [](TDC& dc) { dc.RoundRect(TRect(5, 5, 70, 60), TSize(20, 20)); }},
        {"polygon", [&](TDC& dc) { dc.Polygon(triangle, 3); }},
        {"polyline", [&](TDC& dc) { dc.Polyline(zigzag, 3); }},
        {"line", [](TDC& dc) { dc.MoveTo(3, 70); dc.LineTo(77, 2); }},
    };
    // Width 0 gives a one-dot outline. Width 5 makes the pen reach into the filled area and makes
    // its own segments overlap at the corners, where a dot inverted twice in one drawing would
    // show as a hole.
    for (const int width : {0, 5}) {
        for (const Case& c : cases) {
            QImage image = Canvas(80, 80);
            // A pattern of coloured dots on every second row and third column. Inverting twice
            // brings each of them back, whereas painting any fixed colour would wipe the pattern
            // out.
            for (int y = 0; y < 80; y += 2) {
                for (int x = 0; x < 80; x += 3) {
                    image.setPixel(x, y, 0xFF336699);
                }
            }
            // A deep copy, so the reference shares no pixel data with the image that is about to
            // be drawn on.
            const QImage before = image.copy();
            TDC dc(image);
            dc.SetROP2(R2_NOT);
            dc.SelectObject(TPen(TColor::Black, width));
            dc.SelectStockObject(GRAY_BRUSH);
            c.draw(dc);
            // The first drawing must change something, otherwise the comparison after the second
            // one would hold for a shape that was never drawn.
            EXPECT_NE(image, before) << c.name << ", pen " << width;
            c.draw(dc);
            EXPECT_EQ(image, before) << c.name << ", pen " << width;
        }
    }
}

TEST(TDC, EllipseAndPolygonStayInsideTheirBounds) {
    QImage image = Canvas(100, 100);
    TDC dc(image);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Ellipse(TRect(10, 20, 50, 60));
    // The ellipse follows the rule of Rectangle: the right and bottom bounds are left out, so
    // 10..50 by 20..60 ends at column 49 and row 59.
    EXPECT_EQ(Ink(image, image.rect()), QRect(QPoint(10, 20), QPoint(49, 59)));
    EXPECT_EQ(image.pixel(30, 40), kBlack);
    EXPECT_EQ(image.pixel(11, 21), kWhite) << "the corner stays out";
    const TPoint square[] = {TPoint(60, 60), TPoint(90, 60), TPoint(90, 90), TPoint(60, 90)};
    dc.Polygon(square, 4);
    // Polygon, unlike the box shapes, draws through its vertices, so column and row 90 are
    // included. The area searched starts at 55, below and to the right of the ellipse's ink, which
    // ends at column 49.
    EXPECT_EQ(Ink(image, QRect(55, 55, 45, 45)), QRect(QPoint(60, 60), QPoint(90, 90)));
}

TEST(TDC, BitmapRasterOperations) {
    QImage source(2, 1, QImage::Format_RGB32);
    // The source values 0x0F and 0xF0 each meet 0x3C in all four pairings of source and
    // destination bits, so every operation is told apart. SRCERASE, for example, is S & ~D: 0x0F &
    // 0xC3 = 0x03 and 0xF0 & 0xC3 = 0xC0.
    source.setPixel(0, 0, 0xFF0F0F0F);
    source.setPixel(1, 0, 0xFFF0F0F0);
    struct Case {
        uint32_t rop;
        QRgb left, right;  // over a destination of 0x3C3C3C
    };
    const Case cases[] = {
        {SRCCOPY, 0xFF0F0F0F, 0xFFF0F0F0},   {SRCAND, 0xFF0C0C0C, 0xFF303030},
        {SRCPAINT, 0xFF3F3F3F, 0xFFFCFCFC},  {SRCINVERT, 0xFF333333, 0xFFCCCCCC},
        {NOTSRCCOPY, 0xFFF0F0F0, 0xFF0F0F0F}, {SRCERASE, 0xFF030303, 0xFFC0C0C0},
    };
    for (const Case& c : cases) {
        QImage image = Canvas(4, 4);
        image.fill(QColor(0x3C, 0x3C, 0x3C));
        {
            TDC dc(image);
            // Source and target are both 2 by 1, so no scaling blurs the values and each source
            // dot lands on one dot.
            EXPECT_TRUE(dc.StretchBlt(0, 0, 2, 1, source, 0, 0, 2, 1, c.rop));
        }
        EXPECT_EQ(image.pixel(0, 0) | 0xFF000000, c.left) << std::hex << c.rop;
        EXPECT_EQ(image.pixel(1, 0) | 0xFF000000, c.right) << std::hex << c.rop;
    }
}

TEST(TDC, NegativeWidthMirrorsABitmap) {
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, kBlack);
    source.setPixel(1, 0, kWhite);
    QImage image = Canvas(8, 2);
    {
        TDC dc(image);
        // The target starts at x = 8 and runs 8 dots to the left, covering columns 0..7. The black
        // left half of the source therefore lands on columns 4..7 and the white right half on
        // 0..3.
        dc.StretchBlt(8, 0, -8, 2, source, 0, 0, 2, 1, SRCCOPY);
    }
    EXPECT_EQ(image.pixel(1, 0), kWhite);
    EXPECT_EQ(image.pixel(6, 1), kBlack);
}

TEST(TDC, TextAlignmentPlacesTheReferencePoint) {
    QImage image = Canvas(400, 200);
    TDC dc(image);
    dc.SelectObject(TFont("Arial", -40));
    dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(tm));
    // A height of -40 asks for an em of 40 dots, so the ascent is 0.905 * 40 = 36.2. The expected
    // figures in this test hold only when "Arial" resolves to a font with these metrics.
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_NEAR(tm.tmAscent, 36, 1) << "Liberation Sans: ascent 0.905 em";
    const TSize extent = dc.GetTextExtent("HH");
    int widths[2];
    ASSERT_TRUE(dc.GetCharWidth('H', 'H', widths));
    // The extent is the plain sum of the advances and takes in the side bearings, which is why the
    // ink checked below starts some 3 dots inside it.
    EXPECT_EQ(extent.cx, 2 * widths[0]);
    EXPECT_EQ(extent.cy, tm.tmHeight);

    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(20, 20, "HH");
    // The two texts are searched for in separate quarters of the canvas, so the second reading
    // does not pick up ink from the first.
    QRect ink = Ink(image, QRect(0, 0, 200, 100));
    EXPECT_NEAR(ink.left(), 20 + 3, 2) << "left side bearing of H";
    EXPECT_NEAR(ink.top(), 20 + tm.tmAscent - 29, 2) << "cap height 0.716 em below the ascent";

    dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    dc.TextOut(380, 150, "HH");
    ink = Ink(image, QRect(200, 100, 200, 100));
    // The reference point is now the right end of the advance, so the ink stops one side bearing
    // short of 380.
    EXPECT_NEAR(ink.right(), 380 - 3, 2);
    EXPECT_NEAR(ink.bottom(), 149, 1) << "H sits on the baseline";
}

// PolyTextOut puts every piece where TextOut puts it, upright, turned and mirrored.
TEST(TDC, PolyTextOutDrawsThePiecesAsTextOutDoes) {
    struct Case {
        const char* name;
        unsigned align;
        int escapement;
        bool mirrored;
    };
    const Case cases[] = {
        {"centred", TA_CENTER | TA_TOP, 0, false},
        {"left on the baseline", TA_LEFT | TA_BASELINE, 0, false},
        {"right at the bottom", TA_RIGHT | TA_BOTTOM, 0, false},
        {"turned", TA_CENTER | TA_TOP, 900, false},
        {"mirrored", TA_CENTER | TA_TOP, 0, true},
    };
    // The pieces differ in height and in text width, so centred and right-aligned cases come out
    // right only if each piece is aligned by its own width and not by that of the whole run.
    const std::vector<TDC::TTextPiece> pieces = {{60, 100, "4"}, {120, 104, "00"}, {200, 96, "W"}, {260, 100, ">"}};
    for (const Case& c : cases) {
        const auto draw = [&](QImage& image, bool together) {
            TDC dc(image);
            // Escapement counts tenths of a degree, so the 900 of the turned case is a quarter
            // turn.
            dc.SelectObject(TFont("Arial", -36, 0, c.escapement));
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(c.align);
            dc.SetTextMirrored(c.mirrored);
            if (together) {
                dc.PolyTextOut(pieces);
            } else {
                for (const TDC::TTextPiece& piece : pieces) dc.TextOut(piece.X, piece.Y, piece.Text);
            }
        };
        QImage one = Canvas(320, 200);
        QImage each = Canvas(320, 200);
        draw(one, true);
        draw(each, false);
        EXPECT_EQ(one, each) << c.name;
        // Keeps two empty canvases from passing as equal.
        EXPECT_FALSE(Ink(one, one.rect()).isEmpty()) << c.name;
    }
}

TEST(TDC, EscapementTurnsTextCounterClockwise) {
    QImage image = Canvas(200, 300);
    TDC dc(image);
    dc.SelectObject(TFont("Arial", -40, 0, 900));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    // The extent is measured along the line of text, so for text turned by 90 degrees cx gives the
    // height it takes up on the canvas.
    const TSize extent = dc.GetTextExtent("HHHH");
    dc.TextOut(100, 250, "HHHH");
    const QRect ink = Ink(image, image.rect());
    EXPECT_NEAR(ink.bottom(), 250 - 3, 2) << "runs upwards from the reference point";
    EXPECT_NEAR(ink.top(), 250 - extent.cx + 3, 2);
    EXPECT_NEAR(ink.right(), 99, 1) << "the glyphs stand to the left of the baseline";
}

TEST(TDC, MirroredMappingKeepsTextReadable) {
    // An "L" drawn with a mirrored x axis keeps its stem on the left.
    QImage image = Canvas(100, 100);
    TDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(TSize(1, 1));
    // Device x = 100 - logical x, so the text position mirrors while the glyph itself must not.
    dc.SetViewportExt(TSize(-1, 1));
    dc.SetViewportOrg(TPoint(100, 0));
    dc.SelectObject(TFont("Arial", -60));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(80, 10, "L");  // device x 20
    const QRect ink = Ink(image, image.rect());
    // Stops here when nothing was drawn, because the pixel reads below take their positions from
    // the ink bounds.
    ASSERT_FALSE(ink.isNull());
    EXPECT_NEAR(ink.left(), 20 + 4, 2);
    // An L has ink at the top only where its stem is. Were the glyph mirrored, the dark dot would
    // be at the top right and the next check would fail.
    EXPECT_TRUE(Dark(image.pixel(ink.left() + 2, ink.top() + 2))) << "the stem is at the left";
    EXPECT_FALSE(Dark(image.pixel(ink.right() - 2, ink.top() + 2)));
}

TEST(TDC, ExtTextOutAdvancesOpaqueAndClip) {
    QImage image = Canvas(300, 100);
    TDC dc(image);
    dc.SelectObject(TFont("Arial", -40));
    dc.SetBkMode(TRANSPARENT);
    // An "I" advances only about 11 dots at this size, so steps of 60 can come from this array
    // alone. As the three glyphs are the same, their ink must be exactly 60 and 120 dots apart.
    const int dx[] = {60, 60, 60};
    dc.ExtTextOut(10, 10, 0, nullptr, "III", dx);
    const QRect first = Ink(image, QRect(0, 0, 60, 100));
    const QRect second = Ink(image, QRect(60, 0, 60, 100));
    const QRect third = Ink(image, QRect(120, 0, 60, 100));
    EXPECT_EQ(second.left() - first.left(), 60);
    EXPECT_EQ(third.left() - first.left(), 120);

    QImage boxed = Canvas(300, 100);
    TDC boxedDc(boxed);
    boxedDc.SelectObject(TFont("Arial", -40));
    boxedDc.SetBkColor(TColor::Black);
    boxedDc.SetTextColor(TColor::White);
    const TRect box(0, 0, 30, 100);
    // The text starts at y = 10 and is some 45 dots high, so the dots checked at rows 1 and 98 can
    // be black only through the box fill. Its width of about 116 must be cut at column 30.
    boxedDc.ExtTextOut(0, 10, ETO_OPAQUE | ETO_CLIPPED, &box, "HHHH");
    EXPECT_EQ(boxed.pixel(1, 98), kBlack) << "the opaque box is filled";
    EXPECT_EQ(boxed.pixel(29, 1), kBlack);
    EXPECT_EQ(Ink(boxed, QRect(30, 0, 270, 100)), QRect()) << "nothing beyond the clip";
}

TEST(TDC, OpaqueBackgroundFillsTheCharacterCell) {
    QImage image = Canvas(100, 100);
    TDC dc(image);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    dc.SetBkColor(TColor::Black);
    dc.SelectObject(TFont("Arial", -40));
    dc.TextOut(10, 10, "-");
    TEXTMETRIC tm;
    dc.GetTextMetrics(tm);
    const TSize extent = dc.GetTextExtent("-");
    // The text is black by default, so with a black background the whole cell is ink: the advance
    // wide and tmHeight high, measured from the reference point at the top left.
    EXPECT_EQ(Ink(image, image.rect()), QRect(10, 10, extent.cx, tm.tmHeight));
}

TEST(TDC, FontHeightsAndWidths) {
    QImage image = Canvas(10, 10);
    TDC dc(image);
    TEXTMETRIC tm;
    dc.SelectObject(TFont("Arial", -100));
    dc.GetTextMetrics(tm);
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 100, 1) << "negative: the character height";
    int widths[2];
    ASSERT_TRUE(dc.GetCharWidth('H', 'I', widths));
    EXPECT_EQ(widths[0], 72) << "Liberation Sans keeps Arial's advances: 1479/2048 em";
    EXPECT_EQ(widths[1], 28);
    ABC abc[1];
    ASSERT_TRUE(dc.GetCharABCWidths('H', 'H', abc));
    EXPECT_NEAR(abc[0].abcA, 8, 1);
    // The advance is the sum of the bearing before the glyph, the glyph's box and the bearing
    // after it. The cast keeps the sum signed, as in GDI either bearing may be negative.
    EXPECT_EQ(abc[0].abcA + int(abc[0].abcB) + abc[0].abcC, 72);
    const int natural = dc.GetTextExtent("HHHH").cx;

    dc.SelectObject(TFont("Arial", 100));
    dc.GetTextMetrics(tm);
    EXPECT_NEAR(tm.tmHeight, 100, 1) << "positive: the cell height";
    EXPECT_GT(tm.tmInternalLeading, 0);

    // Selected again because tm still holds the figures of the font with the positive height, and
    // the average width has to come from the same height as natural.
    dc.SelectObject(TFont("Arial", -100));
    dc.GetTextMetrics(tm);
    dc.SelectObject(TFont("Arial", -100, 2 * tm.tmAveCharWidth));
    EXPECT_NEAR(dc.GetTextExtent("HHHH").cx, 2 * natural, 4) << "a width twice the average doubles the text";

    // Logical units follow the mapping: a tenth of the device size.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(TSize(1000, 1000));
    dc.SetViewportExt(TSize(100, 100));
    dc.SelectObject(TFont("Arial", -1000));
    // 1000 logical units are 100 dots at this scale, the same font as before on the device, but
    // the extent comes back in logical units and is ten times as large.
    EXPECT_NEAR(dc.GetTextExtent("HHHH").cx, 10 * natural, 10);
}

TEST(TDC, ClippingLimitsDrawing) {
    QImage image = Canvas(40, 40);
    {
        TDC dc(image);
        EXPECT_EQ(dc.IntersectClipRect(TRect(10, 10, 20, 20)), SIMPLEREGION);
        dc.SelectStockObject(BLACK_BRUSH);
        dc.Rectangle(0, 0, 40, 40);
        TRect box;
        dc.GetClipBox(box);
        EXPECT_EQ(box, TRect(10, 10, 20, 20));
        // The new rectangle does not touch the current clip of 10..20, so their intersection is
        // empty. This comes after the drawing and does not affect the ink read below.
        EXPECT_EQ(dc.IntersectClipRect(TRect(30, 30, 35, 35)), NULLREGION);
    }
    EXPECT_EQ(Ink(image, image.rect()), QRect(QPoint(10, 10), QPoint(19, 19)));
}

TEST(TDC, DeviceCapsOfAnImage) {
    QImage image = Canvas(300, 150, 300);
    TDC dc(image);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 300);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 150);
    // 300 dots at 300 dpi are one inch, 25.4 mm, reported as whole millimetres.
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 25);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    EXPECT_TRUE(dc.GetDeviceCaps(RASTERCAPS) & RC_STRETCHBLT);
}

TEST(TDC, BandsGiveTheWholePageThenAnEmptyOne) {
    QImage image = Canvas(300, 150, 300);
    TDC dc(image);
    // Calls alternate between the whole page and an empty band that ends it. The second turn shows
    // that the call after an empty band begins a new page.
    for (int page = 0; page < 2; ++page) {
        TRect band(1, 1, 1, 1);
        EXPECT_GT(dc.Escape(NEXTBAND, 0, nullptr, &band), 0);
        EXPECT_EQ(band, TRect(0, 0, 300, 150)) << page;
        EXPECT_GT(dc.Escape(NEXTBAND, 0, nullptr, &band), 0);
        EXPECT_TRUE(band.IsEmpty()) << page;
    }
    EXPECT_EQ(dc.Escape(19, 0, nullptr, nullptr), 0) << "other escapes are not supported";
}

}  // namespace

// An ink context draws nothing and keeps where the dots would lie: generated texts (faces,
// italic, turned by quarters, stretched, underlined, clipped) and a placed image drawn on
// both, the ink context's bounds hold every dot the image shows, at most four dots wider
// (the font's glyph boxes are whole dots).
TEST(InkContext, KeepsWhereTheDotsOfTheDrawingsLie) {
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    const char* words[] = {"jig", "Lot 7", "fjord", "WWW", "Keep dry", "AAAA", "(|)"};
    constexpr int kDpi = 300;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The standard fixes the sequence of mt19937 for a seed but not how the library
        // distributions use it, so plain remainders keep the cases the same everywhere.
        std::mt19937 random(seed);
        QImage image = Canvas(900, 900, kDpi);
        TDC painted(image);
        TDC ink(kDpi, kDpi);
        // Em heights of 20 to 79 dots. A width of 0 leaves the font's own proportions, and about a
        // third of the seeds stretch or squeeze it to an average of 10 to 39.
        const int height = -int(20 + random() % 60);
        const int width = random() % 3 == 0 ? int(10 + random() % 30) : 0;
        const int escapement = int(random() % 4) * 900;
        // Drawn one after another, so that a seed gives the same case whatever the compiler.
        const bool underline = random() % 4 == 0;
        const bool italic = random() % 2 != 0;
        const char* const face = faces[random() % 3];
        TFont font(face, height, width, escapement, FW_NORMAL, italic, underline);
        const std::string text = words[random() % std::size(words)];
        const int x = int(300 + random() % 300), y = int(300 + random() % 300);
        const TRect clip(x - 40, y - 60, x + int(random() % 200), y + 40);
        const unsigned options = random() % 3 == 0 ? unsigned(ETO_CLIPPED) : 0u;
        // Both contexts get the same calls in the same order, so any difference in bounds comes
        // from how the ink context works them out.
        for (TDC* dc : {&painted, &ink}) {
            dc->SelectObject(font);
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextAlign(TA_BOTTOM);
            dc->ExtTextOut(x, y, options, &clip, text);
        }
        QRect shown;  // every dot not white
        for (int row = 0; row < image.height(); ++row)
            for (int column = 0; column < image.width(); ++column)
                if (qGray(image.pixel(column, row)) < 255) shown |= QRect(column, row, 1, 1);
        const QRect kept = ink.TakeInk();
        // A clip can cut the text away altogether. There are then no bounds to compare with, and
        // the seed is passed over.
        if (shown.isEmpty()) continue;
        EXPECT_TRUE(kept.contains(shown)) << text << ": shown " << testing::PrintToString(shown) << ", kept "
                                          << testing::PrintToString(kept);
        EXPECT_LE(shown.left() - kept.left(), 4) << text;
        EXPECT_LE(shown.top() - kept.top(), 4) << text;
        EXPECT_LE(kept.right() - shown.right(), 4) << text;
        EXPECT_LE(kept.bottom() - shown.bottom(), 4) << text;
        // TakeInk hands the bounds over and clears them, so a second call finds nothing.
        EXPECT_TRUE(ink.TakeInk().isEmpty()) << "taken once";
    }

    // A placed image counts by its dots that are not white; turning what is there adds none.
    QImage piece = Canvas(40, 20);
    piece.setPixel(10, 5, kBlack);
    piece.setPixel(29, 14, kBlack);
    TDC ink(kDpi, kDpi);
    // The piece is doubled in size: dot (10, 5) covers 120..121 by 110..111 and dot (29, 14)
    // covers 158..159 by 128..129, which together give the bounds expected below. The white margin
    // of the piece does not count.
    ink.StretchBlt(100, 100, 80, 40, piece, 0, 0, 40, 20, SRCAND);
    ink.PatBlt(0, 0, 500, 500, DSTINVERT);
    EXPECT_EQ(ink.TakeInk(), QRect(QPoint(120, 110), QPoint(159, 129)));
}
