// The program itself, run as another program runs it: on a job file with no display
// (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, and no XDG_RUNTIME_DIR, which Qt
// would otherwise remark upon), each run in an output folder of its own with settings
// of its own. What it ends with, what it writes to the standard output and the
// standard error, and what it leaves in its folder.
#include "LabelBuilder.h"
#include "ProgramRuns.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include "app/TCommandClient.h"
#include "label/TParagraph.h"
#include "platform/codepage.h"
#include "platform/file_lock.h"
#include "services/tracelog.h"

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr int kRunTimeoutMs = 180000;

// The checked-in example label every run's folder gets as "demo.lbl".
std::string ExampleLabel() { return std::string(VORD_EXAMPLES_DIR) + "/demo.lbl"; }

// Whether `text` is UTF-8 throughout: a byte of Windows-1252 beyond ASCII is not.
bool IsUtf8(const std::string& text) { return QString::fromUtf8(text).toUtf8().toStdString() == text; }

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
    std::string errors;                // the whole standard error; "{reason}": a system's words
    bool lockedJob = false;            // nobody may read the job file
    std::vector<std::string> shown = {};            // the text lines of the printed PDFs in order; empty: not read
    std::map<std::string, std::string> files = {};  // more files of the folder, by name: settings, folders
    std::map<std::string, std::string> made = {};   // files the run leaves, by name, with what they hold
    std::vector<std::string> gone = {};             // files of `files` the run removes
    std::map<std::string, std::string> links = {};  // symbolic links of the folder, by name: their targets
    std::vector<std::string> locked = {};           // files of `files` nobody may read
};

// One run of the program. Its folder holds "demo.lbl", "damaged.lbl" (the first half
// of it), the folder "folder.job", the files of `fixtures` (a folder of labels), the
// case's job file and files and its settings; "{dir}" in the case's texts stands for
// the folder. The superuser reads a file that nobody may read all the same: a run with
// such a file runs as another user when the test runs as the superuser, its folders given
// to that user.
class ProgramRun {
    TempDir dir_;  // outlives the process

public:
    explicit ProgramRun(const RunCase& c, const std::string& fixtures = {}) : Case(c) {
        if (!fixtures.empty())
            for (const auto& entry : std::filesystem::directory_iterator(fixtures))
                if (entry.is_regular_file() && entry.path().extension() == ".lbl")
                    std::filesystem::copy_file(entry.path(), dir_.file(entry.path().filename().string()));
        for (const auto& [name, text] : c.files) {
            std::filesystem::create_directories(std::filesystem::path(dir_.file(name)).parent_path());
            WriteFile(dir_.file(name), Expanded(text));
        }
        for (const auto& [name, target] : c.links) {
            std::filesystem::create_directories(std::filesystem::path(dir_.file(name)).parent_path());
            std::filesystem::create_symlink(target, dir_.file(name));
        }
        std::filesystem::copy_file(ExampleLabel(), dir_.file("demo.lbl"));
        const std::string label = ReadFile(ExampleLabel());
        WriteFile(dir_.file("damaged.lbl"), label.substr(0, label.size() / 2));
        std::filesystem::create_directory(dir_.file("folder.job"));
        if (!c.job.empty()) WriteFile(dir_.file(JobName()), Expanded(c.job));
        for (const std::string& name : Locked()) std::filesystem::permissions(dir_.file(name), std::filesystem::perms::none);
        if (!Locked().empty()) testing_support::GiveFoldersToUnprivilegedRuns(dir_.path());
    }

    // The files of the folder nobody may read.
    std::vector<std::string> Locked() const {
        std::vector<std::string> names = Case.locked;
        if (Case.lockedJob) names.push_back(JobName());
        return names;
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
        // No print system answers: what the run says of printers is the same on every machine.
        environment.emplace_back("CUPS_SERVER", dir_.file("cups.sock"));
        QStringList arguments;
        for (const std::string& argument : Case.arguments)
            arguments << QString::fromStdString(Expanded(Replaced(argument, "{job}", JobName())));
        if (Locked().empty())
            testing_support::StartProgram(Process, arguments, dir_.path(), environment);
        else
            testing_support::StartProgramWithoutPrivileges(Process, arguments, dir_.path(), environment);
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

// Runs the cases, a few at a time, and checks each one's end, outputs and folder (what
// the standard error says, whichever line of the job it names); `extra`: more of the
// environment of every run.
void RunCases(const std::vector<RunCase>& cases, const std::string& fixtures = {},
              const testing_support::EnvironmentChanges& extra = {}) {
    constexpr size_t kAtOnce = 4;
    const std::string label = ReadFile(ExampleLabel());
    for (size_t first = 0; first < cases.size(); first += kAtOnce) {
        std::vector<std::unique_ptr<ProgramRun>> runs;
        for (size_t i = first; i < cases.size() && i < first + kAtOnce; ++i) {
            runs.push_back(std::make_unique<ProgramRun>(cases[i], fixtures));
            runs.back()->Start(extra);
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
            // "{reason}" stands for a system's reason, whose wording is the system's.
            const std::string errors = run->Expanded(run->Case.errors);
            const std::string said = testing_support::WithoutJobLines(run->JobName(), result.err);
            if (const size_t reason = errors.find("{reason}"); reason != std::string::npos) {
                EXPECT_EQ(said.substr(0, reason), errors.substr(0, reason)) << result.err;
                EXPECT_TRUE(said.ends_with(errors.substr(reason + 8))) << result.err;
            } else {
                EXPECT_EQ(said, errors);
            }
            EXPECT_TRUE(IsUtf8(result.err)) << "the standard error is UTF-8";
            EXPECT_EQ(run->Pdfs(), printed) << "nothing prints but what the job printed";
            EXPECT_EQ(ReadFile(run->File("demo.lbl")), label) << "a job never writes its label back";
            for (const auto& [name, text] : run->Case.made) EXPECT_EQ(ReadFile(run->File(name)), text) << name;
            for (const std::string& name : run->Case.gone)
                EXPECT_FALSE(std::filesystem::exists(run->File(name))) << name;
            if (run->Case.shown.empty()) continue;
            std::vector<std::string> shown;
            for (const std::string& pdf : run->Case.printed)
                if (std::filesystem::exists(run->File(pdf)))
                    for (const std::string& line : PrintedLines(run->File(pdf))) shown.push_back(line);
            EXPECT_EQ(shown, run->Case.shown);
        }
    }
}

const char kUnknownVariable[] = "Error: The label has no variable of this name.\nSET Nosuch=1\nLabel: demo.lbl\n";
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
        {"unknown_variable", "LABEL demo.lbl\nSET Nosuch=1\nPRINT 1\nQUIT\n", {"{job}", "-x"}, 1, {}, kUnknownVariable},
        {"missing_label",
         "LABEL missing.lbl\nPRINT 1\nQUIT\n",
         {"{job}", "-x"},
         1,
         {},
         "VordLabel QK - missing.lbl: The file cannot be opened.\n"
         "LABEL: cannot open the label missing.lbl: No such file or directory\n"},
        // A name the labels' code page cannot hold is named as it is on the disk.
        {"missing_label_utf8",
         "LABEL \u6771\u4eac.lbl\nPRINT 1\nQUIT\n",
         {"{job}", "-x"},
         1,
         {},
         "VordLabel QK - \u6771\u4eac.lbl: The file cannot be opened.\n"
         "LABEL: cannot open the label \u6771\u4eac.lbl: No such file or directory\n"},
        {"damaged_label",
         "LABEL damaged.lbl\nPRINT 1\nQUIT\n",
         {"{job}", "-x"},
         1,
         {},
         "VordLabel QK - damaged.lbl: The file cannot be opened.\n"
         "LABEL: cannot open the label damaged.lbl: it is not a label file, or it is damaged\n"},
        {"unwritable_output",
         "LABEL demo.lbl\nPORT {dir}/missing/out.pdf\nPRINT 1\nQUIT\n",
         {"{job}", "-x"},
         1,
         {},
         "demo.lbl: The print file {dir}/missing/out.pdf cannot be written: its folder does not exist.\n"
         "PRINT failed: The printer reported an error; the print did not finish.\n"},
        {"last_line_fails",
         "LABEL demo.lbl\nPRINTJOBNAME first\nPRINT 1\nPRINTJOBNAME second\nPRINT 1\nSET Nosuch=1\n",
         {"{job}", "-x"},
         1,
         {"first.pdf", "second.pdf"},
         kUnknownVariable},
        // A failure that does not stop the job still fails it when QUIT ends it.
        {"failure_before_quit",
         "LABEL demo.lbl\nCREATEFILE {dir}/missing/marker\nPRINTJOBNAME marked\nPRINT 1\nQUIT\n",
         {"{job}"},
         1,
         {"marked.pdf"},
         "CREATEFILE {dir}/missing/marker: No such file or directory\n"},
        // A marker that is not there to delete is what DELETEFILE wants.
        {"nothing_to_delete",
         "DELETEFILE {dir}/nothere\nQUIT\n",
         {"{job}"},
         0,
         {},
         "DELETEFILE {dir}/nothere: No such file or directory\n"},
        {"missing_job",
         "",
         {"nosuch.job", "-x"},
         2,
         {},
         "Error: The job file cannot be opened.\nnosuch.job: No such file or directory\n"},
        {"folder_as_job",
         "",
         {"folder.job", "-x"},
         2,
         {},
         "Error: The job file cannot be opened.\nfolder.job: Is a directory\n"},
        {"locked_job",
         "QUIT\n",
         {"{job}", "-x"},
         2,
         {},
         "Error: The job file cannot be opened.\nlocked_job.job: Permission denied\n",
         true},
    };
    RunCases(cases);
}

