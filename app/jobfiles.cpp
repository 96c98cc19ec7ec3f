#include "jobfiles.h"

#include "TCommandClient.h"
#include "services/TDeskTop.h"
#include "commandexecutor.h"
#include "commandline.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordDocManager.h"

#include "platform/message_service.h"
#include "platform/TInputHold.h"
#include "platform/TOpenSaveDialog.h"
#include "platform/TOutwardText.h"
#include "platform/paths.h"
#include "platform/stop_request.h"
#include "platform/text_encoding.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include <unistd.h>

namespace {

constexpr int kMsgJobFileNotOpened = 1136;
constexpr int kMsgCannotOpen = 32504;
// What runLines gives when a stop asked for from outside, or the close of the designer's
// window, ended the job before its end.
constexpr int kJobStopped = -1;

// A fed job waits for its next line in the message loop, which the stop ends by itself.
bool waitingForLine = false;

// The lines of a job: a line ends in LF, CR LF or CR alone, as the programs that write
// job files end them. A job file's bytes are there at once; a job that a program feeds
// through a FIFO is taken as its lines come, until the program closes it, and the wait
// for its next line ends at a stop asked for from outside. Both are cut into lines here,
// alike. A job in UTF-8 (its byte-order mark, or valid UTF-8 beyond ASCII) is read in
// UTF-8, any other in the DOS or Windows code page, as OEMTOANSI says: a file's bytes
// decide that at once, a fed job's mark or else its first line beyond ASCII. At a screen
// the designer's window paints while a fed job waits, and its close ends the job.
class TJobLines {
public:
    // The bytes of a job file.
    explicit TJobLines(std::string_view text)
        : pending_(text), ended_(true), utf8_(platform::DetectTextEncoding(text) != platform::TextEncoding::Ansi) {}
    // A job fed through the FIFO `fd`, which the lines close; `atScreen`: somebody may be
    // at the designer's window while it waits.
    TJobLines(int fd, bool atScreen) : fd_(fd), atScreen_(atScreen) {}
    ~TJobLines() {
        if (fd_ >= 0) ::close(fd_);
    }
    TJobLines(const TJobLines&) = delete;
    TJobLines& operator=(const TJobLines&) = delete;

    // The next line without its end; false after the last one.
    bool Next(std::string& line) {
        for (;;) {
            if (takeLine(line)) break;
            if (ended_) {
                if (at_ >= pending_.size()) return false;
                line = pending_.substr(at_);
                at_ = pending_.size();
                decide(line);
                break;
            }
            if (!fill()) return false;
        }
        ++number_;
        return true;
    }
    // The number of the line Next gave last, counted from 1 as an editor counts them.
    int Number() const { return number_; }
    bool Utf8() const { return utf8_.value_or(false); }
    // A stop from outside, or the close of the window, ended the wait for a line.
    bool Stopped() const { return stopped_; }
    // The system's reason when reading failed; empty otherwise.
    const std::string& Failure() const { return failure_; }

private:
    // What a fed line keeps of itself at most: far more than any command takes, so that a
    // longer line is still refused as too long, or skipped whole as a comment, while what
    // a program feeds without a line end never fills the memory.
    static constexpr size_t kMostKept = 65536;

    bool takeLine(std::string& line) {
        if (skipLineFeed_ && at_ < pending_.size()) {
            if (pending_[at_] == '\n') ++at_;
            skipLineFeed_ = false;
        }
        if (!mark_) {
            const std::string_view start = std::string_view(pending_).substr(at_);
            // Only the job's first bytes may be its mark.
            if (!ended_ && start.size() < platform::Utf8Mark.size() && platform::Utf8Mark.starts_with(start))
                return false;
            mark_ = true;
            if (start.starts_with(platform::Utf8Mark)) {
                at_ += platform::Utf8Mark.size();
                utf8_ = true;
            }
        }
        const size_t end = pending_.find_first_of("\r\n", at_);
        if (end == std::string::npos) {
            if (!ended_ && pending_.size() - at_ > kMostKept) {
                pending_.resize(at_ + kMostKept);
                dropping_ = true;
            }
            return false;
        }
        line.assign(pending_, at_, end - at_);
        // A CR may be the first half of a CR LF whose LF has not come yet.
        skipLineFeed_ = pending_[end] == '\r';
        at_ = end + 1;
        decide(line);
        return true;
    }

