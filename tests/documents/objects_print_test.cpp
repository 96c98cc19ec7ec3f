// Every kind of drawn object as a user's label holds it: made in the designer,
// stored as a label file, opened again as a document and printed through the
// print-out to the built-in "PDF" printer. The PDF is read from outside: pdftoppm
// renders the label, whose ink must lie where each object's rectangle says, and
// pdftotext gives its texts back.
#include "LabelFileSupport.h"
#include "OutsideReaders.h"
#include "StoredLabel.h"

#include "services/TDeskTop.h"
#include "documents/TPrintRequest.h"
#include "documents/APXPrintOut.h"
#include "documents/TCommonDocData.h"
#include "documents/application_link.h"
#include "tests/documents/IdleApplicationLink.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordDocManager.h"
#include "documents/vordView.h"
#include "documents/vordDocument.h"
#include "label/TGraphics.h"
#include "label/TParagraph.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "platform/devmode.h"
#include "platform/global_memory.h"
#include "platform/paths.h"
#include "variables/TDefinitionFileReader.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"

#include <QColor>
#include <QImage>
#include <QMimeData>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testing_support::TempDir;

namespace {

constexpr int kDpi = 300;
// The label's place on the page and its size, in label units (0.01 mm).
constexpr int kOffset = 1000;
constexpr int kWidth = 10000;
constexpr int kHeight = 7000;
// How far ink may lie from where a rectangle says, in label units.
constexpr int kSlack = 30;

int Dots(int units) { return int(std::lround(units / 2540.0 * kDpi)); }
int Units(int dots) { return int(std::lround(dots * 2540.0 / kDpi)); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool Dark(QRgb pixel) { return qGray(pixel) < 128; }

// The smallest rectangle around the dark pixels of `window`, in pixels.
QRect InkPixels(const QImage& image, const QRect& window) {
    QRect ink;
    const QRect area = window & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Dark(image.pixel(x, y))) ink |= QRect(x, y, 1, 1);
    return ink;
}

// The same for a label printed at kDpi, in label units.
TRect InkBox(const QImage& label, const TRect& area) {
    const QRect ink =
        InkPixels(label, QRect(QPoint(Dots(area.left), Dots(area.top)), QPoint(Dots(area.right) - 1, Dots(area.bottom) - 1)));
    if (ink.isEmpty()) return TRect();
    return TRect(Units(ink.left()), Units(ink.top()), Units(ink.right() + 1), Units(ink.bottom() + 1));
}

// The share of dark pixels in `area` (label units).
double DarkShare(const QImage& label, const TRect& area) {
    int dark = 0, all = 0;
    for (int y = std::max(0, Dots(area.top)); y < std::min(label.height(), Dots(area.bottom)); ++y)
        for (int x = std::max(0, Dots(area.left)); x < std::min(label.width(), Dots(area.right)); ++x, ++all)
            if (Dark(label.pixel(x, y))) ++dark;
    return all ? double(dark) / all : 0;
}

std::string Describe(const TRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class ObjectsPrint : public LabelFileTest {
protected:
    void SetUp() override {
        LabelFileTest::SetUp();
        // The "System directory" as the program's start-up finds it, with its stand-in pictures.
        DeskTop().SystemDir = TDeskTop::DefaultSystemFolder(platform::ProgramFolder());
        // The character formats the program reads at start-up; counters step only in one.
        TDefinitionFileReader().ReadDefinitions(DeskTop());
        // A black picture whose top left quarter is white shows its turn.
        QImage picture(60, 30, QImage::Format_RGB32);
        picture.fill(Qt::black);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 30; ++x) picture.setPixel(x, y, qRgb(255, 255, 255));
        for (const char* name : {"logo.bmp", "photo.jpg", "sign.bmp", "shown.bmp"})
            ASSERT_TRUE(picture.save(Q(dir_.file(name)), nullptr, 100)) << name;
    }

    void TearDown() override {
        ClearApplicationFormats();
        DeskTop().SystemDir.clear();
        LabelFileTest::TearDown();
    }

    TPromptVar* AddFixed(TLabel& label, int id, const char* name, const std::string& value) {
        auto* var = new TPromptVar(&label, id);
        var->InputType = TVar::Prompted;
        var->Name = name;
        var->Prompt = name;
        var->DefaultType = TPromptVar::FixedDefault;
        var->DefaultValue = value;
        var->Length = int32_t(value.size());
        label.GetVariables().Add(var);
        return var;
    }

    template <class T>
    T* Add(TLabel& label, T* object, TVar* var = nullptr) {
        if (var) {
            object->Var = var;
            object->VarID = var->ID;
            ++var->UseCount;
        }
        object->UpdateContents();
        object->UpdateForPrinter();
        label.AddObject(object, false);
        return object;
    }

    TText* AddText(TLabel& label, int x, int y, const char* contents, const char* face, int size, int weight,
                   bool italic, int style, int turns, TVar* var = nullptr) {
        auto* text = new TText(&label, label.IncLastObjectId(), x, y);
        text->Contents = contents;
        std::strncpy(text->LogFont.lfFaceName, face, sizeof text->LogFont.lfFaceName - 1);
        text->LogFont.lfWeight = weight;
        text->LogFont.lfItalic = italic;
        text->PtSizeY = size;
        text->Style = style;
        Add(label, text, var);
        // Turned as the designer turns it: a quarter at a time about its own rectangle.
        for (int i = 0; i < turns; ++i) text->Rotate(text->Rect);
        return text;
    }

    TGraphics* AddPicture(TLabel& label, int x, int y, const char* file, int width, int mode, int turns) {
        auto* picture = new TGraphics(&label, label.IncLastObjectId(), x, y, dir_.file(file));
        EXPECT_FALSE(picture->FileName.empty()) << file;
        picture->GRM = mode;
        // Resized by its corner: the width given, the height by the picture's proportions unless stretched.
        const int height = mode == TGraphics::FillRectangle ? width : width * picture->GetHeight() / picture->GetWidth();
        picture->Rect = TRect(x, y, x + width, y + height);
        Add(label, picture);
        for (int i = 0; i < turns; ++i) picture->Rotate(picture->Rect);
        return picture;
    }

    // A label with every kind of drawn object, bound to "PDF"; a picture kept inside the
    // label, pasted from the clipboard, unless the label goes into a template, which has no
    // place for one.
    std::unique_ptr<TLabel> MakeObjectsLabel(bool pasted) {
        auto label = MakeLabel();
        TLabel& l = *label;
        // A new label's view binds it to its printer before the label is set up.
        l.ApplyPrinter(true, false);
        TLabelSettings& s = l.Settings;
        s.Title = "Objects";
        s.PaperFormat = DMPAPER_A4;
        s.PaperSizeX = s.PageSizeX = 21000;
        s.PaperSizeY = s.PageSizeY = 29700;
        s.LabelSizeX = kWidth;
        s.LabelSizeY = kHeight;
        s.WEBX = s.WEBY = 1;
        s.LabelOffsetX = s.LabelOffsetY = kOffset;
        s.RadiusX = s.RadiusY = 300;

        TPromptVar* code = AddFixed(l, 1, "Code", "VAR-TEXT 42");
        TPromptVar* story = AddFixed(l, 2, "Story",
                                     "Every word of this long value must find its line inside the paragraph box");
        TPromptVar* shown = AddFixed(l, 3, "Picture", dir_.file("shown.bmp"));

        // Boxes and lines.
        struct Frame {
            const char* name;
            int left, thickness;
        };
        for (const Frame& f : {Frame{"thin box", 200, 50}, Frame{"thick box", 2700, 300}}) {
            auto* box = new TRectangle(&l, l.IncLastObjectId(), f.left, 200, 2000, 1500, false, false);
            box->Thickness_X = box->Thickness_Y = f.thickness;
            Add(l, box)->Name = f.name;
        }
        Add(l, new TRectangle(&l, l.IncLastObjectId(), 200, 2100, 5000, 40, true, false))->Name = "thin line";
        Add(l, new TRectangle(&l, l.IncLastObjectId(), 200, 2500, 5000, 150, true, false))->Name = "thick line";
        Add(l, new TRectangle(&l, l.IncLastObjectId(), 5200, 200, 60, 1500, true, false))->Name = "upright line";

        // Texts: faces, sizes, bold and italic, alignments, the four turns, one shown from a variable.
        AddText(l, 5700, 200, "Arial plain", "Arial", 100, 400, false, 0, 0)->Name = "plain";
        AddText(l, 5700, 1000, "Bold italic", "Times New Roman", 140, 700, true, 2, 0)->Name = "bold italic";
        AddText(l, 5700, 2000, "Right\r\naligned", "Courier New", 90, 400, false, 3, 0)->Name = "right";
        AddText(l, 400, 3500, "Quarter", "Arial", 100, 400, false, 0, 1)->Name = "quarter";
        AddText(l, 1900, 3500, "Half turn", "Arial", 100, 400, false, 0, 2)->Name = "half";
        AddText(l, 3800, 3500, "Three", "Arial", 100, 400, false, 0, 3)->Name = "three quarters";
        AddText(l, 5500, 3500, "VAR-TEXT 42", "Arial", 100, 700, false, 0, 0, code)->Name = "variable text";

        // A paragraph of fixed words and one that takes a long value; the second fits its size to its box.
        auto* paragraph = new TParagraph(&l, l.IncLastObjectId(), 200, 4600);
        paragraph->Rect = TRect(200, 4600, 3200, 5800);
        paragraph->PtSizeY = 80;
        paragraph->Contents = "Words wrap inside the box of a paragraph";
        paragraph->Style = 2;
        Add(l, paragraph)->Name = "paragraph";
        auto* fitted = new TParagraph(&l, l.IncLastObjectId(), 3500, 4800);
        fitted->Rect = TRect(3500, 4800, 7500, 6800);
        fitted->Contents = story->DefaultValue;
        fitted->BestFit = true;
        Add(l, fitted, story)->Name = "best fit";

        // Pictures: two file kinds, natural proportions, stretched and turned, one named by a variable.
        AddPicture(l, 8500, 200, "logo.bmp", 1200, TGraphics::FitKeepingProportions, 0)->Name = "bmp";
        AddPicture(l, 8500, 1200, "photo.jpg", 1000, TGraphics::FillRectangle, 0)->Name = "jpeg stretched";
        AddPicture(l, 8500, 2800, "sign.bmp", 1200, TGraphics::FitKeepingProportions, 1)->Name = "bmp turned";
        auto* named = new TGraphics(&l, l.IncLastObjectId());
        named->Rect = TRect(8400, 4200, 9800, 5600);
        named->FileName = "?????";
        named->GRM = TGraphics::FitKeepingProportions;
        Add(l, named, shown)->Name = "variable picture";
        if (pasted) {
            QMimeData clipboard;
            clipboard.setImageData(QImage(Q(dir_.file("logo.bmp"))));
            auto* kept = new TGraphics(&l, l.IncLastObjectId(), 8400, 6000, clipboard, TGraphics::AnyFormat);
            kept->Rect = TRect(8400, 6000, 9600, 6600);
            Add(l, kept)->Name = "pasted picture";
        }

        // White text on an inverse area.
        AddText(l, 300, 6100, "INVERSE", "Arial", 120, 700, false, 0, 0)->Name = "inverted text";
        Add(l, new TRectangle(&l, l.IncLastObjectId(), 200, 6000, 2500, 800, false, true))->Name = "inverse";
        return label;
    }

    // Prints one label to `pdf` as a job prints it.
    void Print(TLabel& label, const std::string& pdf) {
        TPrintRequest request;
        request.Quantity = 1;
        label.Printer.SetOutputName(pdf.c_str());
        APXPrintOut printout(label.Printer, "Objects", nullptr, label, TProduction::ModeCommand, request);
        HGLOBAL devMode = label.Printer.CopyDevMode();
        printout.SetDevMode(static_cast<DEVMODE*>(GlobalLock(devMode)));
        EXPECT_TRUE(label.Printer.Print(nullptr, printout, false, false)) << pdf;
        GlobalUnlock(devMode);
        GlobalFree(devMode);
    }

    // The label cut from the first page of the PDF.
    QImage RenderLabel(const std::string& pdf, const std::string& name) {
        const QImage page = testing_support::RenderPdfPage(pdf, kDpi, 1, dir_.file(name));
        EXPECT_FALSE(page.isNull()) << pdf;
        return page.copy(Dots(kOffset), Dots(kOffset), Dots(kWidth), Dots(kHeight));
    }

    TempDir dir_;
};

// The rectangle each object printed at, as the print run laid it out.
std::map<std::string, TRect> PrintedRects(TLabel& label) {
    std::map<std::string, TRect> rects;
    for (TObject* object : label.GetObjects()) rects[object->Name] = object->Rect;
    return rects;
}

struct StoredForm {
    const char* file;
    bool textForm;
};

class ObjectsPrintForms : public ObjectsPrint, public ::testing::WithParamInterface<StoredForm> {};

// The label file and the label template (its text form).
TEST_P(ObjectsPrintForms, AStoredLabelPrintsEveryObjectWhereItsRectangleSays) {
    const bool pasted = !GetParam().textForm;
    auto made = MakeObjectsLabel(pasted);
    const std::map<std::string, TRect> designed = PrintedRects(*made);
    Print(*made, dir_.file("made.pdf"));
    const QImage madeImage = RenderLabel(dir_.file("made.pdf"), "made");
    made.reset();

    auto document = StoreAndOpen(MakeObjectsLabel(pasted), dir_.file(GetParam().file), GetParam().textForm);
    TLabel& label = *document->GetLabel();
    EXPECT_EQ(PrintedRects(label), designed) << "the file keeps every rectangle";
    for (const std::string& m : TakeMessages()) ADD_FAILURE() << m;
    ASSERT_EQ(label.GetObjects().size(), designed.size());
    const std::string pdf = dir_.file("stored.pdf");
    Print(label, pdf);
    const QImage image = RenderLabel(pdf, "stored");
    ASSERT_EQ(image.size(), madeImage.size());

    // Boxes: ink on all four edges, the inside empty.
    struct Frame {
        const char* name;
        int thickness;
    };
    for (const Frame& f : {Frame{"thin box", 50}, Frame{"thick box", 300}}) {
        const TRect r = designed.at(f.name);
        const TRect ink = InkBox(image, r.InflatedBy(100, 100));
        EXPECT_NEAR(ink.left, r.left, kSlack) << f.name << Describe(ink);
        EXPECT_NEAR(ink.top, r.top, kSlack) << f.name << Describe(ink);
        EXPECT_NEAR(ink.right, r.right, kSlack) << f.name << Describe(ink);
        EXPECT_NEAR(ink.bottom, r.bottom, kSlack) << f.name << Describe(ink);
        const TRect edge(r.left, r.top + f.thickness, r.left + f.thickness, r.bottom - f.thickness);
        EXPECT_GT(DarkShare(image, edge.InflatedBy(-10, -10)), 0.95) << f.name;
        const TRect hole = r.InflatedBy(-f.thickness - kSlack, -f.thickness - kSlack);
        EXPECT_LT(DarkShare(image, hole), 0.01) << f.name;
    }
    // Lines and pictures: ink over their whole rectangle.
    for (const char* name :
         {"thin line", "thick line", "upright line", "bmp", "jpeg stretched", "bmp turned", "pasted picture"}) {
        if (!designed.count(name)) continue;
        const TRect r = designed.at(name);
        const TRect ink = InkBox(image, r.InflatedBy(150, 150));
        EXPECT_NEAR(ink.left, r.left, kSlack) << name << Describe(ink) << Describe(r);
        EXPECT_NEAR(ink.top, r.top, kSlack) << name << Describe(ink) << Describe(r);
        EXPECT_NEAR(ink.right, r.right, kSlack) << name << Describe(ink) << Describe(r);
        EXPECT_NEAR(ink.bottom, r.bottom, kSlack) << name << Describe(ink) << Describe(r);
    }
    // The pictures' white quarter shows their turn: top left upright, bottom left after a quarter
    // turn, counter-clockwise as texts turn.
    struct Quarter {
        const char* name;
        bool turned;
    };
    for (const Quarter& q : {Quarter{"bmp", false}, Quarter{"jpeg stretched", false}, Quarter{"bmp turned", true}}) {
        const TRect r = designed.at(q.name);
        const int w = r.Width() / 2, h = r.Height() / 2;
        const TRect white = q.turned ? TRect(r.left, r.top + h, r.left + w, r.bottom) : TRect(r.left, r.top, r.left + w, r.top + h);
        const TRect black = q.turned ? TRect(r.left + w, r.top, r.right, r.top + h) : TRect(r.left + w, r.top + h, r.right, r.bottom);
        EXPECT_LT(DarkShare(image, white.InflatedBy(-kSlack, -kSlack)), 0.05) << q.name;
        EXPECT_GT(DarkShare(image, black.InflatedBy(-kSlack, -kSlack)), 0.95) << q.name;
    }
    // The picture named by a variable keeps its proportions 2:1 inside its rectangle.
    {
        const TRect r = designed.at("variable picture");
        const TRect ink = InkBox(image, r.InflatedBy(150, 150));
        EXPECT_NEAR(ink.Width(), r.Width(), kSlack) << Describe(ink);
        EXPECT_NEAR(ink.Height(), r.Width() / 2, kSlack) << Describe(ink);
        EXPECT_NEAR(ink.left, r.left, kSlack) << Describe(ink);
        EXPECT_NEAR(ink.top, r.top, kSlack) << Describe(ink);
    }
    // Texts: their ink inside their rectangles, turned ones standing up.
    struct Ink {
        const char* name;
        bool tall;
    };
    for (const Ink& t : {Ink{"plain", false}, Ink{"bold italic", false}, Ink{"right", false}, Ink{"quarter", true},
                         Ink{"half", false}, Ink{"three quarters", true}, Ink{"variable text", false},
                         Ink{"paragraph", false}, Ink{"best fit", false}}) {
        const TRect r = designed.at(t.name);
        const TRect ink = InkBox(image, r.InflatedBy(150, 150));
        ASSERT_FALSE(ink.IsEmpty()) << t.name;
        EXPECT_GE(ink.left, r.left - kSlack) << t.name << Describe(ink) << Describe(r);
        EXPECT_GE(ink.top, r.top - kSlack) << t.name << Describe(ink) << Describe(r);
        EXPECT_LE(ink.right, r.right + kSlack) << t.name << Describe(ink) << Describe(r);
        EXPECT_LE(ink.bottom, r.bottom + kSlack) << t.name << Describe(ink) << Describe(r);
        EXPECT_EQ(ink.Height() > ink.Width(), t.tall) << t.name << Describe(ink);
    }
    // The inverse area is dark where the text is not, and the text white inside it.
    {
        const TRect area = designed.at("inverse");
        const TRect text = designed.at("inverted text");
        EXPECT_GT(DarkShare(image, TRect(area.left + kSlack, area.top + kSlack, text.left - kSlack, area.bottom - kSlack)),
                  0.95);
        const double share = DarkShare(image, text.InflatedBy(-kSlack, -kSlack));
        EXPECT_GT(share, 0.4);
        EXPECT_LT(share, 0.95) << "the text shows white";
    }

    const std::string text = testing_support::PdfText(pdf);
    for (const char* word : {"Arial plain", "Bold italic", "Right", "aligned", "Half turn", "VAR-TEXT 42", "paragraph",
                             "Every", "INVERSE"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;

    // The label in memory and the one read back print the same.
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image.pixel(x, y)) != Dark(madeImage.pixel(x, y))) ++differing;
    EXPECT_LT(differing, 20) << "pixels differ between the label made and the label read";
}

// A sheet of 2 x 2 labels with a counter: each label shows its own value in a plain
// text, a text printed white on black and a justified paragraph, beside a mirrored text,
// a red line and a picture named by a variable, all at the same place on every label.
TEST_F(ObjectsPrint, EachLabelOfASheetPrintsItsOwnValueInTheSameLayout) {
    auto made = MakeLabel();
    TLabel& l = *made;
    l.ApplyPrinter(true, false);
    TLabelSettings& s = l.Settings;
    s.PaperFormat = DMPAPER_A4;
    s.PaperSizeX = s.PageSizeX = 21000;
    s.PaperSizeY = s.PageSizeY = 29700;
    s.LabelSizeX = 6000;
    s.LabelSizeY = 4000;
    s.WEBX = s.WEBY = 2;
    s.GapX = s.GapY = 500;
    s.LabelOffsetX = s.LabelOffsetY = kOffset;
    TPromptVar* counter = AddFixed(l, 1, "Counter", "98");
    counter->IncrementType = 1;
    counter->Length = 5;
    // Named as it lies beside the label file.
    TPromptVar* shown = AddFixed(l, 2, "Picture", "shown.bmp");

    AddText(l, 200, 200, "98", "Arial", 140, 400, false, 0, 0, counter)->Name = "plain value";
    TText* inverse = AddText(l, 2200, 200, "98", "Arial", 140, 700, false, 0, 0, counter);
    inverse->bInverse = true;
    inverse->Name = "inverse value";
    auto* paragraph = new TParagraph(&l, l.IncLastObjectId(), 200, 1200);
    paragraph->Rect = TRect(200, 1200, 2700, 2200);
    paragraph->Contents = "98";
    Add(l, paragraph, counter)->Name = "paragraph value";
    AddText(l, 3000, 1200, "Mirror", "Arial", 120, 400, false, 0, 0)->Name = "upright";
    TText* mirrored = AddText(l, 3000, 2000, "Mirror", "Arial", 120, 400, false, 0, 0);
    mirrored->bMirror = true;
    mirrored->Name = "mirrored";
    auto* red = Add(l, new TRectangle(&l, l.IncLastObjectId(), 200, 3400, 5600, 100, true, false));
    red->Color = TColor(255, 0, 0);
    red->Name = "red line";
    auto* named = new TGraphics(&l, l.IncLastObjectId());
    named->Rect = TRect(4600, 200, 5800, 1000);
    named->FileName = "?????";
    Add(l, named, shown)->Name = "picture";
    TGraphics* flipped = AddPicture(l, 4600, 1400, "logo.bmp", 1200, TGraphics::FitKeepingProportions, 0);
    flipped->HMirror = true;
    flipped->Name = "mirrored picture";

    const TLabelSettings settings = s;  // the label made here goes with the store
    auto document = StoreAndOpen(std::move(made), dir_.file("sheet.lbl"), false);
    TLabel& label = *document->GetLabel();
    const std::map<std::string, TRect> designed = PrintedRects(label);
    const std::string pdf = dir_.file("sheet.pdf");
    TPrintRequest request;
    request.Quantity = 4;
    label.Printer.SetOutputName(pdf.c_str());
    {
        APXPrintOut printout(label.Printer, "Sheet", nullptr, label, TProduction::ModeCommand, request);
        ASSERT_TRUE(label.Printer.Print(nullptr, printout, false, false));
    }
    EXPECT_EQ(PrintedRects(label), designed) << "the objects keep their design rectangles after the run";
    for (const std::string& m : TakeMessages()) ADD_FAILURE() << m;

    const QImage page = testing_support::RenderPdfPage(pdf, kDpi, 1, dir_.file("sheet"));
    ASSERT_FALSE(page.isNull());
    const std::string text = testing_support::PdfText(pdf);
    EXPECT_EQ(text.find("102"), std::string::npos) << "four labels, four values";
    std::vector<QImage> labels;
    for (int index = 0; index < 4; ++index) {
        const int left = kOffset + index % 2 * (settings.LabelSizeX + settings.GapX);
        const int top = kOffset + index / 2 * (settings.LabelSizeY + settings.GapY);
        labels.push_back(page.copy(Dots(left), Dots(top), Dots(settings.LabelSizeX), Dots(settings.LabelSizeY)));
        const std::string value = std::to_string(98 + index);
        // At least the plain text and the paragraph give the value as text.
        size_t count = 0;
        for (size_t at = text.find(value); at != std::string::npos; at = text.find(value, at + 1)) ++count;
        EXPECT_GE(count, 2u) << value << " in\n" << text;
    }
    const auto box = [&](const char* name) { return designed.count(name) ? designed.at(name) : TRect(); };
    for (size_t index = 0; index < labels.size(); ++index) {
        const QImage& image = labels[index];
        SCOPED_TRACE("label " + std::to_string(index));
        // White on black: the inverse text's box is mostly dark, with its value in white, and
        // grows with the value as the plain text does.
        const double share = DarkShare(image, box("inverse value").InflatedBy(-kSlack, -kSlack));
        EXPECT_GT(share, 0.5);
        EXPECT_LT(share, 0.95);
        const TRect plainInk = InkBox(image, TRect(50, 50, 2050, 1000));
        const TRect inverseInk = InkBox(image, TRect(2050, 50, 4450, 1000));
        EXPECT_GE(inverseInk.Width(), plainInk.Width()) << "the whole value shows white on black";
        // The red line is red.
        const TRect line = box("red line");
        const QRgb middle = image.pixel(Dots((line.left + line.right) / 2), Dots((line.top + line.bottom) / 2));
        EXPECT_GT(qRed(middle), 200);
        EXPECT_LT(qGreen(middle), 60);
        EXPECT_LT(qBlue(middle), 60);
        // The picture named by the variable fills the width of its box, 2:1.
        const TRect picture = InkBox(image, box("picture").InflatedBy(150, 150));
        EXPECT_NEAR(picture.left, box("picture").left, kSlack);
        EXPECT_NEAR(picture.Width(), box("picture").Width(), kSlack);
        EXPECT_NEAR(picture.Height(), box("picture").Width() / 2, kSlack);
        // The mirrored picture has its white quarter at the top right.
        const TRect f = box("mirrored picture");
        EXPECT_LT(DarkShare(image, TRect(f.left + f.Width() / 2, f.top, f.right, f.top + f.Height() / 2).InflatedBy(-kSlack, -kSlack)), 0.05);
        EXPECT_GT(DarkShare(image, TRect(f.left, f.top, f.left + f.Width() / 2, f.top + f.Height() / 2).InflatedBy(-kSlack, -kSlack)), 0.95);
        // The mirrored text is the upright one flipped left to right.
        const TRect a = InkBox(image, box("upright").InflatedBy(100, 100));
        const TRect b = InkBox(image, box("mirrored").InflatedBy(100, 100));
        ASSERT_FALSE(a.IsEmpty());
        ASSERT_FALSE(b.IsEmpty());
        EXPECT_NEAR(a.Width(), b.Width(), kSlack);
        const QImage first = image.copy(Dots(a.left), Dots(a.top), Dots(a.right) - Dots(a.left), Dots(a.bottom) - Dots(a.top));
        const QImage second = image.copy(Dots(b.left), Dots(b.top), Dots(b.right) - Dots(b.left), Dots(b.bottom) - Dots(b.top))
                                  .mirrored(true, false)
                                  .scaled(first.size());
        int same = 0, all = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x, ++all)
                if (Dark(first.pixel(x, y)) == Dark(second.pixel(x, y))) ++same;
        EXPECT_GT(double(same) / all, 0.9);
    }
    // Every label the same but for the values: the mirrored text, the line and the picture match the first label.
    for (size_t index = 1; index < labels.size(); ++index)
        for (const char* name : {"mirrored", "red line", "picture"}) {
            const TRect r = box(name);
            EXPECT_EQ(InkBox(labels[index], r.InflatedBy(150, 150)), InkBox(labels[0], r.InflatedBy(150, 150)))
                << name << " on label " << index;
        }
}

