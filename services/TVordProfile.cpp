/*
 * Answers key lookups in INI-style files from the lines of one cached file. Each read goes through
 * cacheFor, which loads the file or replaces the cached one; FindValue then finds the section's
 * header and scans the keys below it, and valueText trims what it returns. The views it hands out
 * point into the cached text, so they have to be copied before the cache is released or replaced.
 */
#include "TVordProfile.h"

#include "textcompare.h"

#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kIntBuffer = 100;  // an int value is read through a buffer of this size

size_t skipSpaces(std::string_view text, size_t pos = 0) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos;
}

bool startsAfterSpaces(std::string_view line, char c) {
    const size_t pos = skipSpaces(line);
    return pos < line.size() && line[pos] == c;
}

// The lines of the file read last; the line texts share one block.
class TVProfile {
public:
    explicit TVProfile(std::string fileName) : fileName_(std::move(fileName)) { load(); }

    const std::string& FileName() const { return fileName_; }

    // The text after the key's '=', or nothing when the section or the key is missing.
    std::optional<std::string_view> FindValue(const std::string& section, std::string_view key) {
        selectSection(section);
        if (!header_) return std::nullopt;
        for (size_t i = *header_ + 1; i < lines_.size(); ++i) {
            const std::string_view line = lines_[i];
            if (startsAfterSpaces(line, '[')) break;
            const std::string_view rest = line.substr(skipSpaces(line));
            // A prefix match is not enough: looking for "Size", the line "SizeX=3" passes here but
            // has 'X' where '=' must follow, and the search goes on. The first matching line wins.
            if (!StartsWithNoCase(rest, key)) continue;
            const size_t after = skipSpaces(rest, key.size());
            if (after < rest.size() && rest[after] == '=') return line.substr(line.find('=') + 1);
        }
        return std::nullopt;
    }

private:
    void load() {
        std::optional<std::string> bytes = platform::ReadFileBytes(platform::NativePath(fileName_));
        // A file that cannot be read is cached as one without lines, so its keys give their
        // defaults without another attempt until the cache is dropped.
        if (!bytes) return;
        // Read as the profile calls read the same file: a file in UTF-8 gives its text in
        // Windows-1252.
        text_ = platform::TextFileToAnsi(*bytes, platform::DetectTextEncoding(*bytes));
        for (const std::string_view line : platform::TextLines(text_))
            if (!line.empty() && !startsAfterSpaces(line, ';')) lines_.push_back(line);
    }

    void selectSection(const std::string& section) {
        // A failed search is remembered too, so asking a missing section for many keys scans the
        // file once.
        if (sectionLookedUp_ && section == lastSection_) return;
        sectionLookedUp_ = true;
        lastSection_ = section;
        header_.reset();
        const std::string wanted = "[" + section + "]";
        for (size_t i = 0; i < lines_.size(); ++i) {
            // The whole line is compared, so an indented "[name]" opens no section, though it ends
            // the one before it. Of two sections with the same name the first is used.
            if (CompareTextNoCase(lines_[i], wanted) == 0) {
                header_ = i;
                return;
            }
        }
    }

    std::string fileName_;
    std::string text_;
    // Views into text_, which must not change once they are made.
    std::vector<std::string_view> lines_;
    // Tells "nothing looked up yet" from a lookup of the section with an empty name.
    bool sectionLookedUp_ = false;
    std::string lastSection_;
    std::optional<size_t> header_;
};

std::unique_ptr<TVProfile> profileCache;

TVProfile& cacheFor(const std::string& fileName) {
    // Names are compared exactly; alternating between two files loads a file at each switch.
    if (profileCache && profileCache->FileName() != fileName) ReleaseProfileCache();
    if (!profileCache) profileCache = std::make_unique<TVProfile>(fileName);
    return *profileCache;
}

// The value as stored: leading spaces skipped, an opening quote dropped; a value that
// fits `limit` also loses its trailing spaces and its closing quote.
std::string valueText(std::string_view raw, size_t limit) {
    std::string_view value = raw.substr(skipSpaces(raw));
    const bool quoted = !value.empty() && value.front() == '"';
    if (quoted) value.remove_prefix(1);
    // For the stored text "ab" in quotes and a limit of 3, the opening quote is gone and the
    // remaining 3 characters fit, giving ab; with a limit of 2 the cut alone gives ab.
    if (value.size() > limit) return std::string(value.substr(0, limit));
    std::string out(value);
    while (out.size() > 1 && out.back() == ' ') out.pop_back();
    // Trailing spaces went before the closing quote, so spaces inside the quotes stay.
    if (quoted && !out.empty() && out.back() == '"') out.pop_back();
    return out;
}

}  // namespace

TVordProfile::TVordProfile(std::string section, std::string filePath)
    : section_(std::move(section)), filePath_(std::move(filePath)) {}

bool TVordProfile::GetString(const char* key, char* buffer, size_t length, const char* defaultValue) const {
    // Also keeps length - 1 below from wrapping round at 0.
    if (!buffer || length == 0) return true;
    const std::optional<std::string_view> raw = cacheFor(filePath_).FindValue(section_, key ? key : "");
    const std::string value = raw ? valueText(*raw, length - 1) : std::string(defaultValue ? defaultValue : "");
    const size_t n = std::min(value.size(), length - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return true;
}

std::string TVordProfile::GetString(const char* key, const std::string& defaultValue) const {
    const std::optional<std::string_view> raw = cacheFor(filePath_).FindValue(section_, key ? key : "");
    return raw ? valueText(*raw, std::string::npos) : defaultValue;
}

int TVordProfile::GetInt(const char* key, int defaultValue) const {
    char buffer[kIntBuffer];
    // The empty default makes a missing key and an empty value look alike. A value without leading
    // digits, such as "abc", is not empty and gives 0.
    GetString(key, buffer, sizeof buffer, "");
    if (buffer[0] == '\0') return defaultValue;
    const char* p = buffer;
    while (*p == ' ') ++p;
    const bool negative = *p == '-';
    if (negative) ++p;
    long long value = 0;
    // Capped at each digit, so the sum cannot overflow; the cap is INT_MAX + 1 so that -2147483648
    // can still be reached.
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min(value * 10 + (*p - '0'), static_cast<long long>(INT_MAX) + 1);
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min(value, static_cast<long long>(INT_MAX)));
}

// A cached file that has changed on disk is read anew after this, or once another file has taken
// its place.
void ReleaseProfileCache() { profileCache.reset(); }
