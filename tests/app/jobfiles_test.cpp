#include "FakeCommandClient.h"

#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/TVordError.h"
#include "app/commandexecutor.h"
#include "app/jobfiles.h"
#include "documents/vordDocManager.h"
#include "services/messages.h"

#include "platform/message_service.h"
#include "platform/stop_request.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

class JobFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = TLanguageModule::FromText("LEXRES3.dll", "1136\tJob file not found\n1137\tSyntax error\n");
        SetLanguageModule(module_.get());
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned) {
            shown_.push_back(text);
            return platform::IDOK;
        });
        ErrorStack().Clear();
        savedLabels_ = DeskTop().LabelsDir;
        DeskTop().LabelsDir = dir_.path();
        WriteFile(dir_.file("demo.lbl"), "label");
    }
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        SetLanguageModule(nullptr);
        ErrorStack().Clear();
        DeskTop().LabelsDir = savedLabels_;
    }

    std::string Job(const std::string& name, const std::string& text) {
        WriteFile(dir_.file(name), text);
        return dir_.file(name);
    }
    // The values the job set, in order.
    std::vector<std::string> Sets() const {
        std::vector<std::string> sets;
        for (const std::string& call : app_.Calls)
            if (call.rfind("set ", 0) == 0) sets.push_back(call.substr(call.find(' ', 4) + 1));
        return sets;
    }

    TempDir dir_;
    std::string savedLabels_;
    std::unique_ptr<TLanguageModule> module_;
    std::vector<std::string> shown_;
    FakeCommandClient app_;
};

TEST_F(JobFilesTest, LinesEndInLfCrLfOrCr) {
    const std::vector<std::string> expected{"A=1,-9999,-9999", "B=2,-9999,-9999", "C=3,-9999,-9999"};
    for (const char* text : {"LABEL demo\nSET A=1\n\nSET B=2\n;SET X=9\nSET C=3",
                             "LABEL demo\r\nSET A=1\r\n\r\nSET B=2\r\n;SET X=9\r\nSET C=3\r\n",
                             "LABEL demo\rSET A=1\r\rSET B=2\r;SET X=9\rSET C=3\r",
                             "LABEL demo\rSET A=1\n\r\nSET B=2\r\n;SET X=9\nSET C=3\r"}) {
        app_.Calls.clear();
        RunJobFile(app_, Job("a.job", text).c_str(), kJobRun);
        EXPECT_EQ(Sets(), expected);
        EXPECT_TRUE(shown_.empty());
    }
}

// A comment is skipped whatever its length; only command lines have a limit.
TEST_F(JobFilesTest, LongCommentsAreSkipped) {
    const std::string comment = ";" + std::string(400, 'c');
    for (const char* end : {"\n", "\r\n"}) {
        app_.Calls.clear();
        shown_.clear();
        RunJobFile(app_, Job("a.job", "LABEL demo" + std::string(end) + comment + end + "SET A=1" + end).c_str(),
                   kJobRun);
        EXPECT_EQ(Sets(), std::vector<std::string>{"A=1,-9999,-9999"});
        EXPECT_TRUE(shown_.empty());
    }
}

TEST_F(JobFilesTest, BadLinesStopTheJob) {
    const struct {
        const char* bad;
        const char* shownLine;
    } cases[] = {
        {" ;SET X=9", " ;SET X=9"},
        {"   ", "   "},
        {"\t\r", "\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownLine);
        app_.Calls.clear();
        shown_.clear();
        RunJobFile(app_, Job("a.job", std::string("LABEL demo\nSET A=1\n") + c.bad + "\nSET B=2\n").c_str(), kJobRun);
        EXPECT_EQ(Sets(), std::vector<std::string>{"A=1,-9999,-9999"});
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_NE(shown_[0].find(std::string("Syntax error\r\n") + c.shownLine), std::string::npos);
    }
}

TEST_F(JobFilesTest, LongLinesAreRefusedWholeNeverSplit) {
    const std::string victim = dir_.file("victim.txt");
    WriteFile(victim, "keep");
    // The tail of this line, read on its own, would delete the file.
    const std::string longLine = "SET A=" + std::string(248, 'a') + "DELETEFILE " + victim;
    RunJobFile(app_, Job("a.job", "LABEL demo\n" + longLine + "\nSET B=2\n").c_str(), kJobRun);
    EXPECT_TRUE(std::filesystem::exists(victim));
    EXPECT_TRUE(Sets().empty());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].find(longLine.substr(0, 254) + "..."), std::string::npos);

    // 254 characters are a line, with either line end.
    const std::string fullLine = "SET A=" + std::string(248, 'b');
    for (const char* end : {"\n", "\r\n"}) {
        app_.Calls.clear();
        shown_.clear();
        RunJobFile(app_, Job("b.job", "LABEL demo" + std::string(end) + fullLine + end).c_str(), kJobRun);
        EXPECT_EQ(Sets(), std::vector<std::string>{"A=" + std::string(248, 'b') + ",-9999,-9999"});
        EXPECT_TRUE(shown_.empty());
    }
}

