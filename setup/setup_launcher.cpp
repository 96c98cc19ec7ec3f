/*
 * Carries out one run of the set-up from the folder the launcher lies in. RunSetup reads STUB.INF
 * there, makes a temporary folder on the first root that takes it, fills it through
 * ExpandSetupFiles, starts the installer from it and deletes it afterwards. Apart from the
 * temporary folder's path, the steps share the `blocking` flag, which the file copies set and
 * never clear, and the STUB.INF copy in the temporary folder: the launcher writes the source
 * folder into it and reads the restart request from it once the installer has ended.
 */
#include "setup_launcher.h"

#include "TMessageWindow.h"

#include "installer/TScriptIni.h"
#include "installer/install_paths.h"
#include "installer/setup_languages.h"

#include "platform/message_service.h"
#include "platform/szdd.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The launcher knows the first 19 languages of the installer's table.
constexpr size_t kSetupLanguageRows = 19;
// At most this many characters of the number after "LANG=" are read.
constexpr size_t kLanguageDigits = 19;
// [STARTUP] REQUIRED is in KB.
constexpr int64_t kDefaultRequiredKB = 2000;

// Only shows the message; the caller still has to return its exit code.
void fatal(const std::string& text) {
    platform::MessageBox(text, "Fatal error", platform::MB_OK | platform::MB_ICONHAND);
}

// A name of one folder entry: no path, not "." or "..".
bool plainName(const std::string& name) {
    // The names come from the stub and vendor files and are joined to folder paths, where a slash
    // or ".." would lead out of the folder.
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Joined by blanks without quoting, so this text serves for searching only; the installer gets the
// separate arguments.
std::string commandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + argument;
    return line;
}

bool readWhole(const std::string& path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    // An empty file counts as read: inserting no characters marks the output stream as failed, not
    // `in`.
    text << in.rdbuf();
    data = std::move(text).str();
    return !in.bad();
}

bool writeWhole(const std::string& path, const std::string& data, mode_t mode) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path instead of writing through
    // it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return false;
    size_t written = 0;
    // A write may take only part of the data or be interrupted by a signal, so the rest is offered
    // until all is written or an error ends the loop.
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    return ::close(fd) == 0 && written == data.size();
}

// A copied file that cannot be held for reading and writing alone is in use.
bool heldElsewhere(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    // Any failure to open counts as in use, among them the refusal to open a program for writing
    // while it runs.
    if (fd < 0) return true;
    // LOCK_NB makes the attempt return at once instead of waiting for the holder; closing the
    // descriptor gives the lock back.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// Expands the source (else the alternative) named by plain names in the source folder.
bool expandNamed(const std::string& sourceFolder, const std::string& source, const std::string& alternative,
                 const std::string& tempFolder, const std::string& target, bool& blocking) {
    if (!plainName(source) || !plainName(alternative) || !plainName(target)) return false;
    return ExpandOneFile(JoinPath(sourceFolder, source), JoinPath(sourceFolder, alternative),
                         JoinPath(tempFolder, target), blocking);
}

// The vendor's files; whether they are there does not count.
void expandVendorFiles(const std::string& tempFolder, const std::string& sourceFolder, bool& blocking) {
    if (expandNamed(sourceFolder, "vendor.in_", "vendor.inf", tempFolder, "vendor.inf", blocking)) {
        // The logo's name is read from the expanded copy, so vendor.inf has to be in the temporary
        // folder first.
        const std::string logo = TScriptIni(JoinPath(tempFolder, "vendor.inf")).ReadString("INFO", "OEMLOGO", "");
        if (!logo.empty()) {
            std::string compressed = logo;
            // The compressed form has "_" as its last character: "logo.bmp" is looked for as
            // "logo.bm_", then under its own name.
            compressed.back() = '_';
            expandNamed(sourceFolder, compressed, logo, tempFolder, logo, blocking);
        }
    }
    expandNamed(sourceFolder, "vordoem.dl_", "vordoem.dll", tempFolder, "vordoem.dll", blocking);
}

// Waits for the child while the launcher's window stays painted.
int waitProcessPumping(pid_t child) {
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child runs, which leads to another round of events and a
        // pause of 20 ms. An interrupted call is repeated; any other failure gives -1, which no
        // real wait status equals.
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) return status;
        if (ended < 0 && errno != EINTR) return -1;
        QCoreApplication::processEvents();
        ::usleep(20000);
    }
}

}  // namespace