// A template with one text showing the name a lookup finds in the fixed-width table
// ITEMS.TXT beside it, as an integrator writes one: the name's variable holds `length`
// characters, and the lookup takes its records as `seekType` says.
std::string ItemsTemplate(int length, int seekType) {
    return "[GENERAL]\nMagic=VordLabel\nPrnDevice=PDF\nnDBVariables=1\nnDBFunctions=1\nnTexts=1\n\n"
           "[SETTINGS]\nPaperSizeX=21000\nPaperSizeY=29700\nLabelSizeX=8000\nLabelSizeY=3000\nWEBX=1\nWEBY=1\n\n"
           "[DBVARIABLE1]\nID=1\nName=\"NAME\"\nInputType=7\nLength=" +
           std::to_string(length) +
           "\n\n"
           "[DBFUNC1]\nID=2\nName=\"ITEMS\"\nOperatorKind=4\nnOutputVars=1\nOutVar1=1\nDriverType=\"ASCIIDRV\"\n"
           "bDelimited=FALSE\nASCIIDefined=TRUE\nTableName=\"ITEMS\"\nnFields=2\n"
           "FieldNum1=1\nFieldName1=\"CODE\"\nFieldLen1=4\nFieldOffset1=0\nFieldSelected1=FALSE\nFieldVar1=-1\n"
           "FieldNum2=2\nFieldName2=\"NAME\"\nFieldLen2=10\nFieldOffset2=4\nFieldSelected2=TRUE\nFieldVar2=1\n"
           "SeekType=" +
           std::to_string(seekType) +
           "\nLifetime=1\n\n"
           "[TEXT1]\nKind=301\nRectLeft=500\nRectTop=500\nVarID=1\nlfFaceName=\"Arial\"\nPtSizeY=120\n";
}

// Every line of the standard error that a job line makes the run write names the job file
// and that line, counted as an editor counts them (comments and empty lines among them,
// CR LF one line end): a print's failure and the cause named before it, a value or a
// record refused for its length, a variable the label lacks (named with the label), a
// picture that does not load, a warning, the notices of lines the job goes on after, and
// a line that is no command or whose number the run cannot hold.
TEST(UnattendedRun, EveryMessageOfAJobLineNamesTheJobAndTheLine) {
    struct Case {
        const char* name;
        std::string job;
        int status;
        std::vector<std::pair<int, std::string>> said;  // a line of the job, and a part of what it made the run write
    };
    const Case cases[] = {
        {"print_into_missing_folder",
         "LABEL demo.lbl\nPORT \"{dir}/gone/out.pdf\"\nPRINT 1\n",
         1,
         {{3, "{dir}/gone/out.pdf cannot be written: its folder does not exist."},
          {3, "PRINT failed: The printer reported an error; the print did not finish."}}},
        {"unknown_variable",
         "; sets what the label lacks\r\nLABEL demo.lbl\r\nSET Nosuch=1\r\nPRINT 1\r\n",
         1,
         {{3, "Error: The label has no variable of this name."}, {3, "SET Nosuch=1"}, {3, "Label: demo.lbl"}}},
        {"value_too_long",
         "LABEL demo.lbl\nSET Serial=12345678901234567890\n",
         1,
         {{2, "The value may have at most 6 characters"}, {2, "Label: demo.lbl"}}},
        {"record_too_long",
         "LABEL items.lbt\nPRINT 1\n",
         1,
         {{2, "The value may have at most 3 characters: \"Teapots\"."}, {2, "PRINT failed"}}},
        {"picture_not_loaded",
         "LABEL picture.lbt\n\nPRINT 1\n",
         kJobPrintedNotAsDesigned,
         {{1, "The picture cannot be loaded: gone.bmp"}, {3, "Picture1 cannot print as designed"}}},
        {"warning", "LABEL picked.lbt\nPRINT 1\n", 1, {{2, "needs a user at the screen"}, {2, "PRINT failed"}}},
        {"notices",
         "LABEL demo.lbl\nDELETEFILE nothere.txt\n; a comment\n\nPRINT 0\nPRINT 99999999999\n",
         1,
         {{2, "DELETEFILE nothere.txt"}, {5, "PRINT 0: nothing is printed"}, {6, "PRINT 99999999999"}}},
        {"not_a_command", "LABEL demo.lbl\nPRINTX\n", 1, {{2, "is not a command"}, {2, "PRINTX"}}},
    };
    const std::map<std::string, std::string> files = {
        {"items.lbt", ItemsTemplate(3, 0)},
        {"picked.lbt", ItemsTemplate(10, 2)},
        {"ITEMS.TXT", "A001Teapots   \r\n"},
        {"ITEMS.SCH", "[ITEMS]\nFileType=FIXED\nField1=CODE,CHAR,4,0,0\nField2=NAME,CHAR,10,0,4\n"},
        {"picture.lbt",
         "[GENERAL]\nMagic=VordLabel\nPrnDevice=PDF\nnGraphics=1\n\n[SETTINGS]\nLabelSizeX=8000\nLabelSizeY=3000\n\n"
         "[GRAPHICS1]\nKind=303\nRectLeft=500\nRectTop=500\nFileName=\"gone.bmp\"\n"},
    };
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const Case& c : cases) {
        runs.push_back(
            std::make_unique<ProgramRun>(RunCase{c.name, c.job, {"{job}"}, c.status, {}, "", false, {}, files}));
        runs.back()->Start();
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        const ProgramRun& run = *runs[i];
        SCOPED_TRACE(c.name);
        const testing_support::ProgramResult result = testing_support::FinishProgram(runs[i]->Process, kRunTimeoutMs);
        if (!result.finished) continue;
        EXPECT_EQ(result.status, c.status);
        std::multimap<int, std::string> written;  // by the line of the job each names
        std::istringstream lines(result.err);
        const std::string origin = run.JobName() + ":";
        for (std::string line; std::getline(lines, line);) {
            size_t end = origin.size();
            while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
            if (line.starts_with(origin) && end > origin.size() && line.compare(end, 2, ": ") == 0)
                written.emplace(std::stoi(line.substr(origin.size())), line.substr(end + 2));
            else
                ADD_FAILURE() << "names no job line: " << line;
        }
        for (const auto& [number, part] : c.said) {
            const std::string expected = run.Expanded(part);
            const auto [first, last] = written.equal_range(number);
            EXPECT_TRUE(std::any_of(first, last,
                                    [&expected](const auto& w) { return w.second.find(expected) != std::string::npos; }))
                << "line " << number << " should have said \"" << expected << "\":\n"
                << result.err;
        }
        for (const auto& [number, text] : written) {
            const int named = number;
            EXPECT_TRUE(std::any_of(c.said.begin(), c.said.end(), [named](const auto& s) { return s.first == named; }))
                << "line " << number << " said " << text;
        }
    }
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
    ASSERT_EQ(other.Take(platform::NameLockPath(run.File("busy.pdf"))), platform::FileLock::Result::Held);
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
        {"label_only", "", {"demo.lbl"}, 3, {},
         std::string(kNoDisplay) + "demo.lbl was not taken: with no display the designer opens no label or stock; a job "
                                   "file prints a label (LABEL demo.lbl, then PRINT 1).\n"},
        {"close_option_only", "", {"-x"}, 3, {}, kNoDisplay},
    });
}

// With no display nobody could close the program: the end of the job file ends it as
// "-x" does, with the job's status, whether a line failed or the job has no QUIT.
TEST(UnattendedRun, WithoutADisplayTheEndOfTheJobEndsTheProgram) {
    RunCases({
        {"fails_without_x", "LABEL demo.lbl\nSET Nosuch=1\nPRINT 1\nQUIT\n", {"{job}"}, 1, {}, kUnknownVariable},
        {"no_quit", "LABEL demo.lbl\nPRINTJOBNAME no_quit\nPRINT 1\n", {"{job}"}, 0, {"no_quit.pdf"}, ""},
        {"returns", "LABEL demo.lbl\nRETURN\nPRINT 1\n", {"{job}"}, 0, {}, ""},
    });
}

// Qt's offscreen and minimal platforms show nothing, whether a display is named or not:
// the program runs as with no display at all, a job whose line fails before its QUIT still
// ends the program, and a start with no job says why nobody can see the designer.
TEST(UnattendedRun, AQtPlatformThatShowsNothingIsNoDisplay) {
    for (const char* platform : {"offscreen", "minimal"}) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::string(platform) + (named ? " with DISPLAY set" : ""));
            const std::string noDisplay = named ? Replaced(kNoDisplay, "DISPLAY and WAYLAND_DISPLAY are not set",
                                                           "Qt's platform " + std::string(platform) + " shows nothing")
                                                : std::string(kNoDisplay);
            testing_support::EnvironmentChanges environment = {{"QT_QPA_PLATFORM", platform}};
            if (named) environment.emplace_back("DISPLAY", ":0");
            RunCases(
                {
                    {"fails_without_x",
                     "LABEL demo.lbl\nSET Nosuch=1\nPRINT 1\nQUIT\n",
                     {"{job}"},
                     1,
                     {},
                     kUnknownVariable},
                    {"no_quit", "LABEL demo.lbl\nPRINTJOBNAME no_quit\nPRINT 1\n", {"{job}"}, 0, {"no_quit.pdf"}, ""},
                    {"no_arguments", "", {}, 3, {}, noDisplay},
                },
                {}, environment);
        }
    }
}

// 130 different characters beyond the labels' code page, and the same with so many more
// that the line holds 254 characters, the most a line may hold.
std::string Different(int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QChar(char16_t(0x4E00 + i));
    return text.toStdString();
}

