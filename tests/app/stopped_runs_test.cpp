// How job runs end when something ends them before their lines do: a signal (a service
// manager's SIGTERM, `timeout`, a logout's SIGHUP, Ctrl+C's SIGINT) ends a long print at
// its next label, keeping the pages made as a whole document, named, and the shell
// reports the signal; a print session that a stop ends keeps what it printed; and a job
// file that ends with its session open at a display leaves a designer that closes as usual.
#include "HeldPrinterCheck.h"
#include "OutsideReaders.h"
#include "ProgramRuns.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include "app/commandexecutor.h"
#include "platform/stop_request.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::AppearsInTime;
using testing_support::EnvironmentChanges;
using testing_support::Feed;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr int kRunTimeoutMs = 120000;
// The example label's stock: two labels across, five down.
constexpr int kLabelsPerSheet = 10;

// Sends `signal` to the process `pid` alone; false where there is none to send it to: a
// process id of 0, which a run not found gives, would signal the test's own process group.
bool SendTo(int pid, int signal) { return pid > 0 && ::kill(pid, signal) == 0; }

std::string ExampleLabel() { return std::string(VORD_EXAMPLES_DIR) + "/demo.lbl"; }

// The serial numbers the labels of a PDF of the example label show, in the order read:
// six digits from 000001 on (the job's EAN-13 shows only nines).
std::vector<int> Serials(const std::string& pdf) {
    const std::string text = testing_support::PdfText(pdf);
    std::vector<int> serials;
    const std::regex serial("\\b[0-8][0-9]{5}\\b");
    for (auto word = std::sregex_iterator(text.begin(), text.end(), serial); word != std::sregex_iterator(); ++word)
        serials.push_back(std::stoi(word->str()));
    return serials;
}

std::vector<int> CountTo(int n) {
    std::vector<int> numbers(static_cast<size_t>(n));
    std::iota(numbers.begin(), numbers.end(), 1);
    return numbers;
}

// A run of the program in a folder of its own: the example label and "big.job", which
// prints it as "big.pdf" counting from 000001, with the case's lines after that.
class JobRun {
    TempDir dir_;

public:
    JobRun(const std::string& lines, bool display) : display_(display) {
        std::filesystem::copy_file(ExampleLabel(), dir_.file("demo.lbl"));
        WriteFile(dir_.file("big.job"),
                  "LABEL demo.lbl\nPRINTJOBNAME big\nSET Serial=000001,1\nSET EAN13Code=999999999999\n" + lines);
    }
    // A test that fails half-way leaves no program printing on behind it (one still at
    // work in this folder).
    ~JobRun() {
        std::error_code error;
        const std::string folder =
            std::filesystem::read_symlink("/proc/" + std::to_string(program_) + "/cwd", error).native();
        if (folder == dir_.path()) SendTo(program_, SIGKILL);
    }
    JobRun(const JobRun&) = delete;
    JobRun& operator=(const JobRun&) = delete;

    // With a display the designer runs on Qt's offscreen platform, as at a screen.
    void Start(const QStringList& arguments, const EnvironmentChanges& extra = {}) {
        testing_support::StartProgramInShell(Shell, arguments, dir_.path(), Environment(extra));
    }

    EnvironmentChanges Environment(const EnvironmentChanges& extra = {}) const {
        EnvironmentChanges environment;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            environment.emplace_back(name, std::nullopt);
        if (display_) {
            const EnvironmentChanges screen = testing_support::AtAScreen();
            environment.insert(environment.end(), screen.begin(), screen.end());
        }
        environment.emplace_back("BRIMVALE_SETTINGS_DIR", dir_.file("settings"));
        environment.emplace_back("XDG_DATA_HOME", dir_.file("data"));
        environment.insert(environment.end(), extra.begin(), extra.end());
        return environment;
    }

    // The process id of the program the shell runs; 0 when it did not start.
    int Program() {
        if (program_ == 0) program_ = testing_support::ProgramUnderShell(Shell, kRunTimeoutMs);
        return program_;
    }

    // The bytes the program (or the process `pid`) has written so far into the files of the
    // folder it holds open: a PDF being written has no name there until it is whole.
    qint64 Written(int pid = 0) const {
        qint64 most = 0;
        std::error_code error;
        const std::string fds = "/proc/" + std::to_string(pid ? pid : program_) + "/fd";
        for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
            const std::string target = std::filesystem::read_symlink(entry.path(), error).native();
            struct stat info {};
            if (target.rfind(dir_.path() + "/", 0) == 0 && ::stat(entry.path().c_str(), &info) == 0)
                most = std::max<qint64>(most, info.st_size);
        }
        return most;
    }

    std::string File(const std::string& name) const { return dir_.file(name); }
    const std::string& Folder() const { return dir_.path(); }

    QProcess Shell;

private:
    bool display_;
    int program_ = 0;
};

