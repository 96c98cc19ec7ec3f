// Label templates in the text form as other programs write them by hand (few keys,
// any letter case and order, comments, Windows line ends, Windows-1252 text): opened
// by a job file in the running program, given values with SET and printed to PDF; the
// PDF is read from outside (pdftotext for the texts, ZXingReader for the barcodes).
#include "app/TAppCommandClient.h"
#include "documents/document_link.h"
#include "app/jobfiles.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "documents/vordView.h"
#include "app/vordClient.h"
#include "app/vordChild.h"
#include "variables/clock.h"

#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr int kDpi = 200;

// Tuesday, 5 March 2030, 14:05:09.
QDateTime FixedNow() { return QDateTime(QDate(2030, 3, 5), QTime(14, 5, 9)); }

std::string Fixture(const std::string& name) {
    return ReadFile(testing_support::TestDataFolder() + "/textform/" + name);
}

bool IsDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The dark run down through (x, y) of the image; 0 where the pixel is light.
int DarkRunDownThrough(const QImage& image, int x, int y) {
    if (!IsDark(image, x, y)) return 0;
    int top = y, bottom = y;
    while (top > 0 && IsDark(image, x, top - 1)) --top;
    while (bottom + 1 < image.height() && IsDark(image, x, bottom + 1)) ++bottom;
    return bottom - top + 1;
}

// Symbols of square modules, whose dark runs follow their data.
bool IsMatrix(const std::string& format) {
    return format == "QRCode" || format == "MicroQRCode" || format == "DataMatrix" || format == "Aztec" ||
           format == "PDF417" || format == "MaxiCode";
}

// Blank stretches at least this long part the inked blocks of a page: 5 mm at 300 dpi.
constexpr int kBlockGap = 59;

// The stretches of marked places that no blank stretch of kBlockGap parts, first to last.
std::vector<std::pair<int, int>> InkedStretches(const std::vector<bool>& inked) {
    std::vector<std::pair<int, int>> stretches;
    for (int i = 0; i < int(inked.size()); ++i) {
        if (!inked[size_t(i)]) continue;
        if (stretches.empty() || i - stretches.back().second - 1 >= kBlockGap)
            stretches.emplace_back(i, i);
        else
            stretches.back().second = i;
    }
    return stretches;
}

// The inked blocks of a page: bands of rows, each cut into blocks of columns. A block
// holds one label's symbols at most, so ZXingReader never meets a symbol twice (it
// stops on that).
std::vector<QRect> InkedBlocks(const QImage& image) {
    std::vector<bool> rows(size_t(image.height()), false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() && !rows[size_t(y)]; ++x) rows[size_t(y)] = IsDark(image, x, y);
    std::vector<QRect> blocks;
    for (const auto& [top, bottom] : InkedStretches(rows)) {
        std::vector<bool> columns(size_t(image.width()), false);
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (IsDark(image, x, y)) columns[size_t(x)] = true;
        for (const auto& [left, right] : InkedStretches(columns))
            blocks.push_back(QRect(QPoint(left, top), QPoint(right, bottom)));
    }
    return blocks;
}

// What a printed PDF shows, one observation a line: its text as laid out (blanks run
// together), its pages, and on each page at 300 dpi the box of its ink and each symbol
// ZXingReader reads in an inked block: its outline, for a bar code the height of its bars
// (the longest dark run down through the outline's middle), and its text.
std::vector<std::string> Observations(const std::string& pdf, const std::string& prefix) {
    std::vector<std::string> seen;
    std::istringstream text(testing_support::PdfText(pdf, true));
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line);
        std::string joined, word;
        while (words >> word) joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty()) seen.push_back("text " + joined);
    }
    const std::vector<std::string> pages = testing_support::RenderPdfPages(pdf, 300, prefix);
    seen.push_back("pages " + std::to_string(pages.size()));
    const auto box = [](int left, int top, int right, int bottom) {
        return std::to_string(left) + "," + std::to_string(top) + "-" + std::to_string(right) + "," +
               std::to_string(bottom);
    };
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::string page = "page " + std::to_string(p + 1) + " ";
        const QImage image = QImage(QString::fromStdString(pages[p])).convertToFormat(QImage::Format_RGB32);
        QRect ink;
        std::vector<testing_support::DecodedSymbol> symbols;
        for (const QRect& block : InkedBlocks(image)) {
            ink |= block;
            const QRect cut =
                block.adjusted(-kBlockGap / 2, -kBlockGap / 2, kBlockGap / 2, kBlockGap / 2).intersected(image.rect());
            const std::string file = prefix + "-block.png";
            image.copy(cut).save(QString::fromStdString(file));
            for (testing_support::DecodedSymbol symbol : testing_support::DecodeBarcodes(file)) {
                symbol.left += cut.left();
                symbol.right += cut.left();
                symbol.top += cut.top();
                symbol.bottom += cut.top();
                symbols.push_back(symbol);
            }
        }
        seen.push_back(page + "ink " +
                       (ink.isEmpty() ? std::string("none") : box(ink.left(), ink.top(), ink.right(), ink.bottom())));
        std::stable_sort(symbols.begin(), symbols.end(), [](const auto& a, const auto& b) {
            return std::pair(a.top, a.left) < std::pair(b.top, b.left);
        });
        for (const testing_support::DecodedSymbol& symbol : symbols) {
            // A bar code's outline may be only the line it was read along, so its bars'
            // height is measured; a matrix symbol's outline is its size.
            std::string height;
            if (!IsMatrix(symbol.format)) {
                int run = 0;
                for (int x = std::max(symbol.left, 0); x <= std::min(symbol.right, image.width() - 1); ++x)
                    run = std::max(run, DarkRunDownThrough(image, x, (symbol.top + symbol.bottom) / 2));
                height = " height " + std::to_string(run);
            }
            seen.push_back(page + "symbol " + symbol.format + " " +
                           box(symbol.left, symbol.top, symbol.right, symbol.bottom) + height + " " + symbol.text);
        }
    }
    return seen;
}

// A case of the expectations file: a template, the job's lines after LABEL, and what
// its print showed.
struct PrintedCase {
    std::string label;
    std::vector<std::string> job;
    std::vector<std::string> expected;
};

