#pragma once
// Paths that come from job files, label files and settings may be Windows paths.
// Every file operation that takes such a path goes through NativePath.
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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

// The bytes of the file at `path` (a native path); none when it cannot be opened. A
// folder, or a file that cannot be read to its end, gives what was read (for a folder, nothing).
std::optional<std::string> ReadFileBytes(const std::string& path);

// Replaces the file at `path` by `bytes`, whole or not at all (TFileReplacement: the old
// file's permission bits kept, a link written through, synced to the disk). Creates
// missing parent folders. On failure the old file is as it was, and `reason`, when
// given, holds the system's reason.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::error_code* reason = nullptr);

}  // namespace platform