// Names of files and lines of jobs holding characters that the labels' code page lacks
// (Chinese, an emoji) reach the standard error as they are written, byte for byte: a
// missing job file, a line that is no command, a value a label cannot hold, a print file
// in a folder that is missing, and message boxes, however many different characters they
// hold; a line one character longer than a line may be is refused, cut where it passes
// the limit.
TEST(UnattendedRun, NamesAndLinesBeyondTheLabelsCodePageAreSaidAsWritten) {
    const std::string message = "MESSAGEBOX \"" + Different(238) + "\",";
    RunCases({
        {"missing_job",
         "",
         {"\u6771\u4eac-none.job", "-x"},
         2,
         {},
         "Error: The job file cannot be opened.\n\u6771\u4eac-none.job: No such file or directory\n"},
        {"no_command",
         "LABEL demo.lbl\nDRUCKE \u6771\u4eac \U0001F3F7\nQUIT\n",
         {"{job}", "-x"},
         1,
         {},
         "Error: This line of the job file is not a command.\nDRUCKE \u6771\u4eac \U0001F3F7\n"},
        {"printer",
         "LABEL demo.lbl\nPRINTER \"Drucker \u6771\u4eac\"\nQUIT\n",
         {"{job}", "-x"},
         1,
         {},
         "PRINTER \"Drucker \u6771\u4eac\": the value holds \"\u6771\", which the label's code page (Windows-1252) "
         "cannot hold; the value is refused.\n"},
        {"unwritable_output",
         "LABEL demo.lbl\nPORT {dir}/\u6771\u4eac/out.pdf\nPRINT 1\nQUIT\n",
         {"{job}", "-x"},
         1,
         {},
         "demo.lbl: The print file {dir}/\u6771\u4eac/out.pdf cannot be written: its folder does not exist.\n"
         "PRINT failed: The printer reported an error; the print did not finish.\n"},
        {"message_130",
         "MESSAGEBOX \"" + Different(130) + "\",\"Fertig \u6771\u4eac\"\nQUIT\n",
         {"{job}"},
         0,
         {},
         "Fertig \u6771\u4eac: " + Different(130) + "\n"},
        {"message_254", message + "\U0001F3F7x\nQUIT\n", {"{job}"}, 0, {}, "\U0001F3F7x: " + Different(238) + "\n"},
        {"line_255",
         message + "\U0001F3F7xy\nQUIT\n",
         {"{job}"},
         1,
         {},
         "Error: This line of the job file is not a command.\n" + message + "\U0001F3F7x...\n"},
    });
}

const char kSessionRefused[] = "Error: This command is not allowed while a print session is open.\n";

std::string LeftOpen(const std::string& label) {
    return "The job left the print session of " + label + " open: it is ended here, and what it holds is printed.\n";
}

// A job that ends the program with its print session open: the session is ended, what
// it holds printed and named, and the standard error names the session. The status
// is 1 when a line failed: a failed SET, a command the session refuses, QUIT among them.
TEST(UnattendedRun, AJobEndingWithItsSessionOpenEndsTheSession) {
    const std::string start = "LABEL demo.lbl\nPRINTJOBNAME {name}\nSESSIONSTART\nSESSIONPRINT 12\n";
    const auto job = [&](const std::string& name, const std::string& rest) {
        return Replaced(start, "{name}", name) + rest;
    };
    RunCases({
        {"failing_line",
         job("failing_line", "SET Nosuch=1\nSESSIONEND\nQUIT\n"),
         {"{job}", "-x"},
         1,
         {"failing_line.pdf"},
         kUnknownVariable + LeftOpen("demo.lbl")},
        {"refused_quit",
         job("refused_quit", "QUIT\n"),
         {"{job}", "-x"},
         1,
         {"refused_quit.pdf"},
         kSessionRefused + LeftOpen("demo.lbl")},
        {"refused_quit_no_x",
         job("refused_quit_no_x", "QUIT\n"),
         {"{job}"},
         1,
         {"refused_quit_no_x.pdf"},
         kSessionRefused + LeftOpen("demo.lbl")},
        {"refused_port",
         job("refused_port", "PORT other.pdf\nSESSIONEND\n"),
         {"{job}", "-x"},
         1,
         {"refused_port.pdf"},
         kSessionRefused + LeftOpen("demo.lbl")},
        {"no_end", job("no_end", ""), {"{job}", "-x"}, 0, {"no_end.pdf"}, LeftOpen("demo.lbl")},
        {"no_end_no_x", job("no_end_no_x", ""), {"{job}"}, 0, {"no_end_no_x.pdf"}, LeftOpen("demo.lbl")},
        {"ended", job("ended", "SESSIONEND\n"), {"{job}"}, 0, {"ended.pdf"}, ""},
    });
}

// Every print of a job names the file it wrote, and only a file it wrote: a session
// that printed nothing names none.
TEST(UnattendedRun, APrintWithoutPagesNamesNoFile) {
    RunCases({
        {"empty_session", "LABEL demo.lbl\nPORT z.pdf\nSESSIONSTART\nSESSIONEND\nQUIT\n", {"{job}"}, 0, {}, ""},
        {"session_of_none",
         "LABEL demo.lbl\nPORT z.pdf\nSESSIONSTART\nSESSIONPRINT 0\nSESSIONEND\nQUIT\n",
         {"{job}"},
         0,
         {},
         ""},
    });
}

// A print file that cannot be written is named with the reason, by a print and by a
// print session alike: a folder that does not exist, a folder given for the file.
TEST(UnattendedRun, APrintFileThatCannotBeWrittenIsNamedWithTheReason) {
    const std::string missing =
        "demo.lbl: The print file {dir}/missing/out.pdf cannot be written: its folder does not exist.\n";
    const std::string folder = "demo.lbl: The print file {dir}/folder.job cannot be written: it is a folder.\n";
    RunCases({
        {"session_missing_folder",
         "LABEL demo.lbl\nPORT {dir}/missing/out.pdf\nSESSIONSTART\nSESSIONPRINT 10\nSESSIONEND\nQUIT\n",
         {"{job}"},
         1,
         {},
         missing + "SESSIONPRINT failed: The printer reported an error; the print did not finish.\n"},
        {"print_to_folder",
         "LABEL demo.lbl\nPORT {dir}/folder.job\nPRINT 1\nQUIT\n",
         {"{job}"},
         1,
         {},
         folder + "PRINT failed: The printer reported an error; the print did not finish.\n"},
    });
}

// Lines end in LF, CR LF or CR alone.
TEST(UnattendedRun, LinesEndInLfCrLfOrCr) {
    RunCases({
        {"cr", "LABEL demo.lbl\rPRINTJOBNAME cr\rPRINT 1\rQUIT\r", {"{job}", "-x"}, 0, {"cr.pdf"}, ""},
        {"mixed", "LABEL demo.lbl\r\nPRINTJOBNAME mixed\rPRINT 1\nQUIT", {"{job}", "-x"}, 0, {"mixed.pdf"}, ""},
        {"cr_fails", "LABEL demo.lbl\rSET Nosuch=1\rPRINT 1\rQUIT\r", {"{job}", "-x"}, 1, {}, kUnknownVariable},
    });
}

const std::string kNotInstalled =
    "Error: Application unproperly installed. Please install application from original disks.\n";
const char kFormats[] = "[FORMAT0]\nID=0\nName=All\nCodes=1..255\n";
const char kAppIds[] = "[AI1]\nID=0\nAppID=00\nDescription=SSCC\nMaxLen=18\nAttributes=3\nCheckDigit=1\n";
constexpr unsigned kSeed = 20261217;