// The expectations file: "case <template>", "job <line>"s, the observations, "end";
// lines starting with '#' say what a case is for.
std::vector<PrintedCase> ReadPrintedCases(const std::string& file) {
    std::vector<PrintedCase> cases;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("case ", 0) == 0) {
            cases.push_back({line.substr(5), {}, {}});
        } else if (line == "end" || cases.empty()) {
            continue;
        } else if (line.rfind("job ", 0) == 0) {
            cases.back().job.push_back(line.substr(4));
        } else {
            cases.back().expected.push_back(line);
        }
    }
    return cases;
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++count;
    return count;
}

class TextFormPrintTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        FixClock(FixedNow());
        StartIdle();
    }

    // The template `text` written as `name` and opened by a job, as the designer shows it.
    vordView& OpenTemplate(const std::string& name, const std::string& text, const std::string& moreLines = {}) {
        WriteFile(dir_.file(name), text);
        RunJob("open.job", "LABEL " + dir_.file(name) + "\n" + moreLines);
        vordChild* child = App->GetClient()->GetActiveChild();
        if (!child) throw std::runtime_error(name + " opened no window: " + ::testing::PrintToString(Messages));
        return dynamic_cast<vordView&>(*child->GetClientWindow());
    }

    // Prints two shipping labels from the template at `label` into `<job>.pdf`.
    std::string PrintShipping(const std::string& label, const std::string& job) {
        return RunJob(job + ".job", "LABEL " + label + "\r\nPRINTJOBNAME " + job +
                                        "\r\nSET Consignee=\"Anna Lindqvist\"\r\nSET GTIN=400638133393\r\nPRINT 2\r\n");
    }

    // The symbols of the label of `size` mm at `x`, `y` mm of page 1, by format.
    std::multimap<std::string, std::string> DecodeLabel(const std::string& pdf, double x, double y, double width,
                                                        double height) {
        const QImage page = testing_support::RenderPdfPage(pdf, kDpi, 1, dir_.file("page"));
        const auto dots = [](double mm) { return int(mm * kDpi / 25.4 + 0.5); };
        std::multimap<std::string, std::string> found;
        for (const auto& symbol :
             testing_support::DecodeBarcodes(page.copy(QRect(dots(x), dots(y), dots(width), dots(height)))))
            found.emplace(symbol.format, symbol.text);
        return found;
    }
};

