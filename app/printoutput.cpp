#include "printoutput.h"

#include "services/TDeskTop.h"
#include "commandexecutor.h"
#include "services/tracelog.h"

#include "platform/TOutwardText.h"
#include "platform/TPrintFile.h"
#include "platform/paths.h"
#include "platform/printers.h"

#include <cstdio>
#include <filesystem>
#include <set>

namespace {

// The made output files given out in this program run.
std::set<std::string>& madeNames() {
    static std::set<std::string> names;
    return names;
}

// The first of "<stem>.pdf", "<stem>-2.pdf", ... that this run has not given out and
// no other run holds, nor, with `keepEarlier`, any file already there; its name locked by
// `lock` where the lock file can be made.
std::string freeName(const std::string& file, platform::FileLock& lock, bool keepEarlier) {
    const size_t dot = file.rfind('.');
    const size_t slash = file.rfind('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? file.substr(0, dot) : file;
    const std::string extension = hasExtension ? file.substr(dot) : std::string();
    std::set<std::string>& names = madeNames();
    for (int n = 1;; ++n) {
        std::string candidate = n == 1 ? file : stem + "-" + std::to_string(n) + extension;
        std::error_code error;
        if (names.count(candidate) || (keepEarlier && std::filesystem::exists(candidate, error)) ||
            lock.Take(platform::NameLockPath(candidate)) == platform::FileLock::Result::Busy)
            continue;
        names.insert(candidate);
        return candidate;
    }
}

// One line to the standard output and the log. The names in it come from outside (a
// job's PORT or PRINTJOBNAME, a queue's name): their control characters are written out.
void announce(const std::string& line) {
    std::printf("%s\n", platform::VisibleText(line).c_str());
    std::fflush(stdout);
    TraceLog("%s\r\n", line.c_str());
}

}  // namespace

std::string TakeJobTitle(const std::string& documentPath, const std::string& caption) {
    if (!PrintJobName.empty()) {
        std::string title;
        title.swap(PrintJobName);
        return title;
    }
    if (documentPath.empty()) return caption;
    const size_t separator = documentPath.find_last_of("/\\");
    return separator == std::string::npos ? documentPath : documentPath.substr(separator + 1);
}

TJobOutput CommandOutputName(std::string_view device, std::string_view printerPort, const char* port,
                             std::string_view jobTitle, const std::string& folder, bool keepEarlierFiles) {
    TJobOutput output;
    if (port) output.Name = port;
    const platform::PrintTarget target = platform::ResolvePrintTarget(device, printerPort, output.Name, jobTitle);
    std::error_code error;
    if (!target.madeName) {
        if (target.kind == platform::PrintTarget::Kind::PdfFile)
            output.File = std::filesystem::absolute(target.file, error).lexically_normal().native();
        return output;
    }
    // The printer layer names the file; the folder is the caller's, else the labels folder of the settings.
    const std::string& labels = DeskTop().LabelsDir;
    const std::string place = !folder.empty()   ? platform::NativePath(folder)
                              : !labels.empty() ? platform::NativePath(labels)
                                                : std::filesystem::current_path(error).native();
    output.Name = freeName(platform::JoinPath(place, std::filesystem::path(target.file).filename().native()),
                           output.Lock, keepEarlierFiles);
    output.File = output.Name;
    output.Made = true;
    return output;
}

void EndJobOutput(TJobOutput& output) {
    // The lock file goes with the lock.
    output.Lock.Release();
    std::error_code error;
    if (output.Made && !std::filesystem::exists(output.File, error)) madeNames().erase(output.File);
}

void AnnounceJobSent(const std::string& queue, int job) {
    announce("The print was sent to " + queue + " as job " + std::to_string(job) + ".");
}

void AnnounceJobOutput(const std::string& file) {
    announce(platform::TPrintFile::Written(file));
}
