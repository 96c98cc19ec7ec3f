/*
 * Checks printing to PDF pages by comparing three views of the same drawing: dots on an image,
 * dots of the PDF rendered by poppler, and the operators in the page's inflated content. DrawScene
 * and similar lambdas take a plain TDC, so the same calls run on an image and on a TPrintDC. Jobs
 * go through StartDoc, StartPage, drawing, EndPage and EndDoc, and the PDF is read once the
 * document has ended. The page loop tests leave that order to PrintJob and check the calls a
 * recording printout received.
 */
#include "platform/TCupsJob.h"
#include "platform/TPrintDC.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <random>

#include "TestSupport.h"
#include "OutsideReaders.h"
#include "platform/TRecordingPrintout.h"
#include "platform/page_loop.h"
#include "platform/pdf_page_content.h"
#include "platform/stop_request.h"

namespace {

using testing_support::TempDir;

// 2 x 1 1/3 inches without margins: 600 x 400 dots at 300 dpi.
QPageLayout SmallPage(QMarginsF margins = {}) {
    // ExactMatch keeps Qt from replacing the size by a standard one close to it.
    return QPageLayout(QPageSize(QSize(144, 96), QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, margins, QPageLayout::Point);
}

QImage Canvas(int width, int height, int dpi) {
    QImage image(width, height, QImage::Format_RGB32);
    // Image resolution is kept in whole dots per metre, so it is rounded: 300 dpi gives 11811.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    return image;
}

// Page `page` of a PDF rendered by poppler at 300 dpi.
QImage RenderPdf(const std::string& pdf, const TempDir& dir, int page = 1) {
    // The resolution is 300 whatever the device context used, so coordinates of a 150 dpi job
    // count double in the picture.
    return testing_support::RenderPdfPage(pdf, 300, page, dir.file("render"));
}

// Splits antialiased greys into ink and paper; 128 itself counts as paper.
bool Dark(QRgb pixel) {
    return qGray(pixel) < 128;
}

// Finds the bounds of the dark dots inside the area, both corners included, so a single dot gives
// a 1 x 1 rectangle. An area without dark dots, or one wholly outside the image, gives a null
// rectangle.
QRect Ink(const QImage& image, QRect area) {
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
    // left keeps its start value unless a dark dot was met, which tells "nothing found" from ink
    // at column 0.
    return left == INT_MAX ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Boxes, a line, turned text, an inverted area with text on it, and an exclusive-or
// pen over the box: the same calls on every device.
void DrawScene(TDC& dc) {
    // A picture two dots wide, black on the left and white on the right, so that a mirrored copy
    // can be told from a straight one.
    QImage bars(2, 1, QImage::Format_RGB32);
    bars.setPixel(0, 0, 0xFF000000);
    bars.setPixel(1, 0, 0xFFFFFFFF);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(TPen(TColor::Black, 3));
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(40, 40, 240, 160);
    dc.SelectObject(TPen(TColor::Black, 0));
    dc.MoveTo(300, 40);
    dc.LineTo(560, 40);
    // 900 tenths of a degree turn the text a quarter anticlockwise, so it climbs from its baseline
    // point at (100, 380).
    dc.SelectObject(TFont("Arial", -48, 0, 900));
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.TextOut(100, 380, "Label");
    dc.SelectObject(TFont("Arial", -40));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(340, 230, "AB");
    // Comes after the text, since it inverts what is already there: columns 320 to 519 and rows
    // 200 to 299 turn black and the letters white.
    dc.PatBlt(320, 200, 200, 100, DSTINVERT);
    // Exclusive-or with a white brush inverts the dots below, so the black frame turns white and
    // blank paper black.
    dc.SetROP2(R2_XORPEN);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(200, 120, 280, 190);  // overlaps the box's corner
    // Without this the fills that follow would still be combined with what lies under them.
    dc.SetROP2(R2_COPYPEN);

    // Mirrored and doubled along x, as mirrored barcodes are drawn.
    dc.SaveDC();
    // The extents count only in a mapping mode that lets them be set, so the mode comes first.
    // Device x is then 580 - 2 * x: logical 70 to 100 runs from 440 down to 380, which puts the
    // bitmap's black left half on the right.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(TSize(1, 1));
    dc.SetViewportExt(TSize(-2, 1));
    dc.SetViewportOrg(TPoint(580, 80));
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Rectangle(0, 0, 60, 40);  // device 460..579
    dc.StretchBlt(70, 0, 30, 40, bars, 0, 0, 2, 1, SRCCOPY);  // device 380..439, black on the right
    dc.SelectObject(TFont("Arial", -40));
    dc.TextOut(20, 50, "R");  // reads normally from device x 540
    // Brings back the unmirrored mapping that the device coordinates below rely on.
    dc.RestoreDC(-1);

    // A picture put on with SRCINVERT and then inverted shows as it is on white and
    // inverted on black.
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Rectangle(380, 350, 581, 361);  // black bar, device rows 350..359
    // On white paper a black dot gives white, which the inversion below turns black, as in the
    // picture. On the black bar it gives black and then white, so the picture appears reversed
    // there.
    dc.StretchBlt(400, 330, 160, 50, bars, 0, 0, 2, 1, SRCINVERT);
    dc.PatBlt(400, 330, 160, 50, DSTINVERT);
}

// A page's contents as written: the deflated stream and what it inflates to.
struct PageStream {
    QByteArray Packed;
    QByteArray Content;
};

// With `everyStream`, the streams of fonts and the rest as well.
std::vector<PageStream> PageStreams(const std::string& pdf, bool everyStream = false) {
    QFile file(QString::fromStdString(pdf));
    // A file that can't be opened yields no streams, which the callers' count checks then report.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    std::vector<PageStream> streams;
    for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at + 1)) {
        // The keyword is also the tail of "endstream", which starts no data.
        if (at >= 3 && bytes.mid(at - 3, 3) == "end") continue;
        // Takes the nearest "<<" before the keyword, so /FlateDecode has to stand after that point
        // for the stream to count.
        const qsizetype dictionary = bytes.lastIndexOf("<<", at);
        if (dictionary < 0 || !bytes.mid(dictionary, at - dictionary).contains("/FlateDecode")) continue;
        // Seven is the length of "stream" and its line break.
        const qsizetype start = at + 7;
        const qsizetype end = bytes.indexOf("endstream", start);
        if (end < 0) break;
        // Whatever lies between the end of the zlib data and the keyword, such as a line break,
        // stays in the slice; the data mark their own end.
        const QByteArray packed = bytes.mid(start, end - start);
        // qUncompress wants the size first; it grows its buffer when the guess is short.
        const quint32 guess = quint32(packed.size()) * 8;
        QByteArray sized = packed;
        // The size goes in front with its highest byte first, so the lowest is prepended first:
        // 1000 packed bytes give 8000, or 00 00 1F 40.
        sized.prepend(char(guess & 0xFF)).prepend(char((guess >> 8) & 0xFF));
        sized.prepend(char((guess >> 16) & 0xFF)).prepend(char(guess >> 24));
        const QByteArray content = qUncompress(sized);
        // Unless all streams are wanted, a page is recognised by a rectangle or a text object in
        // it; a page with neither is left out.
        if (everyStream || content.contains(" re\n") || content.contains("BT\n")) streams.push_back({packed, content});
    }
    return streams;
}

// The page contents of a PDF file as written, inflated.
std::vector<QByteArray> ContentStreams(const std::string& pdf) {
    std::vector<QByteArray> contents;
    for (const PageStream& stream : PageStreams(pdf)) contents.push_back(stream.Content);
    return contents;
}

// The compression level a zlib stream's header names (its FLEVEL bits): 0 fastest,
// 2 zlib's default.
int DeflateLevel(const QByteArray& packed) {
    // The cast matters where char is signed, since a byte such as 0x9C would otherwise shift to a
    // negative number; as unsigned it gives 2, and 0x01 gives 0. Minus one stands for data too
    // short to have a header.
    return packed.size() < 2 ? -1 : (uint8_t(packed[1]) >> 6);
}

struct Region {
    const char* name;
    QRect area;
};

// Each area is x, y, width and height. The box's area stops at column 194 and row 114, short of
// the exclusive-or square that starts at (200, 120), so each shape's ink is measured by itself.
const Region kRegions[] = {
    {"box", QRect(0, 0, 195, 115)},
    {"line", QRect(290, 20, 300, 40)},
    {"turned text", QRect(0, 200, 160, 200)},
    {"xor square", QRect(195, 115, 100, 85)},
    {"mirrored box", QRect(455, 75, 135, 50)},
    {"mirrored bitmap", QRect(370, 75, 80, 50)},
    {"text under a mirrored mapping", QRect(530, 125, 70, 60)},
    {"inverted picture over a bar", QRect(370, 320, 225, 70)},
};

TEST(TPrintDC, SceneLandsOnTheSameDotsInPngAndPdf) {
    TempDir dir;
    QImage png = Canvas(600, 400, 300);
    {
        // The device context ends with this block, before the image is saved and measured.
        TDC dc(png);
        DrawScene(dc);
    }
    ASSERT_TRUE(png.save(QString::fromStdString(dir.file("scene.png"))));

    const std::string pdf = dir.file("scene.pdf");
    {
        TPrintDC dc(pdf, SmallPage(), 300);
        // 144 points are 2 inches, or 600 dots at 300 dpi; 96 points give 400.
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 600);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 400);
        ASSERT_GT(dc.StartDoc("Scene"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        DrawScene(dc);
        ASSERT_GT(dc.EndPage(), 0);
        ASSERT_GT(dc.EndDoc(), 0);
    }
    const QImage rendered = RenderPdf(pdf, dir);
    ASSERT_EQ(rendered.size(), QSize(600, 400));

    for (const Region& region : kRegions) {
        const QRect a = Ink(png, region.area);
        const QRect b = Ink(rendered, region.area);
        // Two blank areas would agree on every edge, so a shape missing from both would pass
        // without this.
        ASSERT_FALSE(a.isNull()) << region.name;
        EXPECT_NEAR(a.left(), b.left(), 1) << region.name;
        EXPECT_NEAR(a.top(), b.top(), 1) << region.name;
        EXPECT_NEAR(a.right(), b.right(), 1) << region.name;
        EXPECT_NEAR(a.bottom(), b.bottom(), 1) << region.name;
    }
    // The inverted area: black to its edges on both, the text on it white.
    for (const QImage* image : {static_cast<const QImage*>(&png), &rendered}) {
        // The first and last dots inside the inverted area are checked here, and below the ones
        // just outside its left, right and lower edges.
        EXPECT_TRUE(Dark(image->pixel(320, 200)));
        EXPECT_TRUE(Dark(image->pixel(519, 299)));
        EXPECT_TRUE(Dark(image->pixel(500, 280)));
        EXPECT_FALSE(Dark(image->pixel(319, 250)));
        EXPECT_FALSE(Dark(image->pixel(520, 250)));
        EXPECT_FALSE(Dark(image->pixel(420, 300)));
        // The exclusive-or square turns the box's black frame white where they cross.
        EXPECT_FALSE(Dark(image->pixel(220, 158)));
        // This dot lies beyond the box, whose right edge is at 240, so the square has turned blank
        // paper black here.
        EXPECT_TRUE(Dark(image->pixel(260, 170)));
        // Mirrored: the box spans device 460..579, the bitmap's black half lies right.
        EXPECT_TRUE(Dark(image->pixel(460, 80)));
        EXPECT_TRUE(Dark(image->pixel(578, 118)));
        EXPECT_FALSE(Dark(image->pixel(459, 100)));
        EXPECT_TRUE(Dark(image->pixel(415, 100)));
        EXPECT_FALSE(Dark(image->pixel(385, 100)));
        // Column 401 lies in the picture's black half and 559 in its white half; row 331 is over
        // paper and row 355 over the bar, so the colours swap between the two rows.
        EXPECT_TRUE(Dark(image->pixel(401, 331)));
        EXPECT_FALSE(Dark(image->pixel(559, 331)));
        EXPECT_FALSE(Dark(image->pixel(401, 355)));
        EXPECT_TRUE(Dark(image->pixel(559, 355)));
        EXPECT_TRUE(Dark(image->pixel(390, 355))) << "the bar outside the picture";
    }
    // The upright "R": its stem at the left of its ink.
    const QRect r = Ink(png, QRect(530, 125, 70, 60));
    // The text starts at device x 540, and the letter's own space before its stem accounts for the
    // rest.
    EXPECT_NEAR(r.left(), 543, 2);
    EXPECT_TRUE(Dark(png.pixel(r.left() + 1, r.bottom() - 2)));
    // Over the whole page only edge dots of antialiased glyphs may fall differently.
    int differing = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) {
            differing += Dark(png.pixel(x, y)) != Dark(rendered.pixel(x, y)) ? 1 : 0;
        }
    }
    // Forty of 240000 dots may differ, which a shifted or missing shape would soon exceed.
    EXPECT_LT(differing, 40);
    // Index 0 counts the image's white dots and index 1 the rendered PDF's, in the order of the
    // loop below.
    int whiteInArea[2] = {0, 0};
    int i = 0;
    for (const QImage* image : {static_cast<const QImage*>(&png), &rendered}) {
        for (int y = 200; y < 300; ++y) {
            for (int x = 320; x < 520; ++x) {
                whiteInArea[i] += Dark(image->pixel(x, y)) ? 0 : 1;
            }
        }
        ++i;
    }
    EXPECT_GT(whiteInArea[0], 300) << "the text shows white on the inverted area";
    // The glyph edges may differ by a tenth of the image's count.
    EXPECT_NEAR(whiteInArea[0], whiteInArea[1], whiteInArea[0] / 10);
}

