// Label templates in the text form as other programs write them by hand (few keys,
// any letter case and order, comments, Windows line ends, Windows-1252 text): opened
// by a job file in the running program, given values with SET and printed to PDF; the
// PDF is read from outside (pdftotext for the texts, ZXingReader for the barcodes).
#include "app/TAppCommandClient.h"
#include "documents/document_link.h"
#include "app/jobfiles.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "label/TLabel.h"
#include "variables/clock.h"

#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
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
    for (const char* shown : {"Empfänger / Ship to:", "Anna Lindqvist", "05.03.2030", "SHIP-2030-A", "4 006381 333931"})
        EXPECT_EQ(Occurrences(text, shown), 2u) << shown << "\n" << text;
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

// A label opened from a hand-written template and saved as a label file and as a
// template again prints as the template did: nothing that was in it is lost.
TEST_F(TextFormPrintTest, AHandWrittenTemplateSavedAgainPrintsTheSame) {
    WriteFile(dir_.file("shipping.lbt"), Fixture("shipping.lbt"));
    PrintShipping("shipping.lbt", "original");
    const std::string expected = testing_support::PdfText(dir_.file("original.pdf"), true);
    ASSERT_NE(expected.find("SHIP-2030-A"), std::string::npos) << ::testing::PrintToString(Messages);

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

}  // namespace