// A long print of a job run, stopped by a signal once a hundred kilobytes of its PDF are
// written: the print ends at its next label, within the time limit; the pages made are
// a whole document, named, holding every label the standard error counts and no more;
// the job's later lines do not run; nothing is left behind in the folder; and the shell
// reports 128 plus the signal's number. So with a display, and for a print session.
TEST(StoppedRuns, ASignalEndsALongPrintAtItsNextLabel) {
    struct Case {
        int signal;
        const char* lines;
        bool display;
        const char* stopped;  // what the standard error says was stopped
    };
    const Case cases[] = {
        {SIGTERM, "PRINT 300000\nCREATEFILE after.txt\nQUIT\n", false, "The print of demo.lbl"},
        {SIGHUP, "SESSIONSTART\nSESSIONPRINT 300000\nSESSIONEND\nCREATEFILE after.txt\nQUIT\n", false,
         "The print session of demo.lbl"},
        {SIGINT, "PRINT 300000\nCREATEFILE after.txt\nQUIT\n", false, "The print of demo.lbl"},
        {SIGTERM, "PRINT 300000\nCREATEFILE after.txt\nQUIT\n", true, "The print of demo.lbl"},
    };
    std::vector<std::unique_ptr<JobRun>> runs;
    for (const Case& c : cases) {
        runs.push_back(std::make_unique<JobRun>(c.lines, c.display));
        runs.back()->Start({"big.job"});
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const int pid = runs[i]->Program();
        ASSERT_GT(pid, 0) << i;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMs);
        while (runs[i]->Written() < 100000 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(SendTo(pid, cases[i].signal)) << i;
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        const JobRun& run = *runs[i];
        const std::string name = platform::SignalName(c.signal);
        SCOPED_TRACE(name + (c.display ? " with a display" : "") + ": " + c.lines);
        const testing_support::ProgramResult result = testing_support::FinishProgram(runs[i]->Shell, kRunTimeoutMs);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "The print was written to the file " + run.File("big.pdf") + ".\nstatus " +
                                  std::to_string(128 + c.signal) + "\n");

        std::smatch counted;
        const std::regex stopped(std::string(c.stopped) + " was stopped by " + name + " after ([0-9]+) labels\\.\n");
        ASSERT_TRUE(std::regex_search(result.err, counted, stopped)) << result.err;
        const int labels = std::stoi(counted[1]);
        EXPECT_EQ(testing_support::WithoutJobLines("big.job", result.err),
                  c.signal == SIGHUP
                      ? "The job big.job was stopped by " + name + " before it ended.\n" + counted.str()
                      : counted.str() + "The job big.job was stopped by " + name + " before it ended.\n");
        EXPECT_LT(labels, 300000);
        EXPECT_EQ(testing_support::PdfPageCount(run.File("big.pdf")), (labels + kLabelsPerSheet - 1) / kLabelsPerSheet);
        std::vector<int> serials = Serials(run.File("big.pdf"));
        std::sort(serials.begin(), serials.end());
        EXPECT_TRUE(serials == CountTo(labels)) << "every label counted, and no other: " << serials.size() << " labels";

        for (const std::string& entry : testing_support::FolderEntries(run.Folder())) {
            EXPECT_NE(entry, "after.txt") << "the lines after the print did not run";
            std::error_code error;
            if (std::filesystem::is_regular_file(run.File(entry), error)) {
                EXPECT_GT(std::filesystem::file_size(run.File(entry), error), 0u) << entry;
            }
        }
    }
}

// A label that is no file is refused at once, in either form, naming it and saying what
// it is: a FIFO that nobody writes (reading it would wait for good), a folder, a device.
// The job fails at that line and the program ends with its status.
TEST(StoppedRuns, ALabelThatIsNoFileIsRefusedAtOnce) {
    struct Case {
        const char* label;
        const char* reason;
    };
    const Case cases[] = {
        {"stalled.lbl", "it is a FIFO, not a file"},
        {"stalled.lbt", "it is a FIFO, not a file"},
        {"folder.lbl", "Is a directory"},
        {"device.lbl", "it is a device, not a file"},
    };
    std::vector<std::unique_ptr<JobRun>> runs;
    for (const Case& c : cases) {
        runs.push_back(std::make_unique<JobRun>("LABEL " + std::string(c.label) + "\nPRINT 1\nQUIT\n", false));
        JobRun& run = *runs.back();
        const std::string place = run.File(c.label);
        if (std::string(c.label).starts_with("stalled")) {
            ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0);
        }
        if (std::string(c.label) == "folder.lbl") std::filesystem::create_directory(place);
        if (std::string(c.label) == "device.lbl") std::filesystem::create_symlink("/dev/null", place);
        run.Start({"big.job"});
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const testing_support::ProgramResult result = testing_support::FinishProgram(runs[i]->Shell, kRunTimeoutMs);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "status 1\n");
        EXPECT_EQ(result.err, testing_support::FromJobLine("big.job", 5,
                                                           "VordLabel QK - " + std::string(c.label) +
                                                               ": The file cannot be opened.\nLABEL: cannot "
                                                               "open the label " +
                                                               c.label + ": " + c.reason + "\n"));
    }
}

