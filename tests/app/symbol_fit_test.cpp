// Every symbol a job prints for a value either lies within its place (a template's box)
// and on the label and reads back as the value, or the print names the object and fails: symbols of each
// family, in a label file and in a template's box, printed for values of growing length
// (crossing the length the box holds) and then for the first value again, with invalid
// elements not printed. Each print is rendered at 300 dpi, its ink found and read with
// ZXingReader.
#include "app/jobfiles.h"
#include "label/TBarcode.h"
#include "app/TCommandClient.h"

#include "LabelBuilder.h"
#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "StoredLabel.h"
#include "TemplateLines.h"
#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDpi = 300;
constexpr const char* kNamed = "cannot print as designed";
// Where the symbol's box stands on the label (hundredths of a mm).
constexpr int kBoxLeft = 300, kBoxTop = 1000;
// LabelBuilder's label on the page, and the template's (the whole sheet).
constexpr int kBuiltLeft = 1000, kBuiltTop = 200, kBuiltWidth = 18000;

int Dots(int hundredths) { return int(hundredths * kDpi / 2540.0 + 0.5); }

QRect DotsRect(int left, int top, int width, int height) {
    return QRect(QPoint(Dots(left), Dots(top)), QPoint(Dots(left + width) - 1, Dots(top + height) - 1));
}

struct Value {
    std::string text;
    std::string read;  // as ZXingReader gives it
};

struct Family {
    const char* name;
    int type;
    int width, height;          // the box, hundredths of a mm
    std::vector<Value> values;  // growing; the first fits, the last does not
};

std::string Repeated(const std::string& part, size_t length) {
    std::string text;
    while (text.size() < length) text += part;
    return text.substr(0, length);
}

Value Same(const std::string& text) { return {text, text}; }

const std::vector<Family>& Families() {
    const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string digits = "1234567890";
    // clang-format off
    static const std::vector<Family> families = {
        {"Code128", 11, 8000, 2000, {Same("AB"), Same("SHIP-2030-A"), Same("SHIP-2030-ABCDEFGH-12345"),
                                     Same(Repeated(alnum + "abcdef", 56))}},
        {"Code39", 6, 8000, 2000, {Same("A"), Same("CODE39"), Same("CODE39-ABCDEFG"), Same(Repeated(alnum, 30))}},
        {"Code93", 19, 8000, 2000, {Same("A"), Same("CODE93"), Same("CODE93-ABCDEFGHIJ"), Same(Repeated(alnum, 40))}},
        {"Interleaved2of5", 5, 8000, 2000, {Same("123456"), Same("12345678"), Same(Repeated(digits, 24)),
                                             Same(Repeated(digits, 40))}},
        {"Codabar", 10, 8000, 2000, {{"A123456B", "123456"}, {"A12345678B", "12345678"},
                                     {"A" + Repeated(digits, 20) + "B", Repeated(digits, 20)},
                                     {"A" + Repeated(digits, 40) + "B", Repeated(digits, 40)}}},
        // A fixed length: the box that holds it.
        {"Ean13", 1, 4000, 2500, {{"400638133393", "4006381333931"}}},
        // Boxes of 10 mm: 39 modules of 0.254 mm at most.
        {"QrCode", 28, 1000, 1000, {Same("AB"), Same(Repeated(alnum, 40)), Same(Repeated(alnum, 100)),
                                    Same(Repeated(alnum, 220))}},
        {"DataMatrix", 24, 1000, 1000, {Same("AB"), Same(Repeated(alnum, 40)), Same(Repeated(alnum, 100)),
                                        Same(Repeated(alnum, 220))}},
        // 6 mm high: the rows of 220 characters take 6.8 mm.
        {"Pdf417", 22, 4000, 600, {Same("AB"), Same(Repeated(alnum, 40)), Same(Repeated(alnum, 100)),
                                    Same(Repeated(alnum, 220))}},
        {"Aztec", 27, 1000, 1000, {Same("AB"), Same(Repeated(alnum, 40)), Same(Repeated(alnum, 100)),
                                   Same(Repeated(alnum, 220))}},
    };
    // clang-format on
    return families;
}

