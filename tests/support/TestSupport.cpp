/*
 * Gives tests control of state the whole process shares (environment variables, ODBC files, the
 * file-size limit) and helpers to read, compare and copy files. The scoped objects change that
 * state when made and put back what they found when destroyed, so two that touch the same thing
 * must end in the reverse order of their making. File comparison runs from FileDifference through
 * ReadFile to BytesDifference, which builds the message. File system calls without an error code
 * throw on failure, which ends the test that made them.
 */
#include "TestSupport.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/stop_request.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's in place, so it needs this writable string and
    // not a temporary.
    std::string pattern = (fs::temp_directory_path() / "vordtest-XXXXXX").native();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With the error code a failed removal is ignored; the throwing form would end the program
    // from a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const { return (fs::path(path_) / name).native(); }

ScopedEnvironment::ScopedEnvironment(const std::string& name, std::optional<std::string> value) {
    Set(name, std::move(value));
}

ScopedEnvironment::ScopedEnvironment(
    std::initializer_list<std::pair<std::string, std::optional<std::string>>> variables) {
    // Goes through Set in list order, so for a name listed twice the last value holds, while the
    // value from before the first is the one put back.
    for (const auto& [name, value] : variables) Set(name, value);
}

// The initializers read the old contents before the body overwrites the files. The call to
// Drivers() also makes the folder if nothing has asked for it yet.
ScopedOdbcFiles::ScopedOdbcFiles(const std::string& drivers, const std::string& sources)
    : drivers_(ReadFile(Drivers())), sources_(ReadFile(Sources())) {
    WriteFile(Drivers(), drivers);
    WriteFile(Sources(), sources);
}

ScopedOdbcFiles::~ScopedOdbcFiles() {
    WriteFile(Drivers(), drivers_);
    WriteFile(Sources(), sources_);
}

namespace {

// The program's ODBC folder, with empty files, named to unixODBC; removed at the program's end.
struct OdbcFolder {
    // The member dir is built before this body runs, so the folder exists when the files are
    // written. Both files are in place before the variables name them.
    OdbcFolder() {
        WriteFile(dir.file("odbcinst.ini"), "");
        WriteFile(dir.file("odbc.ini"), "");
        setenv("ODBCSYSINI", dir.path().c_str(), 1);
        setenv("ODBCINI", dir.file("odbc.ini").c_str(), 1);
    }
    TempDir dir;
};

}  // namespace

const std::string& ScopedOdbcFiles::Folder() {
    // Made once, on the first call, and kept until static objects are destroyed, so the reference
    // returned stays good for the whole run of the tests.
    static const OdbcFolder folder;
    return folder.dir.path();
}

ScopedEnvironment::~ScopedEnvironment() { Restore(); }

void ScopedEnvironment::Restore() {
    // Walks back from the latest change to the first. An entry without a value stands for a
    // variable that was not set at all, which differs from one set to an empty string.
    for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
    // Leaves nothing for the destructor to undo after an explicit Restore, and lets a later Set
    // record the then current value anew.
    previous_.clear();
}