// The shipping label a warehouse system writes: two labels down a sheet, each with a
// fixed text in Windows-1252, a consignee and a GTIN set by the job, a counter, today's
// date, a box and a line, and Code 128, EAN-13 and QR symbols whose engine settings the
// file leaves to the symbology's defaults.
TEST_F(TextFormPrintTest, AHandWrittenShippingLabelPrintsWhatItSays) {
    WriteFile(dir_.file("shipping.lbt"), Fixture("shipping.lbt"));
    const std::string out = PrintShipping("shipping.lbt", "ship");
    const std::string pdf = dir_.file("ship.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << out << ::testing::PrintToString(Messages);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);

    const std::string text = testing_support::PdfText(pdf);
    for (const char* shown : {"Empfänger / Ship to:", "Anna Lindqvist", "05.03.2030", "4 006381 333931"})
        EXPECT_EQ(Occurrences(text, shown), 2u) << shown << "\n" << text;
    // Code 128 writes each character under the symbol at its own place.
    const std::string drawn = testing_support::PdfDrawnText(pdf);
    EXPECT_EQ(Occurrences(drawn, "S H I P - 2 0 3 0 - A"), 2u) << drawn;
    EXPECT_EQ(Occurrences(text, "Parcel 0041"), 1u) << text;
    EXPECT_EQ(Occurrences(text, "Parcel 0042"), 1u) << "the counter steps once a label";

    for (int index = 0; index < 2; ++index) {
        const auto found = DecodeLabel(pdf, 10, 10 + index * 140, 100, 130);
        const std::multimap<std::string, std::string> expected{
            {"Code128", "SHIP-2030-A"}, {"EAN-13", "4006381333931"}, {"QRCode", "Parcel for Müller, Köln"}};
        EXPECT_EQ(found, expected) << "label " << index;
    }
    EXPECT_EQ(ReadFile(dir_.file("shipping.lbt")), Fixture("shipping.lbt")) << "a job never writes its label back";
}

// The least a template can say: one text bound to a variable, no version, no printer
// resolution, no object sizes. The job names it without a folder, as the current one.
TEST_F(TextFormPrintTest, AMinimalTemplateNamedWithoutAFolderPrints) {
    WriteFile(dir_.file("minimal.lbt"), Fixture("minimal.lbt"));
    RunJob("min.job", "LABEL minimal.lbt\nPRINTJOBNAME min\nSET Item=\"Bolt M8 x 40\"\nPRINT 1\n");
    const std::string pdf = dir_.file("min.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    EXPECT_EQ(Occurrences(testing_support::PdfText(pdf), "Bolt M8 x 40"), 1u);
}

// Bad templates: each is reported in the program's own words and never printed from
// half read (a barcode the engine cannot make is marked and named); a reference to a variable the template lacks prints the stored contents,
// and a template without its magic value prints (the value is read, not compared).
TEST_F(TextFormPrintTest, BadTemplatesAreReportedInPlainWords) {
    const std::string head = "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\n";
    const std::string settings =
        "[SETTINGS]\nPaperFormat=9\nPaperSizeX=21000\nPaperSizeY=29700\nLabelSizeX=8000\nLabelSizeY=3000\nWEBX=1\nWEBY=1\n";
    const std::string text = "[TEXT1]\nKind=301\nRectLeft=500\nRectTop=500\nlfFaceName=Arial\nPtSizeY=120\n";
    struct Case {
        const char* name;
        std::string body;
        const char* message;  // a part of the first message, or empty for none
        const char* printed;  // a text on the page, or null when nothing is printed
    };
    const Case cases[] = {
        {"nomagic", "[GENERAL]\nVersion=29\nPrnDevice=PDF\nnTexts=1\n" + settings + text + "Contents=A\n", "", "A"},
        {"empty", "", "The label file has no label in it.", nullptr},
        {"missingsection", head + "nTexts=3\n" + settings + text + "Contents=B\n",
         "The file cannot be read: its data is damaged.", nullptr},
        {"hugecount", head + "nTexts=2147483647\n" + settings + text + "Contents=C\n",
         "The file cannot be read: its data is damaged.", nullptr},
        // The label opens with the barcode marked, so that it can be mended; with invalid
        // elements printed (the default) the rest of it prints.
        {"unknownsymbology",
         head + "nTexts=1\nnBarcodes=1\n" + settings + text + "Contents=D\n" +
             "[BARCODE1]\nKind=304\nContents=ABC\nVersion=8\nBarID=999\n",
         "The barcode engine does not know this symbology.", "D"},
        {"missingvariable", head + "nTexts=1\n" + settings + text + "VarID=77\nContents=Stored\n", "", "Stored"},
    };
    for (const Case& c : cases) {
        Messages.clear();
        WriteFile(dir_.file(std::string(c.name) + ".lbt"), c.body);
        RunJob(std::string(c.name) + ".job",
               "LABEL " + std::string(c.name) + ".lbt\nPRINTJOBNAME " + c.name + "\nPRINT 1\n");
        const std::string pdf = dir_.file(std::string(c.name) + ".pdf");
        if (*c.message) {
            ASSERT_FALSE(Messages.empty()) << c.name;
            EXPECT_NE(Messages.front().find(c.message), std::string::npos) << c.name << ": " << Messages.front();
        } else {
            EXPECT_TRUE(Messages.empty()) << c.name << ": " << ::testing::PrintToString(Messages);
        }
        for (const std::string& message : Messages)
            EXPECT_EQ(message.find("Unknown string"), std::string::npos) << c.name << ": " << message;
        ASSERT_EQ(std::filesystem::exists(pdf), c.printed != nullptr) << c.name;
        if (c.printed) {
            EXPECT_EQ(Occurrences(testing_support::PdfText(pdf), c.printed), 1u) << c.name;
        }
    }
}

// Templates as integrators write them, which printed so before keys they leave out read
// as anything but the text form's 0, empty or FALSE: this print shows the same text, in
// the same order of labels, and the same symbols at the same places and sizes as that
// print did ({today} stands for the day's date there).
TEST_F(TextFormPrintTest, TemplatesPrintAsTheyAlwaysHave) {
    const std::string folder = testing_support::TestDataFolder() + "/textform/";
    const std::vector<PrintedCase> cases = ReadPrintedCases(folder + "as_printed.txt");
    ASSERT_FALSE(cases.empty());
    std::filesystem::copy_file(testing_support::TestDataFolder() + "/pictures/colours24.bmp",
                               dir_.file("colours24.bmp"));
    const std::string today = ClockToday().toString("dd.MM.yyyy").toStdString();
    for (const PrintedCase& c : cases) {
        SCOPED_TRACE(c.label);
        Messages.clear();
        WriteFile(dir_.file(c.label), Fixture(c.label));
        const std::string name = std::filesystem::path(c.label).stem().string();
        std::string lines = "LABEL " + c.label + "\r\nPRINTJOBNAME " + name + "\r\n";
        for (const std::string& line : c.job) lines += line + "\r\n";
        RunJob(name + ".job", lines);
        const std::string pdf = dir_.file(name + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);
        std::vector<std::string> expected = c.expected;
        for (std::string& line : expected)
            for (size_t at = line.find("{today}"); at != std::string::npos; at = line.find("{today}"))
                line.replace(at, 7, today);
        EXPECT_EQ(Observations(pdf, dir_.file(name)), expected);
        EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    }
}

// The print order, the second page and a form's name of a template are read by their own
// keys whatever version it states or leaves out (read as version 24): three labels across
// print 0003 0002 0001 from right to left, a second page follows, and the form's name is
// no flag.
TEST_F(TextFormPrintTest, ATemplatePrintsItsOrderAndPagesWhateverTheVersion) {
    const std::string body =
        "PrnDevice=PDF\nPrnResX=300\nPrnResY=300\nnPromptVariables=1\nnTexts=2\n"
        "[SETTINGS]\nPaperFormat=9\nPaperSizeX=21000\nPaperSizeY=29700\nLabelSizeX=6000\nLabelSizeY=3000\n"
        "LabelOffsetX=500\nLabelOffsetY=500\nWEBX=3\nWEBY=1\nGapX=500\nUseForm=TRUE\nFormName=\"Letter\"\nnPages=2\n"
        "nLabelProcessingOrder=2\n"
        "[PROMPTVAR1]\nID=1\nName=\"Serial\"\nInputType=1\nLength=4\nJustification=2\nPadCharacter=48\nFormatID=1\n"
        "DefaultValue=\"0001\"\nDefaultType=1\nIncrementType=1\nStepInt=1\n"
        "[TEXT1]\nKind=301\nRectLeft=500\nRectTop=500\nVarID=1\nContents=\"0001\"\nlfFaceName=\"Arial\"\nPtSizeY=120\n"
        "[TEXT2]\nKind=301\nRectLeft=500\nRectTop=500\nnPage=2\nContents=\"back\"\nlfFaceName=\"Arial\"\nPtSizeY=120\n";
    for (const char* version : {"", "19", "24", "28", "29"}) {
        SCOPED_TRACE(std::string("Version=") + version);
        const std::string name = std::string("order") + version;
        WriteFile(dir_.file(name + ".lbt"), std::string("[GENERAL]\nMagic=VordLabel\n") +
                                                (*version ? std::string("Version=") + version + "\n" : "") + body);
        std::string errors;
        EXPECT_EQ(RunForStatus(name + ".job", "LABEL " + name + ".lbt\nPRINTJOBNAME " + name + "\nPRINT 3\n", errors), 0)
            << errors;
        const std::string pdf = dir_.file(name + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf)) << errors;
        const std::vector<std::string> seen = Observations(pdf, dir_.file(name));
        const std::vector<std::string> printed(seen.begin(), seen.begin() + std::min<size_t>(seen.size(), 3));
        EXPECT_EQ(printed, (std::vector<std::string>{"text 0003 0002 0001", "text back back back", "pages 2"}));
    }
}

// A picture a template gives only its place prints at its own size, turned as it is
// turned: a 300 x 150 picture turned a quarter stands 150 wide and 300 high, not squashed
// into 300 x 150.
TEST_F(TextFormPrintTest, ATurnedPictureGivenOnlyItsPlacePrintsAtItsTurnedSize) {
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir_.file("wide.bmp"))));
    for (const int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        const std::string name = "turned" + std::to_string(rotation);
        WriteFile(dir_.file(name + ".lbt"),
                  "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nPrnResX=300\nPrnResY=300\nnGraphics=1\n"
                  "[SETTINGS]\nPaperFormat=9\nPaperSizeX=21000\nPaperSizeY=29700\nLabelSizeX=8000\nLabelSizeY=8000\n"
                  "WEBX=1\nWEBY=1\n[GRAPHICS1]\nKind=303\nRectLeft=1000\nRectTop=1000\nRotation=" +
                      std::to_string(rotation) + "\nFileName=\"wide.bmp\"\n");
        RunJob(name + ".job", "LABEL " + name + ".lbt\nPRINTJOBNAME " + name + "\nPRINT 1\n");
        const std::string pdf = dir_.file(name + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);
        const QImage page = testing_support::RenderPdfPage(pdf, 300, 1, dir_.file(name));
        QRect ink;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (IsDark(page, x, y)) ink |= QRect(x, y, 1, 1);
        const bool upright = rotation % 180 != 0;
        EXPECT_NEAR(ink.width(), upright ? 150 : 300, 2);
        EXPECT_NEAR(ink.height(), upright ? 300 : 150, 2);
    }
}

