// Where a job's print goes when PORT names something that is no plain file, and how a job
// starts where the display or the Qt platform named cannot serve it, tried from outside as
// an integrator meets them: the program itself, on a real FIFO, a pseudo-terminal, a device
// node made with mknod, symbolic links, a socket, and a listener that takes a connection
// and never answers. Each case checks the status, the standard output and error, and that
// what stood at the name still is what it was.
#include "OutsideReaders.h"
#include "ProgramRuns.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace {

using testing_support::EnvironmentChanges;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr int kRunTimeoutMs = 120000;

std::string ExampleLabel() { return std::string(VORD_EXAMPLES_DIR) + "/demo.lbl"; }

std::string Replaced(std::string text, const std::string& mark, const std::string& value) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// A job run in a folder of its own holding the example label: "print.job" prints one
// label of it with serial 000042 to `port`, with no display unless `extra` names one.
class PortRun {
public:
    // `before`: lines run just before the print.
    explicit PortRun(const std::string& port, const std::string& before = {}) {
        std::filesystem::copy_file(ExampleLabel(), dir_.file("demo.lbl"));
        WriteFile(dir_.file("print.job"), "LABEL demo.lbl\nSET Serial=000042\nSET EAN13Code=999999999999\nPORT \"" +
                                              Expanded(port) + "\"\n" + before + "PRINT 1\nQUIT\n");
    }

    void Start(const QStringList& arguments = {"print.job", "-x"}, const EnvironmentChanges& extra = {}) {
        EnvironmentChanges environment;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            environment.emplace_back(name, std::nullopt);
        environment.emplace_back("BRIMVALE_SETTINGS_DIR", dir_.file("settings"));
        environment.emplace_back("XDG_DATA_HOME", dir_.file("data"));
        environment.emplace_back("CUPS_SERVER", dir_.file("cups.sock"));
        environment.insert(environment.end(), extra.begin(), extra.end());
        started_ = std::chrono::steady_clock::now();
        testing_support::StartProgramInShell(Shell, arguments, dir_.path(), environment);
    }

    testing_support::ProgramResult Finish() {
        testing_support::ProgramResult result = testing_support::FinishProgram(Shell, kRunTimeoutMs);
        took_ = std::chrono::steady_clock::now() - started_;
        return result;
    }

    int Program() const { return testing_support::ProgramUnderShell(Shell, kRunTimeoutMs); }
    std::chrono::steady_clock::duration Took() const { return took_; }
    std::string File(const std::string& name) const { return dir_.file(name); }
    std::string Expanded(const std::string& text) const { return Replaced(text, "{dir}", dir_.path()); }
    // The names in the folder, but for what every run has or makes there.
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        for (const std::string& name : testing_support::FolderEntries(dir_.path()))
            if (name != "demo.lbl" && name != "print.job" && name != "settings" && name != "data")
                names.push_back(name);
        return names;
    }

    QProcess Shell;

private:
    TempDir dir_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::duration took_{};
};

// Reads whatever comes out of `fd` on a thread of its own until Stop, then what is left.
class Drain {
public:
    explicit Drain(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~Drain() { Stop(); }
    std::string Stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        return bytes_;
    }

private:
    void run() {
        for (;;) {
            pollfd wait{fd_, POLLIN, 0};
            const bool ready = ::poll(&wait, 1, 50) > 0;
            if (!ready && stopping_) return;
            if (!ready) continue;
            char buffer[65536];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got > 0)
                bytes_.append(buffer, size_t(got));
            else if (got == 0 || errno != EINTR) {
                if (stopping_) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    int fd_;
    std::atomic<bool> stopping_{false};
    std::string bytes_;
    std::thread thread_;
};

// The text of a PDF given as its bytes.
std::string PdfTextOf(const std::string& bytes) {
    TempDir dir;
    WriteFile(dir.file("got.pdf"), bytes);
    return testing_support::PdfText(dir.file("got.pdf"));
}

// A whole PDF holding the one label the job prints.
void ExpectTheLabel(const std::string& bytes) {
    EXPECT_TRUE(bytes.starts_with("%PDF-")) << bytes.substr(0, 16);
    EXPECT_NE(bytes.find("%%EOF", bytes.size() > 16 ? bytes.size() - 16 : 0), std::string::npos) << "a whole PDF";
    EXPECT_NE(PdfTextOf(bytes).find("000042"), std::string::npos);
}

struct stat StatusOf(const std::string& path, bool follow = true) {
    struct stat status {};
    EXPECT_EQ(follow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status), 0) << path;
    return status;
}

const std::string kPrintFailed = "PRINT failed: The printer reported an error; the print did not finish.\n";

// A print into a FIFO that a program reads, or into a character device (a pseudo-terminal
// set raw, as a printer's port takes bytes; a node made with mknod as /dev/null's twin), by
// its name or through a symbolic link, goes into it as a stream: the reader gets the whole
// PDF, the run says where it went, and the FIFO or the node stays what it was, the link a
// link. Nothing else is left in the folder.
TEST(PrintTargets, AFifoOrADeviceTakesThePrintAsAStream) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
    char terminal[64] = {};
    ASSERT_EQ(::ttyname_r(slave, terminal, sizeof terminal), 0);