std::string RandomBytes(unsigned seed, size_t count) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// A start that is cancelled runs nothing of the job: the program ends with a status of
// its own, and the message says why under its title, in English before the language
// module is loaded, naming what is missing.
TEST(UnattendedRun, ACancelledStartHasAStatusOfItsOwn) {
    const std::string job = "LABEL demo.lbl\nPRINTJOBNAME never\nPRINT 1\nQUIT\n";
    const auto setting = [](const std::string& section, const std::string& name, const std::string& value) {
        return "; Brimvale registry store: HKEY_CURRENT_USER\n[Software\\Brimvale\\QK\\3.0\\" + section + "]\n\"" +
               name + "\"=\"" + value + "\"\n";
    };
    const std::string systemFolder = setting("DESKTOP", "System directory", "{dir}/system");
    SCOPED_TRACE("random bytes seeded " + std::to_string(kSeed));
    RunCases({
        {"no_formats",
         job,
         {"{job}", "-x"},
         4,
         {},
         "Error: Application unproperly installed. Please install application from original disks.\nFORMATS.DEF "
         "cannot be read: {dir}/empty/FORMATS.DEF: No such file or directory\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", setting("DESKTOP", "System directory", "{dir}/empty")},
          {"empty/README", "no definition files"}}},
        // The functions of a label read their identifiers from APPI.DEF: a run without it
        // fails before its first line, naming it, not at a function's print.
        {"no_appi",
         job,
         {"{job}", "-x"},
         4,
         {},
         "Error: Application unproperly installed. Please install application from original disks.\nAPPI.DEF "
         "cannot be read: {dir}/formats_only/APPI.DEF: No such file or directory\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", setting("DESKTOP", "System directory", "{dir}/formats_only")},
          {"formats_only/FORMATS.DEF", "[FORMAT0]\nID=0\nName=All\nCodes=1..255\n"}}},
        // A definition file is read whole or refused with the system's reason: one that is
        // empty where it is needed, holds random bytes, gives no entry, or that the system
        // cannot open (a link that loops) never reads as empty.
        {"empty_appi",
         job,
         {"{job}", "-x"},
         4,
         {},
         kNotInstalled + "APPI.DEF cannot be read: {dir}/system/APPI.DEF: it is empty\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder}, {"system/FORMATS.DEF", kFormats}, {"system/APPI.DEF", ""}}},
        {"random_appi",
         job,
         {"{job}", "-x"},
         4,
         {},
         kNotInstalled + "APPI.DEF cannot be read: {dir}/system/APPI.DEF: it holds bytes that are no text (byte{reason})\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder},
          {"system/FORMATS.DEF", kFormats},
          {"system/APPI.DEF", RandomBytes(kSeed, 4096)}}},
        {"empty_formats",
         job,
         {"{job}", "-x"},
         4,
         {},
         kNotInstalled + "FORMATS.DEF cannot be read: {dir}/system/FORMATS.DEF: it is empty\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder}, {"system/FORMATS.DEF", "\r\n"}, {"system/APPI.DEF", kAppIds}}},
        // Named once, before anything reads it.
        {"folder_algo",
         job,
         {"{job}", "-x"},
         4,
         {},
         kNotInstalled + "algo.def cannot be read: {dir}/system/algo.def: Is a directory\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder},
          {"system/FORMATS.DEF", kFormats},
          {"system/APPI.DEF", kAppIds},
          {"system/algo.def/README", "a folder"}}},
        {"no_identifier_appi",
         job,
         {"{job}", "-x"},
         4,
         {},
         kNotInstalled + "APPI.DEF gives no application identifier: {dir}/system/APPI.DEF\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder},
          {"system/FORMATS.DEF", kFormats},
          {"system/APPI.DEF", "; identifiers to come\n[AI1]\nDescription=none yet\n"}}},
        {"random_euro",
         job,
         {"{job}", "-x"},
         4,
         {},
         kNotInstalled + "EURO.DEF cannot be read: {dir}/system/EURO.DEF: it holds bytes that are no text (byte{reason})\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder},
          {"system/FORMATS.DEF", kFormats},
          {"system/APPI.DEF", kAppIds},
          {"system/EURO.DEF", RandomBytes(kSeed + 1, 4096)}}},
        {"looped_formats",
         job,
         {"{job}", "-x"},
         4,
         {},
         kNotInstalled + "FORMATS.DEF cannot be read: {dir}/system/FORMATS.DEF: Too many levels of symbolic links\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder}, {"system/APPI.DEF", kAppIds}},
         {},
         {},
         {{"system/FORMATS.DEF", "FORMATS.DEF"}}},
        // One the user may not read, named with the system's reason.
        {"locked_appi",
         job,
         {"{job}", "-x"},
         4,
         {},
         kNotInstalled + "APPI.DEF cannot be read: {dir}/system/APPI.DEF: Permission denied\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder},
          {"system/FORMATS.DEF", kFormats},
          {"system/APPI.DEF", kAppIds}},
         {},
         {},
         {},
         {"system/APPI.DEF"}},
        {"locked_formats",
         job,
         {"{job}", "-x"},
         4,
         {},
         kNotInstalled + "FORMATS.DEF cannot be read: {dir}/system/FORMATS.DEF: Permission denied\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder},
          {"system/FORMATS.DEF", kFormats},
          {"system/APPI.DEF", kAppIds}},
         {},
         {},
         {},
         {"system/FORMATS.DEF"}},
        {"locked_algo",
         job,
         {"{job}", "-x"},
         4,
         {},
         kNotInstalled + "algo.def cannot be read: {dir}/system/algo.def: Permission denied\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder},
          {"system/FORMATS.DEF", kFormats},
          {"system/APPI.DEF", kAppIds},
          {"system/algo.def", "[Algo0]\n"}},
         {},
         {},
         {},
         {"system/algo.def"}},
        {"no_language",
         job,
         {"{job}", "-x"},
         4,
         {},
         "VordLabel QK: Invalid module: NOSUCH3.dll\n",
         false,
         {},
         {{"settings/HKEY_CURRENT_USER.reg", setting("LANGUAGE", "Module1", "NOSUCH.DLL")}}},
    });
}

// A job line is taken as written or refused naming it: a NUL byte, a count beyond what the
// run holds, a line that is no command or a value the label refuses with a terminal's
// escapes in it (written out visibly, never to the terminal); a comment longer than any command is skipped. Every file named
// that the run does not take is said, with or without a job; an import library that
// cannot be loaded, or has no conversion, is named with why. The optional definition files
// may be empty.
const char kUserSettings[] = "; Brimvale registry store: HKEY_CURRENT_USER\n[Software\\Brimvale\\QK\\3.0\\GRID]\n"
                             "\"Visible\"=dword:00000001\n";
// As people write it: LF line ends, and no printer table.
const char kWinIni[] = "[windows]\ndevice=PDF,PDF,PDF:\n";

TEST(UnattendedRun, WhatAJobIsGivenIsTakenAsWrittenOrRefusedNamingIt) {
    using namespace std::string_literals;
    const std::string print = "LABEL demo.lbl\nPRINTJOBNAME {name}\nPRINT 1\nQUIT\n";
    const auto printing = [&print](const std::string& name) { return Replaced(print, "{name}", name); };
    const std::string importFilter = "; Brimvale registry store: HKEY_LOCAL_MACHINE\n"
                                     "[Software\\Brimvale\\QK\\3.0\\Import]\n\"nFilters\"=dword:00000001\n"
                                     "\"Filter1\"=\"{library}\"\n";
    // A library that loads but is no import library.
    const std::string noEntry = VORD_FIXTURE_LIBRARIES "/vordoem.so";
    const std::string systemFolder = "; Brimvale registry store: HKEY_CURRENT_USER\n"
                                     "[Software\\Brimvale\\QK\\3.0\\DESKTOP]\n\"System directory\"=\"{dir}/system\"\n";
    RunCases({
        {"nul", "LABEL demo.lbl\nSET Serial=AB\0CD\n"s + print, {"{job}", "-x"}, 1, {},
         "SET Serial=AB\\x00CD: the line holds a NUL byte; it is refused.\n"},
        {"huge_count", "LABEL demo.lbl\nPRINTJOBNAME huge\nPRINT 99999999999999999999999\nQUIT\n", {"{job}", "-x"}, 1,
         {}, "Error: A command of the job file has a value that is empty or too long.\nPRINT 99999999999999999999999\n"},
        {"huge_step", "LABEL demo.lbl\nSET Serial=000001,1,4294967297\n" + printing("step"), {"{job}", "-x"}, 1, {},
         "Error: A command of the job file has a value that is empty or too long.\nSET Serial=000001,1,4294967297\n"},
        {"escaped_value", "LABEL demo.lbl\nSET Serial=\x1b[31mRED\n" + printing("escaped_value"), {"{job}", "-x"}, 1,
         {},
         "Error: The value of a variable does not have the required length.\nSET Serial=\\x1b[31mRED\nLabel: "
         "demo.lbl\nThe variable Serial cannot take the value.\nError in variable Serial.\nThe value may have at most 6 "
         "characters: \"\\x1b[31mRED\".\n"},
        {"escapes", "LABEL demo.lbl\n\x1b[2J\x1b]0;owned\x07\xc2\x9b" "31m\n" + printing("escapes"), {"{job}", "-x"}, 1,
         {}, "Error: This line of the job file is not a command.\n\\x1b[2J\\x1b]0;owned\\x07\\u009b31m\n"},
        {"long_comment", ";" + std::string(70000, 'c') + "\n" + printing("long_comment"), {"{job}", "-x"}, 0,
         {"long_comment.pdf"}, ""},
        {"second_file", printing("second_file"), {"{job}", "prod.lbl", "other.job", "-x"}, 0, {"second_file.pdf"},
         "prod.lbl was not taken: a run with a job file runs only the first job file named (second_file.job).\n"
         "other.job was not taken: a run with a job file runs only the first job file named (second_file.job).\n"},
        {"label_without_display", "", {"prod.lbl"}, 3, {},
         kNoDisplay + "prod.lbl was not taken: with no display the designer opens no label or stock; a job file "
                      "prints a label (LABEL prod.lbl, then PRINT 1).\n"s},
        {"import_not_installed", "IMPORTLABEL demo.lbl,imported.lbl,0\nQUIT\n", {"{job}", "-x"}, 1, {},
         "Error: The file could not be converted into a label.\nnosuch.so: the import library is not installed\n",
         false, {}, {{"settings/HKEY_LOCAL_MACHINE.reg", Replaced(importFilter, "{library}", "nosuch.so")}}},
        {"import_not_loaded", "IMPORTLABEL demo.lbl,imported.lbl,0\nQUIT\n", {"{job}", "-x"}, 1, {},
         "Error: The file could not be converted into a label.\n{dir}/broken.so: Cannot load library{reason}\n", false,
         {},
         {{"settings/HKEY_LOCAL_MACHINE.reg", Replaced(importFilter, "{library}", "{dir}/broken.so")},
          {"broken.so", "no library"}}},
        {"import_no_entry", "IMPORTLABEL demo.lbl,imported.lbl,0\nQUIT\n", {"{job}", "-x"}, 1, {},
         "Error: The file could not be converted into a label.\n" + noEntry + ": the library exports no ConvertFile\n",
         false, {}, {{"settings/HKEY_LOCAL_MACHINE.reg", Replaced(importFilter, "{library}", noEntry)}}},
        // A job that changes no setting leaves the user's settings as they were, byte for
        // byte, and makes none that were not there.
        {"settings_kept", printing("settings_kept"), {"{job}", "-x"}, 0, {"settings_kept.pdf"}, "", false, {},
         {{"settings/HKEY_CURRENT_USER.reg", kUserSettings}, {"settings/WIN.INI", kWinIni}},
         {{"settings/HKEY_CURRENT_USER.reg", kUserSettings}, {"settings/WIN.INI", kWinIni}}},
        {"settings_absent", printing("settings_absent"), {"{job}", "-x"}, 0, {"settings_absent.pdf"}, "", false, {},
         {}, {}, {"settings/HKEY_CURRENT_USER.reg", "settings/WIN.INI"}},
        {"empty_optional_definitions", printing("empty_optional_definitions"), {"{job}", "-x"}, 0,
         {"empty_optional_definitions.pdf"}, "", false, {},
         {{"settings/HKEY_CURRENT_USER.reg", systemFolder},
          {"system/FORMATS.DEF", kFormats},
          {"system/APPI.DEF", kAppIds},
          {"system/PICTURES.DEF", ""},
          {"system/EURO.DEF", ""},
          {"system/XHELPS.DEF", ""},
          {"system/algo.def", ""}}},
    });
}