size_t LongestValue(const Family& family) {
    size_t longest = 0;
    for (const Value& value : family.values) longest = std::max(longest, value.text.size());
    return longest;
}

// A template of one A4 label with the family's symbol in its box, given its value
// through one prompted variable.
std::string Template(const Family& family) {
    return "[General]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnPromptVariables=1\r\nnBarcodes=1\r\n"
           "[SETTINGS]\r\nPaperFormat=9\r\nPaperSizeX=21000\r\nPaperSizeY=29700\r\nLabelSizeX=21000\r\n"
           "LabelSizeY=29700\r\nWEBX=1\r\nWEBY=1\r\n"
           "[PROMPTVAR1]\r\nID=1\r\nName=\"Value\"\r\nInputType=1\r\nLength=" +
           std::to_string(LongestValue(family)) + "\r\n[BARCODE1]\r\nKind=304\r\nRectLeft=" + std::to_string(kBoxLeft) +
           "\r\nRectTop=" + std::to_string(kBoxTop) + "\r\nRectRight=" + std::to_string(kBoxLeft + family.width) +
           "\r\nRectBottom=" + std::to_string(kBoxTop + family.height) +
           "\r\nVarID=1\r\nBarID=" + std::to_string(family.type) + "\r\n";
}

class SymbolFit : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
        DeskTop().PrintInvalidElements = false;
    }

    // Prints `file` with each value in turn, then with the first again, the label staying
    // open between them; `box` and `label` are the places on the page, in dots.
    void PrintEach(const Family& family, const std::string& file, const QRect& box, const QRect& label,
                   bool longestNamed) {
        std::vector<Value> values = family.values;
        values.push_back(values.front());
        QRect firstInk;
        for (size_t i = 0; i < values.size(); ++i) {
            const Value& value = values[i];
            SCOPED_TRACE(file + " with " + std::to_string(value.text.size()) + " characters");
            const std::string job = std::filesystem::path(file).stem().string() + "-" + std::to_string(i);
            std::string errors;
            const int status =
                RunForStatus(job + ".job",
                    "LABEL " + file + "\r\nSET Value=\"" + value.text + "\"\r\nPRINTJOBNAME " + job + "\r\nPRINT 1\r\n",
                    errors);
            // The longest value of each family is too long for its box.
            if (longestNamed && i + 2 == values.size() && values.size() > 2) {
                EXPECT_NE(status, 0) << "the longest value fits";
            }
            if (status != 0) {
                EXPECT_NE(errors.find(kNamed), std::string::npos) << "a failed print names no object: " << errors;
                EXPECT_TRUE(i != 0 && i + 1 != values.size()) << "the shortest value fits: " << errors;
                continue;
            }
            EXPECT_EQ(errors.find(kNamed), std::string::npos) << "a print named as not fitting went on: " << errors;
            const std::string pdf = dir_.file(job + ".pdf");
            ASSERT_TRUE(std::filesystem::exists(pdf)) << errors;
            const QImage page = testing_support::RenderPdfPage(pdf, kDpi, 1, dir_.file(job));
            const QRect ink = testing_support::InkOf(page);
            ASSERT_FALSE(ink.isEmpty()) << "nothing printed";
            EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink))
                << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << " outside box "
                << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
            EXPECT_TRUE(label.contains(ink)) << "off the label";
            const int margin = Dots(300);
            const auto found =
                testing_support::DecodeBarcodes(page.copy(ink.adjusted(-margin, -margin, margin, margin)));
            ASSERT_EQ(found.size(), 1u) << "read back";
            EXPECT_EQ(found.front().text, value.read);
            if (i == 0) firstInk = ink;
            if (i + 1 == values.size()) {
                EXPECT_EQ(ink, firstInk) << "the first value prints as it did first";
            }
        }
    }
};