    struct Case {
        const char* name;
        std::string port;
        std::function<int(const PortRun&)> make;  // makes the target; the fd to read it from, -1 for none
        std::string said;                         // how the run names it
        bool link = false;                        // the port is a link, kept as one
    };
    const std::string device = terminal;
    const Case cases[] = {
        {"FIFO", "{dir}/out.pdf",
         [](const PortRun& run) {
             if (::mkfifo(run.File("out.pdf").c_str(), 0600) != 0) return -1;
             return ::open(run.File("out.pdf").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         },
         "The print was written into the FIFO {dir}/out.pdf.\n"},
        {"link to a FIFO", "{dir}/link.pdf",
         [](const PortRun& run) {
             std::filesystem::create_directory(run.File("spool"));
             if (::mkfifo(run.File("spool/queue").c_str(), 0600) != 0) return -1;
             std::filesystem::create_symlink("spool/queue", run.File("link.pdf"));
             return ::open(run.File("spool/queue").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         },
         "The print was written into the FIFO {dir}/link.pdf.\n", true},
        {"a raw terminal", device, [master](const PortRun&) { return master; },
         "The print was written into the device " + device + ".\n"},
        {"link to a raw terminal", "{dir}/lp0",
         [master, device](const PortRun& run) {
             std::filesystem::create_symlink(device, run.File("lp0"));
             return master;
         },
         "The print was written into the device {dir}/lp0.\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortRun run(c.port);
        const int fd = c.make(run);
        ASSERT_GE(fd, 0);
        const std::string target = run.Expanded(c.port);
        const struct stat before = StatusOf(target);
        std::optional<Drain> reader;
        reader.emplace(fd);
        run.Start();
        const testing_support::ProgramResult result = run.Finish();
        const std::string bytes = reader->Stop();
        if (fd != master) ::close(fd);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, run.Expanded(c.said) + "status 0\n");
        EXPECT_EQ(result.err, "");
        ExpectTheLabel(bytes);
        const struct stat after = StatusOf(target);
        EXPECT_EQ(after.st_mode, before.st_mode) << "still what it was";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(S_ISLNK(StatusOf(target, false).st_mode), c.link);
    }
    ::close(slave);
    ::close(master);

    // /dev/null, and a device node of its own made as its twin: the bytes go in, and each
    // stays that node.
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "a node made with mknod" : "/dev/null");
        PortRun run(own ? "{dir}/lp1" : "/dev/null");
        const std::string node = own ? run.File("lp1") : "/dev/null";
        if (own && ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
            GTEST_SKIP() << "no device nodes can be made here (mknod needs root): " << std::strerror(errno);
        run.Start();
        const testing_support::ProgramResult result = run.Finish();
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "The print was written into the device " + node + ".\nstatus 0\n");
        EXPECT_EQ(result.err, "");
        const struct stat status = StatusOf(node, false);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, ::makedev(1, 3));
        EXPECT_EQ(run.Others(), own ? std::vector<std::string>{"lp1"} : std::vector<std::string>{});
    }
}