// On a page, fills of solid brushes are rectangle operators that share one graphics
// state, and a symbol's digits drawn with PolyTextOut are one text object, with the
// same dots as on an image.
TEST(TPrintDC, SolidFillsAreRectanglesAndDigitsOneTextObject) {
    TempDir dir;
    const auto draw = [](TDC& dc) {
        std::vector<TRect> bars;
        // Twenty bars 6 wide, one every 12 dots: the first covers columns 20 to 25 and the last
        // 248 to 253.
        for (int i = 0; i < 20; ++i) bars.emplace_back(20 + 12 * i, 20, 26 + 12 * i, 120);
        dc.FillRects(bars, TBrush(TColor::Black));
        // These go through ten separate calls, so the state has to be shared between calls as well
        // as inside one.
        for (int i = 0; i < 10; ++i) dc.FillRect(TRect(20 + 24 * i, 140, 32 + 24 * i, 200), TBrush(TColor::Black));
        dc.SelectObject(TFont("Arial", -40));
        // An opaque background would fill a box behind the digits and disturb the count of
        // rectangles.
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        static const char digits[] = "4006381";
        std::vector<TDC::TTextPiece> pieces;
        // Each piece is a view of one character in the static array, so no text is copied and the
        // array must outlive the pieces.
        for (int i = 0; i < 7; ++i) pieces.push_back({60 + 40 * i, 260, std::string_view(digits + i, 1)});
        dc.PolyTextOut(pieces);
    };
    const std::string pdf = dir.file("fills.pdf");
    {
        TPrintDC dc(pdf, SmallPage(), 300);
        ASSERT_GT(dc.StartDoc("fills"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        draw(dc);
        // No EndPage comes before this, and the open page must still reach the file.
        ASSERT_GT(dc.EndDoc(), 0);
    }
    const std::vector<QByteArray> streams = ContentStreams(pdf);
    ASSERT_EQ(streams.size(), 1u);
    const QByteArray& page = streams.front();
    // Twenty bars from the one call and ten from the single fills.
    EXPECT_EQ(page.count(" re\n"), 30);
    EXPECT_EQ(page.count(" m\n"), 0) << "no fill is written as a path";
    EXPECT_EQ(page.count("BT\n"), 1) << "the digits are one text object";
    EXPECT_EQ(page.count("> Tj"), 7);
    EXPECT_LE(page.count("q\n"), 5) << "no save and restore around every drawing (a page of " << page.size()
                                     << " bytes)";

    QImage image = Canvas(600, 400, 300);
    {
        TDC dc(image);
        draw(dc);
    }
    const QImage rendered = RenderPdf(pdf, dir);
    ASSERT_FALSE(rendered.isNull());
    for (const QRect area : {QRect(0, 0, 600, 130), QRect(0, 130, 600, 80), QRect(0, 250, 600, 100)}) {
        // The bounds must match exactly here, with no dot of tolerance. The three areas separate
        // the bars, the single fills and the digits.
        EXPECT_EQ(Ink(rendered, area), Ink(image, area)) << "area at y " << area.y();
    }
}

// What a page draws, as its content writes it: every rectangle, fill and text object, in their
// order, without the changes of state between them. A font is named without its object's
// number, which depends on how many objects the changes of state made before it.
std::vector<QByteArray> DrawnLines(const QByteArray& content) {
    static const QRegularExpression fontObject("^/F\\d+ ");
    std::vector<QByteArray> drawn;
    bool inText = false;
    for (const QByteArray& line : content.split('\n')) {
        // The flag is set before the line is tested and cleared after it, so both BT and ET are
        // kept with the lines between them.
        inText = inText || line == "BT";
        if (inText || line.endsWith(" re") || line == "f") {
            // Turns a line such as "/F12 9 Tf" into "/F 9 Tf". Latin-1 maps each byte to one
            // character and back, so the other bytes survive the detour through QString.
            drawn.push_back(QString::fromLatin1(line).replace(fontObject, "/F ").toLatin1());
        }
        inText = inText && line != "ET";
    }
    return drawn;
}

// Bars and texts are written into a PDF page past the writer's own calls: over generated
// runs of brushes, pens, fonts, turns, clips, saved states and pages, the file must draw the
// same rectangles and text objects, byte for byte, with the same font subsets, and show the
// same pages and text, as when the writer writes everything itself, with no pen round the
// rectangles.
TEST(TPrintDC, RectanglesAndGlyphsWrittenIntoThePageAreTheWritersOwn) {
    TempDir dir;
    const QRawFont fonts[] = {QRawFont::fromFont(QFont("Liberation Sans")), QRawFont::fromFont(QFont("DejaVu Sans")),
                              QRawFont::fromFont(QFont("Liberation Serif", -1, -1, true))};
    // Both runs of a seed must take the same numbers from the generator in the same order. A draw
    // made in just one branch of ourWriting would shift every later choice, and the two files
    // would no longer show the same drawing.
    const auto print = [&](unsigned seed, bool ourWriting) {
        const std::string pdf = dir.file((ourWriting ? "ours-" : "qt-") + std::to_string(seed) + ".pdf");
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setPageLayout(SmallPage());
        writer.setResolution(300);
        QPainter painter(&writer);
        std::mt19937 random(seed);
        // Gives 0 to count - 1, so count must not be 0.
        const auto pick = [&](int count) { return int(random() % unsigned(count)); };
        const auto real = [&](double from, double to) { return from + (to - from) * (random() % 100000) / 100000.0; };
        int saved = 0;
        for (int step = 0; step < 60; ++step) {
            // Values 0 to 6 change state or start a page, 7 and 8 draw glyphs, and the remaining
            // four draw rectangles.
            switch (pick(13)) {
            case 0: {
                const QColor colours[] = {Qt::black, Qt::red, QColor(0, 0, 255, 128), Qt::transparent};
                painter.setBrush(colours[pick(4)]);
                break;
            }
            case 1: {
                const QPen pens[] = {QPen(Qt::NoPen), QPen(Qt::black, 2), QPen(Qt::darkGreen), QPen(Qt::black)};
                painter.setPen(pens[pick(4)]);
                break;
            }
            case 2: {
                const QTransform turns[] = {QTransform(), QTransform::fromTranslate(5, -7), QTransform::fromScale(-2, 1),
                                            QTransform().rotate(90)};
                painter.setTransform(turns[pick(4)]);
                break;
            }
            case 3: {
                // The last clip holds nothing: the writer then draws nothing at all.
                const QRect clips[] = {QRect(50, 50, 300, 200), QRect(-500, -500, 10, 10), QRect()};
                if (pick(3) == 0) {
                    painter.setClipping(false);
                } else {
                    painter.setClipRect(clips[pick(3)]);
                }
                break;
            }
            case 4:
                painter.save();
                ++saved;
                break;
            case 5:
                // A restore is made only against an earlier save, so the painter's stack never
                // runs empty.
                if (saved > 0) {
                    painter.restore();
                    --saved;
                }
                break;
            case 6:
                if (pick(4) == 0) writer.newPage();
                break;
            case 7:
            case 8: {
                // A copy is resized, so the table keeps its fonts as they were for later steps.
                QRawFont font = fonts[pick(3)];
                font.setPixelSize(real(4, 90));
                // The count may be 0, which tries an empty run as well.
                QList<quint32> glyphs(pick(30));
                QList<QPointF> positions;
                double x = real(-60, 600);
                const double y = real(-40, 450);
                for (quint32& glyph : glyphs) {
                    // One glyph in four comes from just five indexes, 70 to 74, so glyphs repeat
                    // within a font; the others range from 1 to 300 and make its subset grow.
                    glyph = quint32(pick(4) == 0 ? 70 + pick(5) : 1 + pick(300));
                    // About one glyph in eight leaves the baseline, so runs with a single height
                    // and runs with several both occur.
                    positions << QPointF(x, pick(8) ? y : y + real(-5, 5));
                    // A step may be negative, which sets a glyph to the left of the one before.
                    x += real(-3, 40);
                }
                QGlyphRun run;
                run.setRawFont(font);
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                const QPointF at(real(-20, 20), pick(2) ? 0.0 : real(-20, 20));
                const QColor inks[] = {Qt::black, Qt::black, Qt::darkGreen, QColor(255, 0, 0, 100)};
                const QPen ink(inks[pick(4)]);
                if (painter.pen() != ink) painter.setPen(ink);
                if (ourWriting) {
                    platform::DrawGlyphRunOnPage(painter, at, run);
                } else {
                    painter.drawGlyphRun(at, run);
                }
                break;
            }
            default: {
                std::vector<QRect> rects(size_t(pick(40)));
                // The outermost values leave room for the right edge, which is x + width - 1:
                // INT_MIN + 1 with width 0 gives INT_MIN, and INT_MAX - 10 with width 9 gives
                // INT_MAX - 2. Neither overflows.
                const int far[] = {INT_MIN + 1, -1000000, 99999, 1234567890, INT_MAX - 10};
                for (QRect& rect : rects) {
                    // One rectangle in twenty lies far off the page. The others have widths from
                    // -5 to 54, so empty and reversed ones are among them.
                    rect = pick(20) ? QRect(pick(700) - 50, pick(500) - 50, pick(60) - 5, pick(300))
                                    : QRect(far[pick(5)], far[pick(5)], pick(10), pick(10));
                }
                if (ourWriting) {
                    platform::FillRectsOnPage(painter, rects.data(), rects.size());
                } else {
                    // Just the writer's run needs the pen removed, as FillRectsOnPage must draw no
                    // outline whatever pen is set. The change outlasts this step, but glyph steps
                    // set their own ink and rectangles use no pen, so the runs still draw alike.
                    painter.setPen(Qt::NoPen);
                    painter.drawRects(rects.data(), int(rects.size()));
                }
            }
            }
        }
        // Undoes the saves still open, so the painter ends with a balanced stack.
        for (; saved > 0; --saved) painter.restore();
        // Ending the painter completes the document, so it comes before the path is handed out for
        // reading.
        painter.end();
        return pdf;
    };
    const auto drawn = [](const std::string& pdf) {
        std::vector<std::vector<QByteArray>> pages;
        std::vector<QByteArray> others;
        for (const PageStream& stream : PageStreams(pdf, true)) {
            // Page contents are told from other streams by the state they open with. Pages are
            // reduced to their drawn lines, while fonts and other streams are kept whole for a
            // comparison of their bytes.
            if (stream.Content.startsWith("/GSa gs /CSp cs /CSp CS\n")) {
                pages.push_back(DrawnLines(stream.Content));
            } else {
                others.push_back(stream.Content);
            }
        }
        return std::pair(pages, others);
    };
    for (unsigned seed = 1; seed <= 80; ++seed) {
        const std::string ours = print(seed, true), qts = print(seed, false);
        const auto [ourPages, ourFonts] = drawn(ours);
        const auto [qtPages, qtFonts] = drawn(qts);
        ASSERT_EQ(ourPages.size(), qtPages.size()) << "seed " << seed;
        for (size_t page = 0; page < ourPages.size(); ++page) {
            // With both ends given, the search stops at the end of the shorter list, so a page
            // that is merely a beginning of the other shows up as one iterator short of its end.
            const auto [at, qtAt] = std::mismatch(ourPages[page].begin(), ourPages[page].end(), qtPages[page].begin(),
                                                  qtPages[page].end());
            ASSERT_TRUE(at == ourPages[page].end() && qtAt == qtPages[page].end())
                << "seed " << seed << ", page " << page + 1 << ", drawn line " << at - ourPages[page].begin() + 1
                << ": " << (at == ourPages[page].end() ? "none" : at->toStdString()) << " against "
                << (qtAt == qtPages[page].end() ? "none" : qtAt->toStdString());
        }
        ASSERT_EQ(ourFonts.size(), qtFonts.size()) << "seed " << seed;
        for (size_t i = 0; i < ourFonts.size(); ++i) {
            // A plain truth check keeps the raw stream bytes out of the failure message, which
            // describes the difference instead.
            ASSERT_TRUE(ourFonts[i] == qtFonts[i]) << "seed " << seed << ", stream " << i + 1 << ": "
                                                   << testing_support::BytesDifference(
                                                          "ours", ourFonts[i].toStdString(), "Qt's", qtFonts[i].toStdString());
        }
        // The same pages are compared as pictures too, which covers the state changes that
        // DrawnLines leaves out, such as colours and clips.
        const std::vector<QImage> ourImages = testing_support::PdfPageImages(ours, 300, dir.file("ours")),
                                  qtImages = testing_support::PdfPageImages(qts, 300, dir.file("qt"));
        ASSERT_EQ(ourImages.size(), qtImages.size()) << "seed " << seed;
        for (size_t page = 0; page < ourImages.size(); ++page) {
            ASSERT_EQ(testing_support::FirstPixelDifference(ourImages[page], qtImages[page]), "")
                << "seed " << seed << ", page " << page + 1;
        }
        ASSERT_EQ(testing_support::PdfText(ours), testing_support::PdfText(qts)) << "seed " << seed;
    }
}

// Pages are written at zlib's fastest level (a long run spent a third of its time
// compressing at the default level); other zlib streams keep the level they ask for.
TEST(TPrintDC, PagesAreDeflatedAtTheFastestLevel) {
    TempDir dir;
    const std::string pdf = dir.file("fast.pdf");
    {
        TPrintDC dc(pdf, SmallPage(), 300);
        ASSERT_GT(dc.StartDoc("fast"), 0);
        for (int page = 0; page < 2; ++page) {
            ASSERT_GT(dc.StartPage(), 0);
            // The height depends on the page, so the two pages have different contents.
            for (int i = 0; i < 40; ++i) dc.FillRect(TRect(10 + 12 * i, 10, 16 + 12 * i, 100 + page), TBrush(TColor::Black));
            ASSERT_GT(dc.EndPage(), 0);
        }
        ASSERT_GT(dc.EndDoc(), 0);
    }
    const std::vector<PageStream> pages = PageStreams(pdf);
    ASSERT_EQ(pages.size(), 2u);
    for (const PageStream& page : pages) {
        EXPECT_EQ(DeflateLevel(page.Packed), 0);
        EXPECT_EQ(page.Content.count(" re\n"), 40);
    }

    const QByteArray plain(4000, 'x');
    // qCompress puts four bytes of size before the zlib data, so the header starts after them.
    EXPECT_EQ(DeflateLevel(qCompress(plain).mid(4)), 2) << "outside a print, zlib's default stays";
}

TEST(TPrintDC, MarginsAreThePrintableOffset) {
    // No document is started: the measures come from the layout and the resolution alone.
    TPrintDC dc("unused.pdf", SmallPage(QMarginsF(7.2, 14.4, 0, 0)), 300);
    // Qt keeps margins in whole points: 7 and 14 points.
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 29);
    // 14 points are 58.3 dots at 300 dpi, and 7 points 29.2; both are rounded to whole dots.
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 58);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 600);
    // The printable width is 600 - 29 and the height 400 - 58. HORZSIZE is that width in
    // millimetres: 571 / 300 * 25.4 is 48.3, given as 48.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 571);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 342);
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 48);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
}