// A label file: the symbol laid out for a short value in the box grows with its value,
// as it always did, and stays on the label or is named.
TEST_F(SymbolFit, ALabelFilesSymbolPrintsOnTheLabelOrIsNamed) {
    for (const Family& family : Families()) {
        SCOPED_TRACE(family.name);
        LabelBuilder b(1);
        TPromptVar* var = b.Prompt("Value", family.values.front().text.c_str(), int(LongestValue(family)));
        TBarcode* barcode = b.ShowBarcode(var, family.type, true, family.values.front().text);
        // Laid out in the box, as reading the label file lays it out.
        barcode->Rect = TRect(kBoxLeft, kBoxTop, kBoxLeft + family.width, kBoxTop + family.height);
        barcode->AdjustToLabel();
        const std::string file = dir_.file(std::string(family.name) + ".lbl");
        ASSERT_TRUE(b.Save(file));
        const QRect label = DotsRect(kBuiltLeft, kBuiltTop, kBuiltWidth, 29700 - 500);
        PrintEach(family, file, label, label, false);
    }
}

// A template's box, the symbol first laid out for the first value printed.
TEST_F(SymbolFit, ATemplatesSymbolPrintsWithinItsBoxOrIsNamed) {
    for (const Family& family : Families()) {
        SCOPED_TRACE(family.name);
        const std::string file = dir_.file(std::string(family.name) + ".lbt");
        testing_support::WriteFile(file, Template(family));
        PrintEach(family, file, DotsRect(kBoxLeft, kBoxTop, family.width, family.height), DotsRect(0, 0, 21000, 29700),
                  true);
    }
}

// A label file's symbol that grows with its value over an object beside it is named,
// while the frame around both is not; a print of it anyway
// ends with a status of its own, a refused one fails its line.
TEST_F(SymbolFit, ALabelFilesSymbolThatGrowsOverItsNeighbourIsNamed) {
    LabelBuilder b(1);
    TPromptVar* var = b.Prompt("Value", "AB", 60);
    b.FrameWithNeighbour(*b.ShowBarcode(var, 11, true, "AB"), 17000, 6000);
    const std::string file = dir_.file("neighbour.lbl");
    ASSERT_TRUE(b.Save(file));

    const std::string grown = Repeated("SHIP-2030-ABCDEFGH-", 30);
    struct Case {
        std::string value;
        bool printInvalid;
        int status;
    };
    for (const Case& c : {Case{"CD", false, kJobSucceeded}, Case{grown, true, kJobPrintedNotAsDesigned},
                          Case{grown, false, kJobLineFailed}, Case{"CD", true, kJobSucceeded}}) {
        SCOPED_TRACE(std::to_string(c.value.size()) +
                     " characters, invalid elements printed: " + std::to_string(c.printInvalid));
        DeskTop().PrintInvalidElements = c.printInvalid;
        const std::string job = "neighbour-" + std::to_string(c.value.size()) + "-" + std::to_string(c.printInvalid);
        std::string errors;
        const int status = RunForStatus(
            job + ".job",
            "LABEL " + file + "\r\nSET Value=\"" + c.value + "\"\r\nPRINTJOBNAME " + job + "\r\nPRINT 1\r\n", errors);
        EXPECT_EQ(status, c.status) << errors;
        const bool named = errors.find("overlaps the object Batch") != std::string::npos;
        EXPECT_EQ(named, c.status != kJobSucceeded) << errors;
        // The frame it meets by design is not named.
        EXPECT_EQ(errors.find(kNamed), errors.rfind(kNamed)) << errors;
        EXPECT_EQ(std::filesystem::exists(dir_.file(job + ".pdf")), c.status != kJobLineFailed) << errors;
        if (c.status == kJobLineFailed) {
            // One message says it all: the object, the overlap and that nothing was printed.
            EXPECT_EQ(errors.find("cannot print the value of its variable"), std::string::npos) << errors;
            EXPECT_NE(errors.find("none of its labels was printed"), std::string::npos) << errors;
        }
    }
}

// A template of one label of 210 x 40 mm on a sheet of its size, with one prompted variable
// "Value" and the objects' sections.
std::string SmallTemplate(const std::string& counts, const std::string& objects) {
    return "[General]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnPromptVariables=1\r\n" + counts +
           "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=21000\r\nPaperSizeY=4000\r\nLabelSizeX=21000\r\n"
           "LabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n"
           "[PROMPTVAR1]\r\nID=1\r\nName=\"Value\"\r\nInputType=1\r\nLength=40\r\n" +
           objects;
}