// A write that fails on the way fails the print with the system's reason, never status 0: a
// device that takes no more (/dev/full), and a FIFO whose reader closes it after the first
// bytes (its buffer made as small as it goes, so that the print cannot fit in it). The
// program is not ended by SIGPIPE, the FIFO stays a FIFO, and nothing is left beside it.
TEST(PrintTargets, AWriteThatFailsOnTheWayFailsThePrint) {
    struct Case {
        const char* name;
        std::string port;
        std::string reason;
    };
    const Case cases[] = {
        {"a full device", "/dev/full", "No space left on device"},
        {"a FIFO whose reader goes", "{dir}/out.pdf", "its reader closed it before the print ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortRun run(c.port);
        const std::string target = run.Expanded(c.port);
        std::thread reader;
        if (c.port != "/dev/full") {
            ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
            const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_GT(::fcntl(fd, F_SETPIPE_SZ, 4096), 0);
            // Closed once the first bytes wait in it, unread.
            reader = std::thread([fd] {
                pollfd first{fd, POLLIN, 0};
                ::poll(&first, 1, kRunTimeoutMs);
                ::close(fd);
            });
        }
        const struct stat before = StatusOf(target);
        run.Start();
        const testing_support::ProgramResult result = run.Finish();
        if (reader.joinable()) reader.join();
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "status 1\n");
        EXPECT_EQ(result.err, testing_support::FromJobLine("print.job", 5,
                                                           "demo.lbl: The print file " + target +
                                                               " cannot be written: " + c.reason + ".\n" +
                                                               kPrintFailed));
        const struct stat after = StatusOf(target, false);
        EXPECT_EQ(after.st_mode, before.st_mode) << "still what it was";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(run.Others(), c.port == "/dev/full" ? std::vector<std::string>{}
                                                       : std::vector<std::string>{"out.pdf"});
    }
}

// A symbolic link to a file, or to a name not there yet, is followed: the file it leads to
// gets the print whole, the link stays a link to it, and the old file's permissions stay.
TEST(PrintTargets, ALinkIsFollowedAndKept) {
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "to an earlier print" : "to a new name");
        PortRun run("{dir}/latest.pdf");
        std::filesystem::create_directory(run.File("prints"));
        if (existing) {
            WriteFile(run.File("prints/label.pdf"), "an earlier print");
            std::filesystem::permissions(run.File("prints/label.pdf"), std::filesystem::perms(0640));
        }
        std::filesystem::create_symlink("prints/label.pdf", run.File("latest.pdf"));
        run.Start();
        const testing_support::ProgramResult result = run.Finish();
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "The print was written to the file " + run.File("latest.pdf") + ".\nstatus 0\n");
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(std::filesystem::is_symlink(run.File("latest.pdf")));
        EXPECT_EQ(std::filesystem::read_symlink(run.File("latest.pdf")), "prints/label.pdf");
        ExpectTheLabel(ReadFile(run.File("prints/label.pdf")));
        if (existing) {
            EXPECT_EQ(StatusOf(run.File("prints/label.pdf")).st_mode & 0777, 0640u);
        }
        EXPECT_EQ(testing_support::FolderEntries(run.File("prints")), std::vector<std::string>{"label.pdf"});
    }
}

