// Drawing a label: every object kind at the same positions on a 300-dpi image and a
// PDF page, handles only on the screen, the label shapes and their print orders, the
// passes over the objects, the grid and the page view's construction lines.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "PrintingTestSupport.h"
#include "printing/own_driver_records.h"
#include "platform/RecordingDriver.h"
#include "services/TDeskTop.h"
#include "label/TBarcode.h"
#include "label/TGraphics.h"
#include "label/TOleObject.h"
#include "label/TParagraph.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "platform/TDC.h"
#include "platform/TPrintDC.h"
#include "label/TFontCache.h"

namespace {

using printing_test::Canvas;
using printing_test::Dark;
using printing_test::Ink;
using testing_support::TempDir;

constexpr int Dpi = 300;
constexpr int LabelWidth = 10000, LabelHeight = 6000;  // 100 x 60 mm

int Dots(int labelUnits) { return int(labelUnits * Dpi / 2540.0 + 0.5); }

QPageLayout LabelPage() {
    return QPageLayout(QPageSize(QSizeF(100, 60), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

QRect DotsOf(const TRect& r) { return QRect(QPoint(Dots(r.left), Dots(r.top)), QPoint(Dots(r.right) - 1, Dots(r.bottom) - 1)); }

class LabelDrawing : public printing_test::PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        GetFontCache().Clear();
        label = MakeLabel();
        auto printer = std::make_unique<TPrintDC>(dir.file("measure.pdf"), LabelPage(), Dpi);
        label->GetPrinterScale().SetFromDC(*printer);
        label->SetPrinterDC(std::move(printer));
        TLabelSettings& s = label->Settings;
        s.LabelSizeX = s.PageSizeX = s.PaperSizeX = s.PhysicalPageSize.x = LabelWidth;
        s.LabelSizeY = s.PageSizeY = s.PaperSizeY = s.PhysicalPageSize.y = LabelHeight;
    }
    void TearDown() override {
        label.reset();
        GetFontCache().Clear();
        PrintingTest::TearDown();
    }

    template <class T>
    T* Add(T* object) {
        if (object->NeedsLayout) object->UpdateForPrinter();
        label->AddObject(object, false);
        return object;
    }
    TRectangle* Box(int x, int y, int w, int h, bool line = false, bool inverse = false) {
        return Add(new TRectangle(label.get(), label->IncLastObjectId(), x, y, w, h, line, inverse));
    }

    // Draws the label at printer resolution on an image the size of the label.
    QImage PrintToImage() {
        label->UsePrinterScale(true);
        label->SetPrintOffset(TPoint());
        QImage image = Canvas(Dots(LabelWidth), Dots(LabelHeight), Dpi);
        {
            TDC dc(image);
            label->Paint(dc, TRect(0, 0, image.width(), image.height()));
        }
        label->UsePrinterScale(false);
        return image;
    }
    // The same on a PDF page, rendered back at 300 dpi.
    QImage PrintToPdf() { return printing_test::RenderPdf(PrintPdfFile(), dir); }
    // The label printed on a PDF page; the file's path.
    std::string PrintPdfFile() {
        const std::string file = dir.file("label.pdf");
        label->UsePrinterScale(true);
        label->SetPrintOffset(TPoint());
        {
            TPrintDC dc(file, LabelPage(), Dpi);
            EXPECT_GT(dc.StartDoc("Label"), 0);
            EXPECT_GT(dc.StartPage(), 0);
            label->Paint(dc, TRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));
            EXPECT_GT(dc.EndPage(), 0);
            EXPECT_GT(dc.EndDoc(), 0);
        }
        label->UsePrinterScale(false);
        return file;
    }
    // Draws on a 96-dpi screen image, the label's origin at (100, 100).
    QImage PaintOnScreen(int width = 700, int height = 500) {
        label->UsePrinterScale(false);
        QImage image = Canvas(width, height, 96);
        TDC dc(image);
        label->Paint(dc, TRect(0, 0, width, height));
        return image;
    }
    // The screen at zoom 50 with a grid of `step` label units from the origin, shown as
    // View > Show Grid shows it, or only snapped to.
    QImage PaintGrid(int step, const char* grab, bool shown = true) {
        TDeskTop& desk = DeskTop();
        const bool visible = desk.GridVisible, snap = desk.SnapToGrid;
        desk.GridVisible = shown;
        desk.SnapToGrid = !shown;
        desk.GridXStep.SetIntValue(step);
        desk.GridYStep.SetIntValue(step);
        desk.GridXOffset.SetIntValue(0);
        desk.GridYOffset.SetIntValue(0);
        label->Settings.RadiusX = label->Settings.RadiusY = 0;
        label->SetZoom(50);
        label->SetViewOrigin(TPoint(100, 100));
        const QImage screen = PaintOnScreen();
        printing_test::SaveForViewing(screen, grab);
        desk.GridVisible = visible;
        desk.SnapToGrid = snap;
        return screen;
    }
    QPoint OnScreen(int x, int y) {
        const TPoint p = label->GetScreenScale().LabelToDevicePoint(x, y);
        const TPoint offset = label->GetScrollOffset();
        return QPoint(p.x - offset.x, p.y - offset.y);
    }

    // A frame, a text, a barcode, a line, a black picture and an inverse area half
    // over it, drawn first in the drawing order yet inverted over everything.
    struct TEveryKind {
        TRectangle* frame;
        TText* text;
        TBarcode* barcode;
        TRectangle* line;
        TGraphics* picture;
        TRectangle* inverse;
    };
    TEveryKind AddEveryKind() {
        TEveryKind k{};
        k.frame = Box(0, 0, LabelWidth, LabelHeight);
        k.frame->Thickness_X = k.frame->Thickness_Y = 100;
        k.text = new TText(label.get(), label->IncLastObjectId(), 500, 300);
        k.text->Contents = "VORD 15";
        k.text->UpdateContents();
        Add(k.text);
        k.barcode = new TBarcode(label.get(), label->IncLastObjectId(), 500, 1500);
        k.barcode->Contents = "LABEL-15";
        Add(k.barcode);
        k.line = Box(500, 4500, 9000, 50, true);
        QImage logo = Canvas(60, 60, Dpi);
        logo.fill(Qt::black);
        logo.save(QString::fromStdString(dir.file("logo.bmp")), "BMP");
        k.picture = Add(new TGraphics(label.get(), label->IncLastObjectId(), 8000, 500, dir.file("logo.bmp")));
        k.inverse = Box(k.picture->GetLeft() - 500, 700, 1000, 200, false, true);
        label->RemoveObject(k.inverse, false);
        k.inverse->ZOrder = 0;
        label->AddObject(k.inverse, false);
        label->RenumberZOrder();
        return k;
    }

    TempDir dir;
    std::unique_ptr<TLabel> label;
};

TEST_F(LabelDrawing, EveryKindLandsAtTheSamePlaceOnAnImageAndAPdfPage) {
    const TEveryKind k = AddEveryKind();
    TText* text = k.text;
    TBarcode* barcode = k.barcode;
    TRectangle* line = k.line;
    TGraphics* picture = k.picture;
    ASSERT_GT(picture->GetWidth(), 300);
    label->SelectObject(line, true);

    // Where the screen would show the line's top-left handle.
    label->UsePrinterScale(true);
    const QPoint handleSpot(line->GetWindowRect().left - 4, line->GetWindowRect().top - 4);
    label->UsePrinterScale(false);

    const QImage png = PrintToImage();
    const QImage pdf = PrintToPdf();
    printing_test::SaveForViewing(png, "label-300dpi.png");
    printing_test::SaveForViewing(pdf, "label-pdf.png");
    ASSERT_LE(std::abs(pdf.width() - png.width()), 1);
    ASSERT_LE(std::abs(pdf.height() - png.height()), 1);

    for (const QImage* image : {&png, &pdf}) {
        SCOPED_TRACE(image == &png ? "image" : "pdf");
        EXPECT_TRUE(Dark(image->pixel(Dots(50), Dots(3000)))) << "the frame";
        EXPECT_FALSE(Dark(image->pixel(Dots(250), Dots(3000)))) << "inside the frame";
        EXPECT_TRUE(Dark(image->pixel(Dots(5000), Dots(4525)))) << "the line";
        const int inverseRow = Dots(800);
        EXPECT_TRUE(Dark(image->pixel(Dots(picture->GetLeft() - 250), inverseRow))) << "white label inverted";
        EXPECT_FALSE(Dark(image->pixel(Dots(picture->GetLeft() + 250), inverseRow))) << "black picture inverted";
        EXPECT_TRUE(Dark(image->pixel(Dots(picture->GetLeft() + 250), Dots(600)))) << "picture outside the area";
        EXPECT_FALSE(Dark(image->pixel(handleSpot))) << "no handle of the selected line on a printer page";
    }
    // Every object's ink at the same dots on both, within a dot or two.
    for (TObject* object : std::initializer_list<TObject*>{text, barcode, line, picture}) {
        const QRect area = DotsOf(object->GetRect()).adjusted(-6, -6, 6, 6);
        const QRect a = Ink(png, area), b = Ink(pdf, area);
        ASSERT_FALSE(a.isEmpty()) << object->Name;
        EXPECT_LE(std::abs(a.left() - b.left()), 2) << object->Name;
        EXPECT_LE(std::abs(a.top() - b.top()), 2) << object->Name;
        EXPECT_LE(std::abs(a.right() - b.right()), 2) << object->Name;
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 2) << object->Name;
    }
    const QRect textInk = Ink(png, DotsOf(text->GetRect()));
    EXPECT_NEAR(textInk.left(), Dots(500), 6) << "the text starts at its box";
    for (const QImage* image : {&png, &pdf}) {
        const QRect bars = DotsOf(barcode->GetRect()).adjusted(-40, -40, 40, 40);
        const std::vector<std::string> decoded = printing_test::Decode(image->copy(bars));
        ASSERT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded[0], "LABEL-15");
    }
}