// Templates as the reports had them, each printed once with its value. A symbol in a box of
// 40 x 15 mm at 5 mm, 5 mm: laid out for its value alone, whatever sample the template
// stores; narrowed below 0.25 mm to fit, with bars as high as the box and named for the
// narrow modules. A picture over a symbol's top rows by design, the picture given only its
// place: nothing named. A symbol given only its place, its point in a text's box: named
// for covering the text, and not printed with invalid elements off.
TEST_F(SymbolFit, TemplatesNameWhatAValueMakesOfTheirDesign) {
    const std::string box = "[BARCODE1]\r\nKind=304\r\nRectLeft=500\r\nRectTop=500\r\nRectRight=4500\r\n"
                            "RectBottom=2000\r\nVarID=1\r\nBarID=11\r\n";
    const std::string boxed = SmallTemplate("nBarcodes=1\r\n", box);
    const std::string sample = SmallTemplate("nBarcodes=1\r\n", box + "Contents=\"SAMPLE-ABCDEFGHIJKLMNOPQRSTUVW\"\r\n");
    const std::string overText = SmallTemplate(
        "nTexts=1\r\nnBarcodes=1\r\n",
        "[TEXT1]\r\nKind=301\r\nName=\"Batch\"\r\nRectLeft=3000\r\nRectTop=500\r\nRectRight=9000\r\n"
        "RectBottom=1200\r\nContents=\"Batch 4711 - do not cover\"\r\n"
        "[BARCODE1]\r\nKind=304\r\nRectLeft=3500\r\nRectTop=800\r\nVarID=1\r\nBarID=11\r\n");
    std::string origin = testing_support::ReadFile(testing_support::TestDataFolder() + "/textform/origin.lbt");
    origin.replace(origin.find("nGraphics=1"), 0, "nPromptVariables=1\r\n");
    origin.replace(origin.find("[SETTINGS]"), 0, "[PROMPTVAR1]\r\nID=1\r\nName=\"Value\"\r\nInputType=1\r\nLength=20\r\n");
    origin += "\r\nVarID=1\r\n";
    std::filesystem::copy_file(testing_support::TestDataFolder() + "/pictures/colours24.bmp",
                               dir_.file("colours24.bmp"));
    const QRect boxDots = DotsRect(500, 500, 4000, 1500);
    struct Case {
        const char* name;
        std::string body;
        std::string value;
        bool printInvalid;
        int status;
        const char* named;  // a part of the naming, or empty
        QRect within;       // where the ink lies, in dots; empty: not measured
    };
    const Case cases[] = {
        {"sample", sample, "AB12", false, kJobSucceeded, "", boxDots},
        {"narrowed14", boxed, "ABCDEFGHIJKLMN", true, kJobPrintedNotAsDesigned,
         "only with modules narrower than 0.25 mm", boxDots},
        {"narrowed20", boxed, "ABCDEFGHIJKLMNOPQRST", true, kJobPrintedNotAsDesigned,
         "only with modules narrower than 0.25 mm", boxDots},
        {"origin", origin, "SHIP-2030", false, kJobSucceeded, "", {}},
        {"overtext", overText, "ABCDEFGHIJKLMNOPQRST", true, kJobPrintedNotAsDesigned, "overlaps the object Batch", {}},
        {"overtext-refused", overText, "ABCDEFGHIJKLMNOPQRST", false, kJobLineFailed, "overlaps the object Batch", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeskTop().PrintInvalidElements = c.printInvalid;
        testing_support::WriteFile(dir_.file(std::string(c.name) + ".lbt"), c.body);
        std::string errors;
        const int status = RunForStatus(std::string(c.name) + ".job",
                               "LABEL " + std::string(c.name) + ".lbt\r\nSET Value=\"" + c.value + "\"\r\nPRINTJOBNAME " +
                                   c.name + "\r\nPRINT 1\r\n",
                               errors);
        EXPECT_EQ(status, c.status) << errors;
        if (*c.named) {
            EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
        } else {
            EXPECT_EQ(errors.find(kNamed), std::string::npos) << errors;
        }
        const std::string pdf = dir_.file(std::string(c.name) + ".pdf");
        ASSERT_EQ(std::filesystem::exists(pdf), c.status != kJobLineFailed) << errors;
        if (c.within.isEmpty()) continue;
        const QImage page = testing_support::RenderPdfPage(pdf, kDpi, 1, dir_.file(c.name));
        const QRect ink = testing_support::InkOf(page);
        EXPECT_TRUE(c.within.adjusted(-1, -1, 1, 1).contains(ink)) << "ink " << ink.width() << "x" << ink.height();
        EXPECT_GE(ink.height(), c.within.height() * 9 / 10) << "bars lower than their box";
        const int margin = Dots(300);
        const auto found = testing_support::DecodeBarcodes(page.copy(ink.adjusted(-margin, -margin, margin, margin)));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front().text, c.value);
    }
}

