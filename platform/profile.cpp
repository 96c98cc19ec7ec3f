#include "profile.h"

#include "numbers.h"
#include "paths.h"
#include "text_encoding.h"
#include "text_lines.h"
#include "unreadable_settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>

#include <sys/stat.h>

namespace platform {
namespace {

bool equalNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// What tells a file's change on disk: its inode, size and modification time.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {true, status.st_ino, status.st_size,
            int64_t(status.st_mtim.tv_sec) * 1000000000 + int64_t(status.st_mtim.tv_nsec)};
}

}  // namespace

std::string ValueAsRead(std::string v) {
    v = trim(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}

// One INI file in memory. Lines that are not entries (comments, blank lines) are kept
// so that a rewrite changes only what was written.
class IniDocument {
public:
    struct Line {
        std::string key;  // empty for a line that is not an entry
        std::string value;
        std::string raw;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    void Load(const std::string& path) {
        stamp = stampOf(path);
        forRun = false;
        sections_.clear();
        sections_.push_back({});  // lines before the first header belong to no section
        // A folder of that name reads as an empty file, as does a FIFO or a device, which
        // are then never written over.
        errno = 0;
        std::string reason;
        const std::optional<std::string> file = ReadFileBytes(path, &reason);
        struct stat status {};
        unreadable = !file && ::stat(path.c_str(), &status) == 0
                         ? std::error_code(errno ? errno : EIO, std::generic_category())
                         : std::error_code();
        // What the run changes in it is lost at its end.
        if (unreadable) SayNotWrittenOver(path, reason.empty() ? unreadable.message() : reason);
        const std::string bytes = file.value_or(std::string());
        // The lines stay in the file's encoding, so that a rewrite keeps what it does not change.
        encoding_ = DetectTextEncoding(bytes);
        for (const std::string_view text : TextLines(bytes)) {
            const std::string line(text);
            std::string t = trim(line);
            if (!t.empty() && t.front() == '[') {
                size_t close = t.find(']');
                sections_.push_back({trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
                continue;
            }
            Line l;
            l.raw = line;
            size_t eq = line.find('=');
            if (!t.empty() && t.front() != ';' && eq != std::string::npos) {
                l.key = trim(line.substr(0, eq));
                l.value = line.substr(eq + 1);
            }
            sections_.back().lines.push_back(std::move(l));
        }
        onDisk = file ? std::optional<std::string>(Text()) : std::nullopt;
    }

    // Names and values between the callers' Windows-1252 and the file's encoding.
    std::string ToFile(const char* text) const { return AnsiToTextFile(text, encoding_); }
    std::string FromFile(const std::string& text) const {
        return encoding_ == TextEncoding::Ansi ? text : TextFileToAnsi(text, TextEncoding::Utf8);
    }

    std::string Text() const {
        std::ostringstream out;
        if (encoding_ == TextEncoding::Utf8WithMark) out << Utf8Mark;
        for (size_t i = 0; i < sections_.size(); ++i) {
            const Section& s = sections_[i];
            if (i > 0) out << '[' << s.name << "]\r\n";
            for (const Line& l : s.lines) {
                if (l.key.empty())
                    out << l.raw << "\r\n";
                else
                    out << l.key << '=' << l.value << "\r\n";
            }
        }
        return out.str();
    }

    Section* FindSection(const char* name) {
        for (size_t i = 1; i < sections_.size(); ++i)
            if (equalNoCase(sections_[i].name, name)) return &sections_[i];
        return nullptr;
    }

    static Line* FindKey(Section& s, const char* key) {
        for (Line& l : s.lines)
            if (!l.key.empty() && equalNoCase(l.key, key)) return &l;
        return nullptr;
    }

    std::vector<std::string> SectionNames() const {
        std::vector<std::string> names;
        for (size_t i = 1; i < sections_.size(); ++i) names.push_back(FromFile(sections_[i].name));
        return names;
    }

    void Set(const char* section, const char* key, const char* value) {
        Section* s = FindSection(section);
        if (!key) {
            if (s) sections_.erase(sections_.begin() + (s - sections_.data()));
            return;
        }
        if (!value) {
            if (!s) return;
            auto& lines = s->lines;
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [&](const Line& l) { return !l.key.empty() && equalNoCase(l.key, key); }),
                        lines.end());
            return;
        }
        if (!s) {
            sections_.push_back({section, {}});
            s = &sections_.back();
        }
        if (Line* l = FindKey(*s, key)) {
            l->value = value;
            return;
        }
        // New keys go after the section's last entry, before trailing blank lines.
        auto pos = s->lines.end();
        while (pos != s->lines.begin() && (pos - 1)->key.empty() && trim((pos - 1)->raw).empty()) --pos;
        s->lines.insert(pos, Line{key, value, {}});
    }

    bool dirty = false;
    int users = 0;
    // Sessions whose writes change only the run's copy, and whether the copy holds such.
    int runWriters = 0;
    bool forRun = false;
    FileStamp stamp;  // of the file as last read or written
    // The text as last read or written; none while the file is not there.
    std::optional<std::string> onDisk;
    // Why the file that is there could not be read; it is then not written over.
    std::error_code unreadable;

private:
    std::vector<Section> sections_{1};
    TextEncoding encoding_ = TextEncoding::Ansi;
};

namespace {

struct Cache {
    std::recursive_mutex mutex;
    std::map<std::string, std::unique_ptr<IniDocument>> files;
};

Cache& cache() {
    static Cache c;
    return c;
}

bool save(const std::string& path, IniDocument& doc, std::error_code* reason = nullptr) {
    if (!doc.dirty) return true;
    if (doc.unreadable) {
        if (reason) *reason = doc.unreadable;
        return false;
    }
    // Writes that left the text as it was cost no rewrite of the file.
    std::string text = doc.Text();
    if (text != doc.onDisk && !WriteFileAtomically(path, text, reason)) return false;
    doc.onDisk = std::move(text);
    doc.stamp = stampOf(path);
    doc.dirty = false;
    return true;
}

// The file's shared copy, loaded when nobody holds it; `loaded`, when given, says it was.
// A copy kept only for the run's own entries yields to the file when that changed on disk
// since.
IniDocument& sharedCopy(const std::string& path, bool* loaded = nullptr) {
    auto& slot = cache().files[path];
    if (loaded) *loaded = !slot;
    if (!slot) {
        slot = std::make_unique<IniDocument>();
        slot->Load(path);
    } else if (slot->users == 0 && !slot->dirty && slot->stamp != stampOf(path)) {
        slot->Load(path);
    }
    return *slot;
}

// Runs `fn` on the file's shared copy, loading it first when no session holds it,
// and writes it back at once when a write happened outside any session.
template <typename Fn>
auto withDocument(const std::string& fileName, bool writes, Fn fn) {
    std::string path = ProfilePath(fileName);
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    bool transient = false;
    IniDocument& doc = sharedCopy(path, &transient);
    auto result = fn(doc);
    bool ok = true;
    if (writes && doc.runWriters > 0) {
        doc.forRun = true;
    } else if (writes) {
        doc.dirty = true;
        if (doc.users == 0) ok = save(path, doc);
    }
    // A copy that could not be written stays for the rest of the run, which goes on with it.
    if (transient && doc.users == 0 && !doc.dirty && !doc.forRun) c.files.erase(path);
    if constexpr (std::is_same_v<decltype(result), bool>) return result && ok;
    else return result;
}

uint32_t copyOut(const std::string& value, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 0;
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(value.size(), size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return n;
}

// A list of zero-terminated names ending in an extra zero, cut as Windows cuts it.
uint32_t copyList(const std::vector<std::string>& names, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    uint32_t pos = 0;
    for (const std::string& n : names) {
        if (pos + n.size() + 2 > size) {
            uint32_t room = size - 2 - pos;
            std::memcpy(buffer + pos, n.data(), std::min<size_t>(room, n.size()));
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + pos, n.data(), n.size());
        pos += static_cast<uint32_t>(n.size());
        buffer[pos++] = '\0';
    }
    buffer[pos] = '\0';
    return pos;
}

}  // namespace

std::string ProfilePath(const std::string& fileName) {
    if (fileName.find_first_of("/\\") == std::string::npos && !(fileName.size() >= 2 && fileName[1] == ':'))
        return NativePath(JoinPath(SettingsFolder(), fileName));
    return NativePath(fileName);
}

ProfileSession::ProfileSession(const std::string& fileName, Writes writes)
    : path_(ProfilePath(fileName)), writes_(writes) {
    std::lock_guard lock(cache().mutex);
    IniDocument& doc = sharedCopy(path_);
    ++doc.users;
    if (writes_ == Writes::ForTheRun) ++doc.runWriters;
}

ProfileSession::~ProfileSession() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    auto it = c.files.find(path_);
    if (it == c.files.end()) return;
    IniDocument& doc = *it->second;
    if (writes_ == Writes::ForTheRun) --doc.runWriters;
    if (--doc.users == 0 && save(path_, doc) && !doc.forRun) c.files.erase(it);
}

bool ProfileSession::Flush(std::error_code* reason) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    auto it = c.files.find(path_);
    return it == c.files.end() || save(path_, *it->second, reason);
}

std::vector<std::string> ProfileSections(const std::string& fileName) {
    return withDocument(fileName, false, [](IniDocument& doc) { return doc.SectionNames(); });
}

std::vector<std::string> ProfileKeys(const std::string& fileName, const std::string& section) {
    return withDocument(fileName, false, [&](IniDocument& doc) {
        std::vector<std::string> keys;
        if (IniDocument::Section* s = doc.FindSection(doc.ToFile(section.c_str()).c_str()))
            for (const auto& l : s->lines)
                if (!l.key.empty()) keys.push_back(doc.FromFile(l.key));
        return keys;
    });
}

std::optional<std::string> ProfileValue(const std::string& fileName, const std::string& section,
                                        const std::string& key) {
    return withDocument(fileName, false, [&](IniDocument& doc) -> std::optional<std::string> {
        if (IniDocument::Section* s = doc.FindSection(doc.ToFile(section.c_str()).c_str()))
            if (IniDocument::Line* l = IniDocument::FindKey(*s, doc.ToFile(key.c_str()).c_str()))
                return doc.FromFile(ValueAsRead(l->value));
        return std::nullopt;
    });
}

}  // namespace platform

