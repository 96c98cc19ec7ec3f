// Texts and paragraphs that show a variable's value, label after label, as a user's
// label carries them: stored as a label file, opened again as a document and printed
// once for each value to the built-in "PDF" printer. The PDF is read from outside:
// pdftotext gives the values back, pdftoppm shows where their ink lies.
#include "LabelFileSupport.h"
#include "OutsideReaders.h"
#include "StoredLabel.h"

#include "services/TDeskTop.h"
#include "documents/TPrintRequest.h"
#include "documents/APXPrintOut.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "label/TParagraph.h"
#include "label/TText.h"
#include "platform/codepage.h"
#include "platform/devmode.h"
#include "variables/TPromptVar.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testing_support::TempDir;

namespace {

constexpr int kDpi = 200;
constexpr int kOffset = 1000;
constexpr int kWidth = 10000;
constexpr int kHeight = 6000;
constexpr int kSlack = 40;
constexpr int kLinesHeight = 10500;
constexpr int kParagraphsHeight = 10000;
constexpr TRect kJustifiedBox(200, 6500, 4200, 9500);
constexpr TRect kOneLineBox(5000, 6500, 9000, 7100);
constexpr TRect kFixedBox(5000, 8000, 9000, 8600);
constexpr const char* kTooLong = "Far too many words for a box that holds a single line of them";

int Dots(int units) { return int(std::lround(units / 2540.0 * kDpi)); }
int Units(int dots) { return int(std::lround(dots * 2540.0 / kDpi)); }

// The smallest rectangle around the dark ink in `area` of the label, in label units.
TRect InkBox(const QImage& label, const TRect& area) {
    QRect ink;
    const QRect window = QRect(QPoint(Dots(area.left), Dots(area.top)), QPoint(Dots(area.right) - 1, Dots(area.bottom) - 1)) &
                         label.rect();
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x <= window.right(); ++x)
            if (qGray(label.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty()) return TRect();
    return TRect(Units(ink.left()), Units(ink.top()), Units(ink.right() + 1), Units(ink.bottom() + 1));
}

// The ink of each line in `area`: rows of ink parted by blank rows.
std::vector<TRect> InkLines(const QImage& label, const TRect& area) {
    std::vector<TRect> lines;
    const TRect ink = InkBox(label, area);
    int start = -1;
    for (int y = Dots(ink.top); y <= Dots(ink.bottom); ++y) {
        const TRect row = y < Dots(ink.bottom) ? InkBox(label, TRect(area.left, Units(y), area.right, Units(y + 1)))
                                               : TRect();
        if (!row.IsEmpty() && start < 0) start = y;
        if (row.IsEmpty() && start >= 0) {
            lines.push_back(InkBox(label, TRect(area.left, Units(start), area.right, Units(y))));
            start = -1;
        }
    }
    return lines;
}

std::string Describe(const TRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class TextsPrint : public LabelFileTest {
protected:
    // A label of texts that all show the variable "Value": left, centred and right
    // aligned texts (with `alignedTexts`) and a paragraph that fits its size to its box.
    std::unique_ptr<TLabel> MakeTextsLabel(bool alignedTexts = true) {
        auto label = MakeLabel();
        TLabel& l = *label;
        l.ApplyPrinter(true, false);
        TLabelSettings& s = l.Settings;
        s.Title = "Texts";
        s.PaperFormat = DMPAPER_A4;
        s.PaperSizeX = s.PageSizeX = 21000;
        s.PaperSizeY = s.PageSizeY = 29700;
        s.LabelSizeX = kWidth;
        s.LabelSizeY = kHeight;
        s.WEBX = s.WEBY = 1;
        s.LabelOffsetX = s.LabelOffsetY = kOffset;

        auto* var = new TPromptVar(&l, 1);
        var->InputType = TVar::Prompted;
        var->Name = var->Prompt = "Value";
        var->DefaultType = TPromptVar::FixedDefault;
        var->DefaultValue = "Design";
        // Room for every value the tests print: a longer one is refused, never cut.
        var->Length = 100;
        l.GetVariables().Add(var);

        struct Aligned {
            const char* name;
            int left, top, style, anchor;
        };
        const std::vector<Aligned> aligned = {Aligned{"left", 200, 200, 0, 0}, Aligned{"centred", 5000, 1000, 2, 1},
                                              Aligned{"right", 6000, 1800, 3, 2}};
        for (const Aligned& a : alignedTexts ? aligned : std::vector<Aligned>()) {
            auto* text = new TText(&l, l.IncLastObjectId(), a.left, a.top);
            text->Contents = "Design";
            std::strncpy(text->LogFont.lfFaceName, "Arial", sizeof text->LogFont.lfFaceName - 1);
            text->PtSizeY = 100;
            text->Style = a.style;
            // Anchored where its alignment holds it: a longer value grows away from there.
            text->nAnchorPoint = a.anchor;
            Bind(l, text, var)->Name = a.name;
        }
        auto* fitted = new TParagraph(&l, l.IncLastObjectId(), 200, 3000);
        fitted->Rect = TRect(200, 3000, 6200, 5600);
        fitted->Contents = "Design";
        fitted->BestFit = true;
        Bind(l, fitted, var)->Name = "best fit";
        return label;
    }

    // A label of a multi-line variable "Lines" shown by a left, a centred and a right
    // aligned text, each anchored where its alignment holds it, far apart.
    std::unique_ptr<TLabel> MakeLinesLabel() {
        auto label = MakeTextsLabel();
        TLabel& l = *label;
        l.Settings.LabelSizeY = kLinesHeight;
        TVar* var = l.GetVariables()[0];
        var->Multiline = true;
        var->nLines = 2;  // a value of more lines keeps only the first two
        for (TObject* object : l.GetObjects()) {
            auto* text = dynamic_cast<TText*>(object);
            if (!text) continue;
            text->Contents = "Top\r\nBottom";
            const int row = text->Name == "left" ? 0 : text->Name == "centred" ? 1 : text->Name == "right" ? 2 : 3;
            text->Rect = text->Rect.OffsetBy(0, 200 + row * 2500 - text->Rect.top);
            text->UpdateContents();
            text->UpdateForPrinter();
        }
        return label;
    }

    // The texts label's paragraph, on a taller label, with more paragraphs below: a
    // justified one showing the value, one a single line high with a fixed text too long
    // for it, and, with `oneLine`, one as high that shows the value. No one-line text shows
    // the value: the long values the paragraphs take would run it off the label.
    std::unique_ptr<TLabel> MakeParagraphsLabel(bool oneLine) {
        auto label = MakeTextsLabel(false);
        TLabel& l = *label;
        l.Settings.LabelSizeY = kParagraphsHeight;
        TVar* var = l.GetVariables()[0];
        struct Box {
            const char* name;
            TRect rect;
            int style;
            bool bound;
        };
        for (const Box& b : {Box{"justified", kJustifiedBox, 0, true}, Box{"fixed", kFixedBox, 1, false},
                             Box{"one line", kOneLineBox, 1, true}}) {
            if (b.rect == kOneLineBox && !oneLine) continue;
            auto* paragraph = new TParagraph(&l, l.IncLastObjectId(), b.rect.left, b.rect.top);
            paragraph->Rect = b.rect;
            paragraph->Contents = b.bound ? "Design" : kTooLong;
            paragraph->Style = b.style;
            paragraph->Name = b.name;
            if (b.bound) {
                Bind(l, paragraph, var);
            } else {
                paragraph->UpdateContents();
                paragraph->UpdateForPrinter();
                l.AddObject(paragraph, false);
            }
        }
        return label;
    }

    template <class T>
    T* Bind(TLabel& label, T* object, TVar* var) {
        object->Var = var;
        object->VarID = var->ID;
        ++var->UseCount;
        object->UpdateContents();
        object->UpdateForPrinter();
        label.AddObject(object, false);
        return object;
    }

    // Prints one label to `pdf` and cuts it from the first page; `named`, when given, takes
    // what the print said of the objects that cannot print as designed, one line each.
    QImage PrintLabel(TLabel& label, const std::string& pdf, bool printed = true, std::string* named = nullptr) {
        TPrintRequest request;
        request.Quantity = 1;
        label.Printer.SetOutputName(pdf.c_str());
        {
            APXPrintOut printout(label.Printer, "Texts", nullptr, label, TProduction::ModeCommand, request);
            EXPECT_EQ(label.Printer.Print(nullptr, printout, false, false), printed) << pdf;
            const TProduction& run = printout.GetProduction();
            for (const platform::TOutwardText& line : run.GetMisplacedObjects())
                if (named) *named += line.Text() + "\n";
            if (named && run.IsRefused()) *named += run.GetRefusal().Text() + "\n";
        }
        if (!printed) return QImage();
        const QImage page = testing_support::RenderPdfPage(pdf, kDpi, 1, pdf + "-page");
        EXPECT_FALSE(page.isNull()) << pdf;
        return page.copy(Dots(kOffset), Dots(kOffset), Dots(label.Settings.LabelSizeX), Dots(label.Settings.LabelSizeY));
    }

    TempDir dir_;
};

std::map<std::string, TRect> Rects(TLabel& label) {
    std::map<std::string, TRect> rects;
    for (TObject* object : label.GetObjects()) rects[object->Name] = object->Rect;
    return rects;
}

// One value after another in the stored label: each is printed whole, the texts keep
// their anchor (left edge, centre, right edge), the paragraph's ink stays in its box and
// its size follows the value both ways, and the design layout comes back after each run.
TEST_F(TextsPrint, EachValueKeepsItsAnchorAndTheBoxAndTheDesignComesBack) {
    auto document = StoreAndOpen(MakeTextsLabel(), dir_.file("texts.lbl"));
    TLabel& label = *document->GetLabel();
    const std::map<std::string, TRect> designed = Rects(label);
    auto* var = dynamic_cast<TPromptVar*>(label.GetVariables()[0]);
    ASSERT_NE(var, nullptr);

    struct Case {
        const char* value;  // in Windows-1252, as the label keeps it
        const char* shown;  // as pdftotext gives it back
    };
    const Case cases[] = {
        {"Short", "Short"},
        {"A much longer value \xC4\xD6\xDC \xDF \x80 here", "A much longer value \xC3\x84\xC3\x96\xC3\x9C \xC3\x9F \xE2\x82\xAC here"},
        {"Hi", "Hi"},
    };
    std::map<std::string, int> fittedHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        var->DefaultValue = c.value;
        const std::string pdf = dir_.file("value" + std::to_string(fittedHeight.size()) + ".pdf");
        const QImage image = PrintLabel(label, pdf);
        EXPECT_EQ(Rects(label), designed) << "the design layout comes back after the run";
        for (const std::string& m : TakeMessages()) ADD_FAILURE() << m;

        const std::string text = testing_support::PdfText(pdf);
        size_t count = 0;
        for (size_t at = text.find(c.shown); at != std::string::npos; at = text.find(c.shown, at + 1)) ++count;
        EXPECT_GE(count, 3u) << "the three texts show the value whole, one line each, in\n" << text;

        // Each text's band: the whole label width, its own line.
        const auto band = [&](const char* name) {
            const TRect r = designed.at(name);
            return InkBox(image, TRect(0, r.top - 100, kWidth, r.top + 700));
        };
        const TRect left = band("left"), centred = band("centred"), right = band("right");
        ASSERT_FALSE(left.IsEmpty());
        ASSERT_FALSE(centred.IsEmpty());
        ASSERT_FALSE(right.IsEmpty());
        EXPECT_NEAR(left.left, designed.at("left").left, kSlack) << Describe(left);
        const TRect dc = designed.at("centred"), dr = designed.at("right");
        EXPECT_NEAR((centred.left + centred.right) / 2, (dc.left + dc.right) / 2, kSlack) << Describe(centred);
        EXPECT_NEAR(right.right, dr.right, kSlack) << Describe(right) << Describe(dr);
        EXPECT_NEAR(left.Width(), right.Width(), kSlack);

        const TRect box = designed.at("best fit");
        const TRect fitted = InkBox(image, box.InflatedBy(300, 300));
        ASSERT_FALSE(fitted.IsEmpty());
        EXPECT_GE(fitted.left, box.left - kSlack) << Describe(fitted);
        EXPECT_GE(fitted.top, box.top - kSlack) << Describe(fitted);
        EXPECT_LE(fitted.right, box.right + kSlack) << Describe(fitted);
        EXPECT_LE(fitted.bottom, box.bottom + kSlack) << Describe(fitted);
        fittedHeight[c.value] = fitted.Height();
    }
    EXPECT_NEAR(fittedHeight["Hi"], fittedHeight["Short"], 3 * kSlack) << "a short value grows back";
}

// A multi-line value: every line keeps the alignment of its text, and blanks before or
// after a line take their width like any other character. Against the same lines
// without blanks, the two blanks b move: the left text's first line right by b, the
// right text's second line left by b, the centred text's lines by half b each way.
TEST_F(TextsPrint, LinesOfAValueAlignWithTheirBlanks) {
    auto document = StoreAndOpen(MakeLinesLabel(), dir_.file("lines.lbl"));
    TLabel& label = *document->GetLabel();
    const std::map<std::string, TRect> designed = Rects(label);
    auto* var = dynamic_cast<TPromptVar*>(label.GetVariables()[0]);
    ASSERT_NE(var, nullptr);

    // Ink of each line of each text, by value.
    std::map<std::string, std::map<std::string, TRect>> ink;
    for (const char* value : {"Top\r\nBottom", "  Top\r\nBottom  "}) {
        var->DefaultValue = value;
        const QImage image = PrintLabel(label, dir_.file("lines" + std::to_string(ink.size()) + ".pdf"));
        for (const std::string& m : TakeMessages()) ADD_FAILURE() << m;
        for (const char* name : {"left", "centred", "right"}) {
            const TRect r = designed.at(name);
            const int middle = r.top + r.Height() / 2;
            ink[value][std::string(name) + " top"] = InkBox(image, TRect(0, r.top - 100, kWidth, middle));
            ink[value][std::string(name) + " bottom"] = InkBox(image, TRect(0, middle, kWidth, r.bottom + 200));
        }
    }
    const auto& plain = ink["Top\r\nBottom"];
    const auto& blanks = ink["  Top\r\nBottom  "];
    for (const auto& [line, box] : plain) ASSERT_FALSE(box.IsEmpty()) << line;
    for (const auto& [line, box] : blanks) ASSERT_FALSE(box.IsEmpty()) << line;

    const int b = blanks.at("left top").left - plain.at("left top").left;
    EXPECT_GT(b, 100) << "two blanks take their width";
    const TRect dc = designed.at("centred");
    EXPECT_NEAR((plain.at("centred top").left + plain.at("centred top").right) / 2, (dc.left + dc.right) / 2, kSlack);
    struct Shift {
        const char* line;
        double blanks;  // of b
    };
    for (const Shift& s : {Shift{"left top", 1}, Shift{"left bottom", 0}, Shift{"right top", 0},
                           Shift{"right bottom", -1}, Shift{"centred top", 0.5}, Shift{"centred bottom", -0.5}}) {
        SCOPED_TRACE(s.line);
        const TRect was = plain.at(s.line), is = blanks.at(s.line);
        EXPECT_NEAR(is.left - was.left, s.blanks * b, kSlack) << Describe(was) << Describe(is);
        EXPECT_NEAR(is.Width(), was.Width(), kSlack) << Describe(was) << Describe(is);
    }
}

// A justified paragraph stretches every line that wrapped across its box, whatever the
// length of the value, and leaves the last line as it is; an empty value prints nothing
// and fits.
TEST_F(TextsPrint, AJustifiedParagraphFillsItsBoxForEveryValue) {
    auto document = StoreAndOpen(MakeParagraphsLabel(false), dir_.file("justified.lbl"));
    TLabel& label = *document->GetLabel();
    auto* var = dynamic_cast<TPromptVar*>(label.GetVariables()[0]);
    ASSERT_NE(var, nullptr);

    struct Case {
        const char* value;
        size_t lines;
    };
    int run = 0;
    for (const Case& c : {Case{"The quick brown fox jumps over the lazy dog and runs far away into the dark woods", 4},
                          Case{"Short words in a row of a text", 2}, Case{"", 0},
                          Case{"A longer line of words that wraps to the next line at last", 3}}) {
        SCOPED_TRACE(c.value);
        var->DefaultValue = c.value;
        const QImage image = PrintLabel(label, dir_.file("justified" + std::to_string(run++) + ".pdf"));
        for (const std::string& m : TakeMessages()) ADD_FAILURE() << m;
        for (TObject* object : label.GetObjects()) {
            if (object->Var) {
                EXPECT_EQ(object->Status, 0) << object->Name;
            }
        }

        const std::vector<TRect> lines = InkLines(image, kJustifiedBox.InflatedBy(300, 300));
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines == 0) {
            EXPECT_TRUE(InkBox(image, TRect(0, 0, kWidth, kJustifiedBox.top)).IsEmpty()) << "an empty value prints nothing";
            continue;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(Describe(lines[i]));
            EXPECT_NEAR(lines[i].left, kJustifiedBox.left, kSlack);
            if (i + 1 < lines.size()) {
                EXPECT_NEAR(lines[i].right, kJustifiedBox.right, kSlack) << "a wrapped line fills the box";
            }
        }
        EXPECT_LT(lines.back().right, kJustifiedBox.right - 500) << "the last line is not stretched";
    }
}

