#include "jobfiles.h"

#include "TCommandClient.h"
#include "services/TDeskTop.h"
#include "commandexecutor.h"
#include "commandline.h"
#include "services/TVordError.h"
#include "services/messages.h"

#include "platform/message_service.h"
#include "platform/TOpenSaveDialog.h"
#include "platform/paths.h"

#include <QFileDialog>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr int kMsgJobFileNotOpened = 1136;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads one line without its line end (LF, or CR LF); false at the end of the file,
// or when it cannot be read (a line cut short by a read error never runs).
// Characters beyond the longest line are not kept: `tooLong` tells of them.
bool readLine(std::FILE* file, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    int c = std::getc(file);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getc(file)) {
        if (line.size() <= kMaxJobLine)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    if (std::ferror(file)) return false;
    if (c == '\n' && !tooLong && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxJobLine) tooLong = true;
    return true;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isAbsolute(std::string_view name) {
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return true;
    return name.size() >= 2 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
           name[1] == ':';
}

bool exists(const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(platform::NativePath(name), error);
}

// Message 1136, naming the file and the system's reason.
void reportUnreadable(const std::string& path, int error) {
    ErrorStack().PushString(path + ": " + std::strerror(error));
    ShowMessageById(nullptr, kMsgJobFileNotOpened);
}

// Hands the lines of the open job file to the executor until one stops the job or
// the file ends; what the job came to.
int runLines(TCommandClient& app, std::FILE* file, const std::string& path, int source) {
    std::string line;
    bool tooLong = false;
    while (readLine(file, line, tooLong)) {
        // Comments are skipped whatever their length.
        if (line.empty() || line.front() == ';') continue;
        // Never split: the tail of a long value must not run as a command of its own.
        if (tooLong) {
            ReportSyntaxError(app, line.substr(0, kMaxJobLine) + "...");
            return kJobLineFailed;
        }
        if (!ExecuteCommand(app, source, line.c_str(), true)) break;
    }
    // A folder opens, but reading it fails.
    if (std::ferror(file)) {
        reportUnreadable(path, errno);
        return kJobFileUnreadable;
    }
    return app.JobFailed ? kJobLineFailed : kJobSucceeded;
}

bool containsAny(const std::string& text, const std::vector<std::string_view>& marks) {
    return std::any_of(marks.begin(), marks.end(),
                       [&](std::string_view mark) { return text.find(mark) != std::string::npos; });
}

}  // namespace

int RunJobFile(TCommandClient& app, const char* path, int source) {
    app.CmdPort().clear();
    const std::string native = platform::NativePath(path ? path : "");
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(native.c_str(), "rb"));
    if (!file) {
        reportUnreadable(native, errno);
        return kJobFileUnreadable;
    }
    // A job started while another one prints has a status of its own.
    const bool outerFailed = app.JobFailed;
    app.JobFailed = false;
    const int status = runLines(app, file.get(), native, source);
    app.JobFailed = outerFailed;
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
        RunJobFile(app, path.c_str(), source);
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
        for (size_t k = i; k > 1 && !isAbsolute(name) && !exists(name); --k) name = arguments[k - 1] + " " + name;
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
        const int status = RunJobFile(app, job->c_str(), kJobRun);
        if (app.CloseMode() != 0 && app.IsMainWindowOpen()) app.CloseMainWindow(status);
    } else {
        std::vector<std::string> files = CommandLineFiles(arguments, {".lbl", ".LBL", ".lbt", ".LBT"});
        // Labels and stocks never open together: named labels win.
        if (files.empty()) files = CommandLineFiles(arguments, {".stk", ".STK"});
        if (!files.empty()) app.OpenFiles(files);
    }
    if (!app.IsMainWindowOpen()) return;
    if (app.ChildCount() == 0) app.RunOpenWizard();
}