// An application that runs no print.
class IdleApplication : public IdleApplicationLink {};

// The label file opened in its view is drawn with every object where the print puts it.
TEST_F(ObjectsPrint, TheViewDrawsTheObjectsWhereThePrintPutsThem) {
    const std::string path = dir_.file("shown.lbl");
    auto stored = StoreAndOpen(MakeObjectsLabel(true), path, false);
    const std::string pdf = dir_.file("shown.pdf");
    Print(*stored->GetLabel(), pdf);
    const QImage printed = RenderLabel(pdf, "shown");
    stored.reset();

    IdleApplication app;
    SetApplicationLink(&app);
    vordDocManager manager;
    RegisterDocTemplates(manager);
    TDocument* doc = manager.OpenFile(path);
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<vordView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    TLabel& label = *view->GetLabel();
    view->resize(1400, 1000);
    view->show();
    view->RefreshLabel();
    label.SetZoom(300);
    label.SetupScroller(1);
    const QImage screen = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TPoint scroll = label.GetScrollOffset();
    const auto onScreen = [&](const TRect& r) {
        const TRect d = label.GetScreenScale().LabelToDeviceRect(r.left, r.top, r.right, r.bottom);
        return QRect(QPoint(d.left - scroll.x, d.top - scroll.y), QPoint(d.right - scroll.x - 1, d.bottom - scroll.y - 1));
    };
    const auto onPaper = [](const TRect& r) {
        return QRect(QPoint(Dots(r.left), Dots(r.top)), QPoint(Dots(r.right) - 1, Dots(r.bottom) - 1));
    };
    // A label unit in screen pixels; the slack is the print's, or two pixels.
    const double unit = double(onScreen(TRect(0, 0, 10000, 10000)).width()) / 10000;
    ASSERT_GT(unit * 100, 5) << "at least 5 pixels a millimetre";
    const double slack = std::max(2.0, kSlack * unit);

    for (TObject* object : label.GetObjects()) {
        if (object->Var) continue;  // shown with its design value on the screen
        const QRect window = onScreen(object->Rect.InflatedBy(150, 150));
        const QRect ink = InkPixels(screen, window);
        const QRect paper = InkPixels(printed, onPaper(object->Rect.InflatedBy(150, 150)));
        ASSERT_FALSE(ink.isEmpty()) << object->Name;
        ASSERT_FALSE(paper.isEmpty()) << object->Name;
        // The ink on paper in label units, then on the screen.
        const TRect printedRect(Units(paper.left()), Units(paper.top()), Units(paper.right() + 1), Units(paper.bottom() + 1));
        const QRect expected = onScreen(printedRect);
        EXPECT_NEAR(ink.left(), expected.left(), slack) << object->Name;
        EXPECT_NEAR(ink.top(), expected.top(), slack) << object->Name;
        EXPECT_NEAR(ink.right(), expected.right(), slack) << object->Name;
        EXPECT_NEAR(ink.bottom(), expected.bottom(), slack) << object->Name;
    }
    for (const std::string& m : TakeMessages()) ADD_FAILURE() << m;
    manager.CloseDoc(*doc);
    SetApplicationLink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, ObjectsPrintForms,
                         ::testing::Values(StoredForm{"objects.lbl", false}, StoredForm{"objects.lbt", true}),
                         [](const ::testing::TestParamInfo<StoredForm>& info) {
                             return info.param.textForm ? "Template" : "LabelFile";
                         });

}  // namespace