TEST_F(LabelDrawing, AtALabelPositionEverythingMovesWithThePrintOffset) {
    AddEveryKind();
    label->UsePrinterScale(true);
    const int width = Dots(LabelWidth), height = Dots(LabelHeight);
    QImage sheet = Canvas(2 * width + 40, height + 30, Dpi);
    {
        TDC dc(sheet);
        label->SetPrintOffset(TPoint(0, 0));
        label->Paint(dc, TRect(0, 0, sheet.width(), sheet.height()));
        label->SetPrintOffset(TPoint(width + 40, 30));
        label->Paint(dc, TRect(0, 0, sheet.width(), sheet.height()));
    }
    label->UsePrinterScale(false);
    printing_test::SaveForViewing(sheet, "two-positions.png");
    const QImage first = sheet.copy(0, 0, width, height);
    const QImage second = sheet.copy(width + 40, 30, width, height);
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) differing += Dark(first.pixel(x, y)) != Dark(second.pixel(x, y));
    EXPECT_EQ(differing, 0) << "the second label is the first one moved";
}

TEST_F(LabelDrawing, HandlesShowOnTheScreenOnly) {
    TRectangle* line = Box(1000, 1000, 3000, 100, true);
    label->SelectObject(line, true);
    const TRect window = line->GetWindowRect();
    const QPoint corner(window.left - 4, window.top - 4);
    EXPECT_TRUE(Dark(PaintOnScreen().pixel(corner))) << "the top-left handle";
    label->DrawingForExport = true;
    EXPECT_FALSE(Dark(PaintOnScreen().pixel(corner))) << "not in a picture for export";
}