// Labels of the cases below, made as a user makes them: four labels a sheet, each a
// line of text per value.
class UnattendedPrints : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
        {
            // A name and a code, and how many labels a print by the quantity variable makes.
            LabelBuilder b(4);
            b.Show(b.Prompt("Name", "name", 20));
            b.Show(b.Prompt("Code", "code", 10));
            TPromptVar* quantity = b.Prompt("Qty", "2", 4, TFormat::DigitsId);
            quantity->VarQuantity = true;
            ASSERT_TRUE(b.Save(dir_.file("values.lbl")));
        }
        {
            // A counter from 0001.
            LabelBuilder b(4);
            b.Show(b.Serial("Serial", "0001", 4));
            ASSERT_TRUE(b.Save(dir_.file("counted.lbl")));
        }
        {
            // Nothing varies on it but how many labels.
            LabelBuilder b(4);
            auto* text = new TText(&b.Label(), b.Label().IncLastObjectId(), 300, 300);
            text->Contents = "Fixed";
            text->UpdateContents();
            b.Label().AddObject(text, false);
            TPromptVar* quantity = b.Prompt("Qty", "2", 4, TFormat::DigitsId);
            quantity->VarQuantity = true;
            ASSERT_TRUE(b.Save(dir_.file("fixed.lbl")));
        }
        {
            // A fixed paragraph whose second line does not fit its 7 mm box.
            LabelBuilder b(4);
            b.Show(b.Prompt("Name", "name", 20));
            auto* paragraph = new TParagraph(&b.Label(), b.Label().IncLastObjectId(), 300, 2000);
            paragraph->Rect = TRect(300, 2000, 8000, 2700);
            paragraph->Contents = "Centred line one\r\nSecond";
            paragraph->Style = 2;
            paragraph->Name = "Note";
            paragraph->UpdateContents();
            paragraph->UpdateForPrinter();
            b.Label().AddObject(paragraph, false);
            ASSERT_TRUE(b.Save(dir_.file("small.lbl")));
        }
        {
            // A fixed EAN-13 whose data the engine cannot encode.
            LabelBuilder b(4);
            b.Show(b.Prompt("Name", "name", 20));
            auto* barcode = new TBarcode(&b.Label(), b.Label().IncLastObjectId(), 300, 2000);
            if (TBarServer* server = GetVordBarServer())
                if (std::unique_ptr<TBarcodeBase> defaults = server->CreateBarcode(kEan13)) {
                    defaults->SetDevice(b.Label().GetPrinterScale());
                    defaults->ToBarcodeData(barcode->BarcodeData);
                }
            barcode->Name = "Article";
            barcode->Contents = "40063813339X";
            b.Label().AddObject(barcode, false);
            ASSERT_TRUE(b.Save(dir_.file("badcode.lbl")));
        }
    }

    static constexpr int kEan13 = 1;
};

// A job file in UTF-8 (with its byte-order mark or without) gives its values in UTF-8;
// any other is read as the DOS code page, or after OEMTOANSI OFF as Windows-1252. A
// character that labels cannot hold is refused, naming the line.
TEST_F(UnattendedPrints, JobFilesGiveTheirValuesInTheirEncoding) {
    const std::string print = "PRINTJOBNAME {name}\nPRINT 1\nQUIT\n";
    const auto job = [&](const std::string& name, const std::string& set) {
        return "LABEL values.lbl\n" + set + Replaced(print, "{name}", name);
    };
    RunCases(
        {
            {"utf8",
             job("utf8", "SET Name=M\xC3\xBCller\n"),
             {"{job}"},
             0,
             {"utf8.pdf"},
             "",
             false,
             {"M\xC3\xBCller", "code"}},
            {"utf8_marked",
             "\xEF\xBB\xBF" + job("utf8_marked",
                                  "SET Name=\"Stra\xC3\x9F"
                                  "e 5\"\n"),
             {"{job}"},
             0,
             {"utf8_marked.pdf"},
             "",
             false,
             {"Stra\xC3\x9F"
              "e 5",
              "code"}},
            {"utf8_oem_off",
             job("utf8_oem_off", "OEMTOANSI OFF\nSET Name=\"\xE2\x82\xAC 12\"\n"),
             {"{job}"},
             0,
             {"utf8_oem_off.pdf"},
             "",
             false,
             {"\xE2\x82\xAC 12", "code"}},
            {"dos",
             job("dos", "SET Name=M\x81ller\n"),
             {"{job}"},
             0,
             {"dos.pdf"},
             "",
             false,
             {"M\xC3\xBCller", "code"}},
            {"windows",
             job("windows", "OEMTOANSI OFF\nSET Name=M\xFCller\n"),
             {"{job}"},
             0,
             {"windows.pdf"},
             "",
             false,
             {"M\xC3\xBCller", "code"}},
            {"utf8_unheld",
             job("utf8_unheld", "SET Name=\xE6\x9D\xB1\xE4\xBA\xAC\n"),
             {"{job}"},
             1,
             {},
             "SET Name=\xE6\x9D\xB1\xE4\xBA\xAC: the value holds \"\xE6\x9D\xB1\", which the label's code page "
             "(Windows-1252) "
             "cannot hold; the value is refused.\n"},
            {"dos_unheld",
             job("dos_unheld",
                 "SET Name=a\xB0"
                 "b\n"),
             {"{job}"},
             1,
             {},
             "SET Name=a\xE2\x96\x91"
             "b: the value holds \"\xE2\x96\x91\", which the label's code page (Windows-1252) cannot hold; the value "
             "is refused.\n"},
        },
        dir_.path());
}

// A job file in UTF-8, in code page 850 or in Windows-1252 names labels, ports, print
// jobs and files with the characters it holds, and the messages that quote its values
// say them in UTF-8.
TEST_F(UnattendedPrints, NamesAndMessagesKeepTheirCharacters) {
    std::filesystem::copy_file(dir_.file("values.lbl"), dir_.file("Größe.lbl"));
    struct Letters {
        const char* name;
        const char* oem;  // the job's first line
        std::string a, o, u, sharp;
    };
    const Letters encodings[] = {
        {"utf8", "", "\xC3\xA4", "\xC3\xB6", "\xC3\xBC", "\xC3\x9F"},
        {"dos", "", "\x84", "\x94", "\x81", "\xE1"},
        {"windows", "OEMTOANSI OFF\n", "\xE4", "\xF6", "\xFC", "\xDF"},
    };
    std::vector<RunCase> cases;
    for (const Letters& l : encodings) {
        const std::string name = l.name;
        cases.push_back({l.name,
                         l.oem + ("LABEL Gr" + l.o + l.sharp + "e\nSET Name=M" + l.u + "ller\nPRINTJOBNAME Pr" + l.u +
                                  "fung-" + name + "\nPRINT 1\nPORT {dir}/Ausgabe-" + l.a + "-" + name +
                                  ".pdf\nPRINT 1\nCREATEFILE {dir}/Marke-" + l.u + "-" + name +
                                  "\nDELETEFILE {dir}/Alt-" + l.o + "-" + name + "\nSET Qty=" + l.u + "1\n"),
                         {"{job}", "-x"},
                         1,
                         {"Prüfung-" + name + ".pdf", "Ausgabe-ä-" + name + ".pdf"},
                         "Error: The value contains characters that its character format does not allow.\n"
                         "SET Qty=\xC3\xBC"
                         "1\nLabel: Gr\xC3\xB6\xC3\x9F"
                         "e.lbl\nThe variable Qty cannot take the value.\nError in variable Qty.\n"
                         "The character format Numeric does not allow the value \"ü1\".\n",
                         false,
                         {"Müller", "code", "Müller", "code"},
                         {{"Alt-ö-" + name, "old"}},
                         {{"Marke-ü-" + name, "VORD Label"}},
                         {"Alt-ö-" + name}});
    }
    RunCases(cases, dir_.path());
}

// A UTF-8 text in the DOS code page 850, where job files were written; every character
// the tests write is in it.
std::string InDosCodePage(const std::string& utf8) {
    std::map<char32_t, char> bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes[platform::OemToUnicode(std::string(1, char(b))).toUcs4().front()] = char(b);
    std::string dos;
    for (const char32_t c : QString::fromStdString(utf8).toUcs4()) dos += c < 0x80 ? char(c) : bytes.at(c);
    return dos;
}

