// Label templates in the text form as other programs write them by hand (few keys,
// any letter case and order, comments, Windows line ends, Windows-1252 text): opened
// by a job file in the running program, given values with SET and printed to PDF; the
// PDF is read from outside (pdftotext for the texts, ZXingReader for the barcodes).
#include "app/TAppCommandClient.h"
#include "app/document_link.h"
#include "app/jobfiles.h"
#include "variables/clock.h"

#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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
        SetClock([] { return FixedNow(); });
        // The program runs with a job file that only starts it; the tests' jobs follow.
        WriteFile(dir_.file("start.job"), "; start\n");
        Start(dir_.file("start.job"));
    }
    void TearDown() override {
        RunningDesigner::TearDown();
        SetClock({});
    }

    // Runs the job's lines in the running program; what it wrote to the standard output.
    std::string RunJob(const std::string& name, const std::string& lines) {
        WriteFile(dir_.file(name), lines);
        ::testing::internal::CaptureStdout();
        RunJobFile(*GetCommandClient(), dir_.file(name).c_str(), kJobRun);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return ::testing::internal::GetCapturedStdout();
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
    const std::string out = RunJob("ship.job",
                                   "LABEL shipping.lbt\r\nPRINTJOBNAME ship\r\nSET Consignee=\"Anna Lindqvist\"\r\n"
                                   "SET GTIN=400638133393\r\nPRINT 2\r\n");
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

}  // namespace
