/*
 * Walks the numeric folders of /proc and resolves each one's "exe" link, for a list of names or of
 * full paths. Where the link cannot be read, the name list falls back to other sources and the
 * path list skips the process.
 */
#include "process_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A program replaced while it runs reads as "<path> (deleted)".
std::string withoutDeleted(std::string path) {
    static constexpr std::string_view deleted = " (deleted)";
    // "/usr/bin/foo (deleted)" has 22 characters and is cut to 12; a path that is only the suffix
    // stays, so the result is not emptied.
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

std::string baseName(std::string path) {
    path = withoutDeleted(std::move(path));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string processName(const fs::path& folder) {
    std::error_code ec;
    fs::path exe = fs::read_symlink(folder / "exe", ec);
    if (!ec && !exe.empty()) return baseName(exe.native());
    // Arguments in cmdline end in a zero byte, so reading up to the first gives the program;
    // kernel threads have none and become "Unknown".
    std::ifstream cmdline(folder / "cmdline", std::ios::binary);
    std::string first;
    if (cmdline && std::getline(cmdline, first, '\0') && !first.empty()) return baseName(first);
    return "Unknown";
}

bool isProcessFolder(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().native();
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Hands each process's folder in /proc to `visit`; false when the list cannot be read whole.
template <typename Visit>
bool forEachProcess(Visit visit) {
    std::error_code ec;
    fs::directory_iterator processes("/proc", ec);
    if (ec) return false;
    // A failed increment sets `ec` and makes the iterator the end one, so the loop stops without
    // throwing.
    for (; processes != fs::directory_iterator(); processes.increment(ec))
        if (isProcessFolder(*processes)) visit(processes->path());
    return !ec;
}

}  // namespace

namespace platform {

bool ListProcessNames(std::vector<std::string>& names) {
    names.clear();
    // On false, names gathered before the failure remain.
    return forEachProcess([&](const fs::path& folder) { names.push_back(processName(folder)); });
}

bool ListProcessExecutables(std::vector<std::string>& paths) {
    paths.clear();
    return forEachProcess([&](const fs::path& folder) {
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(folder / "exe", linkError);
        if (!linkError && !exe.empty()) paths.push_back(withoutDeleted(exe.native()));
    });
}

}  // namespace platform