int PickSetupLanguage(std::string& code, const std::vector<std::string>& arguments) {
    int result = 0;
    const uint16_t user = UserDefaultLanguageId();
    for (size_t row = 0; row < kSetupLanguageRows; ++row) {
        const uint16_t id = SetupLanguages[row].LanguageId;
        // The low 10 bits of an id are the main language, the bits above it the regional variant.
        // A row matches exactly, or as variant 1 of the user's main language: user 0x0C07 matches
        // a row 0x0407, as both have 7 below and 0x0407 >> 10 is 1. The first matching row wins,
        // even if an exact one follows.
        if (id == user || ((id & 0x3FF) == (user & 0x3FF) && (id >> 10) == 1)) {
            code = SetupLanguages[row].Code;
            result = 1;
            break;
        }
    }
    const std::string line = commandLine(arguments);
    const size_t at = line.find("LANG=");
    if (at == std::string::npos) return result;
    std::string digits = line.substr(at + 5, kLanguageDigits);
    // "LANG=7 /x" leaves "7"; without a blank find gives npos and the whole text stays.
    digits = digits.substr(0, digits.find(' '));
    // Text without a leading number gives 0 and so picks row 0; a number too large for long
    // becomes its largest value and fails the range check.
    const long row = std::strtol(digits.c_str(), nullptr, 10);
    if (row < 0 || row >= static_cast<long>(kSetupLanguageRows)) return result;
    code = SetupLanguages[static_cast<size_t>(row)].Code;
    return 2;
}

std::string SetupMessageText(const std::string& stubFile, const std::vector<std::string>& arguments) {
    const TScriptIni stub(stubFile);
    const std::string language = stub.ReadString("STARTUP", "LANG", "ENG");
    std::string code = language;
    // The result is not needed: `code` keeps the stub file's language when nothing is picked.
    PickSetupLanguage(code, arguments);
    std::string text = stub.ReadString("STARTUP", "MSG" + code, "");
    if (text.empty()) text = stub.ReadString("STARTUP", "MSG" + language, "Install");
    return text;
}

bool CreateTempFolder(const std::string& root, const std::string& name, std::string& folder, int64_t bytesNeeded) {
    struct statvfs space {};
    if (root.empty() || !plainName(name) || ::statvfs(root.c_str(), &space) != 0 || space.f_frsize == 0) return false;
    // The room is counted in allocation units, and one more than the need is asked for.
    if (static_cast<uint64_t>(bytesNeeded) / space.f_frsize + 1 >= static_cast<uint64_t>(space.f_bavail)) return false;
    std::string candidate = JoinPath(root, name);
    // "~bvinst" is tried first, then "~bvins0" to "~bvins9". `next` is already past '9' when the
    // last of them is taken, which ends the loop. An error other than an existing name gives up at
    // once, as another name would not help.
    for (char next = '0';; ++next) {
        if (::mkdir(candidate.c_str(), 0700) == 0) {
            folder = candidate;
            return true;
        }
        if (errno != EEXIST || next > '9') return false;
        candidate.back() = next;
    }
}

std::vector<std::string> DefaultSetupRoots() {
    std::vector<std::string> roots;
    // An unset or empty variable adds no root.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) roots.emplace_back(tmp);
    roots.emplace_back("/tmp");
    roots.emplace_back("/var/tmp");
    if (const char* home = std::getenv("HOME"); home && *home) roots.emplace_back(home);
    return roots;
}

bool ExpandOneFile(const std::string& source, const std::string& alternative, const std::string& target,
                   bool& blocking) {
    std::string data;
    std::string from = source;
    if (!readWhole(from, data)) {
        from = alternative;
        if (!readWhole(from, data)) return false;
    }
    // Data without the SZDD signature is copied as it is, so the distribution may hold plain files
    // too.
    if (platform::IsSzdd(data)) {
        std::string expanded;
        if (!platform::ExpandSzdd(data, expanded)) return false;
        data = std::move(expanded);
    }
    struct stat info {};
    // The owner's execute bit is kept so that the installer can be started; rights of group and
    // others are dropped. Reading and writing are added because heldElsewhere opens the copy for
    // both: 0755 becomes 0700, 0444 becomes 0600.
    const mode_t mode = ::stat(from.c_str(), &info) == 0 ? ((info.st_mode & 0700) | 0600) : 0600;
    if (!writeWhole(target, data, mode)) return false;
    if (heldElsewhere(target)) blocking = true;
    return true;
}