// The limit counts characters, not bytes: a line of 254 characters with letters beyond
// ASCII runs from a job in UTF-8 as from one in code page 850, and one of 255 is refused
// in both, quoted up to the limit and never cut inside a letter.
TEST_F(JobFilesTest, TheLimitOfALineCountsCharacters) {
    for (const std::string e : {"\xC3\xA9", "\x82"}) {  // é in UTF-8, in code page 850
        SCOPED_TRACE(e.size() == 2 ? "utf8" : "dos");
        const auto line = [&](int letters) {
            std::string text = "SET A=";
            for (int i = 0; i < letters; ++i) text += e;
            return text;
        };
        app_.Calls.clear();
        shown_.clear();
        RunJobFile(app_, Job("a.job", "LABEL demo\n" + line(248) + "\n").c_str(), kJobRun);
        EXPECT_EQ(Sets(), std::vector<std::string>{"A=" + std::string(248, '\xE9') + ",-9999,-9999"});
        EXPECT_TRUE(shown_.empty());

        app_.Calls.clear();
        RunJobFile(app_, Job("b.job", "LABEL demo\n" + line(249) + "\nSET B=2\n").c_str(), kJobRun);
        EXPECT_TRUE(Sets().empty());
        ASSERT_EQ(shown_.size(), 1u);
        const std::string quoted = "SET A=" + std::string(248, '\xE9') + "...";
        EXPECT_EQ(shown_[0].substr(shown_[0].size() - quoted.size()), quoted);
    }
}

TEST_F(JobFilesTest, MissingJobFileIsReported) {
    app_.Port = "old.pdf";
    EXPECT_EQ(RunJobFile(app_, dir_.file("none.job").c_str(), kJobRun), kJobFileUnreadable);
    EXPECT_EQ(shown_, std::vector<std::string>{"Job file not found\r\n" + dir_.file("none.job") +
                                               ": No such file or directory"});
    EXPECT_TRUE(app_.Calls.empty());
    EXPECT_TRUE(app_.Port.empty());

    // What is no file is refused at once, saying what it is: a folder, a device (reading it
    // might act on it, or wait for good).
    std::filesystem::create_directory(dir_.file("folder.job"));
    std::filesystem::create_symlink("/dev/null", dir_.file("device.job"));
    const std::pair<const char*, const char*> others[] = {{"folder.job", "Is a directory"},
                                                          {"device.job", "it is a device, not a file"}};
    for (const auto& [name, reason] : others) {
        shown_.clear();
        EXPECT_EQ(RunJobFile(app_, dir_.file(name).c_str(), kJobRun), kJobFileUnreadable);
        EXPECT_EQ(shown_, std::vector<std::string>{"Job file not found\r\n" + dir_.file(name) + ": " + reason});
    }
    EXPECT_TRUE(app_.Calls.empty());
}