TEST(TPrintDC, DrawingStartsAtThePrintableCorner) {
    TempDir dir;
    const std::string pdf = dir.file("margins.pdf");
    TPrintDC dc(pdf, SmallPage(QMarginsF(7.2, 14.4, 0, 0)), 300);
    ASSERT_GT(dc.StartDoc("Margins"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.SelectStockObject(BLACK_BRUSH);
    // Logical (0, 0) is the corner of the printable area, while the rendered picture shows the
    // whole sheet, so the ink must appear shifted by the two offsets.
    dc.Rectangle(0, 0, 11, 11);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    const QRect ink = Ink(RenderPdf(pdf, dir), QRect(0, 0, 600, 400));
    EXPECT_EQ(ink.topLeft(), QPoint(dc.GetDeviceCaps(PHYSICALOFFSETX), dc.GetDeviceCaps(PHYSICALOFFSETY)));
    EXPECT_EQ(ink.size(), QSize(11, 11)) << "the black pen's frame included";
}

TEST(TPrintDC, DrawingOutsideAPageIsRefused) {
    TempDir dir;
    TPrintDC dc(dir.file("x.pdf"), SmallPage(), 300);
    // A document context exists, but without StartPage there is nothing to draw on, and the call
    // reports that by its result.
    EXPECT_FALSE(dc.Rectangle(0, 0, 10, 10));
    EXPECT_EQ(dc.StartPage(), SP_ERROR) << "no document yet";
    EXPECT_GT(dc.GetTextExtent("abc").cx, 0) << "measuring needs no page";
}

TEST(TPrintDC, CopyCountRepeatsEveryPage) {
    TempDir dir;
    const std::string pdf = dir.file("copies.pdf");
    TPrintDC dc(pdf, SmallPage(), 150);
    dc.SetCopyCount(3);
    ASSERT_GT(dc.StartDoc("Copies"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Rectangle(10, 10, 50, 50);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    // Copies count as pages: one page drawn three times makes three.
    EXPECT_EQ(dc.GetPagesPrinted(), 3);
    EXPECT_EQ(testing_support::PdfPageCount(pdf), 3);
    const QImage third = RenderPdf(pdf, dir, 3);
    // At 150 dpi the box spans 10 to 49, which is about 20 to 99 in the 300 dpi picture, so this
    // dot is inside it.
    EXPECT_TRUE(Dark(third.pixel(60, 60)));
}

TEST(TPrintDC, AbortKeepsAnOldFile) {
    TempDir dir;
    const std::string pdf = dir.file("old.pdf");
    // The file exists before the job, so the check at the end shows that a dropped job neither
    // replaces nor removes it.
    testing_support::WriteFile(pdf, "old contents");
    TPrintDC dc(pdf, SmallPage(), 150);
    ASSERT_GT(dc.StartDoc("Aborted"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.Rectangle(0, 0, 10, 10);
    EXPECT_GT(dc.AbortDoc(), 0);
    EXPECT_EQ(testing_support::ReadFile(pdf), "old contents");
}

TEST(TPrintDC, OutputNameOverridesTheFile) {
    TempDir dir;
    TPrintDC dc(dir.file("default.pdf"), SmallPage(), 150);
    // The name given here wins over the constructor's, and no file appears under the other one.
    ASSERT_GT(dc.StartDoc("Out", dir.file("chosen.pdf")), 0);
    ASSERT_GT(dc.StartPage(), 0);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(dc.GetFileName(), dir.file("chosen.pdf"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.file("chosen.pdf"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("default.pdf"))));
}

TEST(TPrintDC, UnwritableFileFailsStartDoc) {
    TPrintDC dc("/nonexistent-folder/x.pdf", SmallPage(), 150);
    // The constructor accepts the path; the failure comes when the document is started.
    EXPECT_EQ(dc.StartDoc("Nowhere"), SP_ERROR);
}

// An output file given to StartDoc takes the place of the queue: no CUPS job is made.
TEST(TPrintDC, PrinterTargetPrintingToAFile) {
    TempDir dir;
    TPrintDC dc(std::make_unique<TCupsJob>("NoSuchQueue"), SmallPage(), 300);
    EXPECT_FALSE(dc.IsPdf());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 600);
    const std::string out = dir.file("printer.pdf");
    ASSERT_GT(dc.StartDoc("Printer", out), 0);
    ASSERT_GT(dc.StartPage(), 0);
    // Inverting blank paper gives a black square without a pen or brush. It covers 100 to 149, as
    // the right and lower edges are exclusive.
    dc.PatBlt(100, 100, 50, 50, DSTINVERT);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    const QImage rendered = RenderPdf(out, dir);
    EXPECT_TRUE(Dark(rendered.pixel(100, 100)));
    EXPECT_TRUE(Dark(rendered.pixel(149, 149)));
    EXPECT_FALSE(Dark(rendered.pixel(150, 150)));
}

// ---- the page loop ----

TEST(PageLoop, PrintsSeveralPagesWithPrepareCalls) {
    TempDir dir;
    const std::string pdf = dir.file("pages.pdf");
    TPrintDC dc(pdf, SmallPage(), 300);
    TRecordingPrintout printout("Three pages", 3);
    TPrintJobState state;
    EXPECT_TRUE(PrintJob(printout, dc, state, TSize(600, 400)));
    EXPECT_EQ(testing_support::PdfPageCount(pdf), 3);

    // Each page is asked for with HasPage, then passed to PrintPage twice: first with the -2
    // rectangle to prepare it, then with the page's own to draw it. The document is opened up to
    // INT_MAX, so the answer 0 for page 4 is what ends the loop.
    const std::vector<std::string> expected = {
        "SetPrintParams 600x400",
        "BeginPrinting",
        "BeginDocument 1 2147483647 3",
        "HasPage 1 1",
        "PrintPage 1 -2,-2,-2,-2 3",
        "PrintPage 1 0,0,600,400 3",
        "HasPage 2 1",
        "PrintPage 2 -2,-2,-2,-2 3",
        "PrintPage 2 0,0,600,400 3",
        "HasPage 3 1",
        "PrintPage 3 -2,-2,-2,-2 3",
        "PrintPage 3 0,0,600,400 3",
        "HasPage 4 0",
        "EndDocument",
        "EndPrinting",
    };
    EXPECT_EQ(printout.Calls, expected);

    // Each page carries its own number at its top left corner.
    for (int page = 1; page <= 3; ++page) {
        const QImage rendered = RenderPdf(pdf, dir, page);
        EXPECT_TRUE(Dark(rendered.pixel(0, 200))) << "the frame, page " << page;
        EXPECT_FALSE(Ink(rendered, QRect(70, 70, 250, 90)).isNull()) << "the text, page " << page;
    }
}

TEST(PageLoop, PrepareCallWithNoCopiesStartsNoPage) {
    TempDir dir;
    const std::string pdf = dir.file("none.pdf");
    TPrintDC dc(pdf, SmallPage(), 150);
    TRecordingPrintout printout("Stops", 5);
    TPrintJobState state;
    printout.OnPrepare = [&](int page) {
        if (page == 3) {
            // Set during the prepare call, before page 3 is started, so the file keeps two pages
            // and the job still counts as a success.
            state.Copies = 0;
        }
    };
    EXPECT_TRUE(PrintJob(printout, dc, state, TSize(300, 200)));
    EXPECT_EQ(testing_support::PdfPageCount(pdf), 2);
    // EndDocument and EndPrinting follow the prepare call, so it is third from the end and no draw
    // call came after it.
    EXPECT_EQ(printout.Calls[printout.Calls.size() - 3], "PrintPage 3 -2,-2,-2,-2 3");
}

TEST(PageLoop, CopiesFromTheDrawCallSkipPageNumbers) {
    TempDir dir;
    TPrintDC dc(dir.file("copies.pdf"), SmallPage(), 150);
    TRecordingPrintout printout("Copies", 6);
    TPrintJobState state;
    std::vector<int> drawn;
    printout.OnDraw = [&](int page, const TRect&) {
        drawn.push_back(page);
        // The loop moves on by the number of copies the draw call leaves here: 1, 3, 5, and then
        // 7, which is past the sixth page.
        state.Copies = 2;
    };
    EXPECT_TRUE(PrintJob(printout, dc, state, TSize(300, 200)));
    EXPECT_EQ(drawn, (std::vector<int>{1, 3, 5}));
}

TEST(PageLoop, AbortInTheDrawCallDropsTheDocument) {
    TempDir dir;
    const std::string pdf = dir.file("aborted.pdf");
    TPrintDC dc(pdf, SmallPage(), 150);
    TRecordingPrintout printout("Abort", 3);
    TPrintJobState state;
    printout.OnDraw = [&](int page, const TRect&) {
        if (page == 2) {
            // A value set here must outlast the abort; the loop may not replace it with an error
            // of its own.
            state.Error = -16385;
            state.Abort = true;
        }
    };
    EXPECT_FALSE(PrintJob(printout, dc, state, TSize(300, 200)));
    // Page 1 was already complete, yet an abort leaves none of it behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    EXPECT_EQ(state.Error, -16385) << "an error already reported stays as it is";
    EXPECT_EQ(printout.Calls.back(), "EndPrinting");
}

// A stop asked for from outside ends the pages before the next one, and the job ends
// with the pages made as a whole document; one that comes before the first page leaves
// no file at all.
TEST(PageLoop, AStopFromOutsideKeepsThePagesMade) {
    struct Case {
        int stopAt;  // the page whose draw call raises the stop; 0: before the job
        int pages;
    };
    for (const Case c : {Case{0, 0}, Case{2, 2}}) {
        SCOPED_TRACE(c.stopAt);
        // RequestStop names no job, so a request would carry over to the next case; this guard
        // clears it.
        const testing_support::StopRequestCleared cleared;
        TempDir dir;
        const std::string pdf = dir.file("stopped.pdf");
        TPrintDC dc(pdf, SmallPage(), 150);
        TRecordingPrintout printout("Stopped", 5);
        TPrintJobState state;
        if (c.stopAt == 0) platform::RequestStop(SIGTERM);
        printout.OnDraw = [&](int page, const TRect&) {
            // Raised while page 2 is being drawn, the stop still lets that page finish, which is
            // why two pages are expected. Pages count from 1, so the case with 0 never raises it
            // here.
            if (page == c.stopAt) platform::RequestStop(SIGTERM);
        };
        // A stop counts as success, unlike the abort in the test above.
        EXPECT_TRUE(PrintJob(printout, dc, state, TSize(300, 200)));
        // Lists the whole folder, so a partial or temporary file left behind would fail the check
        // as well.
        EXPECT_EQ(testing_support::FolderEntries(dir.path()),
                  c.pages > 0 ? std::vector<std::string>{"stopped.pdf"} : std::vector<std::string>{});
        if (c.pages > 0) {
            EXPECT_EQ(testing_support::PdfPageCount(pdf), c.pages);
        }
    }
}

TEST(PageLoop, FailedStartDocEndsPrintingWithAnError) {
    TPrintDC dc("/nonexistent-folder/x.pdf", SmallPage(), 150);
    TRecordingPrintout printout("Nowhere", 1);
    TPrintJobState state;
    EXPECT_FALSE(PrintJob(printout, dc, state, TSize(300, 200)));
    EXPECT_EQ(state.Error, SP_ERROR);
    // StartDoc fails before BeginDocument is reached, so there is no EndDocument either, but
    // BeginPrinting is still matched by EndPrinting.
    EXPECT_EQ(printout.Calls, (std::vector<std::string>{"SetPrintParams 300x200", "BeginPrinting", "EndPrinting"}));
}

TEST(PageLoop, SessionKeepsOneJobAcrossCommands) {
    TempDir dir;
    const std::string pdf = dir.file("session.pdf");
    TPrintDC dc(pdf, SmallPage(), 150);
    TRecordingPrintout printout("Session", 2);
    TPrintJobState state;
    // PrintJob makes this call by itself; with the job run in separate steps the caller has to
    // make it before StartPrintJob.
    printout.SetPrintParams(&dc, TSize(300, 200));
    ASSERT_TRUE(StartPrintJob(printout, dc, state, {}));
    int page = 1;
    std::vector<int> shown;
    // page goes in as the first page to print and comes back as the next one not yet printed.
    // Passing the same variable again continues the open document at page 3.
    EXPECT_TRUE(PrintJobPages(printout, dc, state, page, pfBoth, [&](int p) { shown.push_back(p); }));
    EXPECT_EQ(page, 3);
    printout.PageCount = 4;  // the next command brings more pages
    EXPECT_TRUE(PrintJobPages(printout, dc, state, page, pfBoth, [&](int p) { shown.push_back(p); }));
    EXPECT_TRUE(EndPrintJob(printout, dc, state));
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(testing_support::PdfPageCount(pdf), 4);
}

}  // namespace
