// A label's status is what its page shows: an object meets a symbol, or leaves its box,
// where its ink does, never where only the blank of its box lies. Each case is a template
// as integrators write it, printed by a job; what the status says is checked on the page.
#include "app/TCommandClient.h"
#include "services/TDeskTop.h"

#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kDpi = 600;

struct Print {
    int status = 0;
    std::string errors;
    bool printed = false;
    std::string pdf;
};

std::string Key(const char* key, int value) { return std::string(key) + "=" + std::to_string(value) + "\r\n"; }
std::string Box(int left, int top, int right, int bottom) {
    return Key("RectLeft", left) + Key("RectTop", top) + Key("RectRight", right) + Key("RectBottom", bottom);
}

// A label of 100 x 40 mm with the variables V and Note and the records given.
std::string Template(const std::string& counts, const std::string& records) {
    return "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnPromptVariables=2\r\n" + counts +
           "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=4000\r\nLabelSizeX=10000\r\n"
           "LabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n"
           "[PROMPTVAR1]\r\nID=1\r\nName=\"V\"\r\nInputType=1\r\nLength=40\r\n"
           "[PROMPTVAR2]\r\nID=2\r\nName=\"Note\"\r\nInputType=1\r\nLength=200\r\n" +
           records;
}

// Dots of the page at kDpi from label units.
int Dots(int units) { return int(int64_t(units) * kDpi / 2540); }

// The ink of the page within `area` (label units), in dots of the page; empty when none.
QRect InkWithin(const QImage& page, int left, int top, int right, int bottom) {
    const QRect area = QRect(QPoint(Dots(left), Dots(top)), QPoint(Dots(right) - 1, Dots(bottom) - 1)) & page.rect();
    return testing_support::InkOf(page.copy(area)).translated(area.topLeft());
}

class PrintedExtent : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }

    Print Run(const std::string& stem, const std::string& text, const std::string& sets) {
        Print print;
        const std::string file = dir_.file(stem + ".lbt");
        testing_support::WriteFile(file, text);
        print.pdf = dir_.file(stem + ".pdf");
        const std::string lines =
            "LABEL " + file + "\r\n" + sets + "PRINTJOBNAME " + stem + "\r\nPRINT 1\r\nLABELCLOSE\r\n";
        print.status = RunForStatus(stem + ".job", lines, print.errors);
        print.printed = std::filesystem::exists(print.pdf);
        return print;
    }
    QImage Page(const Print& print, const std::string& stem) {
        return testing_support::RenderPdfPage(print.pdf, kDpi, 1, dir_.file(stem));
    }
};

std::string Named(const std::string& object, const std::string& reason) {
    return "the object " + object + " cannot print as designed with its value: " + reason;
}

// A record of `section` named `name`, marked not printed unless `printed`.
std::string Record(const std::string& section, const std::string& name, const std::string& keys, bool printed = true) {
    return "[" + section + "]\r\nName=\"" + name + "\"\r\n" + keys + (printed ? "" : "Status=2\r\n");
}