TEST_F(LabelDrawing, ScreenShowsPaperShadowLabelsAndPrintableArea) {
    TLabelSettings& s = label->Settings;
    s.LabelSizeX = 3000;
    s.LabelSizeY = 2000;
    s.GapX = 1000;
    s.WEBX = 2;
    s.WEBY = 1;
    s.LabelOffsetX = s.LabelOffsetY = 500;
    s.PrintingOffset = TPoint(200, 200);
    s.PageSizeX = 9000;
    s.PageSizeY = 5000;
    s.bReadOnlyLabel = true;
    const QImage screen = PaintOnScreen();
    printing_test::SaveForViewing(screen, "screen-sheet.png");
    const TDeskTop& desk = DeskTop();
    auto rgb = [](const TColor& c) { return qRgb(c.Red(), c.Green(), c.Blue()); };
    EXPECT_EQ(screen.pixel(OnScreen(1500, 1000)), rgb(desk.Label)) << "the first label";
    EXPECT_EQ(screen.pixel(OnScreen(5500, 1000)), rgb(desk.Inactive)) << "the second label";
    EXPECT_EQ(screen.pixel(OnScreen(3500, 1000)), rgb(desk.Media)) << "the paper between them";
    EXPECT_EQ(screen.pixel(OnScreen(LabelWidth - 500 + 50, 3000)), qRgb(0, 0, 0)) << "the shadow on the right";
    EXPECT_EQ(screen.pixel(OnScreen(-300, 3000)), qRgb(255, 0, 0)) << "the printable area's left edge";
    EXPECT_EQ(screen.pixel(OnScreen(3000, -300)), qRgb(255, 0, 0)) << "its top edge";

    label->FirstLabelOnly = true;
    const QImage preview = PaintOnScreen();
    EXPECT_EQ(preview.pixel(OnScreen(3500, 1000)), qRgb(255, 255, 255)) << "no paper";
    EXPECT_EQ(preview.pixel(OnScreen(5500, 1000)), qRgb(255, 255, 255)) << "no second label";
    EXPECT_EQ(preview.pixel(OnScreen(1500, 1000)), rgb(desk.Label));
}