// A refused line is named on the standard error, as the job file has it, with the reason,
// in UTF-8 whatever the job file's encoding: in UTF-8, in code page 850 and in
// Windows-1252 after OEMTOANSI OFF. The limit of a line counts its characters, so a line
// of 150 letters beyond ASCII runs in every encoding, and one beyond the limit is quoted
// up to it, never cut inside a character. The job stops at the refused line.
TEST_F(UnattendedPrints, RefusedLinesAreNamedWithTheirReason) {
    const std::string letters150 = [] {
        std::string text;
        for (int i = 0; i < 50; ++i) text += "\xC3\xA9\xC3\xBC\xC3\x9F";  // é ü ß
        return text;
    }();
    // 255 characters: one beyond the limit.
    const std::string tooLong = "SET Name=\"" + letters150 + std::string(94, 'x') + "\"";
    const std::string tooLongQuoted = tooLong.substr(0, tooLong.size() - 1) + "...";
    struct Refused {
        const char* name;
        std::string line;
        std::string errors;  // after the line, as the standard error says it
        int status = 1;
    };
    const Refused refused[] = {
        {"empty_value", "SET Name=",
         "Error: A command of the job file has a value that is empty or too long.\n"
         "SET Name=\n"},
        {"unknown_variable",
         "SET N\xC3\xB6"
         "chste=1",
         "Error: The label has no variable of this name.\n"
         "SET N\xC3\xB6"
         "chste=1\nLabel: values.lbl\n"},
        {"too_long", tooLong, "Error: This line of the job file is not a command.\n" + tooLongQuoted + "\n"},
        {"long_message",
         "MESSAGEBOX \"" + letters150 +
             "\",Gr\xC3\xBC\xC3\x9F"
             "e",
         "Gr\xC3\xBC\xC3\x9F"
         "e: " +
             letters150 + "\n",
         0},
        {"not_a_command",
         "DR\xC3\x9C"
         "CKE 1",
         "Error: This line of the job file is not a command.\n"
         "DR\xC3\x9C"
         "CKE 1\n"},
        {"refused_value",
         "SET Qty=\xC3\xBC"
         "1",
         "Error: The value contains characters that its character format does not allow.\n"
         "SET Qty=\xC3\xBC"
         "1\n"
         "Label: values.lbl\n"
         "The variable Qty cannot take the value.\nError in variable Qty.\n"
         "The character format Numeric does not allow the value \"\xC3\xBC"
         "1\".\n"},
        // CUPS does not answer: no printer of it is known, and that is what is said.
        {"unreachable_printer",
         "PRINTER \"Dr\xC3\xBC"
         "cker 9\"",
         "PRINTER \"Dr\xC3\xBC"
         "cker 9\" failed: The CUPS server {dir}/cups.sock cannot be reached: {reason}.\n"},
        {"missing_label",
         "LABEL Gr\xC3\xB6\xC3\x9F"
         "e-fehlt",
         "VordLabel QK - Gr\xC3\xB6\xC3\x9F"
         "e-fehlt.lbl: The file cannot be opened.\n"
         "LABEL: cannot open the label Gr\xC3\xB6\xC3\x9F"
         "e-fehlt.lbl: No such file or directory\n"},
    };
    struct Encoding {
        const char* name;
        std::string first;  // the job's first line
        std::string (*write)(const std::string& utf8);
    };
    const Encoding encodings[] = {
        {"utf8", "", [](const std::string& utf8) { return utf8; }},
        {"dos", "", InDosCodePage},
        {"windows", "OEMTOANSI OFF\n",
         [](const std::string& utf8) { return platform::UnicodeToAnsi(QString::fromStdString(utf8)); }},
    };
    std::deque<std::string> names;
    std::vector<RunCase> cases;
    for (const Encoding& e : encodings)
        for (const Refused& r : refused) {
            names.push_back(std::string(r.name) + "_" + e.name);
            // Past the refused line nothing runs: no print, no marker.
            const std::string job = e.first + "LABEL values.lbl\n" + r.line + "\nPRINTJOBNAME after\nPRINT 1\n";
            cases.push_back({names.back().c_str(),
                             e.write(job) + (r.status == 0 ? "QUIT\n" : "CREATEFILE after\n"),
                             {"{job}", "-x"},
                             r.status,
                             r.status == 0 ? std::vector<std::string>{"after.pdf"} : std::vector<std::string>{},
                             r.errors});
            cases.back().gone = {"after"};
        }
    RunCases(cases, dir_.path());
}

// PRINT VARIABLE prints as many labels as the quantity variable says, on a label that
// varies and on one that does not; with no quantity variable, or one nothing sets, or
// one that holds no number of labels, nothing ends it: it is refused before a page is written.
TEST_F(UnattendedPrints, APrintByTheQuantityVariablePrintsWhatItSays) {
    const auto job = [](const std::string& label, const std::string& name, const std::string& set) {
        return "LABEL " + label + "\n" + set + "PRINTJOBNAME " + name + "\nPRINT VARIABLE\nQUIT\n";
    };
    // The check that refuses it gives its reason as the line's failure; nobody aborted it.
    const auto refused = [](const std::string& why) {
        return "PRINT failed: " + why +
               " and nothing in the label ends it (no table lookup that runs out of records, no value set from "
               "outside that runs out); give it a quantity.\n";
    };
    RunCases(
        {
            {"three",
             job("values.lbl", "three", "SET Name=N\nSET Qty=3\n"),
             {"{job}"},
             0,
             {"three.pdf"},
             "",
             false,
             {"N", "code", "N", "code", "N", "code"}},
            {"fixed_five",
             job("fixed.lbl", "fixed_five", "SET Qty=5\n"),
             {"{job}"},
             0,
             {"fixed_five.pdf"},
             "",
             false,
             {"Fixed", "Fixed", "Fixed", "Fixed", "Fixed"}},
            {"none",
             job("demo.lbl", "none", ""),
             {"{job}"},
             1,
             {},
             refused(
                 "demo.lbl: the print takes its quantity from the label's quantity variable, and the label has none,")},
            {"not_set",
             job("values.lbl", "not_set", ""),
             {"{job}"},
             1,
             {},
             refused("values.lbl: the print takes its quantity from the quantity variable Qty, and nothing sets it "
                     "from outside,")},
            {"zero",
             job("values.lbl", "zero", "SET Qty=0\n"),
             {"{job}"},
             1,
             {},
             refused("values.lbl: the print takes its quantity from the quantity variable Qty, which holds \"0\", no "
                     "number of labels,")},
        },
        dir_.path());
}

// The names and values of a label that a job's failure quotes (the quantity variable's,
// held in Windows-1252) reach the standard error and the trace log in UTF-8, in the log
// named by the job file and the line as on the standard error.
TEST_F(UnattendedPrints, LabelTextsInAFailureLeaveInUtf8) {
    LabelBuilder b(4);
    TPromptVar* quantity = b.Prompt("M\xE9nge", "2", 10);
    quantity->VarQuantity = true;
    b.Show(quantity);
    ASSERT_TRUE(b.Save(dir_.file("menge.lbl")));
    StartTraceLog(dir_.file("VORDRUN.LOG"));
    std::string errors;
    RunJob("endless.job", "LABEL " + dir_.file("menge.lbl") + "\nSET M\xC3\xA9nge=zw\xC3\xB6lf\nPRINT VARIABLE\n",
           &errors);
    StopTraceLog();
    const std::string said = "PRINT failed: " + dir_.file("menge.lbl") +
                             ": the print takes its quantity from the quantity variable M\xC3\xA9nge, which holds "
                             "\"zw\xC3\xB6lf\", no number of labels, and nothing in the label ends it (no table lookup "
                             "that runs out of records, no value set from outside that runs out); give it a quantity.";
    EXPECT_EQ(errors, said + "\n");
    const std::string log = ReadFile(dir_.file("VORDRUN.LOG"));
    EXPECT_NE(log.find("* " + dir_.file("endless.job") + ":3: " + said + "\r\n"), std::string::npos) << log;
    EXPECT_TRUE(IsUtf8(log));
}

// In a session every SESSIONPRINT prints its labels with the values in force when it
// was given, a value set before the session as well as one set in it. A variable set
// for the first time in the session keeps its own value (its default, its counter) on
// the labels of the prints given before, whether their sheets were printed already or not.
TEST_F(UnattendedPrints, ASessionPrintsEachPrintWithItsOwnValues) {
    const auto job = [](const std::string& name, const std::string& rest, const std::string& label = "values.lbl") {
        return "LABEL " + label + "\nPRINTJOBNAME " + name + "\n" + rest;
    };
    const auto session = [&](const std::string& name, const std::string& prints,
                             const std::string& label = "values.lbl") {
        return job(name, "SESSIONSTART\n" + prints + "SESSIONEND\nQUIT\n", label);
    };
    RunCases(
        {
            {"before_and_in",
             job("before_and_in",
                 "SET Name=Before\nSESSIONSTART\nSESSIONPRINT 2\nSET Name=Inside\n"
                 "SESSIONPRINT 2\nSESSIONEND\nQUIT\n"),
             {"{job}"},
             0,
             {"before_and_in.pdf"},
             "",
             false,
             {"Before", "code", "Before", "code", "Inside", "code", "Inside", "code"}},
            {"before_kept",
             job("before_kept",
                 "SET Name=Before\nSESSIONSTART\nSESSIONPRINT 1\nSESSIONPRINT 2\n"
                 "SET Name=Late\nSESSIONPRINT 3\nSESSIONEND\nQUIT\n"),
             {"{job}"},
             0,
             {"before_kept.pdf"},
             "",
             false,
             {"Before", "code", "Before", "code", "Before", "code", "Late", "code", "Late", "code", "Late", "code"}},
            {"inside_only",
             job("inside_only",
                 "SESSIONSTART\nSET Name=One\nSESSIONPRINT 1\nSET Name=Two\nSESSIONPRINT 2\n"
                 "SESSIONEND\nQUIT\n"),
             {"{job}"},
             0,
             {"inside_only.pdf"},
             "",
             false,
             {"One", "code", "Two", "code", "Two", "code"}},
            {"first_inside",
             session("first_inside", "SESSIONPRINT 1\nSET Name=Late\nSESSIONPRINT 2\n"),
             {"{job}"},
             0,
             {"first_inside.pdf"},
             "",
             false,
             {"name", "code", "Late", "code", "Late", "code"}},
            {"first_after_a_sheet",
             session("first_after_a_sheet", "SESSIONPRINT 5\nSET Name=Late\nSESSIONPRINT 2\n"),
             {"{job}"},
             0,
             {"first_after_a_sheet.pdf"},
             "",
             false,
             {"name", "code", "name", "code", "name", "code", "name", "code", "name", "code", "Late", "code", "Late",
              "code"}},
            {"first_then_again",
             session("first_then_again",
                     "SESSIONPRINT 2\nSET Name=One\nSESSIONPRINT 1\nSET Name=Two\nSESSIONPRINT 2\n"),
             {"{job}"},
             0,
             {"first_then_again.pdf"},
             "",
             false,
             {"name", "code", "name", "code", "One", "code", "Two", "code", "Two", "code"}},
            {"first_last",
             session("first_last", "SESSIONPRINT 2\nSET Name=Late\n"),
             {"{job}"},
             0,
             {"first_last.pdf"},
             "",
             false,
             {"name", "code", "name", "code"}},
            {"first_then_print",
             job("first_then_print", "SESSIONSTART\nSESSIONPRINT 1\nSET Name=Late\nSESSIONEND\nPRINT 1\nQUIT\n"),
             {"{job}"},
             0,
             {"first_then_print.pdf", "values.lbl.pdf"},
             "",
             false,
             {"name", "code", "Late", "code"}},
            {"first_then_set_and_print",
             job("first_then_set_and_print",
                 "SESSIONSTART\nSESSIONPRINT 1\nSET Name=Late\nSESSIONEND\nSET Name=After\nPRINT 1\nQUIT\n"),
             {"{job}"},
             0,
             {"first_then_set_and_print.pdf", "values.lbl.pdf"},
             "",
             false,
             {"name", "code", "After", "code"}},
            {"counter_inside",
             session("counter_inside", "SESSIONPRINT 2\nSET Serial=0500\nSESSIONPRINT 3\n", "counted.lbl"),
             {"{job}"},
             0,
             {"counter_inside.pdf"},
             "",
             false,
             {"0001", "0002", "0500", "0501", "0502"}},
            {"counter_after_a_sheet",
             session("counter_after_a_sheet", "SESSIONPRINT 5\nSET Serial=0500\nSESSIONPRINT 2\n", "counted.lbl"),
             {"{job}"},
             0,
             {"counter_after_a_sheet.pdf"},
             "",
             false,
             {"0001", "0002", "0003", "0004", "0005", "0500", "0501"}},
        },
        dir_.path());
}

