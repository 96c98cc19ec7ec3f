// Barcodes in label templates written by hand, as another program writes them, printed
// by a job to the built-in "PDF" printer: a template that gives a symbology only its
// type, its place and its variable prints the symbol of that symbology's defaults; one
// that gives the settings prints each as given; a symbol fitted to the size a template
// gives lies inside it; and the same objects saved as a label file print the same
// pixels. Measured on the 300-dpi rendering of the PDF and read with ZXingReader where
// it reads the symbology, upright and turned a quarter.
#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::WriteFile;

constexpr int kDpi = 300;
// The upright object's top left corner, and the turned one's place below it, where its
// own top left corner comes to lie: it grows up from there. The page is cut between them
// (hundredths of a mm).
constexpr int kLeft = 1000, kUprightTop = 1000, kTurnedTop = 28000, kCut = 10000;

int Dots(int hundredths) { return int(hundredths * kDpi / 2540.0 + 0.5); }

enum class Shape {
    Bars,    // bars side by side: the narrowest bar across, the tallest bar along
    Matrix,  // modules in rows: the narrowest dark run across and along
    Other,   // MaxiCode's hexagons: not measured
};

struct Row {
    const char* name;
    int type;
    const char* value;  // the variable's value; for the GS1 forms the object's contents
    const char* keys;   // the template's keys beyond type, place and variable
    Shape shape;
    int across;          // dots
    int along;           // dots
    bool text = false;   // a human-readable line beside the bars
    int width = 0;       // the symbol's width in dots, where a setting gives it
    const char* format = nullptr;  // as ZXingReader names it; null: it does not read it
    const char* decoded = "";
    bool readTurned = true;  // ZXingReader reads MaxiCode only upright
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// The GS1 forms of Code 128 take their FNC1 (188) from the contents.
bool ValueIsContents(const Row& row) { return row.type == 26 || row.type == 29; }

std::string BarcodeSection(const Row& row, int number, const std::string& place, int quarterTurns) {
    std::string section = "[BARCODE" + std::to_string(number) + "]\r\nKind=304\r\n" + place;
    if (quarterTurns) section += "Rotation=" + std::to_string(quarterTurns) + "\r\n";
    section += ValueIsContents(row) ? "Contents=\"" + std::string(row.value) + "\"\r\n" : "VarID=1\r\n";
    section += "BarID=" + std::to_string(row.type) + "\r\n";
    return section + (row.keys ? row.keys : "");
}

std::string Place(const QRect& rect, bool sized) {
    std::string keys = "RectLeft=" + std::to_string(rect.left()) + "\r\nRectTop=" + std::to_string(rect.top()) + "\r\n";
    if (sized)
        keys += "RectRight=" + std::to_string(rect.left() + rect.width()) +
                "\r\nRectBottom=" + std::to_string(rect.top() + rect.height()) + "\r\n";
    return keys;
}

// The objects' rectangles for a size of `width` by `height` (hundredths of a mm): the
// upright one from its place, the turned one up to it.
QRect UprightRect(int width, int height) { return QRect(kLeft, kUprightTop, width, height); }
QRect TurnedRect(int width, int height) { return QRect(kLeft, kTurnedTop - width, height, width); }

// The printer's resolution, as the templates name it.
constexpr const char* kPrinterResolution = "PrnResX=300\r\nPrnResY=300\r\n";

// A template of one A4 label with the row's barcode upright and turned a quarter, both
// given the value through one prompted variable; with a size, both are given it.
std::string Template(const Row& row, int width = 0, int height = 0,
                     const std::string& resolution = kPrinterResolution) {
    const bool sized = width > 0;
    return "; written by hand\r\n[General]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\n" + resolution +
           "nPromptVariables=1\r\nnBarcodes=2\r\n"
           "[SETTINGS]\r\nPaperFormat=9\r\nPaperSizeX=21000\r\nPaperSizeY=29700\r\nLabelSizeX=21000\r\n"
           "LabelSizeY=29700\r\nWEBX=1\r\nWEBY=1\r\n"
           "[PROMPTVAR1]\r\nID=1\r\nName=\"Value\"\r\nInputType=1\r\nLength=40\r\n" +
           BarcodeSection(row, 1, Place(UprightRect(width, height), sized), 0) +
           BarcodeSection(row, 2, Place(TurnedRect(width, height), sized), 1);
}

bool IsDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The lengths of the dark runs of a line of pixels.
std::vector<int> DarkRuns(const QImage& image, QPoint from, QPoint step, int count) {
    std::vector<int> runs;
    int run = 0;
    for (int i = 0; i <= count; ++i) {
        const QPoint at = from + i * step;
        if (i < count && IsDark(image, at.x(), at.y())) {
            ++run;
        } else if (run) {
            runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

int Smallest(const std::vector<int>& runs) { return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end()); }

// The ink of an upright symbol, in dots: its box, and the measures of its shape.
struct Ink {
    QRect box;
    int across = 0;
    int along = 0;
};

Ink Measure(const QImage& image, Shape shape) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsDark(image, x, y)) ink.box |= QRect(x, y, 1, 1);
    const QRect& b = ink.box;
    if (b.isEmpty() || shape == Shape::Other) return ink;
    if (shape == Shape::Matrix) {
        ink.across = ink.along = INT_MAX;
        for (int y = b.top(); y <= b.bottom(); ++y)
            if (const int n = Smallest(DarkRuns(image, QPoint(b.left(), y), QPoint(1, 0), b.width())))
                ink.across = std::min(ink.across, n);
        for (int x = b.left(); x <= b.right(); ++x)
            if (const int n = Smallest(DarkRuns(image, QPoint(x, b.top()), QPoint(0, 1), b.height())))
                ink.along = std::min(ink.along, n);
        return ink;
    }
    // The tallest bar, and across the bars three quarters of the way down it, clear of
    // the text and of shorter bars alike.
    int tallestTop = b.top();
    for (int x = b.left(); x <= b.right(); ++x) {
        int run = 0;
        for (int y = b.top(); y <= b.bottom() + 1; ++y) {
            if (y <= b.bottom() && IsDark(image, x, y)) {
                ++run;
                continue;
            }
            if (run > ink.along) {
                ink.along = run;
                tallestTop = y - run;
            }
            run = 0;
        }
    }
    ink.across = Smallest(DarkRuns(image, QPoint(b.left(), tallestTop + ink.along * 3 / 4), QPoint(1, 0), b.width()));
    return ink;
}

// Each the value given, as the symbology's defaults make it.
const std::vector<Row>& DefaultRows() {
    // clang-format off
    static const std::vector<Row> rows = {
        // EAN and UPC: modules of 4 dots, bars of 20 mm, the digits below, the check digit computed.
        {"Ean13", 1, "400638133393", nullptr, Shape::Bars, 4, 236, true, 0, "EAN-13", "4006381333931"},
        {"Ean8", 2, "1234567", nullptr, Shape::Bars, 4, 236, true, 0, "EAN-8", "12345670"},
        {"UpcA", 3, "01234567890", nullptr, Shape::Bars, 4, 236, true, 0, "UPC-A", "012345678905"},
        {"UpcE", 4, "123456", nullptr, Shape::Bars, 4, 236, true, 0, "UPC-E", "01234565"},
        // Ratio 2:5: the narrow bar is two modules of 4 dots.
        {"Interleaved2of5", 5, "1234567890", nullptr, Shape::Bars, 8, 236, true, 0, "ITF", "1234567890"},
        {"Code39", 6, "CODE39", nullptr, Shape::Bars, 8, 236, true, 0, "Code39", "CODE39"},
        {"Code128A", 7, "CODE128A", nullptr, Shape::Bars, 4, 236, true, 0, "Code128", "CODE128A"},
        {"Code128B", 8, "Code128b", nullptr, Shape::Bars, 4, 236, true, 0, "Code128", "Code128b"},
        {"Code128C", 9, "123456", nullptr, Shape::Bars, 4, 236, true, 0, "Code128", "123456"},
        {"Codabar", 10, "A123456B", nullptr, Shape::Bars, 8, 236, true, 0, "Codabar", "123456"},
        {"Code128", 11, "HELLO128", nullptr, Shape::Bars, 4, 236, true, 0, "Code128", "HELLO128"},
        // Postnet at its fixed size: bars 4/200 inch wide, the tall ones 24/200 inch.
        {"Postnet32", 13, "12345", nullptr, Shape::Bars, 6, 36},
        {"Postnet37", 14, "123456", nullptr, Shape::Bars, 6, 36},
        {"Postnet52", 15, "123456789", nullptr, Shape::Bars, 6, 36},
        {"Postnet62", 16, "12345678901", nullptr, Shape::Bars, 6, 36},
        // The add-on's digits stand above its bars.
        {"Bookland", 17, "12345", nullptr, Shape::Bars, 4, 236, true},
        {"Code93", 19, "CODE93", nullptr, Shape::Bars, 4, 236, true, 0, "Code93", "CODE93"},
        // Modules 1 dot wide in rows of 4 dots.
        {"Pdf417", 22, "PDF417 TEXT", nullptr, Shape::Matrix, 1, 4, false, 0, "PDF417", "PDF417 TEXT"},
        {"DataMatrix", 24, "DMTEXT", nullptr, Shape::Matrix, 3, 3, false, 0, "DataMatrix", "DMTEXT"},
        {"MaxiCode", 25, "MAXICODE TEXT", nullptr, Shape::Other, 0, 0, false, 0, "MaxiCode", "MAXICODE TEXT", false},
        {"UccEan128", 26, "\xBC" "0112345678901231", nullptr, Shape::Bars, 4, 236, true, 0, "Code128",
         "0112345678901231"},
        {"Aztec", 27, "AZTEC", nullptr, Shape::Matrix, 3, 3, false, 0, "Aztec", "AZTEC"},
        {"QrCode", 28, "QRTEXT", nullptr, Shape::Matrix, 3, 3, false, 0, "QRCode", "QRTEXT"},
        {"Sscc", 29, "\xBC" "00123456789012345675", nullptr, Shape::Bars, 4, 236, true, 0, "Code128",
         "00123456789012345675"},
        {"Msi", 30, "123456", nullptr, Shape::Bars, 4, 236, true},
        // Rows of 10 mm under one another, one-module separators between them.
        {"CodablockF", 31, "CODABLOCK F TEXT", nullptr, Shape::Bars, 4, 0},
        // The narrow bar is the module of 8 dots.
        {"Pharmacode", 32, "1234", nullptr, Shape::Bars, 8, 236},
        // ZXingReader shows full ASCII Code 39 in its plain characters.
        {"Code39FullAscii", 33, "Ext39 abc", nullptr, Shape::Bars, 8, 236, true, 0, "Code39", "E+X+T39 +A+B+C"},
        // The check digit of the 13 digits given is computed.
        {"Ean14", 34, "1234567890123", nullptr, Shape::Bars, 4, 236, true, 0, "Code128", "0112345678901231"},
        // The full height of 4.2 mm.
        {"Kix", 35, "1234AB", nullptr, Shape::Bars, 4, 50},
        // The bearer frame, 4.5 mm each side (52 dots, even), is the tallest bar.
        {"Itf14", 36, "1234567890123", nullptr, Shape::Bars, 8, 2 * 52 + 236 - 2, true, 0, "ITF", "12345678901231"},
        {"Pharmacode2D", 37, "123", nullptr, Shape::Matrix, 3, 3},
        // Code 32 shows no text; ZXingReader reads its Code 39 characters.
        {"Code32", 38, "12345678", nullptr, Shape::Bars, 8, 236, false, 0, "Code39", "3PRM8N"},
    };
    // clang-format on
    return rows;
}

// Each with the settings given, as the template's keys set them: the engine's part
// from Param001 on in its stream's order (version first).
const std::vector<Row>& SettingRows() {
    // clang-format off
    static const std::vector<Row> rows = {
        // Version, 0, automatic check digit, bar height, module: here the check digit is given.
        {"Ean13", 1, "4006381333931", "nHumanPos=0\r\nParam001=16\r\nParam002=0\r\nParam003=0\r\nParam004=1500\r\n"
         "Param005=3\r\n", Shape::Bars, 3, 177, false, 0, "EAN-13", "4006381333931"},
        {"Ean8", 2, "1234567", "Param001=16\r\nParam003=1\r\nParam004=1000\r\nParam005=2\r\n", Shape::Bars, 2, 118,
         true, 0, "EAN-8", "12345670"},
        {"UpcA", 3, "012345678905", "nHumanPos=0\r\nParam003=0\r\nParam004=2500\r\nParam005=3\r\n", Shape::Bars, 3,
         295, false, 0, "UPC-A", "012345678905"},
        {"UpcE", 4, "123456", "Param004=1200\r\nParam005=5\r\n", Shape::Bars, 5, 142, true, 0, "UPC-E", "01234565"},
        // Version, check digit included, automatic, shown; bar height, module, ratio (1: 1:3).
        // The check digit 5 (weights 3 and 1 from the right) makes the digits odd: a 0 leads.
        {"Interleaved2of5", 5, "1234567890", "Param002=1\r\nParam003=1\r\nParam004=1\r\nParam005=1500\r\n"
         "Param006=3\r\nParam007=1\r\n", Shape::Bars, 3, 177, true, 0, "ITF", "012345678905"},
        // Version, check digit included, automatic, shown, reserved, asterisks; bar height,
        // module, ratio (2: 1:2), gap. The modulo 43 check character W.
        {"Code39", 6, "CODE39", "nHumanPos=0\r\nParam002=1\r\nParam003=1\r\nParam007=1000\r\nParam008=2\r\n"
         "Param009=2\r\nParam010=2\r\n", Shape::Bars, 2, 118, false, 0, "Code39", "CODE39W"},
        // Version, mode, bar height, module, ratio.
        {"Code128A", 7, "CODE128A", "nHumanPos=0\r\nParam002=1\r\nParam003=1200\r\nParam004=3\r\n", Shape::Bars, 3,
         142, false, 0, "Code128", "CODE128A"},
        {"Code128B", 8, "Code128b", "Param003=800\r\nParam004=2\r\n", Shape::Bars, 2, 94, true, 0, "Code128",
         "Code128b"},
        {"Code128C", 9, "123456", "nHumanPos=2\r\nParam004=5\r\n", Shape::Bars, 5, 236, true, 0, "Code128", "123456"},
        // Version, check digit included, automatic, shown; bar height, module, ratio. The
        // modulo 16 check character - stands before the stop character.
        {"Codabar", 10, "A123456B", "nHumanPos=0\r\nParam002=1\r\nParam003=1\r\nParam005=1500\r\nParam006=2\r\n"
         "Param007=2\r\n", Shape::Bars, 2, 177, false, 0, "Codabar", "123456-"},
        {"Code128", 11, "HELLO128", "nHumanPos=2\r\nParam003=1000\r\nParam004=5\r\n", Shape::Bars, 5, 118, true, 0,
         "Code128", "HELLO128"},
        // Version, automatic check digit: off, the value carries it.
        {"Postnet32", 13, "123455", "Param002=0\r\n", Shape::Bars, 6, 36},
        {"Postnet37", 14, "1234569", "Param002=0\r\n", Shape::Bars, 6, 36},
        {"Postnet52", 15, "1234567895", "Param002=0\r\n", Shape::Bars, 6, 36},
        {"Postnet62", 16, "123456789014", "Param002=0\r\n", Shape::Bars, 6, 36},
        // Version, bar height, module, ratio.
        {"Bookland", 17, "12", "nHumanPos=0\r\nParam002=1500\r\nParam003=3\r\n", Shape::Bars, 3, 177},
        {"Code93", 19, "CODE93", "nHumanPos=0\r\nParam002=1200\r\nParam003=3\r\n", Shape::Bars, 3, 142, false, 0,
         "Code93", "CODE93"},
        // Version, module, row height, security level, columns.
        {"Pdf417", 22, "PDF417 TEXT", "Param002=2\r\nParam003=6\r\nParam004=2\r\nParam005=3\r\n", Shape::Matrix,
         2, 6, false, 0, "PDF417", "PDF417 TEXT"},
        // Version, format, ECC level, option, flag; module width and height, columns, rows:
        // 16 by 16 modules of 5 dots.
        {"DataMatrix", 24, "DMTEXT", "Param006=5\r\nParam007=5\r\nParam008=16\r\nParam009=16\r\n", Shape::Matrix, 5,
         5, false, 80, "DataMatrix", "DMTEXT"},
        {"MaxiCode", 25, "MAXICODE TEXT", "Param001=1\r\nParam002=0\r\n", Shape::Other, 0, 0, false, 0, "MaxiCode",
         "MAXICODE TEXT", false},
        {"UccEan128", 26, "\xBC" "0112345678901231", "nHumanPos=0\r\nParam003=1000\r\nParam004=3\r\n", Shape::Bars, 3,
         118, false, 0, "Code128", "0112345678901231"},
        // Version, first flag, size code (102: compact, two layers, 19 modules), second
        // flag, count, identifier, reserved, orientation, module.
        {"Aztec", 27, "AZTEC", "Param003=102\r\nParam009=4\r\n", Shape::Matrix, 4, 4, false, 76, "Aztec", "AZTEC"},
        // Version, model, level (72: H), option, orientation, module: at level H the text
        // needs version 2, 25 modules.
        {"QrCode", 28, "HELLO WORLD 12345", "Param003=72\r\nParam006=8\r\n", Shape::Matrix, 8, 8, false, 200, "QRCode",
         "HELLO WORLD 12345"},
        {"Sscc", 29, "\xBC" "00123456789012345675", "Param003=1200\r\nParam004=2\r\n", Shape::Bars, 2, 142, true, 0,
         "Code128", "00123456789012345675"},
        {"Msi", 30, "123456", "nHumanPos=0\r\nParam002=1\r\nParam003=1\r\nParam005=1500\r\nParam006=3\r\n",
         Shape::Bars, 3, 177},
        // Version, columns, rows, module, row height: rows of 4 columns, 101 modules of 2 dots.
        {"CodablockF", 31, "CODABLOCK F TEXT", "Param002=4\r\nParam004=2\r\nParam005=800\r\n", Shape::Bars, 2, 0,
         false, 202},
        // Version, track mode, bar height, module.
        {"Pharmacode", 32, "1234", "Param003=1000\r\nParam004=4\r\n", Shape::Bars, 4, 118},
        {"Code39FullAscii", 33, "Ext39 abc", "Param008=3\r\nParam009=1\r\n", Shape::Bars, 3, 236, true, 0, "Code39",
         "E+X+T39 +A+B+C"},
        // Version, automatic check digit (off: the 14th digit is given), mode, bar height,
        // module, ratio.
        {"Ean14", 34, "12345678901231", "nHumanPos=0\r\nParam002=0\r\nParam004=1500\r\nParam005=3\r\n", Shape::Bars,
         3, 177, false, 0, "Code128", "0112345678901231"},
        // Version, bar height, module.
        {"Kix", 35, "1234AB", "Param002=600\r\nParam003=5\r\n", Shape::Bars, 5, 71},
        // Version, automatic check digit, bar height, module, ratio (2: 1:2).
        {"Itf14", 36, "12345678901231", "nHumanPos=0\r\nParam002=0\r\nParam003=1500\r\nParam004=2\r\n"
         "Param005=2\r\n", Shape::Bars, 2, 2 * 52 + 177 - 2, false, 0, "ITF", "12345678901231"},
        // Version, mode, 1, format, ECC level, option, flag, module width and height.
        {"Pharmacode2D", 37, "123", "Param008=4\r\nParam009=4\r\n", Shape::Matrix, 4, 4},
        // Code 32 is drawn at 2:5 whatever the ratio given.
        {"Code32", 38, "12345678", "Param007=1000\r\nParam008=3\r\nParam009=1\r\n", Shape::Bars, 6, 118, false, 0,
         "Code39", "3PRM8N"},
    };
    // clang-format on
    return rows;
}

class TemplateBarcodes : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }

    // Prints the label file `label` with the row's value into `<job>.pdf`; its first page.
    // What the print wrote to the standard error goes to `errors` when given.
    QImage Print(const Row& row, const std::string& label, const std::string& job, std::string* errors = nullptr) {
        std::string lines = "LABEL " + label + "\r\nPRINTJOBNAME " + job + "\r\n";
        if (!ValueIsContents(row)) lines += "SET Value=\"" + std::string(row.value) + "\"\r\n";
        RunJob(job + ".job", lines + "PRINT 1\r\n", errors);
        const std::string pdf = dir_.file(job + ".pdf");
        EXPECT_TRUE(std::filesystem::exists(pdf)) << row.name << ": " << ::testing::PrintToString(Messages);
        return testing_support::RenderPdfPage(pdf, kDpi, 1, dir_.file(job));
    }

    // The upright symbol and the turned one, measured and read; the page the template printed.
    QImage CheckTemplate(const Row& row, const std::string& name) {
        WriteFile(dir_.file(name + ".lbt"), Template(row));
        const QImage page = Print(row, name + ".lbt", name);
        if (page.isNull()) return page;
        const int cut = Dots(kCut);
        Check(row, page.copy(0, 0, page.width(), cut), "upright", false);
        Check(row, page.copy(0, cut, page.width(), page.height() - cut).transformed(QTransform().rotate(90)),
              "turned", true);
        return page;
    }

    // `image` holds the symbol upright; `turned` reads it as printed, turned back.
    void Check(const Row& row, const QImage& image, const char* how, bool turned) {
        SCOPED_TRACE(std::string(row.name) + " " + how);
        const Ink ink = Measure(image, row.shape);
        ASSERT_FALSE(ink.box.isEmpty()) << "nothing printed";
        if (row.across) {
            EXPECT_EQ(ink.across, row.across) << "across";
        }
        if (row.along) {
            EXPECT_EQ(ink.along, row.along) << "along";
        }
        if (row.width) {
            EXPECT_EQ(ink.box.width(), row.width) << "width";
        }
        if (row.shape == Shape::Bars) {
            EXPECT_EQ(ink.box.height() > ink.along + 2, row.text) << "the text line";
        }
        if (!row.format || (turned && !row.readTurned)) return;
        // Cut out with a margin of 3 mm: ZXingReader looks for small symbols from the middle out.
        const int margin = Dots(300);
        QImage symbol = image.copy(ink.box.adjusted(-margin, -margin, margin, margin));
        if (turned) symbol = symbol.transformed(QTransform().rotate(-90));
        const auto found = testing_support::DecodeBarcodes(symbol);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front().format, row.format);
        EXPECT_EQ(found.front().text, row.decoded);
    }
};