// A lot text above a fixed Code 128 whose bars start at 5 mm, the text's box reaching
// below that by its blank descent: it meets the bars only where a letter's tail does,
// bound or fixed, with or without a sample. On the page, each printed alone.
TEST_F(PrintedExtent, ATextMeetsASymbolWhereItsInkDoes) {
    const std::string symbolKeys = "Kind=304\r\nRectLeft=500\r\nRectTop=500\r\nBarID=11\r\nContents=\"12345\"\r\n";
    struct Case {
        const char* what;
        const char* contents;  // the text's key, or none
        bool bound;
        const char* value;
        bool meets;
    };
    const Case cases[] = {
        {"bound, its sample the value", "L7", true, "L7", false},
        {"bound, no sample", nullptr, true, "L7", false},
        {"fixed", "L7", false, "", false},
        {"bound, a tail into the bars", "L7", true, "Lg7", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stem = "lot-" + std::to_string(n++);
        const std::string textKeys = "Kind=301\r\nRectLeft=500\r\nRectTop=121\r\nlfFaceName=Arial\r\nPtSizeY=100\r\n" +
                                     std::string(c.contents ? "Contents=\"" + std::string(c.contents) + "\"\r\n" : "") +
                                     (c.bound ? "VarID=2\r\n" : "");
        const std::string set = c.bound ? "SET Note=\"" + std::string(c.value) + "\"\r\n" : "";
        const auto label = [&](bool symbol, bool text) {
            return Template("nBarcodes=1\r\nnTexts=1\r\n",
                            Record("BARCODE1", "Code", symbolKeys, symbol) + Record("TEXT1", "Lot", textKeys, text));
        };
        const Print bars = Run(stem + "-bars", label(true, false), set);
        const Print lot = Run(stem + "-text", label(false, true), set);
        const QRect barsInk = testing_support::InkOf(Page(bars, stem + "-bars"));
        const QRect textInk = testing_support::InkOf(Page(lot, stem + "-text"));
        ASSERT_FALSE(barsInk.isEmpty());
        ASSERT_FALSE(textInk.isEmpty());
        EXPECT_EQ(textInk.intersects(barsInk), c.meets) << "the page: text " << testing::PrintToString(textInk)
                                                        << ", bars " << testing::PrintToString(barsInk);

        const Print print = Run(stem, label(true, true), set);
        ASSERT_TRUE(print.printed) << print.errors;
        if (c.meets) {
            EXPECT_EQ(print.status, kJobPrintedNotAsDesigned) << print.errors;
            EXPECT_NE(print.errors.find(Named("Lot", "The object overlaps the barcode Code.")), std::string::npos)
                << print.errors;
        } else {
            EXPECT_EQ(print.status, kJobSucceeded) << print.errors;
            EXPECT_EQ(print.errors.find("cannot print as designed"), std::string::npos) << print.errors;
        }
    }
}

// A Code 128 given only its place and a fixed text left of its bars, within its quiet zone:
// the place fixes where the bars start, so the page and its status are the same whether
// the template gives the symbol no contents, a sample as wide as the value, or no variable.
TEST_F(PrintedExtent, ASymbolsPlaceHoldsTheZoneBeforeItsBars) {
    struct Case {
        const char* what;
        const char* keys;
    };
    const Case cases[] = {
        {"bound, no contents", "VarID=1\r\n"},
        {"bound, a sample as wide as the value", "VarID=1\r\nContents=\"CD\"\r\n"},
        {"fixed", "Contents=\"AB\"\r\n"},
    };
    const std::string textKeys = "Kind=301\r\nRectLeft=2700\r\nRectTop=700\r\nlfFaceName=Arial\r\nPtSizeY=100\r\n"
                                 "Contents=\"I\"\r\n";
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stem = "place-" + std::to_string(n++);
        const std::string symbolKeys = "Kind=304\r\nRectLeft=3000\r\nRectTop=500\r\nBarID=11\r\n" + std::string(c.keys);
        const auto label = [&](bool symbol, bool text) {
            return Template("nBarcodes=1\r\nnTexts=1\r\n",
                            Record("BARCODE1", "Code", symbolKeys, symbol) + Record("TEXT1", "Mark", textKeys, text));
        };
        const std::string set = "SET V=\"AB\"\r\n";
        const Print bars = Run(stem + "-bars", label(true, false), set);
        const Print text = Run(stem + "-text", label(false, true), set);
        const QImage barsPage = Page(bars, stem + "-bars");
        const QRect barsInk = testing_support::InkOf(barsPage), textInk = testing_support::InkOf(Page(text, stem + "-text"));
        ASSERT_FALSE(barsInk.isEmpty());
        // The zone is ten of the narrowest bars.
        const int narrowest = testing_support::NarrowestRun(barsPage, barsInk, false, 2);
        const int gap = barsInk.left() - textInk.right() - 1;
        EXPECT_GT(gap, 0);
        EXPECT_LT(gap, 10 * narrowest) << "the text stands in the quiet zone before the bars";

        const Print print = Run(stem, label(true, true), set);
        EXPECT_EQ(print.status, kJobSucceeded) << print.errors;
        EXPECT_EQ(print.errors.find("cannot print as designed"), std::string::npos) << print.errors;
    }
}