bool ExpandSetupFiles(const std::string& tempFolder, const std::string& sourceFolder, const std::string& stubFile,
                      bool& blocking) {
    const TScriptIni stub(stubFile);
    const std::vector<std::string> keys = stub.ReadSection("FILES");
    // An empty or absent [FILES] section is a failure, not a set-up with nothing to copy.
    bool ok = !keys.empty();
    for (const std::string& key : keys) {
        const std::string target = stub.ReadString("FILES", key, "");
        // The key names the source file; its value is both the target's name and the alternative
        // source.
        if (target.empty() || !expandNamed(sourceFolder, key, target, tempFolder, target, blocking)) {
            ok = false;
            break;
        }
    }
    expandVendorFiles(tempFolder, sourceFolder, blocking);
    if (!ok) return false;
    // Written after the copying, since expanding a STUB.INF into the folder later would overwrite
    // the entry.
    TScriptIni copied(JoinPath(tempFolder, "STUB.INF"));
    return copied.WriteString("STUB", "SOURCE", sourceFolder);
}

int RunInstaller(const std::string& tempFolder, const std::vector<std::string>& arguments) {
    const std::string program = JoinPath(tempFolder, kSetupInstaller);
    std::vector<std::string> words{program, "/s"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers lead into the strings of `words`, which must stay unchanged until the installer
    // is started.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns the error number itself; errno is not consulted. The child gets the
    // launcher's environment.
    int error = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // A file still held by the writer is tried once more.
    if (error == ETXTBSY) error = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Cannot run installation module (%d)!", error);
        fatal(text);
        return SETUP_CANNOT_RUN;
    }
    const int status = waitProcessPumping(child);
    // The sign is checked first, as -1 is no wait status to take apart. An installer ended by a
    // signal or with a code other than 0 counts as not done.
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? SETUP_DONE : SETUP_NOT_DONE;
}

bool CleanupTempFolder(const std::string& folder) {
    // Read before the loop below deletes the file.
    const std::string restart = TScriptIni(JoinPath(folder, "STUB.INF")).ReadString("STUB", "RESTART", "0");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code kind;
        // A symbolic link is removed itself, even one to a folder. Real sub-folders stay, and the
        // folder then cannot be removed either; such errors are ignored.
        if (!entry.is_directory(kind) || entry.is_symlink(kind)) fs::remove(entry.path(), kind);
    }
    fs::remove(folder, ec);
    return !restart.empty() && restart.front() == '1';
}

void RestartWindows(bool restart) {
    if (!restart) return;
    platform::MessageBox("The installation is complete. Please restart the computer before you use the program.",
                         "BV Install", platform::MB_OK | platform::MB_ICONASTERISK);
}

int RunSetup(const std::string& programPath, const std::vector<std::string>& arguments,
             const std::vector<std::string>& roots) {
    if (programPath.empty()) {
        fatal("Cannot obtain module file name!");
        return SETUP_NO_MODULE_NAME;
    }
    // For "/media/cd/Setup" this is "/media/cd/"; the same text is written as SOURCE for the
    // installer.
    const std::string sourceFolder = fs::path(programPath).parent_path().native() + "/";
    const std::string stubFile = JoinPath(sourceFolder, "STUB.INF");
    std::string name;
    int64_t needed = 0;
    {
        const TScriptIni stub(stubFile);
        name = stub.ReadString("STARTUP", "TMPDIR", "~bvinst");
        needed = stub.ReadInteger("STARTUP", "REQUIRED", kDefaultRequiredKB) * 1024;
    }
    const std::string text = SetupMessageText(stubFile, arguments);
    std::string folder;
    bool found = false;
    // The first root with room and a free name wins; later ones are not touched.
    for (const std::string& root : roots)
        if ((found = CreateTempFolder(root, name, folder, needed))) break;
    if (!found) {
        fatal("There is no suitable drive to install to or the user has insufficient rights!");
        return SETUP_NO_DRIVE;
    }
    bool blocking = false;
    // Stays the result when the preparation fails; the other branches replace it.
    int code = SETUP_PREPARATION_FAILED;
    {
        auto window = std::make_unique<TMessageWindow>(QString::fromStdString(text));
        const bool prepared = ExpandSetupFiles(folder, sourceFolder, stubFile, blocking);
        // The window goes before a message box or the installer appears.
        window.reset();
        if (!prepared) {
            fatal("Unable to prepare temporary folder for installation!");
        } else if (blocking) {
            fatal("One of the running programs is preventing this installation from continuing normally. Please "
                  "restart the computer and try again.");
            code = SETUP_BLOCKED;
        } else {
            code = RunInstaller(folder, arguments);
        }
    }
    // Reached after failures too, so the temporary folder is cleared on each path that made one.
    // The installer has ended by then, because RunInstaller waits for it.
    RestartWindows(CleanupTempFolder(folder));
    return code;
}
