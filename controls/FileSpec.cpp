#include "FileSpec.h"

#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool hasDrive(std::string_view p) {
    return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

char lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// Wildcard match as the file search does it: '*' any run, '?' any one character.
bool matches(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// "*.*" and "name.*" also take names without any extension.
bool matchesFileName(std::string_view pattern, std::string_view name) {
    if (matches(pattern, name)) return true;
    return pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
           matches(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace

void FileSpec::path(std::string_view fullPath) {
    path_ = fullPath;
    split();
}

void FileSpec::drive(std::string_view part) {
    drive_ = part.empty() ? std::string() : std::string{part[0], ':'};
    merge();
}

void FileSpec::dir(std::string_view part) {
    dir_ = part;
    if (!dir_.empty() && !isSeparator(dir_.back())) dir_ += separator();
    merge();
}

void FileSpec::file(std::string_view part) {
    name_ = part;
    merge();
}

void FileSpec::ext(std::string_view part) {
    ext_ = part;
    if (!ext_.empty() && ext_.front() != '.') ext_.insert(ext_.begin(), '.');
    merge();
}

void FileSpec::fileext(std::string_view nameAndExtension) {
    size_t dot = nameAndExtension.find('.');
    name_ = nameAndExtension.substr(0, dot);
    ext_ = dot == std::string_view::npos ? std::string() : std::string(nameAndExtension.substr(dot));
    merge();
}

void FileSpec::split() {
    std::string_view rest = path_;
    drive_.clear();
    if (hasDrive(rest)) {
        drive_ = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    size_t slash = rest.find_last_of("\\/");
    size_t leafStart = slash == std::string_view::npos ? 0 : slash + 1;
    dir_ = rest.substr(0, leafStart);
    std::string_view leaf = rest.substr(leafStart);
    size_t dot = leaf == "." || leaf == ".." ? std::string_view::npos : leaf.rfind('.');
    name_ = leaf.substr(0, dot);
    ext_ = dot == std::string_view::npos ? std::string() : std::string(leaf.substr(dot));

    flags_ = 0;
    if (path_.find_first_of("*?") != std::string::npos) flags_ |= WILDCARDS;
    if (!ext_.empty()) flags_ |= EXTENSION;
    if (!name_.empty()) flags_ |= FILENAME;
    if (!dir_.empty()) flags_ |= DIRECTORY;
    if (!drive_.empty()) flags_ |= DRIVE;
}

void FileSpec::merge() { path_ = drive_ + dir_ + name_ + ext_; }

char FileSpec::separator() const {
    return path_.find('\\') != std::string::npos || dir_.find('\\') != std::string::npos ? '\\' : '/';
}

bool FileSpec::first() {
    matches_.clear();
    nextMatch_ = 0;
    std::string folder = drive_ + dir_;
    std::string native = folder.empty() ? std::string(".") : platform::NativePath(folder);
    std::string pattern = name_ + ext_;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(native, ec)) {
        std::string found = entry.path().filename().string();
        // Normal files only: no folders, and no hidden (dot) files.
        if (found.front() == '.' || !entry.is_regular_file(ec)) continue;
        if (matchesFileName(pattern, found)) matches_.push_back(std::move(found));
    }
    std::sort(matches_.begin(), matches_.end());
    return takeMatch();
}

bool FileSpec::next() { return takeMatch(); }

bool FileSpec::takeMatch() {
    if (nextMatch_ >= matches_.size()) return false;
    fileext(matches_[nextMatch_++]);
    return true;
}

bool FileSpec::isDirectory() const {
    std::string p = path_;
    if (!p.empty() && isSeparator(p.back())) {
        p.pop_back();
        // A root stays a root.
        if (p.empty() || (p.size() == 2 && hasDrive(p))) p = path_;
    }
    if (p.empty()) return false;
    std::error_code ec;
    return fs::is_directory(platform::NativePath(p), ec);
}

bool FileSpec::sameDrive(const FileSpec& other) const {
    char a = drive_.empty() ? 'c' : lower(drive_[0]);
    char b = other.drive_.empty() ? 'c' : lower(other.drive_[0]);
    return a == b;
}

void FileSpec::stripTrailingSlash() {
    if (!path_.empty() && isSeparator(path_.back())) path_.pop_back();
    split();
}

void FileSpec::addTrailingSlash() {
    if (path_.empty() || !isSeparator(path_.back())) path_ += separator();
    split();
}
