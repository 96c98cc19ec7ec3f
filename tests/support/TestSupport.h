#pragma once
// Helpers shared by the tests of every subsystem.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QImage;
class QWidget;

namespace testing_support {

// The body of a test binary's main; with `framedScreen` its tests run on a FramedScreen
// of their own where Xvfb and openbox are installed, else on the offscreen platform.
int RunTestProgram(int argc, char** argv, bool framedScreen = false);

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;

private:
    std::string path_;
};

// Environment variables set (or, without a value, unset) for the object's lifetime: each
// gets back the value it had before the object first changed it, or is unset again.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const std::string& name, std::optional<std::string> value);
    ScopedEnvironment(std::initializer_list<std::pair<std::string, std::optional<std::string>>> variables);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, std::optional<std::string> value);
    // Puts every variable changed so far back now, as the object's end would.
    void Restore();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
};

// Points the settings folder (registry store, WIN.INI) at a temporary folder for
// the object's lifetime, so that tests never touch a person's settings.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder();
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    ScopedEnvironment variable_;
};

// The test program's own ODBC files. unixODBC reads ODBCSYSINI once per process and keeps
// the folder for good, so every test program has one folder, set by its main before the
// first ODBC call (ODBCINI names its odbc.ini); a test writes the drivers and data
// sources it needs into the files for the object's lifetime. The files are read afresh
// by every ODBC call, so the next test sees its own.
class ScopedOdbcFiles {
public:
    // odbcinst.ini and odbc.ini as given; what they held before comes back at the end.
    ScopedOdbcFiles(const std::string& drivers, const std::string& sources);
    ~ScopedOdbcFiles();
    ScopedOdbcFiles(const ScopedOdbcFiles&) = delete;
    ScopedOdbcFiles& operator=(const ScopedOdbcFiles&) = delete;

    // The program's folder of the two files; its main calls it first, which makes it.
    static const std::string& Folder();
    static std::string Drivers() { return Folder() + "/odbcinst.ini"; }
    static std::string Sources() { return Folder() + "/odbc.ini"; }

private:
    std::string drivers_;
    std::string sources_;
};

// Takes back, when it goes, a stop that the test asked for as a signal would
// (platform/stop_request.h), so that no later test finds it raised.
class StopRequestCleared {
public:
    StopRequestCleared() = default;
    ~StopRequestCleared();
    StopRequestCleared(const StopRequestCleared&) = delete;
    StopRequestCleared& operator=(const StopRequestCleared&) = delete;
};

// Lowers the process's file-size limit for the object's lifetime, as a disk that fills
// after `bytes` would: a longer write to a regular file fails (the signal it sends is
// the program's to handle).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(unsigned long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    unsigned long previous_;
};

// Runs `check` in a child process that file permissions apply to (as the user nobody
// when the test runs as the superuser): its result, or -1 when the child did not end by
// itself. What it is to reach must be open to that user; its own failures it reports in
// its result, as nothing it records reaches the test.
int RunWithoutPrivileges(const std::function<int()>& check);

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// What a run writes of line `line` of the job file `job`: each line of `lines` (every one
// ended by a line feed) begun with "<job>:<line>: ".
std::string FromJobLine(const std::string& job, int line, std::string_view lines);
// What a run wrote, each line that names a line of the job file `job` without the
// "<job>:<line>: " it begins with: for the checks of what a run says rather than where.
std::string WithoutJobLines(const std::string& job, std::string_view written);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
// Writes `bytes` over the start of the file in place, keeping its inode and its
// modification time: a change that the file's size and time do not show.
void RewriteKeepingSizeAndTime(const std::string& path, std::string_view bytes);
// Empty when the two files hold the same bytes; otherwise their sizes, SHA-256 hashes and
// the first offset where they differ, never their contents (for big or binary files).
std::string FileDifference(const std::string& actual, const std::string& expected);
// The same for two byte strings, each described under its name.
std::string BytesDifference(const std::string& actualName, const std::string& actual, const std::string& expectedName,
                            const std::string& expected);
// The folder of the checked-in fixtures, tests/data.
std::string TestDataFolder();
// The labels and templates of the suite, in the order of their paths: the shipped
// examples and the test fixtures.
std::vector<std::string> SuiteLabelFiles();
// The suite's label `stored` copied into the new folder `folder`, beside copies of the files
// next to it that are not labels and of the picture the text-form templates show, so that a
// print of it writes nothing into the suite's own folders (a lookup writes its table's
// schema beside the table); the copy's path.
std::string CopyWithNeighbours(const std::string& stored, const std::string& folder);
// The definition files of the program's system folder copied into the folder `system`, made
// here. Not the printer check's lock and guard: programs started at the same time make and
// remove them there, and another program's guard would read as a crash.
void CopyProgramSystemFolder(const std::string& system);

// A number (DWORD) under HKEY_CURRENT_USER\<keyPath>; -1 when it is missing.
int ReadUserInt(const std::string& keyPath, const char* name);
// Writes one, making the key when it is missing.
void WriteUserInt(const std::string& keyPath, const char* name, int value);

// Saves what the widget shows as <build>/grabs/<subsystem>/<name>.png, for a person
// to look at; the path written, empty when it could not be written.
std::string SaveGrab(QWidget& widget, std::string_view subsystem, std::string_view name);
// The same for an image taken otherwise, such as the screen's pixels.
std::string SaveGrab(const QImage& image, std::string_view subsystem, std::string_view name);

}  // namespace testing_support