// A size the template gives: the symbol is fitted to it and lies inside it wherever the
// sizing can make it fit; a size too narrow for the symbol leaves its smallest module.
// Only a symbol that keeps the ratio of its sides is narrowed for a box lower than wide.
// Settings the template gives stand over the fit.
TEST_F(TemplateBarcodes, ASymbolIsFittedToTheSizeItsTemplateGives) {
    struct Fit {
        Row row;
        int width, height;  // hundredths of a mm
        int across;         // the narrow bar or module fitted, in dots
        bool inside;
    };
    // Level H and a module of 8 dots.
    const char* const asked = "Param003=72\r\nParam006=8\r\n";
    const Fit fits[] = {
        // At its defaults 105 mm wide; fitted, then narrowed a step, to modules of 2 dots.
        {{"Itf14", 36, "1234567890123", nullptr, Shape::Bars, 0, 0}, 7000, 3000, 2 * 2, true},
        // Its smallest module, one dot, still leaves it 33 mm wide.
        {{"Itf14", 36, "1234567890123", nullptr, Shape::Bars, 0, 0}, 1000, 3000, 2 * 1, false},
        {{"Code128", 11, "HELLO128", nullptr, Shape::Bars, 0, 0}, 6000, 1500, 5, true},
        {{"QrCode", 28, "QRTEXT", nullptr, Shape::Matrix, 0, 0}, 2500, 2500, 14, true},
        // Modules 34 dots wide and 39 high: the two sides are fitted each on its own.
        {{"DataMatrix", 24, "DMTEXT", nullptr, Shape::Matrix, 0, 0}, 3500, 4000, 34, true},
        // 134 modules in 86 mm: 8 dots pass the box by 5 %, 7 fit.
        {{"Code128", 11, "HELLO128", nullptr, Shape::Bars, 0, 0}, 8600, 1500, 7, true},
        // A box too low for bars of 10 modules and their text: the bars keep their width.
        {{"Code128", 11, "HELLO128", nullptr, Shape::Bars, 0, 0}, 8600, 300, 7, false},
        // The module size the template asks for (25 modules at level H), not the box's 12.
        {{"QrCode", 28, "HELLO WORLD 12345", asked, Shape::Matrix, 0, 0}, 2500, 2500, 8, true},
    };
    for (const Fit& fit : fits) {
        const std::string name = std::string(fit.row.name) + "-" + std::to_string(fit.width) + "x" +
                                 std::to_string(fit.height) + (fit.row.keys ? "-set" : "");
        SCOPED_TRACE(name);
        WriteFile(dir_.file(name + ".lbt"), Template(fit.row, fit.width, fit.height));
        const QImage page = Print(fit.row, name + ".lbt", name);
        ASSERT_FALSE(page.isNull());
        const int cut = Dots(kCut);
        const QImage upright = page.copy(0, 0, page.width(), cut);
        const QImage turned = page.copy(0, cut, page.width(), page.height() - cut);
        const auto dots = [](const QRect& r) {
            return QRect(QPoint(Dots(r.left()), Dots(r.top())), QPoint(Dots(r.right()), Dots(r.bottom())));
        };
        const QRect uprightInk = Measure(upright, Shape::Other).box;
        const QRect turnedInk = Measure(turned, Shape::Other).box.translated(0, cut);
        EXPECT_EQ(dots(UprightRect(fit.width, fit.height)).contains(uprightInk), fit.inside) << "upright";
        EXPECT_EQ(dots(TurnedRect(fit.width, fit.height)).contains(turnedInk), fit.inside) << "turned";
        EXPECT_EQ(Measure(upright, fit.row.shape).across, fit.across) << "upright";
        EXPECT_EQ(Measure(turned.transformed(QTransform().rotate(90)), fit.row.shape).across, fit.across) << "turned";
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// The fit is made once, at the printer's resolution: a template that names another one,
// 0 or none prints the page of one that names the printer's.
TEST_F(TemplateBarcodes, ASymbolIsFittedAtThePrintersResolutionWhateverTheFileNames) {
    struct Fit {
        Row row;
        int width, height;  // hundredths of a mm
    };
    const Fit fits[] = {
        {{"Code128", 11, "HELLO128", nullptr, Shape::Bars, 0, 0}, 6000, 1500},
        {{"DataMatrix", 24, "DMTEXT", nullptr, Shape::Matrix, 0, 0}, 2500, 2500},
        {{"QrCode", 28, "HELLO WORLD 12345", "Param006=8\r\n", Shape::Matrix, 0, 0}, 2500, 2500},
    };
    const std::pair<const char*, std::string> resolutions[] = {
        {"none", ""}, {"0", "PrnResX=0\r\nPrnResY=0\r\n"}, {"600", "PrnResX=600\r\nPrnResY=600\r\n"}};
    for (const Fit& fit : fits) {
        SCOPED_TRACE(fit.row.name);
        const std::string name = fit.row.name;
        WriteFile(dir_.file(name + ".lbt"), Template(fit.row, fit.width, fit.height));
        const QImage page = Print(fit.row, name + ".lbt", name);
        ASSERT_FALSE(page.isNull());
        for (const auto& [what, keys] : resolutions) {
            const std::string other = name + "-" + what;
            WriteFile(dir_.file(other + ".lbt"), Template(fit.row, fit.width, fit.height, keys));
            std::string errors;
            EXPECT_TRUE(Print(fit.row, other + ".lbt", other, &errors) == page) << what;
            EXPECT_EQ(errors, "") << what;
        }
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

class TemplateRows : public TemplateBarcodes, public ::testing::WithParamInterface<Row> {
protected:
    // The row's template printed and checked, then saved as a label file: that prints
    // the same pixels.
    void CheckBothForms() {
        const Row& row = GetParam();
        const QImage page = CheckTemplate(row, "t");
        ASSERT_FALSE(page.isNull());
        SaveAsLabelFile("t.lbt", "t.lbl");
        EXPECT_TRUE(Print(row, "t.lbl", "b") == page) << "the label file prints other pixels";
        EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    }
};

// A template that gives each barcode only its type, its place and its variable.
using TemplateDefaults = TemplateRows;

TEST_P(TemplateDefaults, PrintTheirSymbologysDefaultsAndTheSameFromALabelFile) { CheckBothForms(); }

INSTANTIATE_TEST_SUITE_P(EverySymbology, TemplateDefaults, ::testing::ValuesIn(DefaultRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// A template that gives the settings: the record's keys and the engine's own
// (Param001 on), some of them left out, which keep their defaults.
using TemplateSettings = TemplateRows;

TEST_P(TemplateSettings, TakeEffectAsGivenAndTheSameFromALabelFile) { CheckBothForms(); }

INSTANTIATE_TEST_SUITE_P(EverySymbology, TemplateSettings, ::testing::ValuesIn(SettingRows()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