// A fixed picture whose file is missing keeps its place and its file's name: every print
// names it as an object that cannot print as designed (status 5 with invalid elements
// printed), and the label saved keeps it, so that it prints once the file is there.
TEST_F(TextFormPrintTest, AFixedPictureWhoseFileIsMissingIsNamedAndKept) {
    WriteFile(dir_.file("logo.lbt"),
              "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nPrnResX=300\nPrnResY=300\nnTexts=1\nnGraphics=1\n"
              "[SETTINGS]\nPaperFormat=9\nPaperSizeX=21000\nPaperSizeY=29700\nLabelSizeX=8000\nLabelSizeY=8000\n"
              "WEBX=1\nWEBY=1\n[TEXT1]\nKind=301\nRectLeft=500\nRectTop=500\nContents=\"Shelf\"\nlfFaceName=\"Arial\"\n"
              "PtSizeY=120\n[GRAPHICS1]\nKind=303\nName=\"Logo\"\nRectLeft=1000\nRectTop=2000\nRectRight=3540\n"
              "RectBottom=3270\nFileName=\"logo.bmp\"\n");
    std::string errors;
    EXPECT_EQ(RunForStatus("missing.job", "LABEL logo.lbt\nPRINTJOBNAME missing\nPRINT 1\n", errors), 5);
    EXPECT_NE(errors.find("the object Logo cannot print as designed: The picture cannot be loaded: logo.bmp"),
              std::string::npos)
        << errors;
    EXPECT_NE(testing_support::PdfText(dir_.file("missing.pdf")).find("Shelf"), std::string::npos);
    Messages.clear();
    SaveAsLabelFile("logo.lbt", "logo.lbl");

    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir_.file("logo.bmp"))));
    EXPECT_EQ(RunForStatus("found.job", "LABEL logo.lbl\nPRINTJOBNAME found\nPRINT 1\n", errors), 0) << errors;
    const auto dark = [&](const std::string& name) {
        const QImage page = testing_support::RenderPdfPage(dir_.file(name + ".pdf"), 300, 1, dir_.file(name));
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) count += IsDark(page, x, y);
        return count;
    };
    // Its place is 300 x 150 dots at 300 dpi.
    EXPECT_GT(dark("found"), dark("missing") + 300 * 150 * 9 / 10) << "the picture prints from the label saved without it";
}