// A display number no X server of this machine listens on: neither its socket in
// /tmp/.X11-unix nor an abstract one of that name is there.
std::string DisplayWithNoServer() {
    std::ifstream sockets("/proc/net/unix");
    const std::string listening((std::istreambuf_iterator<char>(sockets)), std::istreambuf_iterator<char>());
    for (int number = 597;; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (!std::filesystem::exists(socket) && listening.find(socket) == std::string::npos)
            return ":" + std::to_string(number);
    }
}

const std::string kNoDisplay =
    "VordLabel QK: There is no display to show the designer on ({why}). To print with nobody at the screen, run a "
    "job file: quorra3 orders.job -x\n";

std::string NoDisplayBecause(const std::string& why) {
    std::string text = kNoDisplay;
    return text.replace(text.find("{why}"), 5, why);
}

// A run ends as it should wherever it is started: where DISPLAY names a display that is
// not there (a cron job that inherited a desktop's DISPLAY, an ssh session whose forwarding
// ended), a job runs and prints as with no display, and the designer says there is none to
// show it on; a file named that is no job file is named with why it did not run; a run
// whose current folder was removed as it started runs the lines that need no current folder
// and fails the first that does, saying why. Each says on the standard error no more than that.
TEST(StoppedRuns, ARunEndsAsItShouldWhereverItIsStarted) {
    const std::string display = DisplayWithNoServer();
    const std::string notTaken =
        " was not taken: only a name that ends in .job is run as a job file (a FIFO made with mkfifo orders.job "
        "is read as its lines come).\n";
    struct Case {
        const char* name;
        QStringList arguments;
        bool displayNamed;
        bool folderRemoved;
        std::string out;  // {dir}: the run's folder
        std::string err;
    };
    const std::string printed = "The print was written to the file {dir}/big.pdf.\n";
    const Case cases[] = {
        {"job, no server", {"big.job", "-x"}, true, false, printed + "status 0\n", ""},
        {"designer, no server",
         {},
         true,
         false,
         "status 3\n",
         NoDisplayBecause("the display " + display + " cannot be reached")},
        {"not a job file",
         {"/dev/null", "-x"},
         false,
         false,
         "status 3\n",
         NoDisplayBecause("DISPLAY and WAYLAND_DISPLAY are not set") + "/dev/null" + notTaken},
        {"folder removed",
         {"{dir}/away.job"},
         false,
         true,
         "status 1\n",
         testing_support::FromJobLine("{dir}/away.job", 4,
                                      "big: The print file big.pdf cannot be written: its folder was removed.\n"
                                      "PRINT failed: The printer reported an error; the print did not finish.\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobRun run("PRINT 1\nQUIT\n", false);
        const auto inFolder = [&run](std::string text) {
            for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, run.Folder());
            return text;
        };
        QStringList arguments;
        for (const QString& argument : c.arguments)
            arguments << QString::fromStdString(inFolder(argument.toStdString()));
        EnvironmentChanges environment;
        if (c.displayNamed) environment = {{"DISPLAY", display}, {"XDG_SESSION_TYPE", std::nullopt}};
        if (c.folderRemoved) {
            // The lines that need no current folder run; a print whose file goes there cannot.
            WriteFile(run.File("away.job"), "LABEL " + run.File("demo.lbl") + "\nCREATEFILE " + run.File("before.txt") +
                                                "\nPRINTJOBNAME big\nPRINT 1\nCREATEFILE " + run.File("after.txt") +
                                                "\nQUIT\n");
            std::filesystem::create_directory(run.File("gone"));
            testing_support::StartProgramInOwnSession(run.Shell, {"sh", "-c", "rmdir \"$PWD\" && exec \"$@\"", "sh"},
                                                      arguments, run.File("gone"), run.Environment(environment));
        } else {
            run.Start(arguments, environment);
        }
        const testing_support::ProgramResult result = testing_support::FinishProgram(run.Shell, kRunTimeoutMs);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, inFolder(c.out));
        EXPECT_EQ(result.err, inFolder(c.err));
        if (c.folderRemoved) {
            EXPECT_TRUE(std::filesystem::exists(run.File("before.txt")));
            EXPECT_FALSE(std::filesystem::exists(run.File("after.txt"))) << "the job stops at the failing line";
        }
        if (c.out.starts_with(printed)) {
            EXPECT_EQ(Serials(run.File("big.pdf")), CountTo(1));
        }
    }
}

// A run that waits where no stop reaches it: started while another designer of the same
// system folder is checking its printers, and never lets go, it waits for the check before
// its first line.
class WaitingRun : public JobRun {
public:
    explicit WaitingRun(const QStringList& wrapper = {})
        : JobRun("PRINT 1\nQUIT\n", false), check_(Folder(), File("settings")) {
        testing_support::StartProgramInOwnSession(Shell, wrapper, {"big.job"}, Folder(), Environment());
        started_ = std::chrono::steady_clock::now();
    }

