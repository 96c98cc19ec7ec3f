#pragma once
// Private-profile (INI) files with the Windows semantics the system relies on:
// section and key names match without regard to case, values lose their blanks and
// one pair of surrounding quotes on reading, missing keys give the caller's default,
// reads are cut to the caller's buffer, and a null key or section enumerates.
//
// A file name without a folder names a file in the settings folder, as the Windows
// folder did; any other name goes through NativePath.
//
// One in-memory copy is kept per file while anyone holds a ProfileSession on it;
// every call on that file shares the copy, reads see writes not yet on disk, and the
// copy is written once (temporary file, then rename) on Flush or when the last
// session ends. Without a session each write goes to disk at once.
//
// What is written while a session for the run lasts changes only the run's copy: every
// call of this process reads it, the file does not get it (unless a later write that is
// saved writes the copy whole). It is for entries that mirror the system, the printer
// table, which each run puts in for its own readers: a run that changes no setting leaves
// the file as it was. The run's copy yields to the file when that changes on disk.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

class IniDocument;

class ProfileSession {
public:
    enum class Writes { ToTheFile, ForTheRun };

    explicit ProfileSession(const std::string& fileName, Writes writes = Writes::ToTheFile);
    ~ProfileSession();
    ProfileSession(const ProfileSession&) = delete;
    ProfileSession& operator=(const ProfileSession&) = delete;

    // Writes the shared copy when it holds unsaved changes; false when that fails, with
    // the system's reason in `reason` when given.
    bool Flush(std::error_code* reason = nullptr);

private:
    std::string path_;
    Writes writes_;
};

// What a read gives for an entry that holds `written`: the value without the blanks
// around it and one pair of matching quotes.
std::string ValueAsRead(std::string written);

// The file's path on this machine, as every call below resolves it.
std::string ProfilePath(const std::string& fileName);

// Names of the file's sections, or of one section's keys, in file order.
std::vector<std::string> ProfileSections(const std::string& fileName);
std::vector<std::string> ProfileKeys(const std::string& fileName, const std::string& section);
// One key's value whole, as a read gives it (no buffer cuts it); nothing when the
// section or the key is missing.
std::optional<std::string> ProfileValue(const std::string& fileName, const std::string& section,
                                        const std::string& key);

}  // namespace platform

// The Windows profile calls. Return values as Windows gives them: the number of
// characters copied without the terminating zero (size - 1 when cut; size - 2 for a
// cut enumeration list), the integer read, or success of a write.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                 uint32_t size, const char* fileName);
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);
// A null key deletes the section; a null value deletes the key.
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

// The same on WIN.INI in the settings folder.
uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size);
int GetProfileInt(const char* section, const char* key, int defaultValue);
bool WriteProfileString(const char* section, const char* key, const char* value);