// A symbol prints its value or is refused naming why, never printed as if made: a Code
// 39's asterisks frame the value as its contents mask shows it; a Codabar shorter than its
// start and stop, or a check digit by an algorithm that is not installed, is named at
// the print (status 5 as the fixed object prints without it, 1 as a variable's value is
// refused at PRINT, naming the variable even where its prompt asks nothing).
TEST_F(TextFormPrintTest, SymbolsPrintTheirValueOrAreRefusedNamingWhy) {
    struct Case {
        const char* name;
        std::string barcode;
        const char* job;
        int status;
        const char* text;    // on the page, when given
        const char* symbol;  // ZXingReader's text of it, when given
        const char* error;   // a part of the standard error, when given
    };
    const std::string check = "Param002=1\nParam003=1\nParam004=1\n";
    const std::string missing = "CustomCD=TRUE\nCustomCDName=\"NoSuchAlgo\"\n";
    const char* notInstalled = "The check-digit algorithm \"NoSuchAlgo\" is not installed.";
    const Case cases[] = {
        {"mask39", "BarID=6\nContents=\"12345\"\nContentsMask=\"AB-##-#\"\nMaskCharacter=35\n", "", 0, "*AB-12-345*",
         "12345", nullptr},
        {"maskext39", "BarID=33\nContents=\"12345\"\nContentsMask=\"AB-##-#\"\nMaskCharacter=35\n", "", 0,
         "*AB-12-345*", "12345", nullptr},
        {"codabar", "BarID=10\nContents=\"A123B\"\n" + check, "", 0, "A1239B", "1239", nullptr},
        {"codabar1", "BarID=10\nContents=\"A\"\n" + check, "", 5, nullptr, nullptr,
         "cannot print as designed: The data does not have a length this barcode allows."},
        {"nosuch", "BarID=5\nContents=\"12345\"\n" + missing + check, "", 5, nullptr, nullptr, notInstalled},
        {"nosuchvar", "VarID=1\nBarID=5\nContents=\"12345\"\n" + missing + check, "SET Code=12345\n", 1, nullptr,
         nullptr, notInstalled},
        {"refused", "VarID=1\nBarID=6\nContents=\"1234\"\n", "SET Code=12a4\n", 1, nullptr, nullptr,
         "Error in variable Code."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir_.file(std::string(c.name) + ".lbt"),
                  "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nPrnResX=300\nPrnResY=300\n"
                  "nPromptVariables=1\nnBarcodes=1\n[SETTINGS]\nPaperFormat=9\nPaperSizeX=21000\nPaperSizeY=29700\n"
                  "LabelSizeX=15000\nLabelSizeY=5000\nWEBX=1\nWEBY=1\n[PROMPTVAR1]\nID=1\nName=\"Code\"\nInputType=1\n"
                  "Length=10\n[BARCODE1]\nKind=304\nRectLeft=500\nRectTop=500\n" +
                      c.barcode);
        Messages.clear();
        std::string errors;
        EXPECT_EQ(RunForStatus(std::string(c.name) + ".job",
                               "LABEL " + std::string(c.name) + ".lbt\nPRINTJOBNAME " + c.name + "\n" + c.job + "PRINT 1\n",
                               errors),
                  c.status)
            << errors;
        // The messages a job shows go to the standard error; here the running designer keeps them.
        for (const std::string& message : Messages) errors += message + "\n";
        if (c.error) {
            EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
        }
        const std::string pdf = dir_.file(std::string(c.name) + ".pdf");
        EXPECT_EQ(std::filesystem::exists(pdf), c.status != 1);
        if (c.text) {
            EXPECT_NE(testing_support::PdfText(pdf).find(c.text), std::string::npos);
        }
        if (c.symbol) {
            const auto symbols = testing_support::DecodeBarcodes(testing_support::RenderPdfPage(pdf, 300, 1, dir_.file(c.name)));
            ASSERT_EQ(symbols.size(), 1u);
            EXPECT_EQ(symbols.front().text, c.symbol);
        } else if (std::filesystem::exists(pdf)) {
            EXPECT_TRUE(testing_support::DecodeBarcodes(testing_support::RenderPdfPage(pdf, 300, 1, dir_.file(c.name))).empty())
                << "no symbol prints as if made";
        }
    }
}

// A join or a check digit longer than its output variable declares, as a template holds it
// after its parts grew, prints whole: its parts print it, so its output holds it.
TEST_F(TextFormPrintTest, AFunctionsValuePrintsWholeWhenItsPartsPrintIt) {
    struct Case {
        const char* name;
        const char* order;
        const char* parcel;
    };
    const Case cases[] = {
        {"fits", "1234567890123456", "987654321"},
        {"join", "12345678901234567890", "987654321"},
        {"check", "1234567890123456", "9876543210"},
    };
    // The join was made for an order number of 16 (27 = 16 + 1 + 10) and the order number
    // now takes 40; the check digit's output leaves no room for the digit of a full parcel number.
    WriteFile(dir_.file("order.lbt"),
              "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nPrnResX=300\nPrnResY=300\nnPromptVariables=2\n"
              "nGenVariables=2\nnConcFunctions=1\nnAlgoFunctions=1\nnTexts=2\n"
              "[SETTINGS]\nPaperFormat=9\nPaperSizeX=21000\nPaperSizeY=29700\nLabelSizeX=18000\nLabelSizeY=4000\n"
              "WEBX=1\nWEBY=1\n"
              "[PROMPTVAR1]\nID=1\nName=\"Order\"\nInputType=1\nLength=40\n"
              "[PROMPTVAR2]\nID=2\nName=\"Parcel\"\nInputType=1\nLength=10\n"
              "[VARIABLE1]\nID=11\nName=\"OrderParcel\"\nInputType=5\nLength=27\n"
              "[VARIABLE2]\nID=12\nName=\"Checked\"\nInputType=5\nLength=10\n"
              "[CONC1]\nID=1\nName=\"Joined\"\nOperatorKind=1\nnInputVars=2\nInVar1=1\nInVar2=2\nnOutputVars=1\n"
              "OutVar1=11\nSeparator=\"-\"\nnVariables=2\nVarID1=1\nVarID2=2\n"
              "[ALGO1]\nID=2\nName=\"Check\"\nOperatorKind=6\nnInputVars=1\nInVar1=2\nnOutputVars=1\nOutVar1=12\n"
              "AlgoName=\"Modulo 11\"\n"
              "[TEXT1]\nKind=301\nRectLeft=500\nRectTop=500\nVarID=11\nContents=\"x\"\nlfFaceName=\"Arial\"\n"
              "PtSizeY=100\n"
              "[TEXT2]\nKind=301\nRectLeft=500\nRectTop=2000\nVarID=12\nContents=\"x\"\nlfFaceName=\"Arial\"\n"
              "PtSizeY=100\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Messages.clear();
        std::string errors;
        EXPECT_EQ(RunForStatus(std::string(c.name) + ".job",
                               "LABEL order.lbt\nPRINTJOBNAME " + std::string(c.name) + "\nSET Order=" + c.order +
                                   "\nSET Parcel=" + c.parcel + "\nPRINT 1\n",
                               errors),
                  0)
            << errors << ::testing::PrintToString(Messages);
        const std::string pdf = dir_.file(std::string(c.name) + ".pdf");
        const std::string text = testing_support::PdfText(pdf);
        EXPECT_NE(text.find(std::string(c.order) + "-" + c.parcel), std::string::npos) << text;
        // The parcel number with its check digit, on a line of its own.
        const size_t checked = text.find(std::string("\n") + c.parcel);
        ASSERT_NE(checked, std::string::npos) << text;
        EXPECT_NE(std::isdigit(static_cast<unsigned char>(text[checked + 1 + std::strlen(c.parcel)])), 0) << text;
    }
}