    bool Waits() { return check_.WaitedOnBy(Program()); }
    std::chrono::steady_clock::time_point Started() const { return started_; }

private:
    testing_support::HeldPrinterCheck check_;
    std::chrono::steady_clock::time_point started_;
};

// How long after the first stop signal the program takes others as the same request, and
// ends a run that has not come to a point where it stops.
constexpr auto kGrace = std::chrono::seconds(3);
// A stop signal ends any run within this time.
constexpr auto kStopWithin = std::chrono::seconds(5);

// One stop signal ends a run wherever it waits: the run never comes to a label or a line
// to stop at, and at the end of the grace it ends as the signal would, saying what it
// ended and why. A second signal within the grace is the same request and ends it no
// sooner; and plain `timeout`, which signals once and then waits, ends it too.
TEST(StoppedRuns, OneSignalEndsARunThatWaits) {
    struct Case {
        int signal;
        bool twice;  // again a second after the first
    };
    const Case cases[] = {{SIGTERM, false}, {SIGINT, true}};
    std::vector<std::unique_ptr<WaitingRun>> runs;
    for (size_t i = 0; i < std::size(cases); ++i) runs.push_back(std::make_unique<WaitingRun>());
    {
        // `timeout` signals a second after it started the program, which is waiting by then
        // or still being loaded (a busy machine), when the signal's default ends it.
        WaitingRun timed({"timeout", "1"});
        const testing_support::ProgramResult result = testing_support::FinishProgram(timed.Shell, kRunTimeoutMs);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "status 124\n") << "timeout's own status for a program it stopped";
        EXPECT_LT(std::chrono::steady_clock::now() - timed.Started(), std::chrono::seconds(1) + kStopWithin);
    }

    std::vector<std::chrono::steady_clock::time_point> sent;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int pid = runs[i]->Program();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(runs[i]->Waits());
        sent.push_back(std::chrono::steady_clock::now());
        ASSERT_TRUE(SendTo(pid, cases[i].signal));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!cases[i].twice) continue;
        std::this_thread::sleep_until(sent[i] + std::chrono::seconds(1));
        ASSERT_TRUE(SendTo(runs[i]->Program(), cases[i].signal));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string name = platform::SignalName(cases[i].signal);
        SCOPED_TRACE(name + (cases[i].twice ? " twice" : ""));
        const testing_support::ProgramResult result = testing_support::FinishProgram(runs[i]->Shell, kRunTimeoutMs);
        const auto took = std::chrono::steady_clock::now() - sent[i];
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "status " + std::to_string(128 + cases[i].signal) + "\n");
        EXPECT_EQ(result.err, "The job big.job was stopped by " + name +
                                  " before it ended: it waited where no stop reaches it, and was ended at the end "
                                  "of the grace.\n");
        EXPECT_GE(took, kGrace) << "the signals within the grace are one request";
        EXPECT_LT(took, kStopWithin);
    }
}

// A job file that a program feeds through a FIFO, acting between the lines, is read as its
// lines come: a line runs before the next is written, and the job ends when the program
// closes the FIFO. One signal ends a run that waits for its next line at once, the lines
// before it done, saying that the job was stopped.
TEST(StoppedRuns, AJobFedThroughAFifoIsReadAsItsLinesCome) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped while it waits" : "fed to its end");
        JobRun run("", false);
        const std::string feed = run.File("feed.job");
        ASSERT_EQ(::mkfifo(feed.c_str(), 0600), 0);
        run.Start({"feed.job", "-x"});
        const int fd = testing_support::OpenFifoToFeed(feed, kRunTimeoutMs);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(Feed(fd,
                         "LABEL demo.lbl\nPRINTJOBNAME fed\nSET Serial=000007\nSET EAN13Code=999999999999\n"
                         "CREATEFILE first.txt\n"));
        EXPECT_TRUE(AppearsInTime(run.File("first.txt"), kRunTimeoutMs)) << "the lines written so far ran";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_FALSE(std::filesystem::exists(run.File("fed.pdf")));
        const auto sent = std::chrono::steady_clock::now();
        if (stopped) {
            ASSERT_TRUE(SendTo(run.Program(), SIGTERM));
        } else {
            ASSERT_TRUE(Feed(fd, "PRINT 1\nQUIT\n"));
        }
        const testing_support::ProgramResult result = testing_support::FinishProgram(run.Shell, kRunTimeoutMs);
        ::close(fd);
        ASSERT_TRUE(result.finished);
        if (stopped) {
            EXPECT_LT(std::chrono::steady_clock::now() - sent, kGrace) << "the wait for a line is a point to stop at";
            EXPECT_EQ(result.out, "status 143\n");
            EXPECT_EQ(result.err, "The job feed.job was stopped by SIGTERM before it ended.\n");
            EXPECT_FALSE(std::filesystem::exists(run.File("fed.pdf")));
        } else {
            EXPECT_EQ(result.out, "The print was written to the file " + run.File("fed.pdf") + ".\nstatus 0\n");
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(Serials(run.File("fed.pdf")), std::vector<int>{7});
        }
    }
}

