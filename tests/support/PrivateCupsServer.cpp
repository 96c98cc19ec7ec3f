/*
 * Runs a cupsd of the test's own with three queues: one prints through cups-pdf, one into a file
 * and one to a loopback socket that a thread here reads. The constructor opens that socket first,
 * since its port goes into the queue's address, then writes the configuration, points clients at
 * the server, launches it and waits for an answer. Queries use the CUPS library in this process;
 * changes go through command-line tools given the same address. Release takes everything down, for
 * the destructor and for a failed start alike.
 */
#include "PrivateCupsServer.h"

#include "ProgramRuns.h"

#include <cups/cups.h>

#include <QProcess>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {
namespace {

constexpr char kSampleDrivers[] = "/usr/share/cups/drv/sample.drv";
constexpr char kCupsPdfPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";
constexpr int kStartSeconds = 30;
constexpr int kStopSeconds = 10;

// CUPS's sample drivers compiled into PPDs once per test process: the ZPL printer's.
std::string zplPpd() {
    // The folder must be declared before the PPD's path, whose initializer compiles into it. If
    // that throws, the path stays uninitialized and the next call tries again.
    static TempDir compiled;
    static const std::string ppd = [] {
        QProcess ppdc;
        ppdc.start("ppdc", {"-d", QString::fromStdString(compiled.path()), kSampleDrivers});
        if (!ppdc.waitForFinished(60000) || ppdc.exitCode() != 0)
            throw std::runtime_error("ppdc cannot compile " + std::string(kSampleDrivers) + ": " +
                                     ppdc.readAllStandardError().toStdString());
        return compiled.file("zebra.ppd");
    }();
    return ppd;
}

// A listening socket on a free loopback port; its port in `port`.
int listenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address asks for port 0, which lets the system pick a free one; getsockname then
    // reads it back. The socket already listens when the number is handed out, so nobody else can
    // take the port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no loopback port to listen on");
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

PrivateCupsServer::PrivateCupsServer() {
    // The filters run as the user lp, who must reach the spool and the queues' files.
    chmod(dir_.path().c_str(), 0755);
    socket_ = dir_.file("cups.sock");
    // Clients reach it through its own socket file: a loopback port picked here could be
    // taken by another test's server before this one binds it.
    server_ = socket_;
    rawListener_ = listenOnLoopback(rawPort_);
    rawThread_ = std::thread([this] { Listen(); });
    WriteConfiguration();

    serverVariable_.emplace("CUPS_SERVER", server_);
    // Makes the library forget the server it had settled on and look at CUPS_SERVER again, so the
    // variable has to be set first.
    cupsSetServer(nullptr);

    Launch();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (!Answers()) {
        int status = 0;
        // Notices a server that has already ended, without waiting out the 30 seconds. The call
        // has then collected the process, so pid_ is cleared to keep Stop from signalling a number
        // the system may have given to another.
        const bool ended = waitpid(pid_, &status, WNOHANG) == pid_;
        if (ended) pid_ = 0;
        if (ended || std::chrono::steady_clock::now() > deadline) {
            const std::string log = Log();
            // No destructor runs for an object whose constructor throws, and destroying the thread
            // member unjoined would end the whole test program.
            Release();
            throw std::runtime_error("the private CUPS server did not start:\n" + log);
        }
        usleep(50000);
    }
}

PrivateCupsServer::~PrivateCupsServer() { Release(); }

void PrivateCupsServer::Release() {
    Stop();
    rawStopping_ = true;
    // Wakes the thread out of a blocked accept, which closing the socket alone need not do; with
    // the flag set it then leaves its loop and can be joined.
    shutdown(rawListener_, SHUT_RDWR);
    close(rawListener_);
    rawThread_.join();
    serverVariable_.reset();
    cupsSetServer(nullptr);
}

void PrivateCupsServer::WriteConfiguration() {
    for (const char* folder : {"conf/ppd", "spool/tmp", "cache", "state", "log", "out", "pdf", "pdfspool", "etc", "ssl"})
        fs::create_directories(dir_.file(folder));
    // MaxLogSize 0 turns rotation off, so that Log finds the whole error log in one file. The
    // private values are set to none so that Jobs can read the title of any job.
    WriteFile(dir_.file("conf/cupsd.conf"),
              "Listen " + socket_ +
                  "\nLogLevel debug\nMaxLogSize 0\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                  "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                  "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // FileDevice Yes is needed for the label queue: cupsd refuses file: addresses unless told
    // otherwise.
    WriteFile(dir_.file("conf/cups-files.conf"),
              "ServerRoot " + dir_.file("conf") + "\nRequestRoot " + dir_.file("spool") + "\nTempDir " +
                  dir_.file("spool/tmp") + "\nCacheDir " + dir_.file("cache") + "\nStateDir " + dir_.file("state") +
                  "\nAccessLog " + dir_.file("log/access_log") + "\nErrorLog " + dir_.file("log/error_log") +
                  "\nPageLog " + dir_.file("log/page_log") + "\nPrintcap " + dir_.file("state/printcap") +
                  "\nServerKeychain " + dir_.file("ssl") + "\nFileDevice Yes\nUser lp\nGroup lp\nSystemGroup root\n");
    // Answers waits for exactly as many queues as are written here, so the two must change
    // together.
    WriteFile(dir_.file("conf/printers.conf"),
              std::string("<Printer ") + kPdfQueue + ">\nDeviceURI cups-pdf:/\nState Idle\nAccepting Yes\n</Printer>\n" +
                  "<Printer " + kLabelQueue + ">\nDeviceURI file://" + ZplFile() +
                  "\nState Idle\nAccepting Yes\n</Printer>\n" + "<Printer " + kRawQueue +
                  ">\nDeviceURI socket://127.0.0.1:" + std::to_string(rawPort_) +
                  "\nState Idle\nAccepting Yes\n</Printer>\n");
    // cupsd finds a PPD by its queue's name. The raw queue gets none, so its data reach the socket
    // unfiltered.
    fs::copy_file(zplPpd(), dir_.file(std::string("conf/ppd/") + kLabelQueue + ".ppd"));
    fs::copy_file(kCupsPdfPpd, dir_.file(std::string("conf/ppd/") + kPdfQueue + ".ppd"));
    // cups-pdf's own settings: everything it writes stays in the temporary folder.
    WriteFile(dir_.file("etc/cups-pdf.conf"), "Out " + PdfFolder() + "\nAnonDirName " + PdfFolder() + "\nSpool " +
                                                  dir_.file("pdfspool") + "\nLog " + dir_.file("log") +
                                                  "\nGSTmp " + dir_.file("spool/tmp") + "\nGrp lp\n");
}

void PrivateCupsServer::Launch() {
    const int output = open(dir_.file("log/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The paths are built before the fork because another thread is already running: it could hold
    // the allocator's lock at that moment, and the child would wait for it without end.
    const std::string etc = dir_.file("etc"), conf = dir_.file("conf/cupsd.conf"),
                      files = dir_.file("conf/cups-files.conf");
    pid_ = fork();
    if (pid_ < 0 || output < 0) throw std::runtime_error("cannot start cupsd");
    if (pid_ == 0) {
        // The server goes with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (dup2(output, STDOUT_FILENO) < 0 || dup2(output, STDERR_FILENO) < 0) _exit(127);
        // In a mount namespace of its own, the child lays the temporary etc folder over /etc/cups,
        // so cups-pdf reads the settings written here while the rest of the machine keeps its own;
        // mounting needs root's rights. The execs keep the process number, so pid_ is cupsd's own
        // and Stop reaches it. The second "sh" fills $0, and the paths arrive as $1 to $3.
        execlp("unshare", "unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
               "mount --bind \"$1\" /etc/cups && exec cupsd -f -c \"$2\" -s \"$3\"", "sh", etc.c_str(), conf.c_str(),
               files.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit skips the exit handlers and buffers copied from the
        // test program.
        _exit(127);
    }
    close(output);
}

bool PrivateCupsServer::Answers() const {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cupsFreeDests(count, dests);
    // A server that cannot be reached gives no queues, and one still loading may give fewer. After
    // Delete this no longer holds, so it serves only the start.
    return count == 3;
}

void PrivateCupsServer::Stop() {
    // Makes a second call harmless, and keeps kill from getting 0, which would signal the test's
    // own process group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStopSeconds);
    int status = 0;
    // waitpid gives 0 as long as the server runs. Past the ten seconds it is killed, and the
    // blocking wait collects it.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        usleep(20000);
    }
    pid_ = 0;
    cupsSetServer(nullptr);
}

QProcessEnvironment PrivateCupsServer::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CUPS_SERVER", QString::fromStdString(server_));
    return environment;
}

bool PrivateCupsServer::Administer(const QString& tool, const QStringList& arguments) const {
    std::string output;
    return RunTool(tool, arguments, {{"CUPS_SERVER", server_}}, output);
}

bool PrivateCupsServer::Reject(const std::string& queue, const std::string& reason) {
    return Administer("cupsreject", {"-r", QString::fromStdString(reason), QString::fromStdString(queue)});
}

bool PrivateCupsServer::Delete(const std::string& queue) {
    return Administer("lpadmin", {"-x", QString::fromStdString(queue)});
}

bool PrivateCupsServer::CancelAll() { return Administer("cancel", {"-a"}); }

std::vector<PrivateCupsServer::Job> PrivateCupsServer::Jobs() const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    std::vector<Job> list;
    // A negative count, cast as it is, would ask for an enormous size; the loop below then adds
    // nothing.
    list.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) list.push_back({jobs[i].id, jobs[i].dest, jobs[i].title, jobs[i].state});
    cupsFreeJobs(count, jobs);
    return list;
}

bool PrivateCupsServer::WaitUntilIdle(int seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const std::vector<Job> jobs = Jobs();
        // IPP numbers the states in order: pending, held and processing come before stopped,
        // cancelled, aborted and completed after it. A stopped job therefore counts as idle, and
        // so does an empty list, so the job must have been sent before this is called.
        if (std::none_of(jobs.begin(), jobs.end(), [](const Job& job) { return job.state < IPP_JSTATE_STOPPED; }))
            return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        usleep(100000);
    }
}

