// The program itself, run as another program runs it: on a job file with no display
// (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, and no XDG_RUNTIME_DIR, which Qt
// would otherwise remark upon), each run in an output folder of its own with settings
// of its own. What it ends with, what it writes to the standard output and the
// standard error, and what it leaves in its folder.
#include "ProgramRuns.h"
#include "TestSupport.h"

#include "platform/file_lock.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr int kRunTimeoutMs = 180000;

// The checked-in example label every run's folder gets as "demo.lbl".
std::string ExampleLabel() { return std::string(VORD_EXAMPLES_DIR) + "/demo.lbl"; }

std::string Replaced(std::string text, const std::string& mark, const std::string& value) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

struct RunCase {
    const char* name;
    std::string job;                     // the lines of "<name>.job"; empty: no job file is written
    std::vector<std::string> arguments;  // after the program; "{job}" is "<name>.job"
    int status;
    std::vector<std::string> printed;  // the PDFs named on the standard output, in the output folder
    std::string errors;                // the whole standard error
    bool lockedJob = false;            // nobody may read the job file
};

// One run of the program. Its folder holds "demo.lbl", "damaged.lbl" (the first half
// of it), the folder "folder.job", the case's job file and its settings; "{dir}" in the
// case's texts stands for the folder.
class ProgramRun {
    TempDir dir_;  // outlives the process

public:
    explicit ProgramRun(const RunCase& c) : Case(c) {
        std::filesystem::copy_file(ExampleLabel(), dir_.file("demo.lbl"));
        const std::string label = ReadFile(ExampleLabel());
        WriteFile(dir_.file("damaged.lbl"), label.substr(0, label.size() / 2));
        std::filesystem::create_directory(dir_.file("folder.job"));
        if (!c.job.empty()) WriteFile(dir_.file(JobName()), Expanded(c.job));
        if (c.lockedJob) std::filesystem::permissions(dir_.file(JobName()), std::filesystem::perms::none);
    }

    std::string JobName() const { return std::string(Case.name) + ".job"; }
    std::string Expanded(const std::string& text) const { return Replaced(text, "{dir}", dir_.path()); }
    std::string File(const std::string& name) const { return dir_.file(name); }

    // `extra`: more of the environment.
    void Start(const testing_support::EnvironmentChanges& extra = {}) {
        testing_support::EnvironmentChanges environment;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            environment.emplace_back(name, std::nullopt);
        environment.insert(environment.end(), extra.begin(), extra.end());
        environment.emplace_back("BRIMVALE_SETTINGS_DIR", dir_.file("settings"));
        environment.emplace_back("XDG_DATA_HOME", dir_.file("data"));
        QStringList arguments;
        for (const std::string& argument : Case.arguments)
            arguments << QString::fromStdString(Expanded(Replaced(argument, "{job}", JobName())));
        testing_support::StartProgram(Process, arguments, dir_.path(), environment);
    }

    // The PDFs in the output folder.
    std::set<std::string> Pdfs() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            if (entry.path().extension() == ".pdf") found.insert(entry.path().filename().string());
        return found;
    }

    const RunCase Case;
    QProcess Process;
};

// Runs the cases, a few at a time, and checks each one's end, outputs and folder.
void RunCases(const std::vector<RunCase>& cases) {
    constexpr size_t kAtOnce = 4;
    const std::string label = ReadFile(ExampleLabel());
    for (size_t first = 0; first < cases.size(); first += kAtOnce) {
        std::vector<std::unique_ptr<ProgramRun>> runs;
        for (size_t i = first; i < cases.size() && i < first + kAtOnce; ++i) {
            runs.push_back(std::make_unique<ProgramRun>(cases[i]));
            runs.back()->Start();
        }
        for (const auto& run : runs) {
            SCOPED_TRACE(run->Case.name);
            const testing_support::ProgramResult result = testing_support::FinishProgram(run->Process, kRunTimeoutMs);
            if (!result.finished) continue;
            EXPECT_TRUE(result.normalExit);
            EXPECT_EQ(result.status, run->Case.status);
            std::string out;
            std::set<std::string> printed;
            for (const std::string& pdf : run->Case.printed) {
                out += "The print was written to the file " + run->File(pdf) + ".\n";
                printed.insert(pdf);
            }
            EXPECT_EQ(result.out, out);
            EXPECT_EQ(result.err, run->Expanded(run->Case.errors));
            EXPECT_EQ(run->Pdfs(), printed) << "nothing prints but what the job printed";
            EXPECT_EQ(ReadFile(run->File("demo.lbl")), label) << "a job never writes its label back";
        }
    }
}

const char kUnknownVariable[] =
    "Error: The label has no variable of this name.\nThe variable Nosuch cannot take the value.\n";