// What is neither a file nor a FIFO or a character device takes no print: a folder, a
// socket, and a block device (a disk), directly or through a link, are refused at the print,
// naming the file and what it is; so are links that lead round in a circle, and a link into
// a folder that is not there. The job fails with status 1, what stood there is untouched,
// and nothing is made beside it or where the link leads.
TEST(PrintTargets, WhatIsNoFileFifoOrDeviceIsRefusedAndKept) {
    struct Case {
        const char* name;
        std::function<bool(const PortRun&)> make;  // makes "{dir}/out.pdf"
        std::string reason;
    };
    const Case cases[] = {
        {"a folder", [](const PortRun& run) { return std::filesystem::create_directory(run.File("out.pdf")); },
         "it is a folder"},
        {"links in a circle",
         [](const PortRun& run) {
             return ::symlink("loop.pdf", run.File("out.pdf").c_str()) == 0 &&
                    ::symlink("out.pdf", run.File("loop.pdf").c_str()) == 0;
         },
         "Too many levels of symbolic links"},
        {"a link into a missing folder",
         [](const PortRun& run) { return ::symlink("gone/label.pdf", run.File("out.pdf").c_str()) == 0; },
         "No such file or directory"},
        {"a socket",
         [](const PortRun& run) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = run.File("out.pdf");
             if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
             std::copy(path.begin(), path.end(), address.sun_path);
             const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         "it is a socket, not a file"},
        {"a block device",
         [](const PortRun& run) {
             return ::mknod(run.File("out.pdf").c_str(), S_IFBLK | 0600, ::makedev(7, 200)) == 0;
         },
         "it is a block device (a disk), not a file or a printer's port"},
        {"a link to a block device",
         [](const PortRun& run) {
             return ::mknod(run.File("disk").c_str(), S_IFBLK | 0600, ::makedev(7, 200)) == 0 &&
                    ::symlink("disk", run.File("out.pdf").c_str()) == 0;
         },
         "it is a block device (a disk), not a file or a printer's port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortRun run("{dir}/out.pdf");
        if (!c.make(run)) {
            ADD_FAILURE() << "cannot make it: " << std::strerror(errno);
            continue;
        }
        const struct stat before = StatusOf(run.File("out.pdf"), false);
        const std::vector<std::string> others = run.Others();
        run.Start();
        const testing_support::ProgramResult result = run.Finish();
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "status 1\n");
        EXPECT_EQ(result.err,
                  testing_support::FromJobLine("print.job", 5,
                                               "demo.lbl: The print file " + run.File("out.pdf") +
                                                   " cannot be written: " + c.reason + ".\n" + kPrintFailed));
        const struct stat after = StatusOf(run.File("out.pdf"), false);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(run.Others(), others) << "nothing made beside it";
    }
}

// A FIFO that nobody reads is waited on as a run waits: one SIGTERM ends the wait at once,
// the print and the job stopped with the signal's status, the FIFO left a FIFO.
TEST(PrintTargets, OneSignalEndsTheWaitForAFifosReader) {
    PortRun run("{dir}/out.pdf", "CREATEFILE ready.txt\n");
    ASSERT_EQ(::mkfifo(run.File("out.pdf").c_str(), 0600), 0);
    run.Start();
    const int pid = run.Program();
    ASSERT_GT(pid, 0);
    for (int tries = 0; tries < 6000 && !std::filesystem::exists(run.File("ready.txt")); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(run.File("ready.txt")));
    // Long enough to come from the line before the print to its wait.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const testing_support::ProgramResult result = run.Finish();
    ASSERT_TRUE(result.finished);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(3)) << "no grace needed";
    EXPECT_EQ(result.out, "status 143\n");
    EXPECT_EQ(result.err,
              testing_support::FromJobLine(
                  "print.job", 6,
                  "The print of demo.lbl was stopped by SIGTERM after 0 labels; its print job was cancelled.\n") +
                  "The job print.job was stopped by SIGTERM before it ended.\n");
    EXPECT_TRUE(S_ISFIFO(StatusOf(run.File("out.pdf"), false).st_mode));
    EXPECT_EQ(run.Others(), (std::vector<std::string>{"out.pdf", "ready.txt"}));
}

// A listener that takes connections and never answers, on a free X display number: of TCP
// ("127.0.0.1:N"), or of this machine's sockets (":N", the abstract socket an X client tries
// first, so that no file is made); closed with the test.
class SilentDisplay {
public:
    explicit SilentDisplay(bool local = false) {
        for (int number = 90; number < 200 && fd_ < 0; ++number) {
            fd_ = ::socket(local ? AF_UNIX : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_storage address{};
            socklen_t size = 0;
            if (local) {
                auto& path = reinterpret_cast<sockaddr_un&>(address);
                path.sun_family = AF_UNIX;
                const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
                name.copy(path.sun_path + 1, sizeof path.sun_path - 2);
                size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            } else {
                auto& port = reinterpret_cast<sockaddr_in&>(address);
                port.sin_family = AF_INET;
                port.sin_port = htons(static_cast<uint16_t>(6000 + number));
                port.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                size = sizeof port;
            }
            if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), size) == 0 && ::listen(fd_, 8) == 0) {
                Name = (local ? ":" : "127.0.0.1:") + std::to_string(number);
                break;
            }
            ::close(fd_);
            fd_ = -1;
        }
        accepting_ = std::thread([this] {
            while (!closing_) {
                pollfd wait{fd_, POLLIN, 0};
                if (::poll(&wait, 1, 50) > 0) taken_.push_back(::accept(fd_, nullptr, nullptr));
            }
        });
    }
    ~SilentDisplay() {
        closing_ = true;
        accepting_.join();
        for (const int taken : taken_) ::close(taken);
        ::close(fd_);
    }
    std::string Name;  // as DISPLAY names it