// A template opened in the designer and saved again without a change keeps what it gave its
// symbol: a box stays that box (the designer lays the sample out in it), and a symbol given
// only its place stays a place, a rectangle of no size at its point; Code 128, QR Code and
// PDF417 alike. The saved template prints a long value as the one it was saved from did:
// the same status, naming and page.
TEST_F(SymbolFit, ATemplateSavedAgainKeepsWhatItGaveItsSymbol) {
    const std::string value = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct Case {
        const char* name;
        int type;
        bool box;
        std::map<std::string, std::string> saved;  // the rectangle's keys
    };
    const std::map<std::string, std::string> box = {
        {"RectLeft", "500"}, {"RectTop", "500"}, {"RectRight", "4500"}, {"RectBottom", "2000"}};
    const std::map<std::string, std::string> place = {
        {"RectLeft", "500"}, {"RectTop", "500"}, {"RectRight", "500"}, {"RectBottom", "500"}};
    const Case cases[] = {
        {"code128-box", 11, true, box},
        {"code128-place", 11, false, place},
        {"qr-place", 28, false, place},
        {"pdf417-place", 22, false, place},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rect = c.box ? "RectLeft=500\r\nRectTop=500\r\nRectRight=4500\r\nRectBottom=2000\r\n"
                                       : "RectLeft=500\r\nRectTop=500\r\n";
        const std::string given = std::string(c.name) + ".lbt", again = std::string(c.name) + "-again.lbt";
        testing_support::WriteFile(dir_.file(given),
                                   SmallTemplate("nBarcodes=1\r\n", "[BARCODE1]\r\nKind=304\r\n" + rect +
                                                                        "VarID=1\r\nBarID=" + std::to_string(c.type) +
                                                                        "\r\nContents=\"SAMPLE-1\"\r\n"));
        std::unique_ptr<vordDocument> document = OpenStoredLabel(dir_.file(given), true);
        document->SetDocPath(dir_.file(again));
        ASSERT_TRUE(document->Commit(true));
        document.reset();
        std::map<std::string, std::string> saved;
        for (const testing_support::TemplateLine& line :
             testing_support::TemplateLines(testing_support::ReadFile(dir_.file(again))))
            if (line.section == "BARCODE1" && line.key.rfind("Rect", 0) == 0) saved[line.key] = line.value;
        EXPECT_EQ(saved, c.saved);

        DeskTop().PrintInvalidElements = true;
        std::vector<QImage> pages;
        std::vector<int> statuses;
        std::vector<std::string> named;
        for (const std::string& file : {given, again}) {
            const std::string job = std::filesystem::path(file).stem().string();
            std::string errors;
            statuses.push_back(RunForStatus(job + ".job",
                                            "LABEL " + file + "\r\nSET Value=\"" + value + "\"\r\nPRINTJOBNAME " + job +
                                                "\r\nPRINT 1\r\nLABELCLOSE\r\n",
                                            errors));
            for (size_t at; (at = errors.find(job)) != std::string::npos;) errors.erase(at, job.size());
            named.push_back(errors);
            pages.push_back(testing_support::RenderPdfPage(dir_.file(job + ".pdf"), 100, 1, dir_.file(job)));
        }
        // Given only its place, the symbol grows with the value on the wide label.
        if (!c.box) {
            EXPECT_EQ(statuses[0], kJobSucceeded) << named[0];
        }
        EXPECT_EQ(statuses[1], statuses[0]) << named[1];
        EXPECT_EQ(named[1], named[0]);
        EXPECT_TRUE(pages[0] == pages[1]) << "the saved template prints another page";
    }
}

}  // namespace