// A Code 128 whose value grows its bars to the right, towards a picture whose white margin
// (a sixth of its height, a twelfth of its width) lies in the bars' quiet zone: the zone is
// clear where only the white lies there, and covered where the picture's dots reach into it.
TEST_F(PrintedExtent, APictureMeetsASymbolsQuietZoneWhereItsDotsDo) {
    std::filesystem::copy_file(testing_support::TestDataFolder() + "/pictures/colours24.bmp",
                               dir_.file("colours24.bmp"));
    const std::string symbolKeys =
        "Kind=304\r\nRectLeft=500\r\nRectTop=500\r\nBarID=11\r\nContents=\"AB\"\r\nVarID=1\r\n";
    const std::string set = "SET V=\"ABCDEFGH\"\r\n";
    const auto label = [&](bool symbol, int pictureLeft, bool picture) {
        return Template("nBarcodes=1\r\nnGraphics=1\r\n",
                        Record("BARCODE1", "Code", symbolKeys, symbol) +
                            Record("GRAPHICS1", "Logo",
                                   "Kind=303\r\n" + Box(pictureLeft, 500, pictureLeft + 2400, 1700) +
                                       "FileName=\"colours24.bmp\"\r\n",
                                   picture));
    };
    // The bars with the value, and their quiet zone: ten of their narrowest bars.
    const Print bars = Run("bars", label(true, 9000, false), set);
    const QImage barsPage = Page(bars, "bars");
    const QRect barsInk = testing_support::InkOf(barsPage);
    ASSERT_FALSE(barsInk.isEmpty());
    const int narrowest = testing_support::NarrowestRun(barsPage, barsInk, false, 2);
    const int zoneEnd = barsInk.right() + 1 + 10 * narrowest;  // page dots
    const int zoneUnits = int(int64_t(zoneEnd) * 2540 / kDpi);
    struct Case {
        const char* what;
        int fromZoneEnd;  // the picture's box from the zone's end, label units
    };
    // Its white margin is 200 units wide.
    const Case cases[] = {{"only its white in the zone", -120}, {"its dots in the zone", -320}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stem = "logo-" + std::to_string(n++);
        const int left = zoneUnits + c.fromZoneEnd;
        const Print logo = Run(stem + "-alone", label(false, left, true), set);
        const QRect logoInk = testing_support::InkOf(Page(logo, stem + "-alone"));
        ASSERT_FALSE(logoInk.isEmpty());
        ASSERT_LT(Dots(left), zoneEnd) << "the picture's box reaches into the zone";
        // The page, two dots either way left to rounding.
        const bool meets = logoInk.left() < zoneEnd - 2;
        ASSERT_TRUE(meets || logoInk.left() > zoneEnd + 2) << testing::PrintToString(logoInk) << " " << zoneEnd;

        const Print print = Run(stem, label(true, left, true), set);
        ASSERT_TRUE(print.printed) << print.errors;
        if (meets) {
            EXPECT_EQ(print.status, kJobPrintedNotAsDesigned) << print.errors;
            EXPECT_NE(print.errors.find(Named("Code", "The barcode overlaps the object Logo.")), std::string::npos)
                << print.errors;
        } else {
            EXPECT_EQ(print.status, kJobSucceeded) << print.errors;
            EXPECT_EQ(print.errors.find("cannot print as designed"), std::string::npos) << print.errors;
        }
        EXPECT_EQ(meets, n == 2) << "the cases are what their names say";
    }
}

