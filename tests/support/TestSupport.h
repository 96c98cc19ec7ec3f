#pragma once
// Helpers shared by the tests of every subsystem.
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace testing_support {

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

// Points the settings folder (registry store, WIN.INI) at a temporary folder for
// the object's lifetime, so that tests never touch a person's settings.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string previous_;
    bool hadPrevious_;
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

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
// Empty when the two files hold the same bytes; otherwise their sizes, SHA-256 hashes and
// the first offset where they differ, never their contents (for big or binary files).
std::string FileDifference(const std::string& actual, const std::string& expected);
// The same for two byte strings, each described under its name.
std::string BytesDifference(const std::string& actualName, const std::string& actual, const std::string& expectedName,
                            const std::string& expected);
// The folder of the checked-in fixtures, tests/data.
std::string TestDataFolder();

// A number (DWORD) under HKEY_CURRENT_USER\<keyPath>; -1 when it is missing.
int ReadUserInt(const std::string& keyPath, const char* name);
// Writes one, making the key when it is missing.
void WriteUserInt(const std::string& keyPath, const char* name, int value);

// Saves what the widget shows as <build>/grabs/<subsystem>/<name>.png, for a person
// to look at; the path written, empty when it could not be written.
std::string SaveGrab(QWidget& widget, std::string_view subsystem, std::string_view name);

}  // namespace testing_support