// An object that cannot print as designed is named with its reason at every print, and
// a job's print of it fails unless invalid elements are printed; a fixed barcode whose
// data cannot be encoded leaves the label open with the object marked.
TEST_F(UnattendedPrints, ObjectsThatCannotPrintAsDesignedAreNamed) {
    const std::string printInvalid =
        "; Brimvale registry store: HKEY_CURRENT_USER\n"
        "[Software\\Brimvale\\QK\\3.0\\Production]\n\"Print invalid elements\"=\"0\"\n";
    const std::string small =
        "small.lbl: the object Note cannot print as designed: The text does not fit in its box.\n";
    const std::string badcode =
        "Error: Some objects could not be laid out again: they stay on the label, marked as invalid, until they are "
        "mended.\nArticle: The data holds characters this barcode cannot encode.\nbadcode.lbl: the object Article "
        "cannot print as designed: The data holds characters this barcode cannot encode.\n";
    const std::string refused =
        "PRINT failed: the label has objects that cannot print as designed, and invalid "
        "elements are not printed; nothing was printed.\n";
    RunCases(
        {
            {"small_printed",
             "LABEL small.lbl\nPRINTJOBNAME small_printed\nPRINT 1\nPRINT 1\nQUIT\n",
             {"{job}"},
             kJobPrintedNotAsDesigned,
             {"small_printed.pdf", "small.lbl.pdf"},
             small + small},
            {"small_refused",
             "LABEL small.lbl\nPRINTJOBNAME small_refused\nPRINT 1\nQUIT\n",
             {"{job}"},
             1,
             {},
             small + refused,
             false,
             {},
             {{"settings/HKEY_CURRENT_USER.reg", printInvalid}}},
            {"badcode_refused",
             "LABEL badcode.lbl\nPRINTJOBNAME badcode_refused\nPRINT 1\nQUIT\n",
             {"{job}"},
             1,
             {},
             badcode + refused,
             false,
             {},
             {{"settings/HKEY_CURRENT_USER.reg", printInvalid}}},
            {"badcode_printed",
             "LABEL badcode.lbl\nSET Name=Mended\nPRINTJOBNAME badcode_printed\nPRINT 1\nQUIT\n",
             {"{job}"},
             kJobPrintedNotAsDesigned,
             {"badcode_printed.pdf"},
             badcode,
             false,
             {"Mended"}},
        },
        dir_.path());
}

// A print that a failure of its run ends before a page is written gives that failure as
// its line's: nobody aborted it. Here a fixed value is above its variable's maximum.
TEST_F(UnattendedPrints, APrintEndedBeforeItsFirstPageSaysWhy) {
    LabelBuilder b(4);
    TPromptVar* weight = b.Prompt("Weight", "500", 3, TFormat::DigitsId);
    weight->DefaultType = TPromptVar::FixedDefault;
    weight->HasMaxValue = true;
    weight->MaxValue = "100";
    b.Show(weight);
    ASSERT_TRUE(b.Save(dir_.file("limits.lbl")));
    RunCases({{"limits",
               "LABEL limits.lbl\nPRINTJOBNAME limits\nPRINT 1\nQUIT\n",
               {"{job}"},
               1,
               {},
               "Error: The value is outside the allowed range.\nThe value may not be more than 100.\nPRINT failed: The "
               "value is outside the allowed range.\n"}},
             dir_.path());
}

// A session's print that nothing ends is refused before a page is written, after the
// session's first sheets as at its start; the sheets printed before are written. An
// unlimited print of the example, which asks nothing per label, prints what a PRINT
// UNLIMITED of it prints: a sheet for each copy the printer makes of one.
TEST(UnattendedRun, ASessionPrintThatNothingEndsIsRefusedAfterItsFirstSheets) {
    const auto job = [](const std::string& name, const std::string& print) {
        return "LABEL demo.lbl\nPRINTJOBNAME " + name + "\nSESSIONSTART\nSESSIONPRINT 30\n" + print +
               "\nSESSIONEND\nQUIT\n";
    };
    const std::string refused =
        " and nothing in the label ends it (no table lookup that runs out of records, no value "
        "set from outside that runs out); give it a quantity.\n";
    RunCases({
        {"later_unlimited",
         job("later_unlimited", "SESSIONPRINT UNLIMITED"),
         {"{job}"},
         0,
         {"later_unlimited.pdf"},
         ""},
        {"later_variable",
         job("later_variable", "SESSIONPRINT VARIABLE"),
         {"{job}"},
         1,
         {"later_variable.pdf"},
         "SESSIONPRINT failed: demo.lbl: the print takes its quantity from the label's quantity variable, and the "
         "label has none," +
             refused},
    });
}

// A label template with one symbol (28 QR Code, 11 Code 128) in a box of the given
// bottom: 90 mm wide, on a label 100 by 30 mm.
std::string SymbolTemplate(int type, int bottom) {
    return "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nPrnResX=300\nPrnResY=300\nnBarcodes=1\n"
           "[SETTINGS]\nPaperFormat=9\nPaperSizeX=21000\nPaperSizeY=29700\nLabelSizeX=10000\nLabelSizeY=3000\n"
           "WEBX=1\nWEBY=1\n"
           "[BARCODE1]\nKind=304\nName=Parcel\nRectLeft=500\nRectTop=500\nRectRight=9500\nRectBottom=" +
           std::to_string(bottom) + "\nContents=\"Parcel 7\"\nVersion=8\nBarID=" + std::to_string(type) + "\n";
}

// A Code 128 C as a template holds it by hand: bound to a prompted value, or fixed.
std::string Code128CTemplate(bool bound, const std::string& contents) {
    return "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nPrnResX=300\nPrnResY=300\nnBarcodes=1\n" +
           std::string(bound ? "nPromptVariables=1\n" : "") +
           "[SETTINGS]\nPaperFormat=9\nPaperSizeX=21000\nPaperSizeY=29700\nLabelSizeX=15000\nLabelSizeY=5000\n"
           "WEBX=1\nWEBY=1\n" +
           (bound ? "[PROMPTVAR1]\nID=1\nName=\"Code\"\nInputType=1\nLength=10\n" : "") +
           "[BARCODE1]\nKind=304\nName=Parcel\nRectLeft=500\nRectTop=500\n" + (bound ? "VarID=1\n" : "") +
           "BarID=9\nContents=\"" + contents + "\"\n";
}

// A value the barcode engine refuses is named once, with the engine's reason: code set C
// names an odd number of digits as such, for a value given by SET as for a fixed symbol.
TEST(UnattendedRun, AValueTheBarcodeRefusesIsNamedOnceWithItsReason) {
    const std::map<std::string, std::string> templates = {{"bound.lbt", Code128CTemplate(true, "1234")},
                                                          {"fixed.lbt", Code128CTemplate(false, "123")}};
    const auto job = [](const std::string& label, const std::string& name, const std::string& set) {
        return "LABEL " + label + "\nPRINTJOBNAME " + name + "\n" + set + "PRINT 1\nQUIT\n";
    };
    const std::string refused = "Error: An object does not accept the value of its variable.\nError in variable Code.\n";
    const std::string failed = "PRINT failed: An object does not accept the value of its variable.\n";
    const std::string odd = "Code 128-C needs an even number of digits.";
    RunCases({
        {"even", job("bound.lbt", "even", "SET Code=1234\n"), {"{job}"}, 0, {"even.pdf"}, "", false, {}, templates},
        {"odd",
         job("bound.lbt", "odd", "SET Code=12345\n"),
         {"{job}"},
         1,
         {},
         refused + "The barcode cannot encode the value \"12345\".\n" + odd + "\n" + failed,
         false,
         {},
         templates},
        {"letters",
         job("bound.lbt", "letters", "SET Code=12a4\n"),
         {"{job}"},
         1,
         {},
         refused + "The character format Code-128C of the object does not allow the value \"12a4\".\n" + failed,
         false,
         {},
         templates},
        {"fixed",
         job("fixed.lbt", "fixed", ""),
         {"{job}"},
         kJobPrintedNotAsDesigned,
         {"fixed.pdf"},
         "Error: Some objects could not be laid out again: they stay on the label, marked as invalid, until they are "
         "mended.\nParcel: " + odd + "\nfixed.lbt: the object Parcel cannot print as designed: " + odd + "\n",
         false,
         {},
         templates},
    });
}