// A label opened from a hand-written template and saved as a label file and as a
// template again prints as the template did: nothing that was in it is lost.
TEST_F(TextFormPrintTest, AHandWrittenTemplateSavedAgainPrintsTheSame) {
    WriteFile(dir_.file("shipping.lbt"), Fixture("shipping.lbt"));
    PrintShipping("shipping.lbt", "original");
    const std::string expected = testing_support::PdfText(dir_.file("original.pdf"), true);
    ASSERT_NE(expected.find("Parcel 0041"), std::string::npos) << ::testing::PrintToString(Messages);

    TCommonDocData::HandOver(new TLabel(false), false);
    vordDocument document(true);
    document.SetDocPath(dir_.file("shipping.lbt"));
    ASSERT_TRUE(document.InitDoc());
    ASSERT_TRUE(document.Open(0)) << ::testing::PrintToString(Messages);
    document.SetDocPath(dir_.file("again.lbt"));
    ASSERT_TRUE(document.Commit(true));
    document.SetTextForm(false);
    document.SetDocPath(dir_.file("again.lbl"));
    ASSERT_TRUE(document.Commit(true));

    for (const char* saved : {"again.lbt", "again.lbl"}) {
        const std::string job = std::string("from-") + saved[6] + saved[7];
        PrintShipping(saved, job);
        const std::string pdf = dir_.file(job + ".pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf)) << saved << ::testing::PrintToString(Messages);
        EXPECT_EQ(testing_support::PdfText(pdf, true), expected) << saved;
        const std::multimap<std::string, std::string> symbols{
            {"Code128", "SHIP-2030-A"}, {"EAN-13", "4006381333931"}, {"QRCode", "Parcel for Müller, Köln"}};
        EXPECT_EQ(DecodeLabel(pdf, 10, 150, 100, 130), symbols) << saved;
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// A text or symbol bound to a variable whose template leaves its contents out opens showing
// what Variable Names shows of its variable, as it shows after a turn through Variable
// Values: not empty and of no size, out of sight and out of reach.
TEST_F(TextFormPrintTest, ABoundObjectWithoutContentsOpensShowingItsVariable) {
    struct Case {
        const char* name;
        const char* object;  // its count and its section
    };
    const Case cases[] = {
        {"text",
         "nTexts=1\n[TEXT1]\nKind=301\nRectLeft=300\nRectTop=300\nVarID=1\nlfFaceName=\"Arial\"\n"
         "PtSizeY=140\nScaleFactor=100\n"},
        {"symbol", "nBarcodes=1\n[BARCODE1]\nKind=304\nRectLeft=300\nRectTop=300\nVarID=1\nBarID=11\n"},
    };
    const auto contents = [](const TObject& object) {
        if (const auto* text = dynamic_cast<const TText*>(&object)) return text->Contents;
        return dynamic_cast<const TBarcode&>(object).Contents;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string object = c.object;
        const size_t section = object.find('[');
        TLabel& label = *OpenTemplate(std::string(c.name) + ".lbt",
                                      "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nnPromptVariables=1\n" +
                                          object.substr(0, section) +
                                          "[SETTINGS]\nLabelSizeX=6000\nLabelSizeY=4000\nWEBX=1\nWEBY=1\n"
                                          "[PROMPTVAR1]\nID=1\nName=\"Item\"\nInputType=1\nLength=8\n" +
                                          object.substr(section))
                             .GetLabel();
        ASSERT_EQ(label.GetObjects().size(), 1u);
        const TObject& bound = *label.GetObjects()[0];
        const std::string opened = contents(bound);
        const TRect openedRect = bound.GetRect();
        EXPECT_EQ(opened, "????????");
        for (int mode : {vordClient::CmDataPreviewOnId, vordClient::CmDataPreviewOffId})
            ASSERT_TRUE(App->GetClient()->DispatchCommand(mode));
        EXPECT_EQ(contents(bound), opened);
        EXPECT_EQ(bound.GetRect(), openedRect);
        EXPECT_EQ(openedRect.TopLeft(), TPoint(300, 300));
        EXPECT_GT(openedRect.Width(), 1000);
        EXPECT_GT(openedRect.Height(), 200);
    }
}

// The texts of a template written by hand as the designer shows them, zoomed in, and as
// they print: each the same size on both, whatever keys it leaves out (the scale, the
// size); measured on the screen by its ink, on paper by pdftotext's box of its word.
TEST_F(TextFormPrintTest, TheScreenShowsTheTextsAsTheyPrint) {
    vordView& view = OpenTemplate("sizes.lbt", R"([GENERAL]
Magic=VordLabel
Version=29
PrnDevice=PDF
nTexts=3
[SETTINGS]
PaperFormat=9
PaperSizeX=21000
PaperSizeY=29700
LabelSizeX=6000
LabelSizeY=4000
WEBX=1
WEBY=1
[TEXT1]
Kind=301
RectLeft=300
RectTop=300
Contents="Scaled"
lfFaceName="Arial"
PtSizeY=140
ScaleFactor=100
[TEXT2]
Kind=301
RectLeft=300
RectTop=1300
Contents="Unscaled"
lfFaceName="Arial"
PtSizeY=140
[TEXT3]
Kind=301
RectLeft=300
RectTop=2300
Contents="Unsized"
)",
                                  "PRINTJOBNAME sizes\nPRINT 1\n");
    ASSERT_TRUE(std::filesystem::exists(dir_.file("sizes.pdf"))) << ::testing::PrintToString(Messages);
    std::map<std::string, std::pair<double, double>> printed;  // width and height, label units
    for (const testing_support::PdfWord& word : testing_support::PdfWords(dir_.file("sizes.pdf")))
        printed[word.text] = {(word.xMax - word.xMin) * 2540 / 72, (word.yMax - word.yMin) * 2540 / 72};

    TLabel& label = *view.GetLabel();
    App->GetClient()->GetActiveChild()->resize(1400, 1000);
    // Zoomed in far, where a size under one printer dot is some screen pixels.
    label.SetZoom(600);
    label.SetupScroller(0);
    view.viewport()->update();
    QApplication::processEvents();
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    testing_support::SaveGrab(view, "app", "template_texts_zoomed_in");
    const TDeviceScale& screen = label.GetScreenScale();
    const TPoint origin = view.GetScrollOrigin();
    for (TObject* object : label.GetObjects()) {
        const std::string contents = dynamic_cast<TText&>(*object).Contents;
        SCOPED_TRACE(contents);
        const TRect r = object->GetRect();
        const TRect window = screen.LabelToDeviceRect(r.left, r.top, r.right, r.bottom).OffsetBy(-origin.x, -origin.y);
        QRect ink;
        for (int y = std::max(0, window.top); y < std::min(shown.height(), window.bottom); ++y)
            for (int x = std::max(0, window.left); x < std::min(shown.width(), window.right); ++x)
                if (IsDark(shown, x, y)) ink |= QRect(x, y, 1, 1);
        ASSERT_TRUE(printed.count(contents));
        const auto [width, height] = printed[contents];
        // Ink stops short of a word's box by the side bearings, and above and below by the
        // ascent and descent that no letter of these words fills.
        EXPECT_NEAR(screen.DeviceToLabel(ink.width(), true), width, width * 0.15);
        EXPECT_GT(screen.DeviceToLabel(ink.height(), false), height * 0.5);
        EXPECT_LT(screen.DeviceToLabel(ink.height(), false), height * 1.1);
    }
}

// A template of one label 100 x 60 mm at 20 mm across and 10 mm down its paper, bound to
// the PDF printer, with `general` and `paper` among its keys and the sections `objects`.
std::string OneLabel(const std::string& general, const std::string& paper, const std::string& objects) {
    return "[GENERAL]\nMagic=VordLabel\nPrnDevice=PDF\n" + general + "\n[SETTINGS]\n" + paper +
           "LabelSizeX=10000\nLabelSizeY=6000\nLabelOffsetX=2000\nLabelOffsetY=1000\nWEBX=1\nWEBY=1\n" + objects;
}

// Points from label units.
double Points(int units) { return units * 72.0 / 2540.0; }

// Each word pdftotext reads on the first page, by its text.
std::map<std::string, testing_support::PdfWord> WordsOf(const std::string& pdf) {
    std::map<std::string, testing_support::PdfWord> words;
    for (const testing_support::PdfWord& word : testing_support::PdfWords(pdf)) words.emplace(word.text, word);
    return words;
}

// Whatever keys a template gives for its paper, the page has the size they say and the
// label stands where its offsets say: a standard sheet named by its sizes alone, upright
// or turned, by its code alone, or by its code and its turned sizes.
TEST_F(TextFormPrintTest, APaperPrintsAsItsKeysSayWithTheLabelAtItsOffsets) {
    const struct {
        const char* name;
        const char* paper;
        const char* page;
    } cases[] = {
        {"A5 turned by its sizes", "PaperSizeX=21000\nPaperSizeY=14800\n", "595 x 420 pts (A5)"},
        {"A5 upright by its sizes", "PaperSizeX=14800\nPaperSizeY=21000\n", "420 x 595 pts (A5)"},
        {"A5 by its code", "PaperFormat=11\n", "420 x 595 pts (A5)"},
        {"A4 turned by its sizes", "PaperSizeX=29700\nPaperSizeY=21000\n", "842 x 595 pts (A4)"},
        {"A4 turned by its code and sizes", "PaperFormat=9\nPaperSizeX=29700\nPaperSizeY=21000\n",
         "842 x 595 pts (A4)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "paper" + std::to_string(++n);
        WriteFile(dir_.file(name + ".lbt"),
                  OneLabel("PrnResX=300\nPrnResY=300\nnTexts=1\n", c.paper,
                           "[TEXT1]\nKind=301\nRectLeft=500\nRectTop=500\nContents=\"Top\"\nlfFaceName=\"Arial\"\n"
                           "PtSizeY=120\n"));
        std::string errors;
        EXPECT_EQ(RunForStatus(name + ".job", "LABEL " + name + ".lbt\nPRINTJOBNAME " + name + "\nPRINT 1\n", errors),
                  0)
            << errors;
        const std::string pdf = dir_.file(name + ".pdf");
        EXPECT_EQ(testing_support::PdfPageSize(pdf), c.page);
        const auto words = WordsOf(pdf);
        ASSERT_TRUE(words.count("Top")) << testing_support::PdfText(pdf);
        // The word's box starts at its place, 25 mm across and 15 mm down the page.
        EXPECT_NEAR(words.at("Top").xMin, Points(2500), 0.5);
        EXPECT_NEAR(words.at("Top").yMin, Points(1500), 0.5);
    }
}

// A font height given in printer dots without the size in points prints at that many dots
// of the resolution the template states, or of 300 dpi when it states none: measured
// against a text the template sizes in points.
TEST_F(TextFormPrintTest, AFontHeightInPrinterDotsPrintsAtThatSizeWithOrWithoutAResolution) {
    const struct {
        const char* resolutions;
        int lfHeight;
        double points;
    } cases[] = {
        {"", -40, 9.6},
        {"", -80, 19.2},
        {"PrnResX=300\nPrnResY=300\n", -40, 9.6},
        {"PrnResX=300\nPrnResY=300\n", -80, 19.2},
        {"PrnResX=600\nPrnResY=600\n", -80, 9.6},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "dots" + std::to_string(++n);
        SCOPED_TRACE(name + ": lfHeight " + std::to_string(c.lfHeight) + " " + c.resolutions);
        WriteFile(dir_.file(name + ".lbt"),
                  OneLabel(std::string(c.resolutions) + "nTexts=2\n", "PaperFormat=9\n",
                           "[TEXT1]\nKind=301\nRectLeft=500\nRectTop=300\nContents=\"Dots\"\nlfFaceName=\"Arial\"\n"
                           "lfHeight=" + std::to_string(c.lfHeight) +
                               "\n[TEXT2]\nKind=301\nRectLeft=500\nRectTop=3000\nContents=\"Dots\"\n"
                               "lfFaceName=\"Arial\"\nPtSizeY=120\n"));
        std::string errors;
        EXPECT_EQ(RunForStatus(name + ".job", "LABEL " + name + ".lbt\nPRINTJOBNAME " + name + "\nPRINT 1\n", errors),
                  0)
            << errors;
        const std::vector<testing_support::PdfWord> words = testing_support::PdfWords(dir_.file(name + ".pdf"));
        ASSERT_EQ(words.size(), 2u) << testing_support::PdfText(dir_.file(name + ".pdf"));
        const auto height = [](const testing_support::PdfWord& word) { return word.yMax - word.yMin; };
        const auto [dots, points] = words[0].yMin < words[1].yMin ? std::pair(words[0], words[1])
                                                                  : std::pair(words[1], words[0]);
        EXPECT_NEAR(height(dots) / height(points), c.points / 12, 0.02);
    }
}

// A text (no paragraph) given a value of two lines stands them at its line height, one
// below the other, inside its place: the first where a value of one line stands.
TEST_F(TextFormPrintTest, ATextsLinesStandAtItsLineHeightInsideItsPlace) {
    WriteFile(dir_.file("lines.lbt"),
              OneLabel("PrnResX=300\nPrnResY=300\nnPromptVariables=1\nnTexts=1\n", "PaperFormat=9\n",
                       "[PROMPTVAR1]\nID=1\nName=\"Lines\"\nInputType=1\nLength=20\n"
                       "[TEXT1]\nKind=301\nRectLeft=500\nRectTop=500\nVarID=1\nlfFaceName=\"Arial\"\nPtSizeY=140\n"));
    std::map<std::string, std::map<std::string, testing_support::PdfWord>> printed;
    for (const auto& [name, value] : {std::pair("one", "AAA"), std::pair("two", "AAA\\nBBB")}) {
        std::string errors;
        EXPECT_EQ(RunForStatus(std::string(name) + ".job",
                               std::string("LABEL lines.lbt\nPRINTJOBNAME ") + name + "\nSET Lines=\"" + value +
                                   "\"\nPRINT 1\n",
                               errors),
                  0)
            << errors;
        printed[name] = WordsOf(dir_.file(std::string(name) + ".pdf"));
    }
    ASSERT_TRUE(printed["one"].count("AAA"));
    ASSERT_TRUE(printed["two"].count("AAA") && printed["two"].count("BBB"));
    const testing_support::PdfWord& first = printed["two"].at("AAA");
    const testing_support::PdfWord& second = printed["two"].at("BBB");
    EXPECT_NEAR(first.yMin, printed["one"].at("AAA").yMin, 0.1);
    EXPECT_GE(first.yMin, Points(1500) - 0.5) << "above its place";
    // Arial's line is the height of its word's box.
    EXPECT_NEAR(second.yMin - first.yMin, first.yMax - first.yMin, 0.5);
}

// A metafile given a box and turned a quarter prints turned, as a bitmap of the same
// template does: what it prints is the upright picture turned, not the upright one
// stretched. Compared dot by dot (each cut to what it marks), the turned picture is nearer
// to the upright one turned either way than to the upright one itself.
TEST_F(TextFormPrintTest, APictureGivenABoxTurnsWhateverItsFormat) {
    const auto dots = [](int units) { return int(std::lround(units * kDpi / 2540.0)); };
    // The box on the page, the label standing 20 mm across and 10 mm down.
    const QRect box(dots(3000), dots(2000), dots(4000), dots(2000));
    const auto marked = [](const QImage& image) {
        QRect marks;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 240) marks |= QRect(x, y, 1, 1);
        return image.copy(marks);
    };
    for (const char* file : {"drawing.wmf", "core16.bmp"}) {
        SCOPED_TRACE(file);
        std::filesystem::copy_file(testing_support::TestDataFolder() + "/pictures/" + file, dir_.file(file));
        std::map<int, QImage> printed;
        for (const int rotation : {0, 90}) {
            const std::string name = std::string(file).substr(0, 4) + std::to_string(rotation);
            WriteFile(dir_.file(name + ".lbt"),
                      OneLabel("nGraphics=1\n", "PaperFormat=9\n",
                               "[GRAPHICS1]\nKind=303\nRectLeft=1000\nRectTop=1000\nRectRight=5000\nRectBottom=3000\n"
                               "Rotation=" + std::to_string(rotation) + "\nFileName=\"" + file + "\"\n"));
            std::string errors;
            EXPECT_EQ(RunForStatus(name + ".job", "LABEL " + name + ".lbt\nPRINTJOBNAME " + name + "\nPRINT 1\n", errors),
                      0)
                << errors;
            const QImage page = testing_support::RenderPdfPage(dir_.file(name + ".pdf"), kDpi, 1, dir_.file(name));
            printed[rotation] = marked(page.copy(box).convertToFormat(QImage::Format_RGB32));
        }
        const QImage& turned = printed[90];
        ASSERT_FALSE(turned.isNull());
        const auto differing = [&](const QImage& other) {
            const QImage same = other.scaled(turned.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            int count = 0;
            for (int y = 0; y < turned.height(); ++y)
                for (int x = 0; x < turned.width(); ++x)
                    count += std::abs(qGray(turned.pixel(x, y)) - qGray(same.pixel(x, y))) > 96;
            return count;
        };
        const int straight = differing(printed[0]);
        const int turnedEitherWay = std::min(differing(printed[0].transformed(QTransform().rotate(90))),
                                             differing(printed[0].transformed(QTransform().rotate(-90))));
        EXPECT_LT(turnedEitherWay, straight / 2) << "dots differing from the upright picture turned: " << turnedEitherWay
                                                 << ", from it upright: " << straight;
    }
}

// A picture whose file's name stands for a folder is named with what stands there.
TEST_F(TextFormPrintTest, APictureWhoseFileIsAFolderIsNamedSayingSo) {
    std::filesystem::create_directory(dir_.file("logo.bmp"));
    WriteFile(dir_.file("folder.lbt"),
              OneLabel("nGraphics=1\n", "PaperFormat=9\n",
                       "[GRAPHICS1]\nKind=303\nName=\"Logo\"\nRectLeft=1000\nRectTop=1000\nRectRight=3000\n"
                       "RectBottom=2000\nFileName=\"logo.bmp\"\n"));
    std::string errors;
    EXPECT_EQ(RunForStatus("folder.job", "LABEL folder.lbt\nPRINTJOBNAME folder\nPRINT 1\n", errors), 5);
    EXPECT_NE(errors.find("the object Logo cannot print as designed: The picture cannot be loaded: logo.bmp: Is a "
                          "directory"),
              std::string::npos)
        << errors;
}

}  // namespace