// A job that a program feeds through a FIFO is read as it comes, in the pieces it comes
// in: a byte-order mark or a CR LF split between two writes is read as one, the last line
// needs no end, and the job ends when the program closes the FIFO. A stop asked for from
// outside ends a job that waits for its next line, saying so. With a display the wait runs
// the message loop, and a close of the window that ends it ends the job, saying so too.
TEST_F(JobFilesTest, AJobFedThroughAFifoIsReadAsItComes) {
    const std::string feed = dir_.file("feed.job");
    ASSERT_EQ(::mkfifo(feed.c_str(), 0600), 0);
    enum class How { Fed, Stopped, Closed };
    struct Ending {
        const char* name;
        How how;
        bool display;
    };
    for (const Ending& ending : {Ending{"fed to its end", How::Fed, false}, Ending{"stopped", How::Stopped, false},
                                 Ending{"fed to its end at a display", How::Fed, true},
                                 Ending{"stopped at a display", How::Stopped, true},
                                 Ending{"closed at a display", How::Closed, true}}) {
        SCOPED_TRACE(ending.name);
        app_ = FakeCommandClient();
        app_.Display = ending.display;
        const testing_support::StopRequestCleared cleared;
        const How how = ending.how;
        std::thread writer([&feed, how] {
            // Opened once the job has it open to read.
            const int fd = ::open(feed.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return;
            const std::vector<std::string> pieces =
                how != How::Fed
                    ? std::vector<std::string>{"LABEL demo\nSET A=1\n"}
                    : std::vector<std::string>{"\xEF\xBB", "\xBF" "LABEL demo\r", "\nSET A=1\r\n", "SET B=\xC3\xA9"};
            for (const std::string& piece : pieces) {
                if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
            if (how == How::Stopped) platform::RequestStop(SIGTERM);
            // The window's close ends the message loop, as a person's Alt+F4 does.
            if (how == How::Closed)
                QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                          Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(how != How::Fed ? 1000 : 0));
            ::close(fd);
        });
        ::testing::internal::CaptureStderr();
        const int status = RunJobFile(app_, feed.c_str(), kJobRun);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        writer.join();
        if (how == How::Closed) {
            // The message loop that the close ended may run again.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
        switch (how) {
            case How::Fed:
                EXPECT_EQ(status, kJobSucceeded);
                EXPECT_EQ(errors, "");
                EXPECT_EQ(Sets(), (std::vector<std::string>{"A=1,-9999,-9999", "B=\xE9,-9999,-9999"}));
                break;
            case How::Stopped:
                EXPECT_EQ(status, kJobLineFailed);
                EXPECT_EQ(errors, "The job " + feed + " was stopped by SIGTERM before it ended.\n");
                EXPECT_EQ(Sets(), std::vector<std::string>{"A=1,-9999,-9999"});
                break;
            case How::Closed:
                EXPECT_EQ(status, kJobLineFailed);
                EXPECT_EQ(errors, "The job " + feed + " was stopped before it ended: the designer's window was closed.\n");
                EXPECT_EQ(Sets(), std::vector<std::string>{"A=1,-9999,-9999"});
                break;
        }
        EXPECT_TRUE(shown_.empty());
    }
}

// A job's status is 1 as soon as one of its lines is refused or fails, whether the job
// stops there or goes on; ending it by RETURN or QUIT is no failure.
TEST_F(JobFilesTest, TheJobStatusSaysWhetherEveryLineSucceeded) {
    struct Case {
        std::string lines;
        int status;
        std::vector<std::string> sets;  // the values set, to see where the job stopped
        bool quiet = false;             // "NoDDEWarning"
        int printFailure = 0;
    };
    const std::string missingFolder = dir_.file("missing") + "/marker";
    const Case cases[] = {
        {"LABEL demo\nSET A=1\nPRINT 1\n", kJobSucceeded, {"A=1,-9999,-9999"}},
        {"LABEL demo\nRETURN\nSET Bad=1\n", kJobSucceeded, {}},
        {"DELETEFILE " + dir_.file("nothere") + "\n", kJobSucceeded, {}},
        {"LABEL demo\nSET Bad=1\nSET A=1\n", kJobLineFailed, {"Bad=1,-9999,-9999"}},
        {"LABEL demo\nSET Bad=1\nSET A=1\n", kJobLineFailed, {"Bad=1,-9999,-9999", "A=1,-9999,-9999"}, true},
        {"FOO\nSET A=1\n", kJobLineFailed, {}, true},
        {"SET A=1\n", kJobLineFailed, {}},
        {"LABEL nosuch\n", kJobLineFailed, {}},
        {"LABEL demo\nPRINT 1\nSET A=1\n", kJobLineFailed, {}, false, 32742},
        {"LABEL demo\nSESSIONSTART\nPORT x.pdf\nSET A=1\n", kJobLineFailed, {}},
        {"LABEL demo\nCREATEFILE " + missingFolder + "\nSET A=1\n", kJobLineFailed, {"A=1,-9999,-9999"}},
        {"LABEL demo\nSET A=" + std::string(300, 'a') + "\n", kJobLineFailed, {}},
    };
    const bool quiet = DeskTop().NoDDEWarning;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        app_ = FakeCommandClient();
        app_.VariableErrors["Bad"] = 1140;
        app_.PrintFailure = c.printFailure;
        DeskTop().NoDDEWarning = c.quiet;
        EXPECT_EQ(RunJobFile(app_, Job("a.job", c.lines).c_str(), kJobRun), c.status);
        EXPECT_EQ(Sets(), c.sets);
        EXPECT_FALSE(app_.JobFailed) << "the next job starts afresh";
    }
    DeskTop().NoDDEWarning = quiet;
}

// QUIT ends the program with the status of its job; a job run while another one
// prints has a status of its own.
TEST_F(JobFilesTest, QuitEndsTheProgramWithTheJobsStatus) {
    RunJobFile(app_, Job("a.job", "LABEL demo\nQUIT\n").c_str(), kJobRun);
    EXPECT_EQ(app_.Calls.back(), "closemain 0");
    app_ = FakeCommandClient();
    RunJobFile(app_, Job("b.job", "CREATEFILE " + dir_.file("missing") + "/marker\nQUIT\n").c_str(), kJobRun);
    EXPECT_EQ(app_.Calls.back(), "closemain 1");

    app_ = FakeCommandClient();
    app_.VariableErrors["Bad"] = 1140;
    int inner = -1;
    app_.DuringPrint = [&] { inner = RunJobFile(app_, Job("inner.job", "LABEL demo\nSET Bad=1\n").c_str(), kJobRun); };
    EXPECT_EQ(RunJobFile(app_, Job("outer.job", "LABEL demo\nPRINT 1\n").c_str(), kJobRun), kJobSucceeded);
    EXPECT_EQ(inner, kJobLineFailed);
}

TEST_F(JobFilesTest, EveryJobStartsWithoutAPort) {
    app_.Active = app_.AddDocument("/x/a.lbl");
    RunJobFile(app_, Job("a.job", "PORT first.pdf\nPRINT 1\n").c_str(), kJobRun);
    RunJobFile(app_, Job("b.job", "PRINT 1\n").c_str(), kJobRun);
    ASSERT_EQ(app_.Calls.size(), 2u);
    EXPECT_NE(app_.Calls[0].find("port=first.pdf"), std::string::npos);
    EXPECT_NE(app_.Calls[1].find("port=(none)"), std::string::npos);
}

TEST_F(JobFilesTest, MenuJobsActOnTheActiveLabelAndCloseWhatTheyOpened) {
    FakeDocument* user = app_.AddDocument("/x/user.lbl");
    app_.Active = user;
    const std::string savedJobs = DeskTop().JobFileDir;
    RunMenuJobFile(app_, Job("menu.job", "SET A=1\nLABEL demo\nSET B=2\n"), kJobRun);
    EXPECT_EQ(Sets(), (std::vector<std::string>{"A=1,-9999,-9999", "B=2,-9999,-9999"}));
    EXPECT_EQ(app_.Calls.front(), "set /x/user.lbl A=1,-9999,-9999");
    EXPECT_EQ(DeskTop().JobFileDir, dir_.path() + "/");
    EXPECT_TRUE(user->Open);
    EXPECT_FALSE(app_.Documents.back().Open);  // the label the job opened
    EXPECT_EQ(app_.Doc, nullptr);
    EXPECT_EQ(app_.View, nullptr);

    // A print session the job left open is ended before the label it opened closes.
    app_.Calls.clear();
    RunMenuJobFile(app_, Job("session.job", "LABEL demo\nSESSIONSTART\nSESSIONPRINT 2\n"), kJobRun);
    EXPECT_FALSE(app_.SessionActive);
    EXPECT_EQ(std::vector<std::string>(app_.Calls.end() - 2, app_.Calls.end()),
              (std::vector<std::string>{"sessionend", "close " + dir_.file("demo.lbl")}));

    // A cancelled dialog still closes a label an earlier job left open.
    ASSERT_TRUE(ExecuteCommand(app_, kJobRun, "LABEL demo", true));
    FakeDocument* left = app_.Command();
    RunMenuJobFile(app_, "", kTestRun);
    EXPECT_FALSE(left->Open);
    EXPECT_EQ(app_.Doc, nullptr);
    EXPECT_FALSE(app_.Owned);
    DeskTop().JobFileDir = savedJobs;
}

TEST(JobCommandLineTest, CloseOptionsAreWholeArguments) {
    const struct {
        std::vector<std::string> arguments;
        int mode;
    } cases[] = {
        {{"quorra3", "my-invoice.job"}, 0},
        {{"quorra3", "-index.job", "/xfiles/a.job"}, 0},
        {{"quorra3", "-i", "a.job"}, 1},
        {{"quorra3", "/I", "a.job"}, 1},
        {{"quorra3", "a.job", "-X"}, 2},
        {{"quorra3", "-x", "/i"}, 2},
        {{"quorra3", "-i", "/x"}, 2},
        {{"-x"}, 0},  // the program itself is no option
    };
    for (const auto& c : cases) EXPECT_EQ(CommandLineCloseMode(c.arguments), c.mode) << c.arguments.back();
}

TEST(JobCommandLineTest, LabelArgumentsAreJoinedOnlyWhenTheyCannotStandAlone) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("My Labels"));
    WriteFile(dir.file("My Labels/Shelf.lbl"), "label");
    WriteFile(dir.file("near.lbl"), "label");
    ::setenv("BRIMVALE_DRIVE_C", dir.path().c_str(), 1);
    const std::vector<std::string_view> marks{vordDocManager::LabelTemplateId};

    // An unquoted Windows path with a blank arrives in two pieces.
    EXPECT_EQ(CommandLineFiles({"quorra3", "C:\\My", "Labels\\Shelf.lbl"}, marks),
              std::vector<std::string>{dir.file("My Labels/Shelf.lbl")});
    // Absolute names and names that exist stand alone.
    EXPECT_EQ(CommandLineFiles({"quorra3", "-x", dir.file("near.lbl")}, marks),
              std::vector<std::string>{dir.file("near.lbl")});
    const std::string relative = std::filesystem::relative(dir.file("near.lbl")).native();
    EXPECT_EQ(CommandLineFiles({"quorra3", "other", relative}, marks), std::vector<std::string>{relative});
    // A relative name that names nothing takes in all arguments before it.
    EXPECT_EQ(CommandLineFiles({"quorra3", "a", "b", "none.lbl"}, marks), std::vector<std::string>{"a b none.lbl"});
    EXPECT_EQ(CommandLineFiles({"quorra3", "x.stk"}, marks), std::vector<std::string>{});
    ::unsetenv("BRIMVALE_DRIVE_C");
}

