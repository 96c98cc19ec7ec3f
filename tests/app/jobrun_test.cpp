// Job files run by the designer itself, as the program runs them when a job file is
// named on its command line: the application with its document manager and command
// interface, nobody at the screen, printing to the built-in "PDF" printer. The PDF is
// checked from outside: pdftoppm renders it, ZXingReader reads every barcode and
// pdftotext the counter.
#include "app/TAppCommandClient.h"
#include "services/TDeskTop.h"
#include "app/TVordFrame.h"
#include "documents/document_link.h"
#include "app/globals.h"
#include "app/jobfiles.h"
#include "label/label_modes.h"
#include "services/startflags.h"
#include "app/vordApp.h"

#include "documents/application_link.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/RecordingDriver.h"
#include "platform/printers.h"

#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr int kDpi = 300;

// The checked-in examples of the source tree this test was built from.
std::string ExamplesFolder() { return VORD_EXAMPLES_DIR; }

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The texts of the barcodes ZXingReader finds in an image, by format.
std::multimap<std::string, std::string> Decode(const std::string& image) {
    std::multimap<std::string, std::string> found;
    for (const testing_support::DecodedSymbol& symbol : testing_support::DecodeBarcodes(image))
        found.emplace(symbol.format, symbol.text);
    return found;
}

class JobRunTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        std::filesystem::create_directories(dir_.file("examples"));
        std::filesystem::copy_file(platform::JoinPath(ExamplesFolder(), "demo.lbl"), dir_.file("examples/demo.lbl"));
    }

    std::string Run(const std::string& job) { return Start(job); }

    // Renders the PDF and cuts out the label at (column, row) of the demo's sheet:
    // 90 x 50 mm labels, 10 mm apart across and 3 mm down, from 10 mm and 12.5 mm.
    std::vector<std::string> RenderLabels(const std::string& pdf, int labels) {
        const std::vector<std::string> pages = testing_support::RenderPdfPages(pdf, kDpi, dir_.file("page"));
        EXPECT_EQ(pages.size(), 1u);
        std::vector<std::string> files;
        if (pages.empty()) return files;
        const QImage page(Q(pages.front()));
        const auto dots = [](double mm) { return int(mm * kDpi / 25.4 + 0.5); };
        for (int index = 0; index < labels; ++index) {
            const int column = index % 2, row = index / 2;
            const QRect crop(dots(10 + column * 100), dots(12.5 + row * 53), dots(90), dots(50));
            files.push_back(dir_.file("label-" + std::to_string(index) + ".png"));
            EXPECT_TRUE(page.copy(crop).save(Q(files.back())));
        }
        return files;
    }

};

// How often `part` occurs in `text`.
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++count;
    return count;
}

// The example job prints one sheet of ten labels to "demo.pdf" in the current folder
// (no labels folder is set), says where, and closes the program. Every label carries
// the values the job set.
TEST_F(JobRunTest, TheDemoJobPrintsItsSheetToPdf) {
    const std::string out = Run(platform::JoinPath(ExamplesFolder(), "demo.job"));
    const std::string pdf = dir_.file("demo.pdf");
    EXPECT_EQ(out, "The print was written to the file " + pdf + ".\n");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    EXPECT_EQ(App->PrintsRunning, 0);
    EXPECT_FALSE(App->GetMainWindow()->isVisible()) << "QUIT closed the program";
    EXPECT_EQ(ReadFile(dir_.file("examples/demo.lbl")), ReadFile(platform::JoinPath(ExamplesFolder(), "demo.lbl")))
        << "a job never writes its label back";

    const std::vector<std::string> labels = RenderLabels(pdf, 10);
    for (size_t i = 0; i < labels.size(); ++i) {
        const auto found = Decode(labels[i]);
        ASSERT_EQ(found.count("Code128"), 1u) << "label " << i;
        EXPECT_EQ(found.find("Code128")->second, "ITEM-2024") << "label " << i;
        ASSERT_EQ(found.count("EAN-13"), 1u) << "label " << i;
        EXPECT_EQ(found.find("EAN-13")->second, "4006381333931") << "label " << i << ": the check digit is computed";
    }
    const std::string text = testing_support::PdfText(pdf);
    EXPECT_EQ(Occurrences(text, "Brimvale demo"), 10u);
    EXPECT_EQ(Occurrences(text, "4 006381 333931"), 10u);
    // The counter starts where SET put it and steps once a label, in sheet order.
    size_t at = 0;
    for (int serial = 101; serial <= 110; ++serial) {
        const std::string value = "000" + std::to_string(serial);
        at = text.find(value, at);
        ASSERT_NE(at, std::string::npos) << value;
        EXPECT_EQ(Occurrences(text, value), 1u) << value;
    }
}

