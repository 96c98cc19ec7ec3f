// Text and paragraph objects laid out on a 300-dpi PDF printer with Liberation Sans
// (Arial's metric twin) and drawn on a 96-dpi screen, a 300-dpi image and the PDF:
// every text lands at the same label positions on all three.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <climits>
#include <cstdlib>

#include "LabelTestSupport.h"
#include "OutsideReaders.h"
#include "label/TParagraph.h"
#include "label/TText.h"
#include "platform/TDC.h"
#include "platform/TPrintDC.h"
#include "label/TFontCache.h"

namespace {

using testing_support::TempDir;

// Lays out text objects against a PDF printer, draws them on images and on the PDF, and compares
// the dark dots found on each. Positions are in hundredths of a millimetre, and measured ink is
// converted back to that unit so that pictures of different resolutions can be compared. Layout
// happens when an object is added to the label, before anything is drawn. The label holds both a
// screen scale and a printer scale, so each drawing helper of the fixture selects the one it needs
// first. The PDF is finished and rendered back to an image before its ink is measured.
constexpr int kLabelWidth = 10000;  // 100 x 60 mm
constexpr int kLabelHeight = 6000;

QImage Canvas(int dpi) {
    // Adding 0.5 rounds to the nearest dot instead of cutting off: 96 dpi gives 378 x 227 dots and
    // 300 dpi gives 1181 x 709.
    QImage image(int(kLabelWidth * dpi / 2540.0 + 0.5), int(kLabelHeight * dpi / 2540.0 + 0.5),
                 QImage::Format_RGB32);
    // The image stores its resolution in whole dots per metre, so 96 dpi becomes 3780.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    return image;
}

QImage RenderPdf(const std::string& pdf, const TempDir& dir) {
    return testing_support::RenderPdfPage(pdf, 300, 1, dir.file("render"));
}

// Takes the middle of the grey range as the limit, so the soft edge dots of a smoothed letter
// count as ink only when they are more than about half dark.
bool Dark(QRgb pixel) {
    return qGray(pixel) < 128;
}

// The dark dots inside a rectangle of label units, as a rectangle of label units.
QRectF InkInLabelUnits(const QImage& image, const TRect& box, int dpi) {
    const double dot = 2540.0 / dpi;
    // Four extra dots on each side let ink that spills out of the box be seen, and the
    // intersection keeps pixel() inside the image. Ink of a neighbour within that margin would be
    // counted too, so objects have to stand apart.
    const QRect area = QRect(int(box.left / dot) - 4, int(box.top / dot) - 4, int(box.Width() / dot) + 8,
                             int(box.Height() / dot) + 8)
                           .intersected(image.rect());
    // The limits start inside out, so the first dark dot sets all four of them.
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
    // No dark dot was found; the null rectangle returned here is what the callers' isEmpty()
    // checks catch.
    if (left == INT_MAX) {
        return QRectF();
    }
    // The right and bottom limits are the last dark dots, so one is added to reach their far
    // edges. At 300 dpi a single dark dot at x = 10 spans 84.7 to 93.1 label units.
    return QRectF(QPointF(left * dot, top * dot), QPointF((right + 1) * dot, (bottom + 1) * dot));
}

// Writes nothing unless the environment variable names a folder, so an ordinary run leaves no
// pictures behind.
void SaveForViewing(const QImage& image, const char* name) {
    if (const char* folder = std::getenv("VORD_RENDER_DIR")) {
        image.save(QString::fromUtf8(folder) + "/" + name);
    }
}

// Gives each test a label of its own with a 300-dpi PDF printer, helpers to add objects that are
// already laid out, and helpers to draw the label and measure the result.
class TextOnDevices : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        // An empty font cache at the start keeps a test's measurements independent of the tests
        // run before it.
        GetFontCache().Clear();
        label = MakeLabel();
        const QPageLayout page(QPageSize(QSizeF(100, 60), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                               QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
        auto printer = std::make_unique<TPrintDC>(pdfName, page, 300);
        // The scale is taken from the printer before the label receives it, because the local
        // pointer is null after the move.
        label->GetPrinterScale().SetFromDC(*printer);
        label->SetPrinterDC(std::move(printer));
        label->SetViewOrigin(TPoint(0, 0));
        label->Settings.LabelSizeX = kLabelWidth;
        label->Settings.LabelSizeY = kLabelHeight;
    }
    void TearDown() override {
        // The label goes first, while the font cache and what the base fixture set up are still
        // there.
        label.reset();
        GetFontCache().Clear();
        LabelTest::TearDown();
    }

    // Contents, angle in degrees and style are set before UpdateForPrinter, because the size read
    // from Rect afterwards depends on them. A test that later changes something the measuring
    // depends on, such as the character set, has to call UpdateForPrinter again.
    TText* AddText(const char* contents, int angle, int style, TPoint at) {
        auto* text = new TText(label.get(), label->IncLastObjectId(), at.x, at.y);
        text->Contents = contents;
        text->UpdateContents();
        text->Rotation = angle;
        text->Style = style;
        text->UpdateForPrinter();
        // The box grew at its anchor; put its corner where the test wants it.
        text->Rect = TRect(at, text->Rect.Size());
        label->AddObject(text, false);
        return text;
    }

    // The box is an input here: it is set before the layout, which breaks the lines to fit it, and
    // is not moved afterwards as a text's is. The rotation counts quarter turns, not degrees, so 1
    // stands for 90 degrees.
    TParagraph* AddParagraph(const char* contents, const TRect& box, int style, int quarterTurns = 0,
                             int spacingY = 0) {
        auto* paragraph = new TParagraph(label.get(), label->IncLastObjectId(), box.left, box.top);
        paragraph->Contents = contents;
        paragraph->UpdateContents();
        paragraph->Rect = box;
        paragraph->Style = style;
        paragraph->Rotation = quarterTurns;
        paragraph->SpacingY = spacingY;
        paragraph->UpdateForPrinter();
        label->AddObject(paragraph, false);
        return paragraph;
    }

    // Draws every object on an image of `dpi` with the screen scale.
    QImage DrawOnScreen(int dpi) {
        QImage image = Canvas(dpi);
        TDC dc(image);
        // The scale is read anew from this image, so the same label can be drawn at 96 and then at
        // 300 dpi without a new layout.
        label->GetScreenScale().SetFromDC(dc);
        label->UsePrinterScale(false);
        for (TObject* object : label->GetZOrder()) {
            object->Draw(dc, TRect(0, 0, image.width(), image.height()));
        }
        return image;
    }

    // Prints the label as a one-page document and returns that page as a 300-dpi image. The
    // document must be ended before the file is rendered. The printer scale is switched off again
    // at the end, and a test may call this more than once, since each call prints a document from
    // start to finish under the same name.
    QImage DrawOnPdf() {
        auto* printer = dynamic_cast<TPrintDC*>(label->GetPrinterDC());
        label->UsePrinterScale(true);
        EXPECT_GT(printer->StartDoc("label"), 0);
        EXPECT_GT(printer->StartPage(), 0);
        for (TObject* object : label->GetZOrder()) {
            object->Draw(*printer, TRect());
        }
        EXPECT_GT(printer->EndPage(), 0);
        EXPECT_GT(printer->EndDoc(), 0);
        label->UsePrinterScale(false);
        return RenderPdf(pdfName, dir);
    }

    // Draws the label once for each device and then compares object by object, with the page as
    // the reference. The name only labels the saved pictures. A failed ASSERT leaves this helper
    // alone, and the calling test goes on.
    void ExpectSamePositions(const std::vector<TObject*>& objects, const char* name) {
        const QImage screen = DrawOnScreen(96);
        const QImage fine = DrawOnScreen(300);
        const QImage page = DrawOnPdf();
        ASSERT_FALSE(page.isNull());
        SaveForViewing(screen, (std::string(name) + "-96.png").c_str());
        SaveForViewing(fine, (std::string(name) + "-300.png").c_str());
        SaveForViewing(page, (std::string(name) + "-pdf.png").c_str());
        // One dot of the coarsest device, the screen (and a label unit for rounding).
        const double tolerance = 2540.0 / 96 + 1;
        for (TObject* object : objects) {
            const QRectF onPage = InkInLabelUnits(page, object->Rect, 300);
            ASSERT_FALSE(onPage.isEmpty()) << object->Name;
            for (const QRectF& other :
                 {InkInLabelUnits(screen, object->Rect, 96), InkInLabelUnits(fine, object->Rect, 300)}) {
                // The tolerance is about 27.5 label units, of which 26.5 are one dot at 96 dpi;
                // the 300-dpi image is held to the same limit.
                EXPECT_NEAR(other.left(), onPage.left(), tolerance) << object->Name;
                EXPECT_NEAR(other.top(), onPage.top(), tolerance) << object->Name;
                EXPECT_NEAR(other.right(), onPage.right(), tolerance) << object->Name;
                EXPECT_NEAR(other.bottom(), onPage.bottom(), tolerance) << object->Name;
            }
            // Agreement between devices would not show text that leaves its box everywhere, so the
            // page is also checked against the box. The search margin of four dots, about 34 units
            // at 300 dpi, is wider than the tolerance, so an overrun can be seen.
            EXPECT_GE(onPage.left(), object->Rect.left - tolerance) << object->Name;
            EXPECT_LE(onPage.right(), object->Rect.right + tolerance) << object->Name;
            EXPECT_GE(onPage.top(), object->Rect.top - tolerance) << object->Name;
            EXPECT_LE(onPage.bottom(), object->Rect.bottom + tolerance) << object->Name;
        }
    }

    // The order of these members matters: pdfName is initialised from dir, and the label, which
    // holds the printer, is destroyed before the folder.
    TempDir dir;
    std::string pdfName = dir.file("label.pdf");
    std::unique_ptr<TLabel> label;
};

TEST_F(TextOnDevices, TurnedTextsAndParagraphsLandAtTheSamePlaces) {
    std::vector<TObject*> objects;
    // The positions keep the boxes apart, because the ink search reaches four dots beyond a box,
    // about 106 label units at 96 dpi. The checks below find some objects by their place in this
    // list, so a new entry has to respect that order.
    objects.push_back(AddText("Label text 123", 0, 0, {300, 300}));
    objects.push_back(AddText("Turned by thirty", 30, 0, {4200, 300}));
    objects.push_back(AddText("Quarter turn", 90, 0, {300, 1500}));
    objects.push_back(AddText("Centred\r\nlines of text", 0, 2, {1500, 1500}));
    objects.push_back(AddText("Upside down", 180, 3, {4200, 2100}));
    objects.push_back(AddText("Three quarters", 270, 0, {8800, 300}));
    objects.push_back(AddText("Steep at 300", 300, 0, {7000, 3300}));
    objects.push_back(AddParagraph("A justified paragraph breaks its words at the box and spreads every wrapped "
                                   "line to the full width of the box.\r\nLast line.",
                                   TRect(1500, 3300, 6500, 5700), 0));
    objects.push_back(AddParagraph("A turned paragraph, centred.", TRect(8400, 3000, 9900, 5900), 2, 1, 60));
    for (TObject* object : objects) {
        EXPECT_EQ(object->Status, 0) << object->Name;
    }
    const auto* turned = static_cast<TText*>(objects[1]);
    EXPECT_EQ(turned->RotateFlag, 255) << "an ordinary font turns freely";
    // The escapement is in tenths of a degree: 30 degrees give 300 here, and the paragraph's
    // single quarter turn gives 900 below.
    EXPECT_EQ(turned->LogFont.lfEscapement, 300);
    const auto* paragraph = static_cast<TParagraph*>(objects[objects.size() - 2]);
    EXPECT_GE(paragraph->GetLineCount(), 4);
    const auto* turnedParagraph = static_cast<TParagraph*>(objects.back());
    EXPECT_EQ(turnedParagraph->Rect, TRect(8400, 3000, 9900, 5900)) << "the box stays";
    EXPECT_EQ(turnedParagraph->LogFont.lfEscapement, 900);
    EXPECT_GE(turnedParagraph->GetLineCount(), 3);
    ExpectSamePositions(objects, "texts");
}

// What the designer shows of a text or a paragraph (its selection, its handles, an edit in
// place, a prompt on the label) is no ink of its: laid out in each state, each finds its ink
// where the page shows it, and the paragraph still fits its box.
TEST_F(TextOnDevices, ATextsInkIsWhatItsPageShowsWhateverTheDesignerShowsOfIt) {
    // A TParagraph is also a TText, so one list and one loop serve both kinds.
    const std::vector<TText*> objects{AddText("Lot L7", 0, 0, {300, 300}),
                                      AddParagraph("Keep dry, off the floor", TRect(300, 1500, 3300, 3000), 1)};
    // The page is printed once, before any state is set, and serves as the reference for all of
    // them.
    const QImage page = DrawOnPdf();
    struct State {
        const char* name;
        int32_t selectState;
        bool prompted;
    };
    const State states[] = {{"idle", 0, false},   {"selected", 1, false},        {"moved", 2, false},
                            {"resized", 3, false}, {"edited in place", 4, false}, {"prompted on the label", 0, true}};
    // Two dots of the page are the printer's rounding and its edge's grey.
    const double tolerance = 2 * 2540.0 / 300;
    std::vector<TRect> idle;
    for (const State& state : states) {
        for (size_t i = 0; i < objects.size(); ++i) {
            TText* object = objects[i];
            SCOPED_TRACE(std::string(state.name) + (object->Kind == TObject::KindParagraph ? " paragraph" : " text"));
            object->SelectState = state.selectState;
            object->BeingPrompted = state.prompted;
            // The layout is repeated in each state, so a state that changed the measured size or
            // the line breaks would show in the extent below.
            object->UpdateForPrinter();
            const TRect ink = object->GetPrintedExtent();
            const QRectF onPage = InkInLabelUnits(page, object->Rect, 300);
            ASSERT_FALSE(onPage.isEmpty());
            // The tolerance is about 17 label units, as one dot at 300 dpi is 8.47.
            EXPECT_NEAR(ink.left, onPage.left(), tolerance);
            EXPECT_NEAR(ink.top, onPage.top(), tolerance);
            EXPECT_NEAR(ink.right, onPage.right(), tolerance);
            EXPECT_NEAR(ink.bottom, onPage.bottom(), tolerance);
            EXPECT_EQ(object->Status, 0);
            // The first state is the idle one, and its round stores one extent per object. Later
            // rounds compare with the entry of the same index, so the idle state has to stay first
            // in the table.
            if (idle.size() < objects.size())
                idle.push_back(ink);
            else
                EXPECT_EQ(ink, idle[i]) << "as idle";
            // Back to idle before the next object is laid out, so only one object at a time is in
            // the state under test.
            object->SelectState = 0;
            object->BeingPrompted = false;
        }
    }
}

TEST_F(TextOnDevices, InverseAndMirroredTexts) {
    std::vector<TObject*> objects;
    TText* inverse = AddText("Inverse", 0, 0, {300, 300});
    // The effects are set after AddText has laid the text out, and no new layout follows; they are
    // there for the drawing to pick up.
    inverse->bInverse = true;
    TText* mirrored = AddText("Mirrored", 0, 0, {300, 1300});
    mirrored->bMirror = true;
    TText* both = AddText("Inverse and\r\nmirrored", 0, 2, {4000, 300});
    both->bInverse = true;
    both->bMirror = true;
    TParagraph* paragraph = AddParagraph("A mirrored paragraph set in justified lines.", TRect(4000, 2500, 8000, 4500), 0);
    paragraph->bMirror = true;
    objects = {inverse, mirrored, both, paragraph};
    ExpectSamePositions(objects, "effects");

    // The label is drawn again because ExpectSamePositions keeps its pictures to itself.
    const QImage page = DrawOnPdf();
    const QImage screen = DrawOnScreen(300);
    // Inverse text: the box black, the glyphs white.
    const TRect box = inverse->Rect;
    for (const QImage* image : {&page, &screen}) {
        int dark = 0;
        int light = 0;
        // Label units become dots by whole-number division, so a top of 300 gives 35. Two dots are
        // left out on each side to keep the rounded edges of the box out of the count.
        for (int y = box.top * 300 / 2540 + 2; y < box.bottom * 300 / 2540 - 2; ++y) {
            for (int x = box.left * 300 / 2540 + 2; x < box.right * 300 / 2540 - 2; ++x) {
                (Dark(image->pixel(x, y)) ? dark : light) += 1;
            }
        }
        // More than two thirds of the counted dots must be dark, which dark letters on a light
        // ground would hardly reach.
        EXPECT_GT(dark, 2 * light);
        EXPECT_GT(light, 0) << "the glyphs stay light";
    }
    // A mirrored "M...": the text runs from right to left, so the ink at the box's
    // right edge is that of the first letter, the same on the image and the page.
    const QRectF inkPage = InkInLabelUnits(page, mirrored->Rect, 300);
    const QRectF inkScreen = InkInLabelUnits(screen, mirrored->Rect, 300);
    EXPECT_NEAR(inkPage.right(), inkScreen.right(), 2540.0 / 300 * 2);
    // Matching edges do not prove matching letters, so the two pictures are also compared dot by
    // dot. The total counts dots dark in either picture, and differing counts those dark in only
    // one: with a total of 400, fewer than 100 may differ.
    int differing = 0;
    int total = 0;
    for (int y = mirrored->Rect.top * 300 / 2540; y < mirrored->Rect.bottom * 300 / 2540; ++y) {
        for (int x = mirrored->Rect.left * 300 / 2540; x < mirrored->Rect.right * 300 / 2540; ++x) {
            const bool a = Dark(page.pixel(x, y));
            const bool b = Dark(screen.pixel(x, y));
            total += a || b ? 1 : 0;
            differing += a != b ? 1 : 0;
        }
    }
    EXPECT_LT(differing, total / 4) << "the page's mirrored glyphs cover the image's";
}

// Texts the view draws through a bitmap print what the view shows: an inverse text of
// two lines is black only in its character cells, not over its whole frame, on the
// image and on the page alike, mirrored or not.
TEST_F(TextOnDevices, TextsDrawnThroughABitmapPrintWhatTheViewShows) {
    // The first line is much shorter than the second, which leaves an area beside it that belongs
    // to the frame but to no character cell.
    TText* plain = AddText("Inverse\r\ntext on two lines", 0, 0, {300, 300});
    TText* mirrored = AddText("Inverse\r\ntext on two lines", 0, 0, {300, 3000});
    // Both texts are inverse and differ only in mirroring and position, so the same limits apply
    // to each.
    for (TText* text : {plain, mirrored}) text->bInverse = true;
    mirrored->bMirror = true;
    const QImage screen = DrawOnScreen(300);
    const QImage page = DrawOnPdf();
    SaveForViewing(screen, "bitmap-texts-300.png");
    SaveForViewing(page, "bitmap-texts-pdf.png");
    for (TText* text : {plain, mirrored}) {
        const TRect box = text->Rect;
        int dark = 0, light = 0, differing = 0;
        for (int y = box.top * 300 / 2540; y < box.bottom * 300 / 2540; ++y) {
            for (int x = box.left * 300 / 2540; x < box.right * 300 / 2540; ++x) {
                const bool onScreen = Dark(screen.pixel(x, y));
                (onScreen ? dark : light) += 1;
                // Both pictures have 300 dots per inch, so the same x and y name the same place on
                // the label.
                differing += onScreen != Dark(page.pixel(x, y)) ? 1 : 0;
            }
        }
        // With 800 dark dots, more than 200 must be light. The light letters count as well as the
        // empty area.
        EXPECT_GT(light, dark / 4) << text->bMirror << ": beside the short line the box stays light";
        // Each dot of the box was counted once as dark or light, so the sum is the box's area and
        // fewer than one dot in a hundred may differ.
        EXPECT_LT(differing, (dark + light) / 100) << text->bMirror;
    }
}

TEST_F(TextOnDevices, TheCharacterSetPicksTheLettersMeasured) {
    // The byte C6 is the letter AE in the Western character set and the Cyrillic letter Zhe in set
    // 204, so the same contents must measure differently.
    TText* latin = AddText("\xC6\xC6\xC6", 0, 0, {300, 300});
    TText* cyrillic = AddText("\xC6\xC6\xC6", 0, 0, {300, 1300});
    cyrillic->LogFont.lfCharSet = 204;
    // AddText measured the text before the character set was changed, so the layout has to be
    // repeated.
    cyrillic->UpdateForPrinter();
    // Liberation Sans at 42 dots (10 points at 300 dpi): AE advances a whole em.
    EXPECT_EQ(latin->GetLine(0).Advances.front(), 356);
    EXPECT_EQ(cyrillic->GetLine(0).Advances.front(), 330);
    EXPECT_LT(cyrillic->BlockWidth, latin->BlockWidth);
}

TEST_F(TextOnDevices, AFontTooSmallForTheScreenIsALine) {
    TText* text = AddText("Small", 0, 0, {3000, 3000});
    QImage image = Canvas(96);
    {
        // The inner block ends the life of this device context, and with it the painting, before
        // the image's dots are read.
        TDC dc(image);
        label->GetScreenScale().SetFromDC(dc);
        label->GetScreenScale().Zoom = 3;
        text->Draw(dc, TRect(0, 0, image.width(), image.height()));
    }
    // The scale still has the small zoom, so this is the rectangle in dots that the text was drawn
    // into.
    const TRect box = label->GetScreenScale().LabelToDeviceRect(text->Rect.left, text->Rect.top, text->Rect.right,
                                                                 text->Rect.bottom);
    // The line is expected halfway down the box. It must reach from the first column to the last,
    // which is right - 1 because the right edge lies outside, and the row two dots lower must be
    // light, so a filled box would fail.
    const int middle = box.top + box.Height() / 2;
    EXPECT_TRUE(Dark(image.pixel(box.left, middle)));
    EXPECT_TRUE(Dark(image.pixel(box.right - 1, middle)));
    EXPECT_FALSE(Dark(image.pixel(box.left, middle + 2)));
}

}  // namespace