void ScopedEnvironment::Set(const std::string& name, std::optional<std::string> value) {
    // Only the first change of a name is recorded. With a variable at "1", Set to "2" and then to
    // "3" keeps "1", and that is what Restore writes.
    const bool saved =
        std::any_of(previous_.begin(), previous_.end(), [&](const auto& kept) { return kept.first == name; });
    if (!saved) {
        const char* before = std::getenv(name.c_str());
        // The value is copied into a string at once, because the setenv below may invalidate the
        // pointer that getenv returned.
        previous_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    }
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

// Relies on the declaration order in the class: dir_ comes before variable_, so the path exists
// when it is used here, and at the end the variable is put back before the folder is removed.
ScopedSettingsFolder::ScopedSettingsFolder() : variable_("BRIMVALE_SETTINGS_DIR", dir_.path()) {}

StopRequestCleared::~StopRequestCleared() { platform::ClearStopRequest(); }

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previous_ = limit.rlim_cur;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit{};
    // Reads the limits again to have the present hard limit, as setrlimit sets both values
    // together.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previous_;
    setrlimit(RLIMIT_FSIZE, &limit);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

int RunWithoutPrivileges(const std::function<int()>& check) {
    // Empties the stdio buffers first; otherwise the child would inherit a copy of pending output
    // and could write it a second time.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // The order matters: groups and group id go first, since after setuid the process no
        // longer has the right to change them. A step that fails ends the child with 125, so check
        // never runs with the superuser's rights.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(125);
        ::_exit(check());
    }
    // Only the low eight bits of the result of check survive as an exit status: 256 would arrive
    // as 0, and -1 as 255. A failed fork, a failed wait or a child ended by a signal gives -1
    // here.
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FromJobLine(const std::string& job, int line, std::string_view lines) {
    const std::string origin = job + ":" + std::to_string(line) + ": ";
    std::string named;
    for (size_t at = 0; at < lines.size();) {
        const size_t end = std::min(lines.find('\n', at), lines.size() - 1);
        named += origin;
        named += lines.substr(at, end + 1 - at);
        at = end + 1;
    }
    return named;
}

std::string WithoutJobLines(const std::string& job, std::string_view written) {
    const std::string origin = job + ":";
    std::string lines;
    for (size_t at = 0; at < written.size();) {
        const size_t end = std::min(written.find('\n', at), written.size() - 1);
        std::string_view line = written.substr(at, end + 1 - at);
        if (line.starts_with(origin)) {
            // Finds the end of the line number. In "a.job:12: bad" the origin takes 6 characters
            // and digits is 8, so 10 characters go and "bad" stays. A line such as "a.job: x" has
            // no digit after the origin and is kept whole.
            const size_t digits = line.find_first_not_of("0123456789", origin.size());
            if (digits > origin.size() && line.substr(digits, 2) == ": ") line.remove_prefix(digits + 2);
        }
        lines += line;
        at = end + 1;
    }
    return lines;
}

// A file that cannot be opened reads as an empty string, so callers that must tell missing from
// empty have to check first, as FileDifference does.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
    // Makes the parent folders as needed, so tests can write straight to a nested path.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void RewriteKeepingSizeAndTime(const std::string& path, std::string_view bytes) {
    const auto time = fs::last_write_time(path);
    // Opening for both reading and writing does not truncate or replace the file, which must
    // already exist. The temporary stream closes at the end of this statement, so the data is
    // written before the time is put back. The size holds only if bytes is no longer than the
    // file.
    std::fstream(path, std::ios::in | std::ios::out | std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    fs::last_write_time(path, time);
}

std::string FileDifference(const std::string& actual, const std::string& expected) {
    // Checked here because ReadFile would turn a missing file into an empty one, and two missing
    // files would then compare as equal.
    for (const std::string& path : {actual, expected})
        if (!fs::is_regular_file(path)) return path + ": missing";
    return BytesDifference(actual, ReadFile(actual), expected, ReadFile(expected));
}

std::string BytesDifference(const std::string& actualName, const std::string& actual, const std::string& expectedName,
                            const std::string& expected) {
    if (actual == expected) return {};
    // With both ends given, the search stops at the end of the shorter string. For "abc" against
    // "abcd" the offset is 3, the length of the shorter one.
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const auto describe = [](const std::string& name, const std::string& bytes) {
        // fromRawData wraps the bytes without copying them, which is enough because the hash is
        // finished while the string still lives.
        const QByteArray hash = QCryptographicHash::hash(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())),
                                                         QCryptographicHash::Sha256)
                                    .toHex();
        return name + ": " + std::to_string(bytes.size()) + " bytes, sha256 " + hash.toStdString();
    };
    // The bytes around the difference, control bytes and all but ASCII escaped.
    const size_t at = size_t(mismatch.first - actual.begin());
    const auto around = [at](const std::string& bytes) {
        std::string shown;
        // Shows up to 40 bytes before the difference and 40 from it on: at offset 100, bytes 60 to
        // 139. Near the start it begins at 0, as the unsigned subtraction would wrap round.
        const size_t from = at > 40 ? at - 40 : 0;
        for (size_t i = from; i < std::min(bytes.size(), at + 40); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += c >= 0x20 && c < 0x7f ? std::string(1, char(c)) : std::string(escaped);
        }
        return "\"" + shown + "\"";
    };
    return describe(actualName, actual) + "; " + describe(expectedName, expected) + "; first difference at offset " +
           std::to_string(at) + ", around it " + around(actual) + " against " + around(expected);
}

std::string TestDataFolder() {
    return VORD_TEST_DATA_DIR;
}

std::vector<std::string> SuiteLabelFiles() {
    std::vector<std::string> files;
    const std::filesystem::path data = TestDataFolder();
    for (const std::filesystem::path& folder : {data / ".." / ".." / "examples", data}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".lbl" || extension == ".lbt") files.push_back(entry.path().string());
        }
    }
    // Directory iteration has no specified order, so sorting keeps the list the same from run to
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

void CopyProgramSystemFolder(const std::string& system) {
    std::filesystem::create_directories(system);
    // copy_file without options throws when the target exists, so the folder must not already hold
    // files of these names.
    for (const auto& entry : std::filesystem::directory_iterator(platform::JoinPath(platform::ProgramFolder(), "system"))) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("chkprint.")) std::filesystem::copy_file(entry.path(), platform::JoinPath(system, name));
    }
}

std::string CopyWithNeighbours(const std::string& stored, const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path source(stored);
    // Makes only the last level, so the parent of the folder must exist.
    fs::create_directory(folder);
    // Copied before the neighbours, whose copies may overwrite: a colours24.bmp that lies beside
    // the label replaces this one.
    fs::copy_file(fs::path(TestDataFolder()) / "pictures" / "colours24.bmp", fs::path(folder) / "colours24.bmp");
    for (const fs::directory_entry& entry : fs::directory_iterator(source.parent_path())) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && extension != ".lbl" && extension != ".lbt")
            fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    // The loop above passes over labels by their extension, so the label itself is copied here.
    fs::copy_file(source, fs::path(folder) / source.filename());
    return (fs::path(folder) / source.filename()).string();
}

// A stored value of 0xFFFFFFFF also comes back as -1, so a result of -1 does not tell it from a
// missing number.
int ReadUserInt(const std::string& keyPath, const char* name) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    uint32_t value = 0, size = sizeof value, type = 0;
    const bool found =
        RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(&value), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found ? static_cast<int>(value) : -1;
}

void WriteUserInt(const std::string& keyPath, const char* name, int value) {
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot make the key " + keyPath);
    // A negative number is stored as its 32-bit pattern, -5 as 4294967291, and the cast in
    // ReadUserInt turns it back.
    const uint32_t dword = static_cast<uint32_t>(value);
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&dword), sizeof dword);
    RegCloseKey(key);
}

std::string SaveGrab(QWidget& widget, std::string_view subsystem, std::string_view name) {
    return SaveGrab(widget.grab().toImage(), subsystem, name);
}

std::string SaveGrab(const QImage& image, std::string_view subsystem, std::string_view name) {
    const fs::path folder = fs::path(VORD_GRABS_DIR) / subsystem;
    // An error in making the folder is not reported here; the save below then fails and the empty
    // path tells the caller.
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = (folder / (std::string(name) + ".png")).native();
    return image.save(QString::fromStdString(path)) ? path : std::string();
}

}  // namespace testing_support