// A line is a line whether the job comes from a file or through a FIFO that a slow program
// feeds in pieces: a comment longer than the pipe holds at once is skipped whole, a line
// holding a NUL byte is refused naming it, and so is a command longer than any line, named
// by its start; the lines before them are done, on both roads alike.
TEST(StoppedRuns, AFedJobCutsItsLinesAsAJobFileDoes) {
    using namespace std::string_literals;
    const std::string start = "LABEL demo.lbl\nPRINTJOBNAME road\nSET Serial=000042\nSET EAN13Code=999999999999\n";
    const std::string longSet = "SET ItemCode=" + std::string(70000, 'x');
    struct Case {
        std::string lines;
        int failing;       // the line refused
        std::string said;  // what the standard error says of it
    };
    const Case cases[] = {
        {start + ";" + std::string(70000, 'c') + "\nPRINT 1\nSET Serial=0000\0" "43\nPRINT 1\nQUIT\n"s, 7,
         "SET Serial=0000\\x0043: the line holds a NUL byte; it is refused.\n"},
        {start + "PRINT 1\n" + longSet + "\nPRINT 1\nQUIT\n", 6,
         "Error: This line of the job file is not a command.\n" + longSet.substr(0, 254) + "...\n"},
    };
    for (const Case& c : cases)
        for (const bool fed : {false, true}) {
            SCOPED_TRACE((fed ? "through a FIFO, line " : "from a file, line ") + std::to_string(c.failing));
            JobRun run("", false);
            const std::string job = run.File("road.job");
            if (fed) {
                ASSERT_EQ(::mkfifo(job.c_str(), 0600), 0);
            } else {
                WriteFile(job, c.lines);
            }
            run.Start({"road.job"});
            if (fed) {
                const int fd = testing_support::OpenFifoToFeed(job, kRunTimeoutMs);
                ASSERT_GE(fd, 0);
                // In pieces that end inside the long lines and inside the refused one, each a
                // while after the last.
                constexpr size_t kPiece = 9000;
                for (size_t at = 0; at < c.lines.size(); at += kPiece) {
                    const std::string piece = c.lines.substr(at, kPiece);
                    for (size_t written = 0; written < piece.size();) {
                        const ssize_t n = ::write(fd, piece.data() + written, piece.size() - written);
                        if (n > 0) written += size_t(n);
                        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                ::close(fd);
            }
            const testing_support::ProgramResult result = testing_support::FinishProgram(run.Shell, kRunTimeoutMs);
            ASSERT_TRUE(result.finished);
            EXPECT_EQ(result.out, "The print was written to the file " + run.File("road.pdf") + ".\nstatus 1\n");
            EXPECT_EQ(result.err, testing_support::FromJobLine("road.job", c.failing, c.said));
            EXPECT_EQ(Serials(run.File("road.pdf")), std::vector<int>{42});
        }
}

// IMPORTLABEL hands its library only a file: a source that is a FIFO nobody writes is
// refused at once, named with what it is, and the run leaves no converted file behind.
TEST(StoppedRuns, AnImportSourceThatIsNoFileIsRefusedAtOnce) {
    JobRun run("IMPORTLABEL stalled.dat,imported.lbl,0\nCREATEFILE after.txt\nQUIT\n", false);
    ASSERT_EQ(::mkfifo(run.File("stalled.dat").c_str(), 0600), 0);
    std::filesystem::create_directories(run.File("settings"));
    WriteFile(run.File("settings/HKEY_LOCAL_MACHINE.reg"),
              "; Brimvale registry store: HKEY_LOCAL_MACHINE\n[Software\\Brimvale\\QK\\3.0\\Import]\n"
              "\"nFilters\"=dword:00000001\n\"Filter1\"=\"vordimp.so\"\n");
    const auto started = std::chrono::steady_clock::now();
    run.Start({"big.job"});
    const testing_support::ProgramResult result = testing_support::FinishProgram(run.Shell, kRunTimeoutMs);
    ASSERT_TRUE(result.finished);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(result.out, "status 1\n");
    EXPECT_EQ(result.err, testing_support::FromJobLine(
                              "big.job", 5, "IMPORTLABEL: cannot import stalled.dat: it is a FIFO, not a file\n"));
    for (const std::string& entry : testing_support::FolderEntries(run.Folder())) {
        EXPECT_FALSE(entry.starts_with("vimp")) << entry;
        EXPECT_NE(entry, "after.txt");
        EXPECT_NE(entry, "imported.lbl");
    }
}

// A long print killed by SIGKILL (a service manager's last resort, the out-of-memory
// killer) at a moment drawn at random from its whole run: no file under the print's name is
// empty or half written. The folder holds an earlier print of the job, a whole one, or the
// new print whole, or, in a folder that held none, nothing; and the next run there takes
// the name the killed one held.
TEST(StoppedRuns, SigkillLeavesNoFileThatIsNotAWholePrint) {
    constexpr int kRuns = 6;
    const std::string lines = "PRINT 2000\nQUIT\n";
    // How long a run of the print takes alone: the moments are drawn from it and a little more.
    JobRun probe(lines, false);
    const auto started = std::chrono::steady_clock::now();
    probe.Start({"big.job"});
    ASSERT_TRUE(testing_support::FinishProgram(probe.Shell, kRunTimeoutMs).finished);
    const auto whole =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const std::string earlier = ReadFile(probe.File("big.pdf"));
    ASSERT_EQ(testing_support::PdfPageCount(probe.File("big.pdf")), 200);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, int(whole.count() * 6 / 5));
    std::vector<std::unique_ptr<JobRun>> runs;
    std::vector<int> killAfter, pids;
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(std::make_unique<JobRun>(lines, false));
        if (i % 2) WriteFile(runs.back()->File("big.pdf"), earlier);
        killAfter.push_back(moment(random));
    }
    const auto start = std::chrono::steady_clock::now();
    for (const auto& run : runs) {
        run->Start({"big.job"});
        pids.push_back(run->Program());
    }
    std::vector<size_t> order(kRuns);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return killAfter[a] < killAfter[b]; });
    for (const size_t i : order) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(killAfter[i]));
        SendTo(pids[i], SIGKILL);
    }
    for (int i = 0; i < kRuns; ++i) {
        JobRun& run = *runs[size_t(i)];
        SCOPED_TRACE("run " + std::to_string(i) + ", killed after " + std::to_string(killAfter[size_t(i)]) + " ms");
        ASSERT_TRUE(testing_support::FinishProgram(run.Shell, kRunTimeoutMs).finished);
        for (const std::string& entry : testing_support::FolderEntries(run.Folder())) {
            if (!entry.starts_with("big") || !entry.ends_with(".pdf")) continue;
            EXPECT_EQ(entry, "big.pdf") << "the name the run held";
            const std::string pdf = ReadFile(run.File(entry));
            EXPECT_TRUE(pdf.ends_with("%%EOF\n")) << entry << " is whole";
            EXPECT_EQ(testing_support::PdfPageCount(run.File(entry)), 200) << entry;
        }
        if (i % 2 == 0) continue;
        EXPECT_TRUE(std::filesystem::exists(run.File("big.pdf"))) << "the earlier print, or the new one";
    }
    // The name a killed run held is free for the next run, which leaves no lock behind.
    JobRun& next = *runs.front();
    WriteFile(next.File("next.job"), "LABEL demo.lbl\nPRINTJOBNAME big\nPRINT 1\nQUIT\n");
    next.Shell.close();
    testing_support::StartProgramInShell(next.Shell, {"next.job"}, next.Folder(), next.Environment());
    const testing_support::ProgramResult result = testing_support::FinishProgram(next.Shell, kRunTimeoutMs);
    EXPECT_EQ(result.out, "The print was written to the file " + next.File("big.pdf") + ".\nstatus 0\n");
    for (const std::string& entry : testing_support::FolderEntries(next.Folder()))
        EXPECT_FALSE(entry.ends_with(".lock")) << entry;
}

