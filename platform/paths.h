#pragma once
// Paths that come from job files, label files and settings may be Windows paths.
// Every file operation that takes such a path goes through NativePath.
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

class QFile;

namespace platform {

// Backslashes become slashes; a drive letter "X:" is replaced by the folder the
// environment variable BRIMVALE_DRIVE_X names (by default the root "/"); when the
// exact name does not exist, each component is matched without regard to case.
std::string NativePath(std::string_view path);

// The folder that holds the running program's binaries (and its resources/ folder).
std::string ProgramFolder();

// The folder of the settings files (registry store, WIN.INI): $BRIMVALE_SETTINGS_DIR,
// else $XDG_CONFIG_HOME/brimvale, else ~/.config/brimvale. Created on first use.
std::string SettingsFolder();

// The native path and the system's reason when nothing is there; empty when it is.
std::string MissingFileReason(std::string_view path);

// Why no file can be made at `path` (a native path), as the system would say when the
// file is opened for writing: its folder is missing (ENOENT) or no folder (ENOTDIR), or a
// folder stands in its place (EISDIR); none when one can be tried.
std::error_code FileCreationError(const std::string& path);

// Whether two paths (through NativePath) name the same file: the same file when both
// are there, else the same absolute path once "." and ".." and links are resolved.
bool SameFile(std::string_view a, std::string_view b);

// a/b with exactly one separator between the two.
std::string JoinPath(std::string_view folder, std::string_view name);

// Whether `path` names its place from a root: a slash or backslash first, or a drive letter.
bool IsAbsolutePath(std::string_view path);

// What stands at `path` (a native path) when it is no file to read: "it is a FIFO, not a
// file" (a device or a socket likewise; a folder as the system says it). Reading a FIFO that nobody writes, or a
// device, may wait for good; so a file that a job or a label names is read only when it
// is a regular file. Empty for a regular file, and when nothing is there (the open that
// follows says why).
std::string NotAFileReason(const std::string& path);

// Opens `path` (a native path) to read when it is a regular file, and never waits on
// anything else: the descriptor, or -1 with errno set (EISDIR for a folder, EINVAL for
// another file that is no regular one) and `reason`, when given, saying why as
// NotAFileReason or the system does.
int OpenFileToRead(const std::string& path, std::string* reason = nullptr);

// The same, except that a FIFO is opened too, without waiting for a writer, its descriptor
// left non-blocking and `fifo` set: what a program feeds through it is read as it comes (a
// job file), with a wait that the reader can end.
int OpenFileOrFifoToRead(const std::string& path, bool& fifo, std::string* reason = nullptr);

// The same for a QFile, which then reads the file and closes it.
bool OpenFileToRead(QFile& file, const std::string& path, std::string* reason = nullptr);

// The bytes of the file at `path` (a native path), read as OpenFileToRead opens it; none,
// with errno and `reason` set likewise, when it cannot be opened or read to its end.
std::optional<std::string> ReadFileBytes(const std::string& path, std::string* reason = nullptr);

// Replaces the file at `path` by `bytes`, whole or not at all (TFileReplacement: the old
// file's permission bits kept, a link written through, synced to the disk). Creates
// missing parent folders. On failure the old file is as it was, and `reason`, when
// given, holds the system's reason.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::error_code* reason = nullptr);

}  // namespace platform