// A text too long for its paragraph's box. A fixed one makes the paragraph invalid: it
// prints the line that fits when invalid elements are printed, and nothing when they are
// not, while the rest of the label prints. A value too long is named with the paragraph:
// printed as far as it fits when invalid elements are printed, else the print fails and
// says why; the next value that fits prints again.
TEST_F(TextsPrint, AParagraphTooSmallForItsText) {
    auto document = StoreAndOpen(MakeParagraphsLabel(true), dir_.file("too small.lbl"));
    TLabel& label = *document->GetLabel();
    auto* var = dynamic_cast<TPromptVar*>(label.GetVariables()[0]);
    ASSERT_NE(var, nullptr);
    const bool printInvalid = DeskTop().PrintInvalidElements;
    // The paragraph's reason, text 15025 (the test loads no language module).
    const std::string doesNotFit = "15025";

    struct Case {
        const char* value;
        bool printInvalid;
        bool printed;
        size_t fixedLines;  // printed in the fixed paragraph's box
        // Whom the messages name for not printing as designed; none when empty.
        std::vector<const char*> named;
    };
    const Case cases[] = {
        {"Fits", true, true, 1, {}},
        {"Fits", false, true, 0, {}},
        {kTooLong, true, true, 1, {"one line"}},
        {kTooLong, false, false, 0, {"one line"}},
        {"Fits", true, true, 1, {}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.printInvalid ? ", printing invalid elements" : ""));
        DeskTop().PrintInvalidElements = c.printInvalid;
        var->DefaultValue = c.value;
        std::string all;
        const QImage image =
            PrintLabel(label, dir_.file("too small" + std::to_string(run++) + ".pdf"), c.printed, &all);
        for (const std::string& m : TakeMessages()) ADD_FAILURE() << "no box is shown: " << m;
        EXPECT_EQ(all.empty(), c.named.empty()) << all;
        for (const char* name : c.named) {
            EXPECT_NE(all.find(std::string("the object ") + name + " cannot print as designed"), std::string::npos)
                << all;
            EXPECT_NE(all.find(doesNotFit), std::string::npos) << "the paragraph's reason\n" << all;
        }
        if (!c.printed) continue;

        const std::vector<TRect> fixed = InkLines(image, kFixedBox.InflatedBy(300, 300));
        EXPECT_EQ(fixed.size(), c.fixedLines);
        for (const TRect& line : fixed) {
            EXPECT_GE(line.top, kFixedBox.top - kSlack) << Describe(line);
            EXPECT_LE(line.bottom, kFixedBox.bottom + kSlack) << Describe(line);
            EXPECT_LE(line.right, kFixedBox.right + kSlack) << Describe(line);
        }
        // The bound paragraph prints its first line, inside its box, whatever its value.
        const std::vector<TRect> bound = InkLines(image, kOneLineBox.InflatedBy(300, 300));
        ASSERT_EQ(bound.size(), 1u);
        EXPECT_LE(bound[0].right, kOneLineBox.right + kSlack) << Describe(bound[0]);
        EXPECT_LE(bound[0].bottom, kOneLineBox.bottom + kSlack) << Describe(bound[0]);
    }
    DeskTop().PrintInvalidElements = printInvalid;
}

}  // namespace