// Whether the program `pid` catches `signal` now: false while the system still loads it (or
// `timeout` has not yet started it); none once it has ended.
std::optional<bool> CatchesNow(int pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    bool program = false;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Name:", 0) == 0) program = line.find("quorra3") != std::string::npos;
        if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) break;
        if (line.rfind("SigCgt:", 0) == 0)
            return program && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1);
    }
    return std::nullopt;
}

// The ways a long run is stopped from outside with its stop signal coming twice: by
// `timeout` (which signals the program, then its process group), by a HUP that `timeout`
// passes on the same way, and by a program that signals the designer twice, or the
// designer and then its process group, a moment apart. Each run is a shell in a session
// of its own that survives the signals of its group and reports the status.
enum class TStopRoad { Timeout, HupThroughTimeout, Program, Group };

class StoppedRun : public JobRun {
public:
    StoppedRun(TStopRoad road, int stopAfterMs)
        : JobRun("PRINT 300000\nCREATEFILE after.txt\nQUIT\n", false), Road(road) {
        const bool timed = road == TStopRoad::Timeout || road == TStopRoad::HupThroughTimeout;
        // `timeout` of the HUP road waits longer than the test, which passes the signal through it.
        const QString limit = QString::number(road == TStopRoad::Timeout ? stopAfterMs / 1000.0 : 600.0);
        testing_support::StartProgramInOwnSession(
            Shell, timed ? QStringList{"timeout", "--preserve-status", limit} : QStringList{}, {"big.job"}, Folder(),
            Environment());
        group_ = int(Shell.processId());
    }

    // The program's own process id; under `timeout` the child of the shell's child.
    int Designer() {
        if (designer_ == 0) {
            const bool timed = Road == TStopRoad::Timeout || Road == TStopRoad::HupThroughTimeout;
            designer_ = timed ? ChildOf(Program()) : Program();
        }
        return designer_;
    }
    // The session's process group, kept from its start: once the shell has ended, its
    // process id reads 0, and a signal to group 0 would reach the test's own group.
    int Group() const { return group_; }
    int Signal() const { return Road == TStopRoad::HupThroughTimeout ? SIGHUP : SIGTERM; }