TEST_F(JobFilesTest, ProcessCommandLineRunsTheFirstJobAndClosesOnlyWhenAsked) {
    const std::string first = Job("my-invoice.job", "LABEL demo\nSET A=1\n");
    const std::string second = Job("second.job", "LABEL demo\nSET B=2\n");
    app_.Children = 1;
    ProcessCommandLine(app_, {"quorra3", first, second});
    EXPECT_EQ(Sets(), std::vector<std::string>{"A=1,-9999,-9999"});
    EXPECT_TRUE(app_.MainWindowOpen);
    EXPECT_EQ(app_.Close, 0);
    EXPECT_EQ(app_.Calls.front(), "register");
    EXPECT_EQ(app_.WizardRuns, 0);

    FakeCommandClient closing;
    ProcessCommandLine(closing, {"quorra3", "-x", first});
    EXPECT_EQ(closing.Close, 2);
    EXPECT_FALSE(closing.MainWindowOpen);
    EXPECT_EQ(closing.Calls.back(), "closemain 0");

    // Closed after the job, the program ends with the job's status.
    for (const auto& [job, status] : {std::pair{Job("bad.job", "SET A=1\n"), kJobLineFailed},
                                      std::pair{dir_.file("none.job"), kJobFileUnreadable}}) {
        FakeCommandClient failing;
        ProcessCommandLine(failing, {"quorra3", job, "-x"});
        EXPECT_EQ(failing.Calls.back(), "closemain " + std::to_string(status)) << job;
    }
}

