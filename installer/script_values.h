#pragma once
// The value syntaxes of the installation scripts: keywords, booleans, lists, platform
// and attribute sets, copy modes, versions, bracketed action parameters and registry
// roots. Every script, the install log and the copy engine read values through these.
#include "platform/registry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Platform numbers, and their bits in a platform set.
inline constexpr int PLATFORM_WIN3X = 0;
inline constexpr int PLATFORM_WIN95 = 1;
inline constexpr int PLATFORM_WINNT = 2;
inline constexpr uint32_t PLATFORMS_DEFAULT = (1u << PLATFORM_WIN95) | (1u << PLATFORM_WINNT);

// Attribute bits.
inline constexpr uint32_t ATTR_SYSTEM = 1u << 0;
inline constexpr uint32_t ATTR_SHARED = 1u << 1;
inline constexpr uint32_t ATTR_VITAL = 1u << 2;
inline constexpr uint32_t ATTR_REMOVEALL = 1u << 3;

// Version check modes.
inline constexpr int VERSIONCHECK_NONE = 0;
inline constexpr int VERSIONCHECK_VERSION = 1;
inline constexpr int VERSIONCHECK_DATE = 2;

// Overwrite modes.
inline constexpr int OVERWRITE_ALWAYS = 0;
inline constexpr int OVERWRITE_NEVER = 1;
inline constexpr int OVERWRITE_ASK = 2;

// The roots the store lacks: they parse, and opening them fails.
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

// Every blank removed, the rest in upper case.
std::string NormalizeKeyword(std::string_view text);
std::string Trim(std::string_view text);
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

// True exactly for "TRUE" (trimmed, any case); "TRUE" or "FALSE" when written.
bool StrToBool(std::string_view text);
const char* BoolToStr(bool value);

// A decimal integer (an optional sign, then digits only); anything else gives `def`.
int64_t StrToIntDef(std::string_view text, int64_t def);

// The ";"-separated elements of a list, as written.
std::vector<std::string> SplitList(std::string_view text, char separator = ';');

// WIN3X, WIN95 and WINNT as bits; other words are ignored and an empty element ends the list.
uint32_t ParsePlatforms(std::string_view text);
// The display names of a platform set, joined with ";".
std::string PlatformName(uint32_t platforms);
// NONE, SYSTEM, SHARED, VITAL and REMOVEALL as bits; an empty element ends the list.
uint32_t ParseAttributes(std::string_view text);
int ParseVersionCheck(std::string_view text);
int ParseOverwrite(std::string_view text);

// Compares "major.minor.release.build" texts part by part (a missing or non-numeric part
// counts as 0): -1, 0 or 1.
int VersionCompare(std::string_view a, std::string_view b);
// The parts as decimal digit strings, appended until `digits` digits are collected, then
// padded with zeros or cut to exactly that many; -1 when the result is not positive.
int32_t VersionToNumber(std::string_view version, int digits);

// The bracketed parameters of an action: "[" opens, "]" closes, "]]" inside stands for
// "]", text between parameters is ignored. False when the last bracket stays open.
bool ParseParam(std::string_view text, std::vector<std::string>& params);

// "ROOT\key\path" split into one of the seven roots (by name, any case) and the path.
bool ParseRegistryRoot(std::string_view text, HKEY& root, std::string& path);

// A native path is absolute when it begins with "/".
bool IsAbsolutePath(std::string_view path);
