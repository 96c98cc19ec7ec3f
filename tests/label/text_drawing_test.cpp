/*
 * Checks that text laid out once with the printer's measurements lands at the same label positions
 * on a 96 dpi image, a 300 dpi image and a PDF page. The fixture measures an object on the PDF
 * device and keeps its lines, block and box together, and Draw then hands that one layout to
 * DrawTextBlock for each device. The test finds the dark dots around each box, converts them to
 * label units and compares both images with the rendered page. The PDF document has to be ended
 * before its page can be rendered.
 */
#include "label/text_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <climits>
#include <cstring>
#include <memory>

#include "TestSupport.h"
#include "OutsideReaders.h"
#include "controls/TDeviceScale.h"
#include "label/TDCMeasure.h"
#include "platform/TDC.h"
#include "platform/TPrintDC.h"
#include "label/TFCInfo.h"

namespace {

using testing_support::TempDir;

constexpr QRgb kWhite = 0xFFFFFFFF;

// A label of 100 x 60 mm.
constexpr int kLabelWidth = 10000;
constexpr int kLabelHeight = 6000;

QPageLayout LabelPage() {
    return QPageLayout(QPageSize(QSizeF(100, 60), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

// A label unit is 0.01 mm, so an inch holds 2540 of them, and adding 0.5 before the cut to int
// rounds to the nearest dot. At 96 dpi the width is 377.95, so 378 dots, and the height 227.
QImage Canvas(int dpi) {
    QImage image(int(kLabelWidth * dpi / 2540.0 + 0.5), int(kLabelHeight * dpi / 2540.0 + 0.5),
                 QImage::Format_RGB32);
    // The stored resolution has to match the one the size was worked out from: 96 dpi is 3780 dots
    // per metre, 300 dpi is 11811.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    return image;
}

QImage RenderPdf(const std::string& pdf, const TempDir& dir) {
    return testing_support::RenderPdfPage(pdf, 300, 1, dir.file("render"));
}

// The smallest rectangle holding every dark dot inside `area`.
QRect Ink(const QImage& image, QRect area) {
    // Callers pass areas that can reach past the edge, and pixel() needs coordinates inside the
    // image.
    area = area.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The threshold leaves out the pale dots of smoothed edges, so the rectangle follows
            // the solid part of the letters.
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // If no dot was dark, left still has its start value and the result is a null rectangle.
    // Otherwise both corner dots belong to the rectangle.
    return left == INT_MAX ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Does nothing unless the environment variable is set, so an ordinary run leaves no pictures
// behind.
void SaveForViewing(const QImage& image, const char* name) {
    if (const char* folder = std::getenv("VORD_RENDER_DIR")) {
        image.save(QString::fromUtf8(folder) + "/" + name);
    }
}

// 10 points in label units, as a text object converts its size.
constexpr int kTenPointLabelUnits = 353;

// By the LOGFONT convention a negative height means the character height without internal leading.
// The escapement is in tenths of a degree, so 30 degrees is 300, and the orientation follows it so
// that the letters turn with their line.
LOGFONT Arial(int height, int escapement = 0) {
    LOGFONT lf;
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = height;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = 1;
    return lf;
}

// One object's text laid out on the printer.
struct TLaidOut {
    std::string Text;
    int Angle = 0;
    int Style = 0;
    bool Paragraph = false;
    TRect Box;
    // These hold start and length positions in Text, so they mean something only together with
    // that string.
    std::vector<TTextLine> Lines;
    TTextBlock Block;
};

class TextDrawingAcrossDevices : public ::testing::Test {
protected:
    // Members are built in this order: the folder first, then the file name inside it, then the
    // printer that writes there. They are destroyed in reverse, so the printer goes before the
    // folder.
    TempDir dir;
    std::string pdfName = dir.file("label.pdf");
    TPrintDC printer{pdfName, LabelPage(), 300};
    TDeviceScale printerScale;

    void SetUp() override { printerScale.SetFromDC(printer); }

    // Derives the box from the measured text, with `at` as its upper left corner. The font itself
    // stays unturned here; the angle goes in through the parameters.
    TLaidOut LayOutText(const char* text, int angle, int style, TPoint at) {
        TLaidOut out;
        out.Text = text;
        out.Angle = angle;
        out.Style = style;
        TDCMeasure measure(printer, "PDF");
        TFCInfo entry("PDF");
        TMeasureParams params;
        params.Text = out.Text;
        params.Angle = angle;
        params.Style = style;
        params.TwoPasses = true;
        // True for text closer to level than to upright: 30 and 180 degrees qualify, 90 and 270 do
        // not. Draw repeats this condition, so change both together.
        params.Horizontal = angle < 45 || (angle >= 135 && angle < 225) || angle >= 315;
        params.NewEntry = true;
        out.Lines = CutTextLines(out.Text);
        out.Block = MeasureTextLines(measure, entry, Arial(-printerScale.LabelToDevice(kTenPointLabelUnits, false)),
                                     printerScale, params, out.Lines);
        const TSize size = TextBoxSize(angle, out.Block.Width, out.Block.Height);
        out.Box = TRect(at, size);
        return out;
    }

    // Works the other way round from LayOutText: the box is given and the lines follow from it.
    // The entry must be filled before the text is broken, because BreakParagraphLines takes
    // character widths from it and not from the device.
    TLaidOut LayOutParagraph(const char* text, const TRect& box) {
        TLaidOut out;
        out.Text = text;
        out.Paragraph = true;
        out.Box = box;
        TDCMeasure measure(printer, "PDF");
        TFCInfo entry("PDF");
        const LOGFONT font = Arial(-printerScale.LabelToDevice(kTenPointLabelUnits, false));
        measure.SelectFont(font);
        FillFontEntry(measure, entry, 3, 0, true);
        // Breaking is done in printer dots; a box 5000 units wide is about 590 dots at 300 dpi.
        const int width = printerScale.LabelToDevice(box.Width(), true);
        const int height = printerScale.LabelToDevice(box.Height(), false);
        EXPECT_TRUE(BreakParagraphLines(out.Text, entry, 0, width, height, measure.GetTextExtent("AB").cy, 0,
                                        out.Lines));
        TMeasureParams params;
        params.Text = out.Text;
        // Lines align against the box instead of the longest line.
        params.AlignWidth = width;
        out.Block = MeasureTextLines(measure, entry, font, printerScale, params, out.Lines);
        return out;
    }

    // Keeps the printer's layout and works out just the font height anew: 353 units are about 13
    // dots at 96 dpi and 42 at 300. The lines and the scale go in by pointer, so they must outlive
    // the DrawTextBlock call.
    static void Draw(TDC& dc, const TDeviceScale& scale, bool screen, const TLaidOut& object) {
        TTextDrawing d;
        d.Text = object.Text;
        d.Lines = &object.Lines;
        d.BlockWidth = object.Block.Width;
        d.BlockHeight = object.Block.Height;
        d.Box = object.Box;
        d.Font = Arial(-scale.LabelToDevice(kTenPointLabelUnits, false), object.Angle * 10);
        d.ScreenFont = d.Font;
        d.Scale = &scale;
        d.Screen = screen;
        d.UseAdvances = screen;
        d.Justify = object.Paragraph;
        d.JustifyExtent = object.Box.Width();
        d.Color = TColor::Black;
        d.Horizontal = object.Angle < 45 || (object.Angle >= 135 && object.Angle < 225) || object.Angle >= 315;
        DrawTextBlock(dc, d);
    }
};

TEST_F(TextDrawingAcrossDevices, TextsLandAtTheSameLabelPositionsOnEveryDevice) {
    std::vector<TLaidOut> objects;
    objects.push_back(LayOutText("Label text 123", 0, 0, {300, 300}));
    objects.push_back(LayOutText("Turned by thirty", 30, 0, {4200, 300}));
    objects.push_back(LayOutText("Quarter turn", 90, 0, {300, 1800}));
    objects.push_back(LayOutText("Centred\r\nlines of text", 0, 2, {1500, 1800}));
    objects.push_back(LayOutText("Upside down", 180, 3, {4200, 2200}));
    objects.push_back(LayOutText("Three quarters", 270, 0, {8800, 300}));
    objects.push_back(LayOutParagraph("A justified paragraph breaks its words at the box and spreads every "
                                      "wrapped line to the full width of the box.\r\nLast line.",
                                      TRect(1500, 3300, 6500, 5700)));

    QImage screen = Canvas(96);
    QImage fine = Canvas(300);
    TDeviceScale screenScale;
    TDeviceScale fineScale;
    {
        // The image contexts end with this block, before the images are saved and searched.
        TDC screenDc(screen);
        screenScale.SetFromDC(screenDc);
        TDC fineDc(fine);
        fineScale.SetFromDC(fineDc);
        for (const TLaidOut& object : objects) {
            Draw(screenDc, screenScale, true, object);
            Draw(fineDc, fineScale, true, object);
        }
        ASSERT_GT(printer.StartDoc("label"), 0);
        ASSERT_GT(printer.StartPage(), 0);
        for (const TLaidOut& object : objects) {
            Draw(printer, printerScale, false, object);
        }
        ASSERT_GT(printer.EndPage(), 0);
        ASSERT_GT(printer.EndDoc(), 0);
    }
    const QImage page = RenderPdf(pdfName, dir);
    ASSERT_FALSE(page.isNull());
    SaveForViewing(screen, "texts-96.png");
    SaveForViewing(fine, "texts-300.png");
    SaveForViewing(page, "texts-pdf.png");

    // One dot of the screen, the coarsest device, in label units.
    const double tolerance = 2540.0 / 96;
    const auto inkInLabelUnits = [](const QImage& image, const TRect& box, int dpi) {
        const double dot = 2540.0 / dpi;
        // Searches about four dots beyond the box on each side, so that ink outside it is noticed
        // too. At 96 dpi this can reach some 130 label units, so objects added to the test need at
        // least that much space between them.
        const QRect area(int(box.left / dot) - 4, int(box.top / dot) - 4, int(box.Width() / dot) + 8,
                         int(box.Height() / dot) + 8);
        const QRect ink = Ink(image, area);
        // The last dark dot counts in full, hence the + 1. A null rectangle runs from 0 to -1 and
        // so becomes zero wide, which the isEmpty check below catches.
        return QRectF(ink.left() * dot, ink.top() * dot, (ink.right() + 1) * dot - ink.left() * dot,
                      (ink.bottom() + 1) * dot - ink.top() * dot);
    };
    for (const TLaidOut& object : objects) {
        const QRectF onScreen = inkInLabelUnits(screen, object.Box, 96);
        const QRectF onFine = inkInLabelUnits(fine, object.Box, 300);
        const QRectF onPage = inkInLabelUnits(page, object.Box, 300);
        ASSERT_FALSE(onPage.isEmpty()) << object.Text;
        for (const QRectF& other : {onScreen, onFine}) {
            EXPECT_NEAR(other.left(), onPage.left(), tolerance) << object.Text;
            EXPECT_NEAR(other.top(), onPage.top(), tolerance) << object.Text;
            EXPECT_NEAR(other.right(), onPage.right(), tolerance) << object.Text;
            EXPECT_NEAR(other.bottom(), onPage.bottom(), tolerance) << object.Text;
        }
        // The ink stays in the box the layout gave.
        EXPECT_GE(onPage.left(), object.Box.left - tolerance) << object.Text;
        EXPECT_LE(onPage.right(), object.Box.right + tolerance) << object.Text;
        EXPECT_GE(onPage.top(), object.Box.top - tolerance) << object.Text;
        EXPECT_LE(onPage.bottom(), object.Box.bottom + tolerance) << object.Text;
    }
    EXPECT_NE(page.pixel(0, 0), 0u);
    EXPECT_EQ(page.pixel(page.width() - 1, page.height() - 1), kWhite);
}

}  // namespace