    const TStopRoad Road;

private:
    int designer_ = 0;
    int group_ = 0;

    static int ChildOf(int pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            int child = 0;
            if (std::ifstream("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children") >> child)
                return child;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
};

// Long runs stopped from outside, many times each road, the second signal a moment after
// the first (from none to half a second): signals that come together are one request.
// Every run ends with its signal's status, having said how many labels it printed, and
// leaves those labels as a whole document of whole pages, named, or no file when it
// printed none; never an empty or half-written file.
TEST(StoppedRuns, SignalsThatComeTogetherAreOneRequest) {
    // A signal passed on by `timeout` comes a moment after the first one, as the system
    // runs the two: one run in five or so took them for two requests. The runs of the
    // other roads wait a moment of their own.
    constexpr int kTimeoutRuns = 10;
    const std::vector<int> gapsMs = {0, 1, 5, 40, 400};
    // The runs are stopped once they have written the first pages. `timeout` stops its runs,
    // which start together and share the machine, at twice the time a run alone took to
    // write them and half a second more: a signal while the system still loads the program
    // ends it before it can catch anything.
    constexpr qint64 kFirstPages = 20000;
    const auto started = std::chrono::steady_clock::now();
    StoppedRun probe(TStopRoad::Program, 0);
    ASSERT_GT(probe.Designer(), 0);
    const auto until = started + std::chrono::milliseconds(kRunTimeoutMs);
    while (probe.Written() < kFirstPages && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const int stopAfterMs = 2 * int(took.count()) + 500;
    SendTo(probe.Designer(), SIGKILL);

    for (const TStopRoad road :
         {TStopRoad::Timeout, TStopRoad::HupThroughTimeout, TStopRoad::Program, TStopRoad::Group}) {
        const int count = road == TStopRoad::Timeout ? kTimeoutRuns : int(gapsMs.size());
        std::vector<std::unique_ptr<StoppedRun>> runs;
        for (int i = 0; i < count; ++i) runs.push_back(std::make_unique<StoppedRun>(road, stopAfterMs));
        for (const auto& run : runs) ASSERT_GT(run->Designer(), 0);
        // Each run of the other roads is stopped as soon as it has written its first pages.
        std::vector<bool> stopped(runs.size(), road == TStopRoad::Timeout);
        // A run that `timeout` stops while the system still loads it (a machine busy with
        // other work) ends by the signal's default, before it can catch or say anything.
        std::vector<bool> caught(runs.size(), road != TStopRoad::Timeout), ended(runs.size(), false);
        const auto wait = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMs);
        for (bool watching = road == TStopRoad::Timeout; watching && std::chrono::steady_clock::now() < wait;) {
            watching = false;
            for (size_t i = 0; i < runs.size(); ++i) {
                if (caught[i] || ended[i]) continue;
                const std::optional<bool> catches = CatchesNow(runs[i]->Designer(), runs[i]->Signal());
                ended[i] = !catches;
                caught[i] = catches.value_or(false);
                watching = watching || !(caught[i] || ended[i]);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        while (std::find(stopped.begin(), stopped.end(), false) != stopped.end() &&
               std::chrono::steady_clock::now() < wait) {
            for (size_t i = 0; i < runs.size(); ++i) {
                StoppedRun& run = *runs[i];
                if (stopped[i] || run.Written(run.Designer()) < kFirstPages) continue;
                stopped[i] = true;
                const std::chrono::milliseconds gap(gapsMs[i]);
                switch (road) {
                    case TStopRoad::HupThroughTimeout: SendTo(run.Program(), SIGHUP); break;
                    case TStopRoad::Program:
                        SendTo(run.Designer(), SIGTERM);
                        std::this_thread::sleep_for(gap);
                        SendTo(run.Designer(), SIGTERM);
                        break;
                    case TStopRoad::Group:
                        SendTo(run.Designer(), SIGTERM);
                        std::this_thread::sleep_for(gap);
                        if (run.Group() > 0) ::kill(-run.Group(), SIGTERM);
                        break;
                    case TStopRoad::Timeout: break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < count; ++i) {
            const StoppedRun& run = *runs[size_t(i)];
            const std::string name = platform::SignalName(run.Signal());
            SCOPED_TRACE("road " + std::to_string(int(road)) + ", run " + std::to_string(i));
            const testing_support::ProgramResult result =
                testing_support::FinishProgram(runs[size_t(i)]->Shell, kRunTimeoutMs);
            ASSERT_TRUE(result.finished);
            // A signal before the print began stops the job alone; one in the print before
            // its first label counts none.
            std::smatch counted;
            const std::regex stopped("The print of demo.lbl was stopped by " + name + " after ([0-9]+) labels?\\.\n");
            const bool printing = std::regex_search(result.err, counted, stopped);
            const int labels = printing ? std::stoi(counted[1]) : 0;
            // A run stopped while the system loaded it says nothing; one that caught the signal
            // says what it stopped.
            if (caught[size_t(i)] || !result.err.empty()) {
                EXPECT_EQ(testing_support::WithoutJobLines("big.job", result.err),
                          (printing ? counted.str() : std::string()) + "The job big.job was stopped by " + name +
                              " before it ended.\n");
            }
            const std::string written =
                labels > 0 ? "The print was written to the file " + run.File("big.pdf") + ".\n" : "";
            EXPECT_EQ(result.out, written + "status " + std::to_string(128 + run.Signal()) + "\n");
            if (labels > 0) {
                EXPECT_EQ(testing_support::PdfPageCount(run.File("big.pdf")),
                          (labels + kLabelsPerSheet - 1) / kLabelsPerSheet);
                std::vector<int> serials = Serials(run.File("big.pdf"));
                std::sort(serials.begin(), serials.end());
                EXPECT_TRUE(serials == CountTo(labels)) << "every label counted, and no other: " << serials.size();
            }
            for (const std::string& entry : testing_support::FolderEntries(run.Folder())) {
                EXPECT_NE(entry, "after.txt") << "the lines after the print did not run";
                std::error_code error;
                if (std::filesystem::is_regular_file(run.File(entry), error)) {
                    EXPECT_GT(std::filesystem::file_size(run.File(entry), error), 0u) << entry;
                }
            }
            EXPECT_EQ(labels > 0, std::filesystem::exists(run.File("big.pdf")));
        }
    }
}

// With a display and neither QUIT nor "-x", a job file that ends with its print session
// open (at its end, or with a QUIT the session refuses) has the session ended as "-x"
// would: its labels are printed and named, the standard error says the job left it
// open, and the designer then closes as usual (by itself here), with the status of a
// designer closed at the screen.
TEST(StoppedRuns, ASessionLeftOpenAtADisplayIsEndedAndTheDesignerCloses) {
    struct Case {
        const char* lines;
        std::string errors;
    };
    const std::string leftOpen =
        "The job left the print session of demo.lbl open: it is ended here, and what it "
        "holds is printed.\n";
    const Case cases[] = {
        {"SESSIONSTART\nSESSIONPRINT 3\n", leftOpen},
        // The refusal is written out naming its line, and its box, which names it too, is
        // answered by the timed close, which writes out what the box said.
        {"SESSIONSTART\nSESSIONPRINT 3\nQUIT\n",
         "big.job:7: Error: This command is not allowed while a print session is open.\n"
         "Error: big.job:7: This command is not allowed while a print session is open.\n" +
             leftOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        JobRun run(c.lines, true);
        run.Start({"big.job"}, {{"QUORRA3_QUIT_AFTER_MS", "300"}});
        run.Program();
        const testing_support::ProgramResult result = testing_support::FinishProgram(run.Shell, kRunTimeoutMs);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "The print was written to the file " + run.File("big.pdf") + ".\nstatus 0\n");
        EXPECT_EQ(result.err, c.errors);
        EXPECT_EQ(testing_support::PdfPageCount(run.File("big.pdf")), 1);
        EXPECT_EQ(Serials(run.File("big.pdf")), CountTo(3));
    }
}

// A stop raised while a print session is open, between the job's lines: the session's
// end prints nothing more, keeps the sheets printed as a whole document and names it,
// or, when no sheet was printed, leaves no file at all; the standard error says how many
// labels the session printed.
class StoppedSession : public RunningDesigner {};

TEST_F(StoppedSession, KeepsTheSheetsItPrinted) {
    struct Case {
        int quantity;
        int pages;  // of the PDF; 0: no file
    };
    StartIdle();
    std::filesystem::copy_file(ExampleLabel(), dir_.file("demo.lbl"));
    for (const Case c : {Case{25, 2}, Case{5, 0}}) {
        SCOPED_TRACE(c.quantity);
        const testing_support::StopRequestCleared cleared;
        const std::string pdf = dir_.file("session" + std::to_string(c.quantity) + ".pdf");
        std::string errors;
        RunJob("open.job",
               "LABEL " + dir_.file("demo.lbl") + "\nPORT " + pdf + "\nSESSIONSTART\nSESSIONPRINT " +
                   std::to_string(c.quantity) + "\n",
               &errors);
        ASSERT_EQ(errors, "");
        platform::RequestStop(SIGTERM);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EndJobRun(*GetCommandClient(), kJobSucceeded);
        const std::string out = ::testing::internal::GetCapturedStdout();
        errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(App->PrintsRunning, 0);
        EXPECT_EQ(errors, "The print session of " + dir_.file("demo.lbl") + " was stopped by SIGTERM after " +
                              std::to_string(c.pages * kLabelsPerSheet) + " labels.\n");
        if (c.pages == 0) {
            EXPECT_EQ(out, "");
            EXPECT_FALSE(std::filesystem::exists(pdf)) << "no empty file";
        } else {
            EXPECT_EQ(out, "The print was written to the file " + pdf + ".\n");
            EXPECT_EQ(testing_support::PdfPageCount(pdf), c.pages);
        }
    }
}

}  // namespace