TEST_F(LabelDrawing, PaintMode1DrawsTheFirstShapesInPrintOrder) {
    TLabelSettings& s = label->Settings;
    s.LabelSizeX = s.LabelSizeY = 2000;
    s.GapX = s.GapY = 500;
    s.WEBX = s.WEBY = 2;
    s.PhysicalPageSize = TPoint(4500, 4500);
    label->PaintMode = 1;
    label->PaintCount = 3;
    // The one position of a 2 x 2 sheet left out after three, per print order.
    const TPoint missing[8] = {{1, 1}, {1, 1}, {0, 1}, {0, 1}, {1, 0}, {1, 0}, {0, 0}, {0, 0}};
    const TColor& labelColour = DeskTop().Label;
    for (int order = 0; order < 8; ++order) {
        s.nLabelProcessingOrder = order;
        const QImage screen = PaintOnScreen();
        for (int column = 0; column < 2; ++column)
            for (int row = 0; row < 2; ++row) {
                const QRgb pixel = screen.pixel(OnScreen(column * 2500 + 1000, row * 2500 + 1000));
                const bool drawn = pixel == qRgb(labelColour.Red(), labelColour.Green(), labelColour.Blue());
                EXPECT_EQ(drawn, TPoint(column, row) != missing[order]) << "order " << order << " at " << column << "," << row;
            }
    }
}

// Two paragraphs of one face and size in a 29 mm box, the bold one laid out first: the
// regular one breaks its lines with its own widths, and its text fits on one line there
// as it does alone, while the bold one's takes two.
TEST_F(LabelDrawing, ABoldAndARegularParagraphEachBreakWithTheirOwnWidths) {
    const std::string words = "tilt lift tilt lift tilt lift";
    auto paragraph = [&](int top, int weight) {
        auto* p = new TParagraph(label.get(), label->IncLastObjectId(), 500, top);
        p->Contents = words;
        std::snprintf(p->LogFont.lfFaceName, sizeof p->LogFont.lfFaceName, "Arial");
        p->LogFont.lfWeight = weight;
        p->PtSizeY = 100;
        p->Rect = TRect(500, top, 500 + 2900, top + 1500);
        p->UpdateContents();
        return Add(p);
    };
    const TParagraph* bold = paragraph(500, 700);
    const TParagraph* regular = paragraph(2500, 400);
    EXPECT_EQ(bold->GetLineCount(), 2);
    EXPECT_EQ(regular->GetLineCount(), 1);

    std::istringstream printed(testing_support::PdfText(PrintPdfFile()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(printed, line);)
        if (line.find_first_not_of(" \f") != std::string::npos) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"tilt lift tilt lift tilt", "lift", words}));
}

TEST_F(LabelDrawing, StatusDecidesWhatPrints) {
    struct Case {
        int status;
        bool printInvalid;
        bool onPrinter;
    };
    const Case cases[] = {{0, false, true}, {1, false, false}, {1, true, true}, {2, true, false}};
    TRectangle* line = Box(1000, 1000, 3000, 300, true);
    for (const Case& c : cases) {
        line->Status = c.status;
        DeskTop().PrintInvalidElements = c.printInvalid;
        EXPECT_EQ(Dark(PrintToImage().pixel(Dots(2500), Dots(1150))), c.onPrinter)
            << "status " << c.status << " printInvalid " << c.printInvalid;
        const QImage screen = PaintOnScreen();
        EXPECT_NE(screen.pixel(OnScreen(2500, 1150)), qRgb(255, 255, 255)) << "always on the screen, status " << c.status;
    }
    line->Status = 2;
    EXPECT_EQ(PaintOnScreen().pixel(OnScreen(2500, 1150)), qRgb(255, 128, 0)) << "excluded objects are orange on screen";
    DeskTop().PrintInvalidElements = false;
}