    // The first line beyond ASCII decides the encoding of a fed job for the rest.
    void decide(const std::string& line) {
        if (utf8_) return;
        if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            utf8_ = platform::DetectTextEncoding(line) != platform::TextEncoding::Ansi;
    }

    // Waits for more of the job; false when a stop came, the window closed or reading failed.
    bool fill() {
        for (;;) {
            if (platform::StopRequested() || closed_) {
                stopped_ = true;
                return false;
            }
            if (!(atScreen_ ? waitForMoreAtScreen() : waitForMore())) continue;
            char buffer[4096];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got > 0) {
                append(std::string_view(buffer, size_t(got)));
                return true;
            }
            if (got == 0) {
                ended_ = true;
                return true;
            }
            if (errno == EAGAIN || errno == EINTR) continue;
            failure_ = std::strerror(errno);
            return false;
        }
    }

    // Whether the feeding program wrote or closed the FIFO within one wait.
    bool waitForMore() const { return platform::WaitOneLook(fd_); }

    // The same in the message loop, so that the window paints and takes its close meanwhile.
    // A loop that ends otherwise was ended by the close of the window.
    bool waitForMoreAtScreen() {
        enum class Woken { Not, More, Look } woken = Woken::Not;
        // What a person types, clicks or drops into the designer meanwhile is not taken, as
        // nothing is while a job's lines run: the job's label and its command state stay the
        // job's. The close of the window is taken; it ends the job.
        const platform::TInputHold held;
        QEventLoop loop;
        QSocketNotifier more(fd_, QSocketNotifier::Read);
        QObject::connect(&more, &QSocketNotifier::activated, &loop, [&] {
            woken = Woken::More;
            loop.quit();
        });
        QTimer::singleShot(platform::kStopLook, &loop, [&] {
            woken = Woken::Look;
            loop.quit();
        });
        const bool outer = std::exchange(waitingForLine, true);
        loop.exec();
        waitingForLine = outer;
        closed_ = woken == Woken::Not;
        return woken == Woken::More;
    }

    // What came, behind the lines taken; of a line kept in part, only from its end on.
    void append(std::string_view more) {
        pending_.erase(0, at_);
        at_ = 0;
        if (dropping_) {
            const size_t end = more.find_first_of("\r\n");
            if (end == std::string_view::npos) return;
            more.remove_prefix(end);
            dropping_ = false;
        }
        pending_.append(more);
    }

    int fd_ = -1;
    bool atScreen_ = false;
    bool closed_ = false;
    std::string pending_;
    size_t at_ = 0;
    bool ended_ = false;
    std::optional<bool> utf8_;
    bool mark_ = false;
    bool skipLineFeed_ = false;
    bool dropping_ = false;
    bool stopped_ = false;
    std::string failure_;
    int number_ = 0;
};