using platform::IniDocument;

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                 uint32_t size, const char* fileName) {
    if (!fileName) return platform::copyOut({}, buffer, size);
    if (!section) return platform::copyList(platform::ProfileSections(fileName), buffer, size);
    if (!key) return platform::copyList(platform::ProfileKeys(fileName, section), buffer, size);
    return platform::withDocument(fileName, false, [&](IniDocument& doc) {
        if (IniDocument::Section* s = doc.FindSection(doc.ToFile(section).c_str()))
            if (IniDocument::Line* l = IniDocument::FindKey(*s, doc.ToFile(key).c_str()))
                return platform::copyOut(doc.FromFile(platform::ValueAsRead(l->value)), buffer, size);
        // The default loses its trailing blanks, as Windows does.
        std::string def = defaultValue ? defaultValue : "";
        def.erase(def.find_last_not_of(' ') + 1);
        return platform::copyOut(def, buffer, size);
    });
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
    if (!section || !key || !fileName) return defaultValue;
    char buf[256];
    const char* marker = "\x01";  // a default no file can hold tells a missing key apart
    GetPrivateProfileString(section, key, marker, buf, sizeof buf, fileName);
    if (std::strcmp(buf, marker) == 0) return defaultValue;
    return platform::ParseInt32(buf);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
    if (!section || !fileName) return false;
    return platform::withDocument(fileName, true, [&](IniDocument& doc) {
        const std::string fileKey = key ? doc.ToFile(key) : std::string();
        const std::string fileValue = value ? doc.ToFile(value) : std::string();
        doc.Set(doc.ToFile(section).c_str(), key ? fileKey.c_str() : nullptr, value ? fileValue.c_str() : nullptr);
        return true;
    });
}

uint32_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, uint32_t size) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, "WIN.INI");
}

int GetProfileInt(const char* section, const char* key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, "WIN.INI");
}

bool WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, "WIN.INI");
}