std::vector<std::string> PrivateCupsServer::PdfFiles() const {
    std::vector<std::string> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(PdfFolder(), error))
        if (entry.path().extension() == ".pdf") files.push_back(entry.path().native());
    // Directory order is unspecified; sorting by path gives tests a steady one.
    std::sort(files.begin(), files.end());
    return files;
}

std::string PrivateCupsServer::RawData() const {
    std::lock_guard<std::mutex> lock(rawMutex_);
    return rawData_;
}

std::string PrivateCupsServer::Log() const {
    std::string log = ReadFile(dir_.file("log/cupsd.out")) + ReadFile(dir_.file("log/error_log"));
    std::error_code error;
    // Only names that begin with cups-pdf are added, so the two logs read above do not come in
    // twice.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.file("log"), error))
        if (entry.path().filename().native().rfind("cups-pdf", 0) == 0) log += ReadFile(entry.path().native());
    return log;
}

void PrivateCupsServer::Listen() {
    while (!rawStopping_) {
        const int client = accept4(rawListener_, nullptr, nullptr, SOCK_CLOEXEC);
        // Leads back to the flag, which is how the loop ends once Release has shut the socket
        // down.
        if (client < 0) continue;
        char buffer[65536];
        ssize_t count = 0;
        while ((count = read(client, buffer, sizeof buffer)) > 0) {
            // Held for the append and not during the read, so RawData never waits for a sender.
            // Connections are served one after another, and their data join up in that order.
            std::lock_guard<std::mutex> lock(rawMutex_);
            rawData_.append(buffer, static_cast<size_t>(count));
        }
        close(client);
    }
}

}  // namespace testing_support
