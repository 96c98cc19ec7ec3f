/*
 * Finds files named in documents, expands the documents-folder macro and writes shortcuts to the
 * installed samples. File lookup builds an ordered list of candidate paths and takes the first
 * that is a file. Expanding the macro creates the folders on the way and places shortcuts in them,
 * using the registry for the documents folder and the installation folder. Folder and shortcut
 * failures are passed over, so callers get a path but no promise that it exists.
 */
#include "utilities.h"

#include "platform/desktop_entry.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kShellFoldersKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char kInstallKey[] = "SOFTWARE\\Brimvale\\QK\\3.0";
constexpr uint32_t kMaxPath = 259;

// A text value of at most 259 characters; empty when it cannot be read.
std::string readRegistryText(HKEY root, const char* subKey, const char* name) {
    HKEY key = 0;
    if (RegOpenKeyEx(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    char text[kMaxPath + 1] = {};
    // One less than the buffer, so the zeroed last byte always ends the text.
    uint32_t size = kMaxPath;
    uint32_t type = REG_NONE;
    const bool read = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(text), &size) ==
                          ERROR_SUCCESS &&
                      (type == REG_SZ || type == REG_EXPAND_SZ);
    RegCloseKey(key);
    return read ? std::string(text, ::strnlen(text, size)) : std::string();
}

bool isFile(const std::string& path) {
    std::error_code ec;
    // Folders are ruled out because a stored path without a file name makes candidates that are
    // folders.
    return !path.empty() && fs::exists(path, ec) && !fs::is_directory(path, ec);
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool createFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Asks for the folder itself, since create_directories also returns false when it already
    // exists.
    return isFolder(path);
}

bool hasDrive(const std::string& path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Backslashes become slashes; the path is otherwise kept as written.
std::string slashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string fileNameOf(const std::string& path) {
    const std::string p = slashes(path);
    const size_t slash = p.find_last_of('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    // Removes a drive that no slash follows: "C:logo.bmp" gives "logo.bmp".
    if (hasDrive(name)) name.erase(0, 2);
    return name;
}

}  // namespace

// Lists the places in order of preference. For "pics\logo.bmp", the document "/u/docs/a", the
// subfolder "Pictures" and the default folder "/def" these are the path as stored,
// "/def/pics/logo.bmp", "/def/logo.bmp", "/u/docs/logo.bmp" and "/u/Pictures/logo.bmp".
std::vector<std::string> FileCandidates(const std::string& storedPath, const std::string& documentPath,
                                        const std::string& subFolder, const std::string& defaultFolder) {
    std::vector<std::string> candidates{platform::NativePath(storedPath)};
    const std::string stored = slashes(storedPath);
    const std::string name = fileNameOf(storedPath);
    // Only a relative path can keep its own folders below the default folder.
    if (!hasDrive(stored) && !stored.starts_with('/'))
        candidates.push_back(platform::NativePath(platform::JoinPath(defaultFolder, stored)));
    candidates.push_back(platform::NativePath(platform::JoinPath(defaultFolder, name)));
    // An unsaved document has no folder to search, so the list ends with the default folder.
    if (documentPath.empty()) return candidates;
    const fs::path documentFolder = fs::path(platform::NativePath(documentPath)).parent_path();
    candidates.push_back(platform::NativePath(platform::JoinPath(documentFolder.native(), name)));
    const fs::path parent = documentFolder.parent_path();
    candidates.push_back(platform::NativePath(platform::JoinPath(platform::JoinPath(parent.native(), subFolder), name)));
    return candidates;
}

std::string LocateFile(const std::string& storedPath, const std::string& documentPath, const std::string& subFolder,
                       const std::string& defaultFolder) {
    const std::vector<std::string> candidates = FileCandidates(storedPath, documentPath, subFolder, defaultFolder);
    const auto found = std::find_if(candidates.begin(), candidates.end(), isFile);
    // The list is never empty, so when nothing is found the caller gets the last place tried, for
    // instance to name it in a message.
    return found != candidates.end() ? *found : candidates.back();
}

std::string GetMyDocumentsFolder() {
    const std::string personal = readRegistryText(HKEY_CURRENT_USER, kShellFoldersKey, "Personal");
    // The registry's folder wins over the one Qt reports.
    if (!personal.empty()) return platform::NativePath(personal);
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

// Replaces a leading macro by the documents folder and creates the folders below it. With
// "Brand\Stocks" after the macro, "Brand" gets "Samples.lnk" and "Brand/Stocks" gets "Standard
// Stocks.lnk"; a last folder "Formats" would get "Sample Formats.lnk". Texts without the macro
// stay untouched.
void ExpandMyDocumentsFolder(std::string& folder) {
    const std::string_view macro(kMyDocumentsMacro);
    if (!folder.starts_with(macro)) return;
    const std::string docs = GetMyDocumentsFolder();
    // The 1 skips the separator after the macro; the macro alone gives an empty rest.
    const std::string rest = slashes(folder.size() > macro.size() ? folder.substr(macro.size() + 1) : std::string());
    const size_t slash = rest.find('/');
    // Empty for a single level, which then gets only the link made further down.
    const std::string first = slash == std::string::npos ? std::string() : rest.substr(0, slash);
    if (!first.empty() && createFolder(platform::JoinPath(docs, first)))
        CreateSampleShortcut(platform::JoinPath(platform::JoinPath(docs, first), "Samples.lnk"), "Samples");

    const std::string full = platform::JoinPath(docs, rest);
    const std::string last = slash == std::string::npos ? rest : rest.substr(slash + 1);
    // A deeper path than two levels names no sample folder to link to.
    if (createFolder(full) && !last.empty() && last.find('/') == std::string::npos) {
        if (last == "STOCKS" || last == "Stocks")
            CreateSampleShortcut(platform::JoinPath(full, "Standard Stocks.lnk"), last);
        else
            CreateSampleShortcut(platform::JoinPath(full, "Sample " + last + ".lnk"), last);
    }
    // Set even when the folder could not be created.
    folder = full;
}

// Links to the installation's "Samples" folder or to a subfolder of it. Does nothing when the
// registry names no installation; whether the target exists is not checked.
void CreateSampleShortcut(const std::string& shortcutPath, const std::string& sampleFolder) {
    const std::string installation = readRegistryText(HKEY_LOCAL_MACHINE, kInstallKey, "DESTINATION");
    if (installation.empty()) return;
    std::string target = platform::JoinPath(platform::NativePath(installation), "Samples");
    if (sampleFolder != "Samples") target = platform::JoinPath(target, sampleFolder);
    const std::string name = fileNameOf(platform::DesktopShortcutFile(shortcutPath));
    platform::TDesktopShortcut link;
    link.Type = "Link";
    // Cuts the last 8 characters, the length of ".desktop", so that the link shows a plain name.
    link.Name = name.substr(0, name.size() - 8);
    link.Url = QUrl::fromLocalFile(QString::fromStdString(target)).toString().toStdString();
    link.Icon = "folder";
    try {
        platform::WriteDesktopShortcut(shortcutPath, link);
    } catch (const std::runtime_error&) {
        // A sample shortcut is a convenience: the folder is there without it.
    }
}

std::string IntToText(int value) { return std::to_string(value); }

std::string BoolToText(bool value) { return value ? "TRUE" : "FALSE"; }

void ProgressBegin(QWidget*, int) {}
void ProgressStep() {}
void ProgressSetText(int, int) {}
void ProgressSetPos(int) {}
