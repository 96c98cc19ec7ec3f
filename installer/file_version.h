#pragma once
// A file's size, time and version, as the installer compares installed files. The
// suite's binaries carry their version record in an ELF section; a shared library
// without one takes its version from the name its links resolve to
// (libQt6Core.so.6 -> 6.4.2.0); other files have none.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

struct TFileVersionInfo {
    int64_t Size = 0;
    std::time_t Time = 0;       // last write, seconds since 1970 (UTC)
    std::string Version;        // "%d.%d.%d.%d", or the product version when asked for
    std::string LanguageNames;  // the translation's language, when asked for
};

// False, with empty outputs, when the file cannot be opened; true for any file that can,
// with an empty version when it carries none.
bool ReadFileVersion(const std::string& folder, const std::string& name, bool wantLanguages, bool wantProductVersion,
                     TFileVersionInfo& info);

// The contents of the named section of an ELF image held in memory; every offset and
// size is checked against the image.
std::optional<std::string_view> FindElfSection(std::string_view image, std::string_view name);
bool IsElfImage(std::string_view image);