// Paragraphs 15 to 45 mm wide in steps of 0.3 mm, of a text starting with "j" and of an
// italic text, ten stacked on a label: one named as not fitting has ink past its box's
// side on the page, and one not named has none.
TEST_F(PrintedExtent, AParagraphIsNamedOnlyWhereItsInkLeavesItsBox) {
    struct Text {
        const char* name;
        const char* keys;
    };
    const Text texts[] = {
        {"j", "lfFaceName=Arial\r\nPtSizeY=100\r\nContents=\"jumping jackals juggle jars\"\r\n"},
        {"italic", "lfFaceName=Times New Roman\r\nlfItalic=1\r\nPtSizeY=100\r\nContents=\"Keep dry, off the floor\"\r\n"},
    };
    constexpr int kPerLabel = 10, kHeight = 1800, kStep = 2100, kLabelHeight = kPerLabel * kStep + 200;
    int named = 0, clear = 0;
    for (const Text& text : texts) {
        for (int first = 1500; first <= 4500; first += kPerLabel * 30) {
            const std::string stem = std::string("sweep-") + text.name + "-" + std::to_string(first);
            SCOPED_TRACE(stem);
            std::string records;
            int count = 0;
            for (int i = 0; i < kPerLabel && first + 30 * i <= 4500; ++i, ++count)
                records += Record("PARAGRAPH" + std::to_string(i + 1), "P" + std::to_string(i),
                                  "Kind=309\r\n" + Box(500, 200 + i * kStep, 500 + first + 30 * i, 200 + i * kStep + kHeight) +
                                      text.keys);
            std::string label = "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\n" +
                                Key("nParagraphs", count) +
                                "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nLabelSizeX=10000\r\n" +
                                Key("PaperSizeY", kLabelHeight) + Key("LabelSizeY", kLabelHeight) + "WEBX=1\r\nWEBY=1\r\n" +
                                records;
            const Print print = Run(stem, label, "");
            ASSERT_TRUE(print.printed) << print.errors;
            const QImage page = Page(print, stem);
            for (int i = 0; i < count; ++i) {
                const int right = 500 + first + 30 * i, top = 200 + i * kStep;
                const QRect ink = InkWithin(page, 0, top, 10000, top + kHeight);
                const bool isNamed =
                    print.errors.find("the object P" + std::to_string(i) + " cannot print as designed") != std::string::npos;
                // Two dots of the page either way are the printer's rounding.
                if (isNamed) {
                    ++named;
                    EXPECT_TRUE(ink.right() + 1 > Dots(right) - 2 || ink.left() < Dots(500) + 2)
                        << "P" << i << " named, its ink " << testing::PrintToString(ink) << " within " << Dots(right);
                } else {
                    ++clear;
                    EXPECT_LE(ink.right() + 1, Dots(right) + 2) << "P" << i << " not named";
                    EXPECT_GE(ink.left(), Dots(500) - 2) << "P" << i << " not named";
                }
            }
        }
    }
    EXPECT_GT(clear, 0);
}

// A paragraph bound to a note: ten lines for a box that holds seven is named and printed as
// far as it fits (or not printed, where invalid elements are not); seven lines growing down
// from its sample's one over a Code 128's bars meet them; two lines stay clear.
TEST_F(PrintedExtent, ABoundParagraphIsNamedForWhatItsValuePrints) {
    const std::string symbol = Record("BARCODE1", "Code",
                                      "Kind=304\r\nRectLeft=600\r\nRectTop=1500\r\nBarID=11\r\nContents=\"12345\"\r\n");
    const auto paragraph = [](int bottom) {
        return Record("PARAGRAPH1", "Note",
                      "Kind=309\r\n" + Box(500, 200, 4500, bottom) +
                          "lfFaceName=Arial\r\nPtSizeY=100\r\nContents=\"Line 1\"\r\nVarID=2\r\n");
    };
    const std::string lines10 = "1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10", lines7 = "1\\n2\\n3\\n4\\n5\\n6\\n7";
    struct Case {
        const char* what;
        std::string label;
        std::string value;
        std::string reason;  // empty: printed as designed
    };
    const Case cases[] = {
        {"ten lines in a box of seven", Template("nParagraphs=1\r\n", paragraph(200 + 2900)), lines10,
         "The text does not fit"},
        {"seven lines over the bars", Template("nBarcodes=1\r\nnParagraphs=1\r\n", symbol + paragraph(3900)), lines7,
         "The object overlaps the barcode Code."},
        {"two lines above the bars", Template("nBarcodes=1\r\nnParagraphs=1\r\n", symbol + paragraph(3900)),
         "1\\n2", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool invalidPrinted : {true, false}) {
            const std::string stem = "note-" + std::to_string(n++);
            DeskTop().PrintInvalidElements = invalidPrinted;
            const Print print = Run(stem, c.label, "SET Note=\"" + c.value + "\"\r\n");
            DeskTop().PrintInvalidElements = true;
            if (c.reason.empty()) {
                EXPECT_EQ(print.status, kJobSucceeded) << print.errors;
                EXPECT_TRUE(print.printed);
            } else if (invalidPrinted) {
                EXPECT_EQ(print.status, kJobPrintedNotAsDesigned) << print.errors;
                EXPECT_NE(print.errors.find("the object Note cannot print as designed with its value: " + c.reason),
                          std::string::npos)
                    << print.errors;
                ASSERT_TRUE(print.printed);
                EXPECT_NE(testing_support::PdfText(print.pdf).find("7"), std::string::npos);
            } else {
                EXPECT_EQ(print.status, kJobLineFailed) << print.errors;
                EXPECT_FALSE(print.printed);
            }
        }
    }
}

}  // namespace