// With no display nobody could close the program: the end of the job ends it, with
// the job's status, as "-x" does. A print session the job left open is ended first,
// also when the designer stays open, and its failure to end fails the job.
TEST_F(JobFilesTest, WithoutADisplayTheEndOfTheJobEndsTheProgram) {
    struct Case {
        std::string lines;
        bool display;
        std::string close;              // "-x" or nothing
        std::vector<std::string> last;  // the last calls
        int sessionEndFailure = 0;
    };
    const Case cases[] = {
        {"LABEL demo\nSET A=1\n", false, "", {"closemain 0"}},
        {"LABEL demo\nSET Bad=1\n", false, "", {"closemain 1"}},
        {"LABEL demo\nSET A=1\n", true, "", {"set " + dir_.file("demo.lbl") + " A=1,-9999,-9999"}},
        {"LABEL demo\nSESSIONSTART\nSESSIONPRINT 2\n", false, "", {"sessionend", "closemain 0"}},
        {"LABEL demo\nSESSIONSTART\nSESSIONPRINT 2\nQUIT\n", true, "-x", {"sessionend", "closemain 1"}},
        {"LABEL demo\nSESSIONSTART\nSESSIONPRINT 2\n", true, "-x", {"sessionend", "closemain 1"}, 32742},
        {"LABEL demo\nSESSIONSTART\nSESSIONPRINT 2\nQUIT\n", true, "", {"sessionprint 2,0", "sessionend"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines + (c.display ? " with a display " : " without a display ") + c.close);
        FakeCommandClient app;
        app.Children = 1;
        app.Display = c.display;
        app.VariableErrors["Bad"] = 1140;
        app.SessionEndFailure = c.sessionEndFailure;
        std::vector<std::string> arguments{"quorra3", Job("a.job", c.lines)};
        if (!c.close.empty()) arguments.push_back(c.close);
        ProcessCommandLine(app, arguments);
        ASSERT_GE(app.Calls.size(), c.last.size());
        EXPECT_EQ(std::vector<std::string>(app.Calls.end() - std::ptrdiff_t(c.last.size()), app.Calls.end()), c.last);
        EXPECT_FALSE(app.SessionActive) << "no session outlives the job";
    }
}

// Every argument that is no option opens, by the end of its name in any letter case, or is
// said with why it did not: a name the designer opens no file by is never passed over.
TEST_F(JobFilesTest, EveryFileArgumentOpensOrIsSaid) {
    const struct {
        std::vector<std::string> names;  // files of the folder, as arguments
        std::vector<std::string> opened;
        std::vector<std::string> said;
    } cases[] = {
        {{"a.Lbl", "b.LBT", "c.lbt"}, {"a.Lbl", "b.LBT", "c.lbt"}, {}},
        {{"shelf.Stk"}, {"shelf.Stk"}, {}},
        {{"notes.txt"}, {}, {"notes.txt"}},
        {{"a.lbl.bak", "b.lbl"}, {"b.lbl"}, {"a.lbl.bak"}},
        {{"label"}, {}, {"label"}},
        {{"x.lbl", "y.stk", "z.txt"}, {"x.lbl"}, {"y.stk", "z.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.names));
        std::vector<std::string> arguments{"quorra3", "-i"};
        for (const std::string& name : c.names) {
            WriteFile(dir_.file(name), "file");
            arguments.push_back(dir_.file(name));
        }
        FakeCommandClient app;
        app.Children = 1;
        shown_.clear();
        ProcessCommandLine(app, arguments);
        std::vector<std::string> opened;
        for (const std::string& call : app.Calls)
            if (call.starts_with("openfile ")) opened.push_back(std::filesystem::path(call.substr(9)).filename());
        EXPECT_EQ(opened, c.opened);
        ASSERT_EQ(shown_.size(), c.said.empty() ? 0u : 1u) << testing::PrintToString(shown_);
        for (const std::string& name : c.said)
            EXPECT_NE(shown_[0].find(dir_.file(name) + ": "), std::string::npos) << shown_[0];
        if (!shown_.empty()) {
            EXPECT_EQ(shown_[0].find("-i:"), std::string::npos) << "an option is no file";
        }
    }
}

TEST_F(JobFilesTest, ProcessCommandLineOpensLabelsBeforeStocksAndShowsTheWizardWhenEmpty) {
    WriteFile(dir_.file("a.stk"), "stock");
    ProcessCommandLine(app_, {"quorra3", dir_.file("demo.lbl"), dir_.file("a.stk")});
    EXPECT_EQ(app_.Calls, (std::vector<std::string>{"register", "openfile " + dir_.file("demo.lbl")}));
    EXPECT_EQ(app_.WizardRuns, 1);  // the fake opened no window

    FakeCommandClient stocks;
    stocks.Children = 1;
    ProcessCommandLine(stocks, {"quorra3", dir_.file("a.stk")});
    EXPECT_EQ(stocks.Calls, (std::vector<std::string>{"register", "openfile " + dir_.file("a.stk")}));
    EXPECT_EQ(stocks.WizardRuns, 0);

    // The stock named beside a label is said, not passed over.
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].find(dir_.file("a.stk") + ": a stock opens only when no label is named"), std::string::npos)
        << shown_[0];

    // A job that quits leaves nothing more to do.
    FakeCommandClient quitting;
    ProcessCommandLine(quitting, {"quorra3", Job("q.job", "QUIT\n")});
    EXPECT_FALSE(quitting.MainWindowOpen);
    EXPECT_EQ(quitting.WizardRuns, 0);
}

}  // namespace
