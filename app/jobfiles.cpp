#include "jobfiles.h"

#include "TCommandClient.h"
#include "services/TDeskTop.h"
#include "commandexecutor.h"
#include "commandline.h"
#include "services/TVordError.h"
#include "services/messages.h"

#include "platform/message_service.h"
#include "platform/TOpenSaveDialog.h"
#include "platform/TOutwardText.h"
#include "platform/paths.h"
#include "platform/stop_request.h"
#include "platform/text_encoding.h"

#include <QFileDialog>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

constexpr int kMsgJobFileNotOpened = 1136;
// What runLines gives when a stop asked for from outside ended the job before its end.
constexpr int kJobStopped = -1;

// The lines of a job file: a line ends in LF, CR LF or CR alone, as the programs that
// write job files end them.
class TJobLines {
public:
    explicit TJobLines(std::string_view text) : text_(text) {}

    // The next line without its end; false after the last one.
    bool Next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        const size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
        line = text_.substr(at_, end - at_);
        at_ = end;
        if (at_ < text_.size() && text_[at_] == '\r') ++at_;
        if (at_ < text_.size() && text_[at_] == '\n') ++at_;
        return true;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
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

// Hands the lines of the job to the executor until one stops the job or the lines
// end; what the job came to. A job in UTF-8 (its byte-order mark, or valid UTF-8
// beyond ASCII) is read in UTF-8; any other in the DOS or Windows code page, as
// OEMTOANSI says.
int runLines(TCommandClient& app, std::string_view text, int source) {
    const platform::TextEncoding encoding = platform::DetectTextEncoding(text);
    const bool utf8 = encoding != platform::TextEncoding::Ansi;
    TJobLines lines(platform::WithoutMark(text));
    std::string_view line;
    while (lines.Next(line)) {
        // Comments are skipped whatever their length.
        if (line.empty() || line.front() == ';') continue;
        if (platform::StopRequested()) {
            platform::StopReached();
            return kJobStopped;
        }
        // Never split: the tail of a long value must not run as a command of its own. The
        // limit counts characters, so that a line is the same in every encoding.
        if (const size_t limit = bytesOfCharacters(line, kMaxJobLine, utf8); limit < line.size()) {
            ReportSyntaxError(app, std::string(line.substr(0, limit)) + "...", JobLineEncoding(app, true, utf8));
            return kJobLineFailed;
        }
        if (!ExecuteCommand(app, source, std::string(line).c_str(), true, utf8)) break;
    }
    return app.JobStatus();
}

bool containsAny(const std::string& text, const std::vector<std::string_view>& marks) {
    return std::any_of(marks.begin(), marks.end(),
                       [&](std::string_view mark) { return text.find(mark) != std::string::npos; });
}

}  // namespace

int RunJobFile(TCommandClient& app, const char* path, int source) {
    app.CmdPort().clear();
    const std::string native = platform::NativePath(path ? path : "");
    // A job file that is a FIFO or a device is refused at once, as one that is missing.
    std::string reason;
    const std::optional<std::string> read = platform::ReadFileBytes(native, &reason);
    if (!read) {
        reportUnreadable(native, reason);
        return kJobFileUnreadable;
    }
    const std::string& text = *read;
    // A job started while another one prints has a status of its own.
    const bool outerFailed = std::exchange(app.JobFailed, false);
    const bool outerNamed = std::exchange(app.JobNamedObjects, false);
    int status = runLines(app, text, source);
    app.JobFailed = outerFailed;
    app.JobNamedObjects = outerNamed;
    if (status == kJobStopped) {
        JobNotice("The job " + platform::TOutwardText::Utf8(native) + " was stopped by " +
                  platform::TOutwardText::Utf8(platform::SignalName(platform::StopRequested())) + " before it ended.");
        status = kJobLineFailed;
    }
    return status;
}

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
                                          const std::vector<std::string_view>& marks) {
    std::vector<std::string> files;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (!containsAny(arguments[i], marks)) continue;
        std::string name = arguments[i];
        for (size_t k = i; k > 1 && !platform::IsAbsolutePath(name) && !exists(name); --k)
            name = arguments[k - 1] + " " + name;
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
        const int status = EndJobRun(app, RunJobFile(app, job->c_str(), kJobRun));
        // With no display nobody could close the program: the end of the job ends it, as
        // does a stop asked for from outside.
        if ((app.CloseMode() != 0 || !app.HasDisplay() || platform::StopRequested()) && app.IsMainWindowOpen())
            app.CloseMainWindow(status);
    } else {
        std::vector<std::string> files = CommandLineFiles(arguments, {".lbl", ".LBL", ".lbt", ".LBT"});
        // Labels and stocks never open together: named labels win.
        if (files.empty()) files = CommandLineFiles(arguments, {".stk", ".STK"});
        if (!files.empty()) app.OpenFiles(files);
    }
    if (!app.IsMainWindowOpen()) return;
    if (app.ChildCount() == 0) app.RunOpenWizard();
}