private:
    int fd_ = -1;
    std::atomic<bool> closing_{false};
    std::vector<int> taken_;
    std::thread accepting_;
};

const std::string kNoDisplay =
    "VordLabel QK: There is no display to show the designer on ({why}). To print with nobody at the screen, run a "
    "job file: quorra3 orders.job -x\n";

// A display that takes the connection and never answers (a hung X server, an ssh forwarding
// whose client hangs) counts as none within seconds: a job prints as with no display, the
// designer says there is none, and a SIGTERM while the run looks at it ends it as the job's,
// with the signal's status.
TEST(PrintTargets, ADisplayThatNeverAnswersIsNoDisplay) {
    SilentDisplay display;
    ASSERT_FALSE(display.Name.empty());
    constexpr auto kWithin = std::chrono::seconds(15);
    const SilentDisplay local(true);
    ASSERT_FALSE(local.Name.empty());
    const struct {
        const char* road;
        QStringList arguments;
        EnvironmentChanges environment;
    } jobs[] = {
        {"a job", {"print.job", "-x"}, {{"DISPLAY", display.Name}}},
        {"a job at a display of this machine's sockets", {"print.job", "-x"}, {{"DISPLAY", local.Name + ".0"}}},
        {"a job given the display by Qt's -display argument",
         {"print.job", "-x", "-display", QString::fromStdString(display.Name)},
         {}},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.road);
        PortRun run("out.pdf");
        run.Start(job.arguments, job.environment);
        const testing_support::ProgramResult result = run.Finish();
        ASSERT_TRUE(result.finished);
        EXPECT_LT(run.Took(), kWithin);
        EXPECT_EQ(result.out, "The print was written to the file " + run.File("out.pdf") + ".\nstatus 0\n");
        EXPECT_EQ(result.err, "");
        ExpectTheLabel(ReadFile(run.File("out.pdf")));
    }
    {
        SCOPED_TRACE("the designer");
        PortRun run("out.pdf");
        run.Start({}, {{"DISPLAY", display.Name}});
        const testing_support::ProgramResult result = run.Finish();
        ASSERT_TRUE(result.finished);
        EXPECT_LT(run.Took(), kWithin);
        EXPECT_EQ(result.out, "status 3\n");
        EXPECT_EQ(result.err, Replaced(kNoDisplay, "{why}", "the display " + display.Name + " does not answer"));
    }
    {
        SCOPED_TRACE("stopped while it looks");
        PortRun run("out.pdf");
        run.Start({"print.job", "-x"}, {{"DISPLAY", display.Name}});
        const int pid = run.Program();
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        const testing_support::ProgramResult result = run.Finish();
        ASSERT_TRUE(result.finished);
        EXPECT_LT(run.Took(), kWithin);
        EXPECT_EQ(result.out, "status 143\n");
        EXPECT_EQ(result.err, "The job print.job was stopped by SIGTERM before it ended.\n");
        EXPECT_FALSE(std::filesystem::exists(run.File("out.pdf")));
    }
}

