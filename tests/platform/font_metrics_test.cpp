#include <gtest/gtest.h>

#include <QImage>
#include <climits>

#include "platform/TDC.h"
#include "platform/TFontMetrics.h"
#include "platform/charset.h"

namespace {

TEST(CharSet, BytesBecomeTheCharactersOfTheFontsCodePage) {
    struct Case {
        int charSet;
        unsigned char byte;
        char16_t expected;
    };
    const Case cases[] = {
        {0, 0x80, 0x20AC},   {1, 0x80, 0x20AC},   {2, 0xC0, 0x00C0},   {238, 0xC8, 0x010C},
        {204, 0xC6, 0x0416}, {161, 0xE1, 0x03B1}, {162, 0xD0, 0x011E}, {177, 0xE0, 0x05D0},
        {178, 0xC7, 0x0627}, {186, 0xC0, 0x0104}, {204, 'A', u'A'},    {238, 0x81, 0x0081},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::CharSetToUnicode(c.byte, c.charSet), c.expected) << c.charSet << " " << int(c.byte);
        const char byte = char(c.byte);
        EXPECT_EQ(platform::CharSetToUnicode(std::string_view(&byte, 1), c.charSet), QString(QChar(c.expected)));
    }
    EXPECT_TRUE(platform::IsRightToLeftCharSet(177));
    EXPECT_TRUE(platform::IsRightToLeftCharSet(178));
    EXPECT_FALSE(platform::IsRightToLeftCharSet(0));
}

LOGFONT Font(const char* face, int height, int width = 0, int charSet = 0) {
    LOGFONT lf;
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = uint8_t(charSet);
    return lf;
}

// Liberation Sans, which fontconfig gives for Arial: 2048 units per em, usWinAscent
// 1854, usWinDescent 434, xAvgCharWidth 1187; "H" advances 1479 units, its ink
// starts 168 units in.
TEST(TFontMetrics, GdiNumbersComeFromTheFontFile) {
    const TFontMetrics m(Font("Arial", -100), 1, 1, 16);
    ASSERT_TRUE(m.IsValid());
    EXPECT_DOUBLE_EQ(m.Em(), 100);
    EXPECT_EQ(m.Ascent(), 91);
    EXPECT_EQ(m.Descent(), 21);
    EXPECT_EQ(m.Height(), 112);
    EXPECT_EQ(m.InternalLeading(), 12);
    EXPECT_EQ(m.AveCharWidth(), 58);
    EXPECT_EQ(m.Advances(QStringLiteral("HH I")), (std::vector<int>{72, 72, 28, 28}));
    const ABC h = m.GetABC(QChar(u'H'));
    EXPECT_EQ(h.abcA, 8);
    EXPECT_EQ(h.abcA + int(h.abcB) + h.abcC, 72);
    const ABC space = m.GetABC(QChar(u' '));
    EXPECT_EQ(space.abcA, 0);
    EXPECT_EQ(space.abcB, 0u);
    EXPECT_EQ(space.abcC, 28);

    const TFontMetrics cell(Font("Arial", 112), 1, 1, 16);
    EXPECT_NEAR(cell.Em(), 100.2, 0.1) << "a positive height is the cell";
    EXPECT_EQ(cell.Height(), 112);

    const TFontMetrics scaled(Font("Arial", -25), 4, 4, 16);
    EXPECT_DOUBLE_EQ(scaled.Em(), 100) << "the em follows the device's resolution";

    const TFontMetrics wide(Font("Arial", -100, 116), 1, 1, 16);
    EXPECT_NEAR(wide.StretchX(), 2.0, 0.01);
    EXPECT_EQ(wide.AveCharWidth(), 116);
    EXPECT_EQ(wide.Advances(QStringLiteral("H")).front(), 145) << "lfWidth stretches the advances: 72.2 x 2.001";
}

TEST(TFontMetrics, DecodesByTheCharacterSet) {
    EXPECT_EQ(TFontMetrics(Font("Arial", -20, 0, 204), 1, 1, 16).Decode("\xC6"), QString(QChar(0x0416)));
    EXPECT_EQ(TFontMetrics(Font("Arial", -20, 0, 0), 1, 1, 16).Decode("\xC6"), QString(QChar(0x00C6)));
}

QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Dark dots in the columns [from, to).
int DarkDots(const QImage& image, int from, int to) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = from; x < to; ++x) {
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return count;
}

TEST(TDC, PartialExtentsAddUpTheAdvances) {
    QImage image = Canvas(10, 10);
    TDC dc(image);
    dc.SelectObject(TFont(Font("Arial", -100)));
    int partials[4] = {};
    const TSize extent = dc.GetTextExtentExPoint("HH I", partials);
    EXPECT_EQ(partials[0], 72);
    EXPECT_EQ(partials[1], 144);
    EXPECT_EQ(partials[2], 172);
    EXPECT_EQ(partials[3], 200);
    EXPECT_EQ(extent, TSize(200, 112));
    EXPECT_EQ(extent, dc.GetTextExtent("HH I"));
}

TEST(TDC, RightToLeftReadingPutsTheFirstCharacterAtTheRight) {
    // ".H" read from right to left shows the H first, at the left, and the full stop
    // at the right end, where read from left to right the H's right stem stands.
    const auto topOfInkAtTheEnd = [](unsigned align) {
        QImage image = Canvas(200, 100);
        TDC dc(image);
        dc.SelectObject(TFont(Font("Arial", -60)));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_BOTTOM | align);
        const int width = dc.GetTextExtent(".H").cx;
        int stop = 0;
        dc.GetCharWidth('.', '.', &stop);
        dc.TextOut(10, 90, ".H");
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 10 + width - stop; x < 10 + width; ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    return y;
                }
            }
        }
        return INT_MAX;
    };
    EXPECT_LT(topOfInkAtTheEnd(0), 50);
    const int rtl = topOfInkAtTheEnd(TA_RTLREADING);
    EXPECT_GT(rtl, 60);
    EXPECT_LT(rtl, 90);
}

TEST(TDC, MirroredTextRunsLeftFromItsReferencePoint) {
    QImage image = Canvas(200, 100);
    TDC dc(image);
    dc.SelectObject(TFont(Font("Arial", -60)));
    dc.SetBkMode(TRANSPARENT);
    EXPECT_FALSE(dc.SetTextMirrored(true));
    dc.TextOut(150, 10, "L");
    EXPECT_EQ(DarkDots(image, 150, 200), 0);
    const int stem = DarkDots(image, 140, 150);
    EXPECT_GT(stem, 3 * DarkDots(image, 110, 120)) << "the stem of the L is at the right";
    EXPECT_TRUE(dc.IsTextMirrored());
}

TEST(TDC, CharacterSetPicksTheGlyphs) {
    QImage latin = Canvas(100, 100);
    QImage cyrillic = Canvas(100, 100);
    {
        TDC dc(latin);
        dc.SelectObject(TFont(Font("Arial", -60, 0, 0)));
        dc.TextOut(10, 10, "\xC6");  // AE
    }
    {
        TDC dc(cyrillic);
        dc.SelectObject(TFont(Font("Arial", -60, 0, 204)));
        dc.TextOut(10, 10, "\xC6");  // Zhe
    }
    EXPECT_NE(latin, cyrillic);
    EXPECT_GT(DarkDots(cyrillic, 0, 100), 100);
}

}  // namespace