// A session prints into one job, each value set for the labels of its own print; a
// second print of the same job name in the run does not overwrite the first.
TEST_F(JobRunTest, ASessionPrintsIntoOneJobAndNamesAreNotReused) {
    WriteFile(dir_.file("first.job"), "LABEL examples\\demo.lbl\nPRINTJOBNAME run\nPRINT 2\nQUIT\n");
    Run(dir_.file("first.job"));
    ASSERT_TRUE(std::filesystem::exists(dir_.file("run.pdf")));
    App.reset();

    WriteFile(dir_.file("session.job"),
              "LABEL examples\\demo.lbl\r\nPRINTJOBNAME run\r\nSESSIONSTART\r\nSET ItemCode=ITEM-5555\r\n"
              "SESSIONPRINT 3\r\nSET ItemCode=ITEM-6666\r\nSESSIONPRINT 4\r\nSESSIONEND\r\nQUIT\r\n");
    const std::string out = Run(dir_.file("session.job"));
    EXPECT_EQ(out, "The print was written to the file " + dir_.file("run-2.pdf") + ".\n");
    EXPECT_EQ(App->PrintsRunning, 0);
    EXPECT_FALSE(App->GetMainWindow()->isVisible());
    EXPECT_EQ(Occurrences(testing_support::PdfText(dir_.file("run-2.pdf")), "Brimvale demo"), 7u);
    // Each value set holds for the labels of the prints after it.
    const std::vector<std::string> labels = RenderLabels(dir_.file("run-2.pdf"), 7);
    for (size_t i = 0; i < labels.size(); ++i) {
        const auto found = Decode(labels[i]);
        ASSERT_EQ(found.count("Code128"), 1u) << "label " << i;
        EXPECT_EQ(found.find("Code128")->second, i < 3 ? "ITEM-5555" : "ITEM-6666") << "label " << i;
    }
}

// A session whose print fails ends with nothing left running: the program can close.
TEST_F(JobRunTest, AFailedSessionLeavesNothingRunning) {
    WriteFile(dir_.file("bad.job"), "LABEL examples\\demo.lbl\nPORT " + dir_.file("no/such/folder/x.pdf") +
                                        "\nSESSIONSTART\nSESSIONPRINT 10\nQUIT\n");
    Run(dir_.file("bad.job"));
    EXPECT_EQ(App->PrintsRunning, 0);
    EXPECT_TRUE(App->GetMainWindow()->isVisible()) << "the job stopped at SESSIONPRINT";
    EXPECT_TRUE(App->CanClose());
}

// A session whose job cannot even open (its printer went away) leaves nothing open
// either: the count of running prints is back to 0 and the next job prints.
TEST_F(JobRunTest, ASessionThatCannotStartLeavesNothingRunning) {
    platform::RegisterOwnDriver("Gone", std::make_shared<platform::RecordingDriver>());
    WriteFile(dir_.file("bind.job"), "LABEL examples\\demo.lbl\nPRINTER Gone\n");
    Run(dir_.file("bind.job"));
    platform::UnregisterOwnDriver("Gone");
    TAppCommandClient* client = GetCommandClient();
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->CmdDoc(), nullptr);

    WriteFile(dir_.file("start.job"), "SESSIONSTART\nSESSIONPRINT 1\n");
    RunJobFile(*client, dir_.file("start.job").c_str(), kJobRun);
    EXPECT_EQ(App->PrintsRunning, 0);
    EXPECT_FALSE(client->SessionActive);
    EXPECT_FALSE(client->GetPrintClient().IsSessionOpen());
    EXPECT_TRUE(App->CanClose());
}

}  // namespace
