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

TEST_F(PrintOutputTest, AnnouncementGoesToTheStandardOutputAndTheTraceLog) {
    StartTraceLog(dir_.file("VORDRUN.LOG"));
    ::testing::internal::CaptureStdout();
    AnnounceJobOutput("/out/demo.lbl.pdf");
    const std::string out = ::testing::internal::GetCapturedStdout();
    StopTraceLog();
    EXPECT_EQ(out, "The print was written to the file /out/demo.lbl.pdf.\n");
    EXPECT_NE(ReadFile(dir_.file("VORDRUN.LOG")).find("The print was written to the file /out/demo.lbl.pdf."),
              std::string::npos);
}

}  // namespace