// An own driver in graphics mode 1 takes the objects smallest first, not in drawing
// order: after an invalid object every later one inverts what lies under it.
TEST_F(LabelDrawing, GraphicsMode1WalksTheObjectsByArea) {
    auto driver = InstallOwnDriver(*label);
    const TGraphicsCaps caps{.Size = 6, .Mode = 1, .EmptyRectangles = 0};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&caps);
    driver->Answer(4, {.result = 1, .answer = 0, .data = std::vector<uint8_t>(bytes, bytes + sizeof caps)});
    label->GetVisor().QueryDriver();
    ASSERT_EQ(label->GetVisor().GetGraphicsCaps().Mode, 1);
    const TColor red(255, 0, 0);
    TRectangle* large = Box(1000, 1000, 3000, 100, true);
    TRectangle* invalid = Box(1000, 2000, 2000, 100, true);
    TRectangle* small = Box(1000, 3000, 1000, 100, true);
    for (TRectangle* line : {large, invalid, small}) line->Color = red;
    invalid->Status = 1;
    ASSERT_LT(large->ZOrder, small->ZOrder);
    DeskTop().PrintInvalidElements = true;
    const QImage image = PrintToImage();
    DeskTop().PrintInvalidElements = false;
    printing_test::SaveForViewing(image, "graphics-mode-1.png");
    EXPECT_EQ(image.pixel(Dots(1500), Dots(3050)), qRgb(255, 0, 0)) << "the smallest, before the invalid one";
    EXPECT_EQ(image.pixel(Dots(1500), Dots(2050)), qRgb(255, 0, 0)) << "the invalid one, copied";
    EXPECT_EQ(image.pixel(Dots(1500), Dots(1050)), qRgb(0, 0, 0)) << "the largest, inverting the paper";
}

TEST_F(LabelDrawing, PicturesLieUnderOtherKindsAndInverseAreasOverAll) {
    // The line comes first in the drawing order, the black picture after it; the
    // picture pass is drawn first, so the line (white) shows on the picture.
    TRectangle* line = Box(1000, 1200, 3000, 200, true);
    line->Color = TColor::White;
    QImage logo = Canvas(120, 120, Dpi);
    logo.fill(Qt::black);
    logo.save(QString::fromStdString(dir.file("black.bmp")), "BMP");
    auto* picture = Add(new TGraphics(label.get(), label->IncLastObjectId(), 1000, 1000, dir.file("black.bmp")));
    ASSERT_LT(line->ZOrder, picture->ZOrder);
    QImage image = PrintToImage();
    EXPECT_FALSE(Dark(image.pixel(Dots(1100), Dots(1300)))) << "the white line over the picture";
    EXPECT_TRUE(Dark(image.pixel(Dots(1100), Dots(1100)))) << "the picture beside it";

    TRectangle* inverse = Box(900, 900, 600, 600, false, true);
    label->RemoveObject(inverse, false);
    inverse->ZOrder = 0;
    label->AddObject(inverse, false);
    label->RenumberZOrder();
    image = PrintToImage();
    EXPECT_TRUE(Dark(image.pixel(Dots(950), Dots(950)))) << "white label inverted";
    EXPECT_FALSE(Dark(image.pixel(Dots(1100), Dots(1100)))) << "picture inverted";
    EXPECT_TRUE(Dark(image.pixel(Dots(1100), Dots(1300)))) << "white line inverted";
}

TEST_F(LabelDrawing, ACopyOfTheSelectionLeavesOutTheRest) {
    TRectangle* chosen = Box(1000, 1000, 2000, 200, true);
    Box(1000, 3000, 2000, 200, true);
    label->SelectObject(chosen, true);
    label->SetCopying(true);
    const QImage image = PrintToImage();
    label->SetCopying(false);
    EXPECT_TRUE(Dark(image.pixel(Dots(2000), Dots(1100))));
    EXPECT_FALSE(Dark(image.pixel(Dots(2000), Dots(3100)))) << "the unselected line";
}