// A square symbol in a template's box wider than tall fits the box's height; where it
// cannot be made that small, it is named at each print as other objects that cannot
// print as designed, and a print of it fails unless invalid elements are printed. A
// Code 128 keeps the bars the box's width gives it: it fits a box as high as its bars
// of ten modules and their text, and is named in a lower one.
TEST_F(UnattendedPrints, ASymbolFitsItsTemplateBoxOrIsNamed) {
    const auto job = [](const std::string& label, const std::string& name) {
        return "LABEL " + label + "\nPRINTJOBNAME " + name + "\nPRINT 1\nQUIT\n";
    };
    const std::map<std::string, std::string> templates = {{"wide.lbt", SymbolTemplate(28, 2500)},
                                                          {"flat.lbt", SymbolTemplate(28, 800)},
                                                          {"bars.lbt", SymbolTemplate(11, 2000)},
                                                          {"lowbars.lbt", SymbolTemplate(11, 800)}};
    auto withSettings = templates;
    withSettings["settings/HKEY_CURRENT_USER.reg"] =
        "; Brimvale registry store: HKEY_CURRENT_USER\n"
        "[Software\\Brimvale\\QK\\3.0\\Production]\n\"Print invalid elements\"=\"0\"\n";
    const std::string named =
        "flat.lbt: the object Parcel cannot print as designed: The barcode does not fit in its box.\n";
    const std::string lowBarsNamed =
        "lowbars.lbt: the object Parcel cannot print as designed: The barcode does not fit in its box.\n";
    RunCases({
        {"bars", job("bars.lbt", "bars"), {"{job}"}, 0, {"bars.pdf"}, "", false, {}, templates},
        {"lowbars",
         job("lowbars.lbt", "lowbars"),
         {"{job}"},
         kJobPrintedNotAsDesigned,
         {"lowbars.pdf"},
         lowBarsNamed,
         false,
         {},
         templates},
        {"lowbars_refused",
         job("lowbars.lbt", "lowbars_refused"),
         {"{job}"},
         1,
         {},
         lowBarsNamed + "PRINT failed: the label has objects that cannot print as designed, and invalid elements are "
                        "not printed; nothing was printed.\n",
         false,
         {},
         withSettings},
        {"flat_printed",
         job("flat.lbt", "flat_printed"),
         {"{job}"},
         kJobPrintedNotAsDesigned,
         {"flat_printed.pdf"},
         named,
         false,
         {},
         templates},
        {"flat_refused",
         job("flat.lbt", "flat_refused"),
         {"{job}"},
         1,
         {},
         named + "PRINT failed: the label has objects that cannot print as designed, and invalid elements are not "
                 "printed; nothing was printed.\n",
         false,
         {},
         withSettings},
    });

    // The wide box: read from the page, the symbol lies in its box, 5 to 95 by 5 to 25 mm.
    ProgramRun run({"wide", job("wide.lbt", "wide"), {"{job}"}, 0, {"wide.pdf"}, "", false, {}, templates});
    run.Start();
    const testing_support::ProgramResult result = testing_support::FinishProgram(run.Process, kRunTimeoutMs);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    constexpr int kDpi = 300;
    const QImage page = testing_support::RenderPdfPage(run.File("wide.pdf"), kDpi, 1, run.File("page"));
    ASSERT_FALSE(page.isNull());
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    const auto dots = [](int hundredths) { return hundredths * kDpi / 2540; };
    const QRect box(QPoint(dots(500), dots(500)), QPoint(dots(2500), dots(2500)));
    EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink))
        << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_GT(ink.height(), box.height() * 9 / 10) << "the symbol fills the box's height";
    const std::vector<std::string> texts = testing_support::DecodedTexts(page);
    EXPECT_EQ(texts, std::vector<std::string>{"Parcel 7"});
}

// A text that shows a prompted value, at 5 mm on a label 150 by 30 mm, 20 points: a value that
// takes it past the label's side is named as one that takes it past the bottom, and a print
// of either fails unless invalid elements are printed; a short value prints as given.
TEST_F(UnattendedPrints, ATextTheValueTakesOffTheLabelIsNamedWhicheverWayItGrows) {
    const std::string label =
        "[GENERAL]\nMagic=VordLabel\nVersion=29\nPrnDevice=PDF\nnPromptVariables=1\nnTexts=1\n"
        "[SETTINGS]\nPaperFormat=256\nPaperSizeX=15000\nPaperSizeY=3000\nLabelSizeX=15000\nLabelSizeY=3000\n"
        "WEBX=1\nWEBY=1\n[PROMPTVAR1]\nID=1\nName=Left\nInputType=1\nLength=40\n"
        "[TEXT1]\nKind=301\nName=Side\nRectLeft=500\nRectTop=1000\nlfFaceName=Arial\nPtSizeY=200\nVarID=1\n"
        "Contents=W\n";
    const auto job = [](const std::string& value, const std::string& name) {
        return "LABEL side.lbt\nSET Left=\"" + value + "\"\nPRINTJOBNAME " + name + "\nPRINT 1\nQUIT\n";
    };
    const std::map<std::string, std::string> files = {{"side.lbt", label}};
    auto refusing = files;
    refusing["settings/HKEY_CURRENT_USER.reg"] =
        "; Brimvale registry store: HKEY_CURRENT_USER\n"
        "[Software\\Brimvale\\QK\\3.0\\Production]\n\"Print invalid elements\"=\"0\"\n";
    const std::string wide(25, 'W');
    const std::string named =
        "side.lbt: the object Side cannot print as designed with its value: The object lies outside the label.\n";
    const std::string refused = "PRINT failed: " + named.substr(0, named.size() - 1) +
                                " Invalid elements are not printed: the print stopped at this label, and none of "
                                "its labels was printed.\n";
    RunCases({
        {"fits", job("WWWWW", "fits"), {"{job}"}, 0, {"fits.pdf"}, "", false, {"WWWWW"}, files},
        {"side", job(wide, "side"), {"{job}"}, kJobPrintedNotAsDesigned, {"side.pdf"}, named, false, {}, files},
        {"bottom",
         job("W\\nW\\nW\\nW", "bottom"),
         {"{job}"},
         kJobPrintedNotAsDesigned,
         {"bottom.pdf"},
         named,
         false,
         {},
         files},
        {"side_refused", job(wide, "side_refused"), {"{job}"}, 1, {}, refused, false, {}, refusing},
    });
}

// A Code 128 too high for its template's 90 mm wide box takes the widest module with
// which it fits, down to the narrowest readable one (0.25 mm, 3 dots at 300 dpi). Over
// boxes from 3 to 15 mm high, each print reads back and lies in its box, its bars no
// wider than a higher box's, or keeps the full width's bars and is named where not even
// the narrowest readable module fits.
TEST_F(UnattendedPrints, ASymbolOfBarsTakesTheWidestModuleThatFitsItsTemplateBox) {
    constexpr int kDpi = 300, kNarrowest = 3;
    const std::vector<int> heights = {300, 400, 500, 600, 800, 1000, 1200, 1500};  // 0.01 mm
    RunCase c{"bar_boxes", "", {"{job}"}, 0, {}, ""};
    for (int height : heights) {
        const std::string name = "box" + std::to_string(height);
        c.files[name + ".lbt"] = SymbolTemplate(11, 500 + height);
        c.job += "LABEL " + name + ".lbt\nPRINTJOBNAME " + name + "\nPRINT 1\n";
    }
    c.job += "QUIT\n";
    ProgramRun run(c);
    run.Start();
    const testing_support::ProgramResult result = testing_support::FinishProgram(run.Process, kRunTimeoutMs);
    ASSERT_TRUE(result.finished);
    // Printed all the same, a symbol named as not fitting gives the job a status of its own.
    const bool anyNamed = result.err.find("cannot print as designed") != std::string::npos;
    EXPECT_EQ(result.status, anyNamed ? kJobPrintedNotAsDesigned : kJobSucceeded) << result.err;
    int fullWidthModule = 0, lastModule = 0;
    for (auto height = heights.rbegin(); height != heights.rend(); ++height) {
        const std::string name = "box" + std::to_string(*height);
        const QImage page = testing_support::RenderPdfPage(run.File(name + ".pdf"), kDpi, 1, run.File(name));
        ASSERT_FALSE(page.isNull()) << name;
        QRect ink;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
        // The module: the narrowest bar across the top of the bars.
        int module = page.width();
        for (int x = ink.left(), bar = 0; x <= ink.right() + 1; ++x) {
            if (x <= ink.right() && qGray(page.pixel(x, ink.top() + 2)) < 128) {
                ++bar;
            } else if (bar > 0) {
                module = std::min(module, bar);
                bar = 0;
            }
        }
        if (fullWidthModule == 0) fullWidthModule = lastModule = module;  // the highest box: the full width's bars
        const int room = *height * kDpi / 2540 * 103 / 100;
        const bool named = result.err.find(name + ".lbt: the object Parcel cannot print as designed") != std::string::npos;
        EXPECT_EQ(testing_support::DecodedTexts(page), std::vector<std::string>{"Parcel 7"}) << name;
        if (named) {
            EXPECT_EQ(module, fullWidthModule) << name;
            EXPECT_GT(ink.height() * kNarrowest / module, room) << name << " is named though it fits";
        } else {
            EXPECT_LE(ink.height(), room + 1) << name << " passes its box with a module of " << module << " dots";
            EXPECT_LE(module, lastModule) << name << ": a lower box took wider bars";
            lastModule = module;
        }
        // 90 by 3 mm is too low for any readable module; 90 by 8 mm takes narrower bars.
        if (*height == 300) {
            EXPECT_TRUE(named);
        } else if (*height == 800) {
            EXPECT_TRUE(!named && module < fullWidthModule) << result.err;
        }
    }
}

}  // namespace
