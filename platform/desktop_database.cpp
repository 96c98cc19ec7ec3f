/*
 * Runs the desktop's own tools over a data folder, then clears away what they leave once nothing
 * is registered. Both updates take the same path: stop if the source folder is absent, run the
 * tool, delete generated files that no longer have a source, and hand the source folder to
 * RemoveEmptyFolders. The order matters, because a leftover cache would keep its folder from being
 * empty. No outcome is reported to the caller.
 */
#include "desktop_database.h"

#include "paths.h"

#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

// What update-mime-database writes beside packages/, besides a folder per media type.
constexpr const char* kMimeDatabaseFiles[] = {"XMLnamespaces", "aliases",   "generic-icons", "globs",
                                              "globs2",        "icons",     "magic",         "mime.cache",
                                              "subclasses",    "treemagic", "types",         "version"};
constexpr const char* kMimeCacheHeader = "[MIME Cache]";

// "/a/b/" has no file name, and its parent_path() is "/a/b"; the root stays as it is.
fs::path withoutTrailingSeparator(const std::string& path) {
    fs::path normal = fs::path(path).lexically_normal();
    return normal.has_filename() || normal == normal.root_path() ? normal : normal.parent_path();
}

// An error counts as not empty, so an unreadable folder is kept. The directory test is needed
// because fs::is_empty also holds for a file of zero bytes.
bool isEmptyFolder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec) && fs::is_empty(folder, ec) && !ec;
}

// Runs the tool on the folder when it is installed; its notes are no concern of the user's.
void runTool(const char* tool, const fs::path& folder) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty()) return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {QString::fromStdString(folder.native())});
    // Waits two minutes at most; a tool still running then is killed as `process` is destroyed.
    process.waitForFinished(120000);
}

void updateMimeDatabase(const fs::path& data) {
    const fs::path mime = data / "mime";
    const fs::path packages = mime / "packages";
    std::error_code ec;
    if (!fs::is_directory(packages, ec)) return;
    runTool("update-mime-database", mime);
    if (fs::is_empty(packages, ec))
        for (const char* name : kMimeDatabaseFiles) fs::remove(mime / name, ec);
    // The tool empties the folder of a media type that lost its last type, and leaves it.
    std::vector<fs::path> typeFolders;
    // Gathered first and removed afterwards, since it is unspecified whether an iterator notices
    // deletions made under it.
    for (const auto& entry : fs::directory_iterator(mime, ec))
        if (entry.path() != packages && isEmptyFolder(entry.path())) typeFolders.push_back(entry.path());
    for (const fs::path& folder : typeFolders) fs::remove(folder, ec);
    RemoveEmptyFolders(packages.native(), data.native());
}

// The cache names no type: every line is blank or the header.
bool namesNoType(const fs::path& cache) {
    std::ifstream in(cache);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line != kMimeCacheHeader) return false;
    return true;
}

void updateApplicationCache(const fs::path& data) {
    const fs::path applications = data / "applications";
    std::error_code ec;
    if (!fs::is_directory(applications, ec)) return;
    runTool("update-desktop-database", applications);
    const fs::path cache = applications / "mimeinfo.cache";
    if (fs::is_regular_file(cache, ec) && namesNoType(cache)) fs::remove(cache, ec);
    RemoveEmptyFolders(applications.native(), data.native());
}

}  // namespace

void UpdateDesktopDatabases(const std::string& dataFolder) {
    updateMimeDatabase(dataFolder);
    updateApplicationCache(dataFolder);
}

void RemoveEmptyFolders(const std::string& folder, const std::string& top) {
    const fs::path stop = withoutTrailingSeparator(top);
    for (fs::path current = withoutTrailingSeparator(folder);; current = current.parent_path()) {
        // With top "/d", "/d/mime/packages" gives "mime/packages", then "mime", then ".", which
        // stops the climb. A leading ".." means a folder outside top; an empty path means that the
        // two cannot be related.
        const fs::path below = current.lexically_relative(stop);
        if (below.empty() || below == "." || *below.begin() == "..") return;
        std::error_code ec;
        if (!isEmptyFolder(current) || !fs::remove(current, ec)) return;
    }
}

}  // namespace platform
