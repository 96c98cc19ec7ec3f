/*
 * Turns the texts of installation scripts into numbers, bit sets, lists and registry roots.
 * Keyword parsers first bring a word to a normal form and then compare it with upper-case names;
 * list parsers cut the text with SplitList first. Nothing here throws on malformed text by design:
 * a parser falls back to a default, leaves out the unknown word, or returns false. The functions
 * keep no state between calls.
 */
#include "script_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The version parts as numbers; a missing or non-numeric part is 0.
std::array<int64_t, 4> versionParts(std::string_view text) {
    std::array<int64_t, 4> parts{};
    std::vector<std::string> split = SplitList(text, '.');
    for (size_t i = 0; i < split.size() && i < parts.size(); ++i) parts[i] = StrToIntDef(Trim(split[i]), 0);
    return parts;
}

struct RootName {
    const char* name;
    HKEY root;
};
// The names must stay in upper case, because ParseRegistryRoot compares them with upper-cased
// text.
constexpr RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},         {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},       {"HKEY_USERS", HKEY_USERS},
    {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA}, {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

}  // namespace

// Drops the space character wherever it stands, so "Remove All" matches REMOVEALL; tabs are kept.
std::string NormalizeKeyword(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    // The cast matters: toupper is undefined for negative values, which bytes above 127 have where
    // char is signed.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    // Sizes are compared first, because this form of std::equal would read past the end of a
    // shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Other spellings such as "1" or "YES" count as false.
bool StrToBool(std::string_view text) { return UpperCase(Trim(text)) == "TRUE"; }

const char* BoolToStr(bool value) { return value ? "TRUE" : "FALSE"; }

int64_t StrToIntDef(std::string_view text, int64_t def) {
    if (text.empty()) return def;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars does not accept a leading plus, so it is skipped by hand.
    if (*first == '+') ++first;
    if (first == last || (*first == '-' && first + 1 == last)) return def;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // Rejects overflow as well as trailing characters: "12a" gives `def`, not 12. Blanks are
    // rejected too, which is why callers trim first.
    if (ec != std::errc() || end != last) return def;
    return value;
}

// Empty elements are kept: "a;;b;" gives "a", "", "b", "". An empty text gives one empty element,
// so the result has at least one.
std::vector<std::string> SplitList(std::string_view text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

uint32_t ParsePlatforms(std::string_view text) {
    uint32_t set = 0;
    for (const std::string& element : SplitList(text)) {
        // "WIN95;;WINNT" stops at the gap and yields only the WIN95 bit, whereas "WIN95;WINNT"
        // yields 2 | 4 = 6.
        if (element.empty()) break;
        std::string word = NormalizeKeyword(element);
        if (word == "WIN3X") set |= 1u << PLATFORM_WIN3X;
        if (word == "WIN95") set |= 1u << PLATFORM_WIN95;
        if (word == "WINNT") set |= 1u << PLATFORM_WINNT;
    }
    return set;
}

std::string PlatformName(uint32_t platforms) {
    // The position in this array is the platform number, so the order must match the PLATFORM_
    // constants; a set of 6 gives "Windows 95/98;Windows NT".
    static const char* const names[] = {"Windows 3.1x/Win32s", "Windows 95/98", "Windows NT"};
    std::string out;
    for (int i = 0; i < 3; ++i) {
        if (!(platforms & (1u << i))) continue;
        if (!out.empty()) out += ';';
        out += names[i];
    }
    return out;
}

// "SHARED;VITAL" gives 2 | 4 = 6. NONE needs no test, as it sets no bit.
uint32_t ParseAttributes(std::string_view text) {
    uint32_t set = 0;
    for (const std::string& element : SplitList(text)) {
        if (element.empty()) break;
        std::string word = NormalizeKeyword(element);
        if (word == "SYSTEM") set |= ATTR_SYSTEM;
        if (word == "SHARED") set |= ATTR_SHARED;
        if (word == "VITAL") set |= ATTR_VITAL;
        if (word == "REMOVEALL") set |= ATTR_REMOVEALL;
    }
    return set;
}

int ParseVersionCheck(std::string_view text) {
    std::string word = NormalizeKeyword(text);
    if (word == "VERSION") return VERSIONCHECK_VERSION;
    if (word == "DATE") return VERSIONCHECK_DATE;
    return VERSIONCHECK_NONE;
}

// An empty or unknown word means asking the user.
int ParseOverwrite(std::string_view text) {
    std::string word = NormalizeKeyword(text);
    if (word == "ALWAYS") return OVERWRITE_ALWAYS;
    if (word == "NEVER") return OVERWRITE_NEVER;
    return OVERWRITE_ASK;
}

int VersionCompare(std::string_view a, std::string_view b) {
    auto pa = versionParts(a), pb = versionParts(b);
    for (size_t i = 0; i < pa.size(); ++i) {
        if (pa[i] < pb[i]) return -1;
        if (pa[i] > pb[i]) return 1;
    }
    return 0;
}

int32_t VersionToNumber(std::string_view version, int digits) {
    if (digits <= 0) return -1;
    // Nine digits at most, so that the number fits its 32 bits.
    digits = std::min(digits, 9);
    std::string collected;
    for (const std::string& part : SplitList(version, '.')) {
        // Parts are added whole, so the last one may overshoot; the resize below cuts or pads.
        // With 3 digits, "1.250" collects "1250" and gives 125, while "4.0" collects "40" and
        // gives 400.
        if (static_cast<int>(collected.size()) >= digits) break;
        collected += std::to_string(StrToIntDef(Trim(part), 0));
    }
    collected.resize(static_cast<size_t>(digits), '0');
    int32_t value = static_cast<int32_t>(StrToIntDef(collected, 0));
    // A version of zeros only, such as "0.0", ends up as -1.
    return value > 0 ? value : -1;
}

// "[C:]]x], [y]" gives "C:]x" and "y". An opening bracket inside a parameter is ordinary text, and
// "[]" gives an empty parameter. On false, `params` still holds those closed before the open one.
bool ParseParam(std::string_view text, std::vector<std::string>& params) {
    params.clear();
    bool inside = false;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!inside) {
            if (c == '[') {
                inside = true;
                current.clear();
            }
            continue;
        }
        if (c != ']') {
            current += c;
        } else if (i + 1 < text.size() && text[i + 1] == ']') {
            // A doubled bracket is consumed as a pair, so "[a]]" is still open at its end and
            // returns false.
            current += ']';
            ++i;
        } else {
            params.push_back(current);
            inside = false;
        }
    }
    return !inside;
}

// "hkey_users\A\B" gives HKEY_USERS and "A\B"; a root alone gives an empty path. An unknown root
// leaves both outputs untouched.
bool ParseRegistryRoot(std::string_view text, HKEY& root, std::string& path) {
    size_t slash = text.find('\\');
    std::string name = UpperCase(text.substr(0, slash));
    for (const RootName& r : kRoots) {
        if (name != r.name) continue;
        root = r.root;
        path = slash == std::string_view::npos ? std::string() : std::string(text.substr(slash + 1));
        return true;
    }
    return false;
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }
