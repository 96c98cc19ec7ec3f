#include "services/TDeskTop.h"
#include "app/commandexecutor.h"
#include "app/printoutput.h"
#include "services/tracelog.h"

#include "platform/printers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

class PrintOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSystemPrintersEnabled(false);
        savedLabels_ = DeskTop().LabelsDir;
        DeskTop().LabelsDir = dir_.path();
        PrintJobName.clear();
    }
    void TearDown() override {
        DeskTop().LabelsDir = savedLabels_;
        platform::SetSystemPrintersEnabled(true);
        PrintJobName.clear();
    }
    std::string savedLabels_;
    TempDir dir_;
};

TEST_F(PrintOutputTest, JobTitleIsTheJobNameOnceThenTheFileName) {
    PrintJobName = "Orders 12";
    EXPECT_EQ(TakeJobTitle("C:\\Labels\\demo.lbl", "Label1"), "Orders 12");
    EXPECT_TRUE(PrintJobName.empty());
    EXPECT_EQ(TakeJobTitle("C:\\Labels\\demo.lbl", "Label1"), "demo.lbl");
    EXPECT_EQ(TakeJobTitle("/home/me/shelf.lbt", "Label1"), "shelf.lbt");
    EXPECT_EQ(TakeJobTitle("", "Label1"), "Label1");
}

TEST_F(PrintOutputTest, PdfFilesNamedAfterTheJobAreNeverOverwrittenInOneRun) {
    const std::string title = "uniq-" + std::filesystem::path(dir_.path()).filename().native();
    const struct {
        const char* port;
        std::string name;
        bool made;
    } cases[] = {
        {nullptr, dir_.file(title + ".pdf"), true},
        {"PDF:", dir_.file(title + "-2.pdf"), true},
        {nullptr, dir_.file(title + "-3.pdf"), true},
        {"out.pdf", "out.pdf", false},  // a port that is a file is the output
    };
    for (const auto& c : cases) {
        const TJobOutput output = CommandOutputName("PDF", "PDF:", c.port, title);
        EXPECT_EQ(output.Name, c.name);
        EXPECT_EQ(output.Made, c.made);
    }
    // Another title starts its own count.
    EXPECT_EQ(CommandOutputName("PDF", "PDF:", nullptr, title + "b").Name, dir_.file(title + "b.pdf"));
    // A printer that is not installed gets the port as it stands.
    const TJobOutput none = CommandOutputName("No Such Printer", "LPT1:", "LPT2:", title);
    EXPECT_EQ(none.Name, "LPT2:");
    EXPECT_FALSE(none.Made);
}

// A file an earlier program run left: a job writes its name again, a print from the
// menu goes beside it and beside every other earlier one.
TEST_F(PrintOutputTest, APrintFromTheMenuKeepsTheFilesOfEarlierRuns) {
    const std::string title = "earlier-" + std::filesystem::path(dir_.path()).filename().native();
    for (const std::string& name : {title + ".pdf", title + "-2.pdf"})
        testing_support::WriteFile(dir_.file(name), "%PDF");
    const struct {
        bool keepEarlier;
        std::string name;
    } cases[] = {
        {true, dir_.file(title + "-3.pdf")},
        {true, dir_.file(title + "-4.pdf")},  // and not twice in one run
        {false, dir_.file(title + ".pdf")},
    };
    for (const auto& c : cases) {
        const TJobOutput output = CommandOutputName("PDF", "PDF:", nullptr, title, dir_.path(), c.keepEarlier);
        EXPECT_EQ(output.Name, c.name) << c.keepEarlier;
        EXPECT_TRUE(output.Made);
    }
    EXPECT_EQ(ReadFile(dir_.file(title + ".pdf")), "%PDF") << "choosing a name writes nothing";
}

TEST_F(PrintOutputTest, TheCurrentFolderServesWhenNoLabelsFolderIsSet) {
    DeskTop().LabelsDir.clear();
    const std::string title = "cwd-" + std::filesystem::path(dir_.path()).filename().native();
    const TJobOutput output = CommandOutputName("PDF", "PDF:", nullptr, title);
    EXPECT_EQ(output.Name, (std::filesystem::current_path() / (title + ".pdf")).native());
}

// A name from outside (a job's PORT or PRINTJOBNAME, a queue) reaches the terminal and
// the log with its control characters written out.
TEST_F(PrintOutputTest, AnnouncementGoesToTheStandardOutputAndTheTraceLog) {
    struct Case {
        const char* file;
        const char* queue;
        const char* said;
    };
    const Case cases[] = {
        {"/out/demo.lbl.pdf", "LabelPrinter",
         "The print was written to the file /out/demo.lbl.pdf.\nThe print was sent to LabelPrinter as job 31.\n"},
        {"/out/a\x1b[2J.pdf", "Q\x1b]0;owned\x07",
         "The print was written to the file /out/a\\x1b[2J.pdf.\n"
         "The print was sent to Q\\x1b]0;owned\\x07 as job 31.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        std::filesystem::remove(dir_.file("VORDRUN.LOG"));
        StartTraceLog(dir_.file("VORDRUN.LOG"));
        ::testing::internal::CaptureStdout();
        AnnounceJobOutput(c.file);
        AnnounceJobSent(c.queue, 31);
        const std::string out = ::testing::internal::GetCapturedStdout();
        StopTraceLog();
        EXPECT_EQ(out, c.said);
        // The log's lines after their headers, its first one left out.
        const std::string log = ReadFile(dir_.file("VORDRUN.LOG"));
        std::string logged;
        for (size_t at = log.find("\r\n"); at != std::string::npos && at + 2 < log.size();) {
            const size_t end = log.find("\r\n", at + 2);
            const size_t text = log.find("* ", at + 2) + 2;
            logged += log.substr(text, end - text) + "\n";
            at = end;
        }
        EXPECT_EQ(logged, c.said);
    }
}

}  // namespace