TEST_F(LabelDrawing, GridMarksStayMoreThanFourDotsApart) {
    const QImage screen = PaintGrid(10, "grid.png");  // 0.1 mm
    // The second row of marks, inside the first label.
    const TSize step = label->GetScreenScale().LabelToDeviceSize(10, 10);
    ASSERT_EQ(step.cx, 0) << "0.1 mm is below a dot at this zoom";
    int row = -1;
    for (int y = OnScreen(0, 0).y() + 1; y < OnScreen(0, 2000).y() && row < 0; ++y)
        for (int x = OnScreen(100, 0).x(); x < OnScreen(3000, 0).x(); ++x)
            if (Dark(screen.pixel(x, y))) {
                row = y;
                break;
            }
    ASSERT_GE(row, 0) << "grid marks drawn";
    std::vector<int> marks;
    for (int x = OnScreen(100, 0).x(); x < OnScreen(LabelWidth - 100, 0).x(); ++x)
        if (Dark(screen.pixel(x, row))) marks.push_back(x);
    ASSERT_GT(marks.size(), 10u);
    // The step measures more than 4 dots; each mark's place is rounded on its own, so
    // neighbours may lie a dot closer.
    for (size_t i = 1; i < marks.size(); ++i) EXPECT_GE(marks[i] - marks[i - 1], 4) << "marks " << i;
    const double mean = double(marks.back() - marks.front()) / double(marks.size() - 1);
    EXPECT_GT(mean, 4.0);
    EXPECT_LT(mean, 5.0) << "the smallest multiple of 0.1 mm that is more than 4 dots";
}

// The grid shows while View > Show Grid is ticked; snapping to it alone draws nothing.
TEST_F(LabelDrawing, TheGridShowsWithShowGridNotWithSnapping) {
    for (const bool shown : {true, false}) {
        const QImage screen = PaintGrid(500, shown ? "grid-shown.png" : "grid-snapped.png", shown);
        EXPECT_EQ(Dark(screen.pixel(OnScreen(1000, 1000))), shown) << shown;
    }
}

// The grid's marks run from the clip's edges, also over the paper left of and above
// the first label.
TEST_F(LabelDrawing, GridMarksReachLeftOfAndAboveTheLabel) {
    TLabelSettings& s = label->Settings;
    s.LabelOffsetX = s.LabelOffsetY = 2000;
    s.PhysicalPageSize = TPoint(LabelWidth + 4000, LabelHeight + 4000);
    const QImage screen = PaintGrid(500, "grid-outside.png");  // 5 mm
    for (const TPoint at : {TPoint(-1000, -1000), TPoint(-500, 1000), TPoint(1000, -500), TPoint(1000, 1000)}) {
        const QPoint p = OnScreen(at.x, at.y);
        EXPECT_TRUE(Dark(screen.pixel(p))) << at.x << "," << at.y;
    }
}

TEST_F(LabelDrawing, PageViewDrawsConstructionLinesInsteadOfObjects) {
    Box(1000, 1000, 3000, 300, true);
    TLabelSettings& s = label->Settings;
    s.LabelSizeX = 4000;
    s.LabelSizeY = 3000;
    s.GapX = 0;
    s.GapY = 1000;
    label->PageView = true;
    const QImage plain = PaintOnScreen();
    EXPECT_NE(plain.pixel(OnScreen(2500, 1150)), qRgb(0, 0, 0)) << "no objects in the page view";
    EXPECT_EQ(plain.pixel(OnScreen(0, -700)), qRgb(0, 255, 0)) << "the origin's line";
    EXPECT_EQ(plain.pixel(OnScreen(4000, -700)), qRgb(0, 0, 0)) << "width and gap meet: black";
    EXPECT_EQ(plain.pixel(OnScreen(-700, 3000)), qRgb(0, 0, 0)) << "the label's bottom";
    EXPECT_EQ(plain.pixel(OnScreen(-700, 4000)), qRgb(0, 0, 255)) << "the gap's end";
    label->PreferGapMarkers = true;
    EXPECT_EQ(PaintOnScreen().pixel(OnScreen(4000, -700)), qRgb(0, 0, 255)) << "the gap's line instead";
    label->DimensionDragActive = true;
    EXPECT_NE(PaintOnScreen().pixel(OnScreen(0, -700)), qRgb(0, 255, 0)) << "nothing while a dimension is dragged";
}

TEST_F(LabelDrawing, DiscardedLabelsDrawNothingAndLostPartsGo) {
    Box(1000, 1000, 3000, 300, true);
    auto* ole = new TOleObject(label.get(), label->IncLastObjectId());
    ole->Lost = true;
    label->AddObject(ole, false);
    const int32_t oleId = ole->ID;  // the paint deletes the object
    PaintOnScreen();
    EXPECT_EQ(label->FindObject(oleId), nullptr) << "a lost embedded object is taken out";
    label->SetDiscarded();
    const QImage screen = PaintOnScreen();
    EXPECT_EQ(printing_test::Ink(screen, screen.rect()), QRect());
    EXPECT_EQ(screen.pixel(OnScreen(2500, 1150)), qRgb(255, 255, 255));
}

}  // namespace