// While a line of a job runs, whatever the run writes out names the job file and the
// line; the origin before it is put back afterwards, so that a job run while another
// one prints names its own lines only.
class TLineOrigin {
public:
    TLineOrigin(const std::string& job, int number)
        : outer_(platform::SetMessageOrigin(platform::TOutwardText::Utf8(job + ":" + std::to_string(number)))) {}
    ~TLineOrigin() { platform::SetMessageOrigin(std::move(outer_)); }
    TLineOrigin(const TLineOrigin&) = delete;
    TLineOrigin& operator=(const TLineOrigin&) = delete;

private:
    platform::TOutwardText outer_;
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool exists(const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(platform::NativePath(name), error);
}

// Message 1136, naming the file and the reason.
void reportUnreadable(const std::string& path, const std::string& reason) {
    ErrorStack().PushPath(path, reason);
    ShowMessageById(nullptr, kMsgJobFileNotOpened);
}

// How many bytes of `line` its first `count` characters take: in UTF-8 a character
// takes its lead byte and the continuation bytes behind it, in the code pages one byte.
size_t bytesOfCharacters(std::string_view line, size_t count, bool utf8) {
    if (!utf8) return std::min(count, line.size());
    size_t at = 0;
    for (size_t characters = 0; at < line.size(); ++at) {
        const bool continuation = (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80;
        if (!continuation && characters++ == count) break;
    }
    return at;
}

// Hands the lines of the job file `job` to the executor until one stops the job or the
// lines end; what the job came to.
int runLines(TCommandClient& app, const std::string& job, TJobLines& lines, int source) {
    std::string line;
    while (lines.Next(line)) {
        // Comments are skipped whatever their length.
        if (line.empty() || line.front() == ';') continue;
        if (platform::StopRequested()) {
            platform::StopReached();
            return kJobStopped;
        }
        const TLineOrigin origin(job, lines.Number());
        const bool utf8 = lines.Utf8();
        // Never split: the tail of a long value must not run as a command of its own. The
        // limit counts characters, so that a line is the same in every encoding.
        if (const size_t limit = bytesOfCharacters(line, kMaxJobLine, utf8); limit < line.size()) {
            ReportSyntaxError(app, line.substr(0, limit) + "...", JobLineEncoding(app, true, utf8));
            return kJobLineFailed;
        }
        // The executor takes the line up to its first NUL: what follows would be lost unsaid.
        if (line.find('\0') != std::string::npos) {
            platform::WriteNotice(JobLineText(line, JobLineEncoding(app, true, utf8)) +
                                  ": the line holds a NUL byte; it is refused.");
            return kJobLineFailed;
        }
        if (!ExecuteCommand(app, source, line.c_str(), true, utf8)) break;
    }
    if (lines.Stopped()) {
        platform::StopReached();
        return kJobStopped;
    }
    return app.JobStatus();
}

}  // namespace

int RunJobFile(TCommandClient& app, const char* path, int source) {
    app.CmdPort().clear();
    const std::string native = platform::NativePath(path ? path : "");
    // A job file that is a device or a folder is refused at once, as one that is missing;
    // one that a program feeds through a FIFO is read as its lines come.
    std::string reason;
    bool fed = false;
    const int fd = platform::OpenFileOrFifoToRead(native, fed, &reason);
    std::optional<std::string> text;
    if (fd >= 0 && !fed) {
        ::close(fd);
        text = platform::ReadFileBytes(native, &reason);
    }
    if (fd < 0 || (!fed && !text)) {
        reportUnreadable(native, reason);
        return kJobFileUnreadable;
    }
    // A job started while another one prints has a status of its own.
    const bool outerFailed = std::exchange(app.JobFailed, false);
    const bool outerNamed = std::exchange(app.JobNamedObjects, false);
    TJobLines lines = fed ? TJobLines(fd, app.HasDisplay()) : TJobLines(*text);
    int status = runLines(app, native, lines, source);
    if (!lines.Failure().empty()) {
        reportUnreadable(native, lines.Failure());
        status = kJobFileUnreadable;
    }
    app.JobFailed = outerFailed;
    app.JobNamedObjects = outerNamed;
    if (status == kJobStopped) {
        const platform::TOutwardText job = "The job " + platform::TOutwardText::Utf8(native);
        if (const int signal = platform::StopRequested())
            platform::WriteNotice(job + " was stopped by " +
                                  platform::TOutwardText::Utf8(platform::SignalName(signal)) + " before it ended.");
        else
            platform::WriteNotice(job + " was stopped before it ended: the designer's window was closed.");
        status = kJobLineFailed;
    }
    return status;
}

bool IsJobWaitingForLine() { return waitingForLine; }

void RunMenuJobFile(TCommandClient& app, const std::string& path, int source) {
    if (!path.empty()) {
        const size_t separator = path.find_last_of("/\\");
        if (separator != std::string::npos) DeskTop().JobFileDir = path.substr(0, separator + 1);
        TViewLink* view = nullptr;
        if (const void* active = app.GetActiveLabel(view)) {
            app.CmdDoc() = active;
            app.CmdView() = view;
            app.CmdDocOwned() = false;
        }
        const int status = RunJobFile(app, path.c_str(), source);
        // A session the job left open would keep the designer from closing.
        if (source == kJobRun) EndJobRun(app, status);
    }
    if (app.CmdDocOwned() && app.CmdDoc()) app.CloseDocument(app.CmdDoc());
    app.CmdDocOwned() = false;
    app.CmdDoc() = nullptr;
    app.CmdView() = nullptr;
}

std::string ChooseJobFile(QWidget* parent) {
    if (platform::IsUnattended()) return {};
    QFileDialog dialog(parent);
    dialog.setNameFilter("Job files (*.job)");
    dialog.setDirectory(QString::fromStdString(platform::NativePath(DeskTop().JobFileDir)));
    dialog.setFileMode(QFileDialog::ExistingFile);
    FitFileColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

int CommandLineCloseMode(const std::vector<std::string>& arguments) {
    int mode = 0;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() != 2 || (argument[0] != '-' && argument[0] != '/')) continue;
        if (lower(argument[1]) == 'x') mode = 2;
        if (lower(argument[1]) == 'i' && mode == 0) mode = 1;
    }
    return mode;
}