// Qt platforms that drive a device of their own (eglfs, linuxfb, minimalegl, vkkhrdisplay,
// where none is) or open a port for a VNC viewer: a job needs no window and prints as with
// no display, whatever QT_QPA_PLATFORM or Qt's own -platform argument names, with a display
// named or not; the designer, which would need one, says why it does not start on them, with
// status 3, and never ends in the platform's abort.
TEST(PrintTargets, AJobTakesNoPlatformThatNeedsADeviceOrAPort) {
    // Each platform asked for by the variable, and a few by the argument, which Qt lets win.
    struct Asked {
        std::string platform;
        const char* argument;  // "-platform" or "--platform"; none: QT_QPA_PLATFORM
    };
    std::vector<Asked> asked;
    for (const char* platform : {"eglfs", "linuxfb", "vnc", "eglfs;xcb", "minimalegl", "minimalegl;xcb", "vkkhrdisplay"})
        asked.push_back({platform, nullptr});
    asked.push_back({"eglfs", "-platform"});
    asked.push_back({"vnc", "--platform"});
    asked.push_back({"minimalegl", "-platform"});
    for (const Asked& ask : asked) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(ask.platform + (ask.argument ? std::string(" as ") + ask.argument : "") +
                         (named ? " with DISPLAY naming no server" : ""));
            EnvironmentChanges environment;
            QStringList arguments = {"print.job", "-x"};
            if (ask.argument)
                arguments << ask.argument << QString::fromStdString(ask.platform);
            else
                environment.emplace_back("QT_QPA_PLATFORM", ask.platform);
            if (named) environment.emplace_back("DISPLAY", ":599");
            PortRun run("out.pdf");
            run.Start(arguments, environment);
            const testing_support::ProgramResult result = run.Finish();
            ASSERT_TRUE(result.finished);
            EXPECT_EQ(result.out, "The print was written to the file " + run.File("out.pdf") + ".\nstatus 0\n");
            EXPECT_EQ(result.err, "");
            ExpectTheLabel(ReadFile(run.File("out.pdf")));
        }
    }
    for (const Asked& ask : std::vector<Asked>{{"eglfs", nullptr}, {"linuxfb", nullptr}, {"minimalegl", "-platform"}}) {
        SCOPED_TRACE("the designer on " + ask.platform);
        PortRun run("out.pdf");
        if (ask.argument)
            run.Start({ask.argument, QString::fromStdString(ask.platform)});
        else
            run.Start({}, {{"QT_QPA_PLATFORM", ask.platform}});
        const testing_support::ProgramResult result = run.Finish();
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "status 3\n");
        EXPECT_EQ(result.err, Replaced(kNoDisplay, "{why}",
                                       "Qt's platform " + ask.platform +
                                           " is not one the designer runs on (it takes a screen device or a port of "
                                           "its own); it shows on an X11 or Wayland display"));
    }
}

// A TCP port of 127.0.0.1 that nothing listens on now.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    ::close(fd);
    return bound ? ntohs(address.sin_port) : -1;
}

bool Listens(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// A job run on the vnc platform, fed through a FIFO so that it is caught in the middle:
// while it runs, no VNC server listens on the port the platform names, and it prints; the
// platform asked for by QT_QPA_PLATFORM or by Qt's -platform argument.
TEST(PrintTargets, AJobOpensNoPortForAViewer) {
    for (const bool argument : {false, true}) {
        SCOPED_TRACE(argument ? "-platform" : "QT_QPA_PLATFORM");
        const int port = FreePort();
        ASSERT_GT(port, 0);
        const std::string platform = "vnc:port=" + std::to_string(port);
        PortRun run("out.pdf");
        ASSERT_EQ(::mkfifo(run.File("feed.job").c_str(), 0600), 0);
        if (argument)
            run.Start({"feed.job", "-x", "-platform", QString::fromStdString(platform)});
        else
            run.Start({"feed.job", "-x"}, {{"QT_QPA_PLATFORM", platform}});
        constexpr int kFeedMs = 60000;
        const int feed = testing_support::OpenFifoToFeed(run.File("feed.job"), kFeedMs);
        ASSERT_GE(feed, 0);
        ASSERT_TRUE(testing_support::Feed(feed, "LABEL demo.lbl\nCREATEFILE started.txt\n"));
        ASSERT_TRUE(testing_support::AppearsInTime(run.File("started.txt"), kFeedMs));
        EXPECT_FALSE(Listens(port)) << "a VNC server listens on " << port;
        ASSERT_TRUE(
            testing_support::Feed(feed, "SET Serial=000042\nSET EAN13Code=999999999999\nPORT out.pdf\nPRINT 1\nQUIT\n"));
        ::close(feed);
        const testing_support::ProgramResult result = run.Finish();
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.out, "The print was written to the file " + run.File("out.pdf") + ".\nstatus 0\n");
        EXPECT_EQ(result.err, "");
        ExpectTheLabel(ReadFile(run.File("out.pdf")));
    }
}

}  // namespace