const char kNoDisplay[] =
    "VordLabel QK: There is no display to show the designer on (DISPLAY and WAYLAND_DISPLAY are not set). "
    "To print with nobody at the screen, run a job file: quorra3 orders.job -x\n";

// The exit status tells a calling program how its job went: 0 when every line did
// what it said, 1 when a line was refused or failed (whether the job stopped there,
// the program closing for "-x", or went on to its QUIT), 2 when the job file could
// not be read. The prints made before a failure are made and named.
TEST(UnattendedRun, TheExitStatusSaysHowTheJobWent) {
    const std::string good = "LABEL demo.lbl\nPRINTJOBNAME {name}\nSET Serial=000101\nPRINT 2\n";
    std::vector<RunCase> cases = {
        {"good", Replaced(good, "{name}", "good") + "QUIT\n", {"{job}"}, 0, {"good.pdf"}, ""},
        {"good_x", Replaced(good, "{name}", "good_x"), {"{job}", "-x"}, 0, {"good_x.pdf"}, ""},
        {"unknown_variable", "LABEL demo.lbl\nSET Nosuch=1\nPRINT 1\nQUIT\n", {"{job}", "-x"}, 1, {},
         kUnknownVariable},
        {"missing_label", "LABEL missing.lbl\nPRINT 1\nQUIT\n", {"{job}", "-x"}, 1, {},
         "VordLabel QK - missing.lbl: The file cannot be opened.\n"
         "LABEL: cannot open the label missing.lbl: No such file or directory\n"},
        {"damaged_label", "LABEL damaged.lbl\nPRINT 1\nQUIT\n", {"{job}", "-x"}, 1, {},
         "VordLabel QK - damaged.lbl: The file cannot be opened.\n"
         "LABEL: cannot open the label damaged.lbl: it is not a label file, or it is damaged\n"},
        {"unwritable_output", "LABEL demo.lbl\nPORT {dir}/missing/out.pdf\nPRINT 1\nQUIT\n", {"{job}", "-x"}, 1, {},
         "demo.lbl: The print file {dir}/missing/out.pdf cannot be written: its folder does not exist.\n"
         "PRINT failed: The printer reported an error; the print did not finish.\n"},
        {"last_line_fails",
         "LABEL demo.lbl\nPRINTJOBNAME first\nPRINT 1\nPRINTJOBNAME second\nPRINT 1\nSET Nosuch=1\n",
         {"{job}", "-x"}, 1, {"first.pdf", "second.pdf"}, kUnknownVariable},
        // A failure that does not stop the job still fails it when QUIT ends it.
        {"failure_before_quit", "LABEL demo.lbl\nCREATEFILE {dir}/missing/marker\nPRINTJOBNAME marked\nPRINT 1\nQUIT\n",
         {"{job}"}, 1, {"marked.pdf"}, "CREATEFILE {dir}/missing/marker: No such file or directory\n"},
        // A marker that is not there to delete is what DELETEFILE wants.
        {"nothing_to_delete", "DELETEFILE {dir}/nothere\nQUIT\n", {"{job}"}, 0, {},
         "DELETEFILE {dir}/nothere: No such file or directory\n"},
        {"missing_job", "", {"nosuch.job", "-x"}, 2, {},
         "Error: The job file cannot be opened.\nnosuch.job: No such file or directory\n"},
        {"folder_as_job", "", {"folder.job", "-x"}, 2, {},
         "Error: The job file cannot be opened.\nfolder.job: Is a directory\n"},
    };
    // The file system lets the superuser read any file.
    if (geteuid() != 0)
        cases.push_back({"locked_job", "QUIT\n", {"{job}", "-x"}, 2, {},
                         "Error: The job file cannot be opened.\nlocked_job.job: Permission denied\n", true});
    RunCases(cases);
}

// Every print file is named on the standard output, whichever way its name came: a
// PORT that is a file (with a folder, or in the current one), or the PDF printer's own
// name after the job.
TEST(UnattendedRun, EveryPrintFileIsNamedOnTheStandardOutput) {
    RunCases({
        {"port_path", "LABEL demo.lbl\nPORT {dir}/by_path.pdf\nPRINT 1\nQUIT\n", {"{job}"}, 0, {"by_path.pdf"}, ""},
        {"port_name", "LABEL demo.lbl\nPORT by_name.pdf\nPRINT 1\nQUIT\n", {"{job}"}, 0, {"by_name.pdf"}, ""},
        {"job_name", "LABEL demo.lbl\nPRINTJOBNAME by_job\nPRINT 1\nPRINTJOBNAME by_job\nPRINT 1\nQUIT\n", {"{job}"}, 0,
         {"by_job.pdf", "by_job-2.pdf"}, ""},
    });
}