std::vector<std::string> CommandLineFiles(const std::vector<std::string>& arguments,
                                          const std::vector<std::string_view>& templateIds, std::vector<bool>* taken) {
    std::vector<std::string> files;
    const auto wanted = [&templateIds](const std::string& argument) {
        const char* id = DocTemplateIdOfName(argument);
        return id && std::find(templateIds.begin(), templateIds.end(), id) != templateIds.end();
    };
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (!wanted(arguments[i])) continue;
        std::string name = arguments[i];
        size_t first = i;
        for (; first > 1 && !platform::IsAbsolutePath(name) && !exists(name); --first)
            name = arguments[first - 1] + " " + name;
        if (taken)
            for (size_t k = first; k <= i; ++k) (*taken)[k] = true;
        files.push_back(platform::NativePath(name));
    }
    return files;
}

void ProcessCommandLine(TCommandClient& app, const std::vector<std::string>& arguments) {
    app.RegisterInfo();
    app.CloseMode() = CommandLineCloseMode(arguments);
    const auto job = arguments.empty() ? arguments.end()
                                       : std::find_if(arguments.begin() + 1, arguments.end(),
                                                      [](const std::string& a) { return IsJobFileName(a); });
    if (job != arguments.end()) {
        // Only the first job file runs: anything else named is said, not dropped in silence.
        for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
            std::string option;
            if (argument != job && !ParseOption(*argument, option))
                platform::WriteNotice(platform::TOutwardText::Utf8(NotTakenText(*argument, &*job)));
        }
        const int status = EndJobRun(app, RunJobFile(app, job->c_str(), kJobRun));
        // With no display nobody could close the program: the end of the job ends it, as
        // does a stop asked for from outside; a window closed while the job waited ends it
        // too. Each time the program ends with the job's status.
        if (app.CloseMode() != 0 || !app.HasDisplay() || platform::StopRequested() || !app.IsMainWindowOpen())
            app.CloseMainWindow(status);
    } else {
        std::vector<bool> taken(arguments.size());
        std::vector<std::string> files =
            CommandLineFiles(arguments, {vordDocManager::LabelTemplateId, vordDocManager::TextLabelTemplateId}, &taken);
        // Labels and stocks never open together: named labels win.
        const bool labels = !files.empty();
        if (!labels) files = CommandLineFiles(arguments, {vordDocManager::StockTemplateId}, &taken);
        if (!files.empty()) app.OpenFiles(files);
        // Whatever else is named is said, with why it did not open.
        bool passed = false;
        for (size_t i = 1; i < arguments.size(); ++i) {
            std::string option;
            if (taken[i] || ParseOption(arguments[i], option)) continue;
            ErrorStack().PushPath(arguments[i], labels && DocTemplateIdOfName(arguments[i])
                                                    ? "a stock opens only when no label is named"
                                                    : "a file is opened by the end of its name: " + DocFileTypesText() +
                                                          ", and one ending in .job is run");
            passed = true;
        }
        if (passed) ShowMessageById(nullptr, kMsgCannotOpen);
    }
    if (!app.IsMainWindowOpen()) return;
    if (app.ChildCount() == 0) app.RunOpenWizard();
}