// A job printing to the PDF printer, with the settings naming it the default, loads only
// what it uses: neither CUPS (nor Qt's print support and its plugin over it) nor the
// database engine with Qt SQL and ODBC, nor the ODBC installer, nor the SVG module with
// Qt Svg, nor Qt's image plugins for pictures nobody sees, as the dynamic loader reports
// what it loaded.
TEST(UnattendedRun, APdfJobLoadsOnlyWhatItUses) {
    ProgramRun run({"lean", "LABEL demo.lbl\nPORT {dir}/lean.pdf\nPRINT 1\nQUIT\n", {"{job}"}, 0, {}, ""});
    WriteFile(run.File("settings/WIN.INI"), "[windows]\ndevice=PDF,PDF,PDF:\n");
    run.Start({{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", run.File("loader")}});
    ASSERT_TRUE(run.Process.waitForFinished(kRunTimeoutMs));
    EXPECT_EQ(run.Process.exitCode(), 0) << run.Process.readAllStandardError().toStdString();
    EXPECT_EQ(run.Pdfs(), std::set<std::string>{"lean.pdf"});
    std::string loaded;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(run.File("loader")).parent_path()))
        if (entry.path().filename().string().starts_with("loader.")) loaded += ReadFile(entry.path().string());
    ASSERT_NE(loaded.find("libvordplatform.so"), std::string::npos) << "the loader reported what it loaded";
    for (const char* library :
         {"libcups.so", "libcupsprintersupport.so", "libQt6PrintSupport.so", "libvorddb.so", "libQt6Sql.so",
          "libodbc.so", "libodbcinst.so", "libvordsvg.so", "libQt6Svg.so", "/imageformats/"})
        EXPECT_EQ(loaded.find(library), std::string::npos) << library << " was loaded";
}

// Another run writing the file the PDF printer would name after the job: this run
// writes beside it under the next free name and says so. A name the job gives is used
// as it stands.
TEST(UnattendedRun, APrintNeverWritesTheFileAnotherRunIsWriting) {
    ProgramRun run({"busy", "LABEL demo.lbl\nPRINTJOBNAME busy\nPRINT 1\nPORT busy.pdf\nPRINT 1\nQUIT\n", {"{job}"},
                    0, {}, ""});
    platform::FileLock other;
    ASSERT_EQ(other.Take(run.File("busy.pdf")), platform::FileLock::Result::Held);
    run.Start();
    ASSERT_TRUE(run.Process.waitForFinished(kRunTimeoutMs));
    EXPECT_EQ(run.Process.exitCode(), 0) << run.Process.readAllStandardError().toStdString();
    EXPECT_EQ(run.Process.readAllStandardOutput().toStdString(),
              "The print was written to the file " + run.File("busy-2.pdf") + ".\n" +
                  "The print was written to the file " + run.File("busy.pdf") + ".\n");
    EXPECT_EQ(ReadFile(run.File("busy-2.pdf")).substr(0, 5), "%PDF-");
    EXPECT_EQ(ReadFile(run.File("busy.pdf")).substr(0, 5), "%PDF-") << "the job's own name, though another holds it";
}

// With no display, a run with neither a job nor automation has nothing to do: it says
// so, and how to run a job, and ends instead of waiting for nobody.
TEST(UnattendedRun, WithoutAJobThereIsNothingToWaitFor) {
    RunCases({
        {"no_arguments", "", {}, 3, {}, kNoDisplay},
        {"label_only", "", {"demo.lbl"}, 3, {}, kNoDisplay},
        {"close_option_only", "", {"-x"}, 3, {}, kNoDisplay},
    });
}

// A failing job that neither closes the program ("-x") nor reaches its QUIT leaves it
// open, as another program that drives it by several jobs expects.
TEST(UnattendedRun, AFailedJobWithoutQuitLeavesTheProgramOpen) {
    ProgramRun run({"stays_open", "LABEL demo.lbl\nSET Nosuch=1\nPRINT 1\n", {"{job}"}, 0, {}, ""});
    run.Start();
    run.Process.setReadChannel(QProcess::StandardError);
    std::string errors;
    while (errors != kUnknownVariable && run.Process.waitForReadyRead(kRunTimeoutMs))
        errors += run.Process.readAllStandardError().toStdString();
    EXPECT_EQ(errors, kUnknownVariable);
    EXPECT_FALSE(run.Process.waitForFinished(3000)) << "the program ended with status " << run.Process.exitCode();
    run.Process.kill();
    run.Process.waitForFinished();
    EXPECT_TRUE(run.Pdfs().empty());
}

}  // namespace
