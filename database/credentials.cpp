#include "database/credentials.h"

#include "services/tracelog.h"

#include "platform/paths.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

constexpr char kFileName[] = "database-passwords";
constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

// Each item percent-encoded, so that tabs and line breaks in names stay inside their item.
std::string encode(const std::string& text) {
    return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

std::string decode(const std::string& text) {
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

struct Entry {
    std::string key;  // driver, alias and table, encoded and joined by tabs
    std::string password;
};

std::string keyOf(const std::string& driver, const std::string& alias, const std::string& table) {
    return encode(driver) + '\t' + encode(alias) + '\t' + encode(table);
}

// The entries, or none when the file is missing or others may read it.
std::vector<Entry> readEntries() {
    std::vector<Entry> entries;
    const std::string path = CredentialsFile();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return entries;
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        TraceLog("Database passwords ignored: %s can be read by others\r\n", path.c_str());
        return entries;
    }
    std::istringstream file(platform::ReadFileBytes(path).value_or(std::string()));
    for (std::string line; std::getline(file, line);) {
        const size_t last = line.rfind('\t');
        if (last == std::string::npos) continue;
        entries.push_back({line.substr(0, last), decode(line.substr(last + 1))});
    }
    return entries;
}

// Written to a new file made for the owner alone and renamed over the old one, so that
// the passwords are never readable by others, not even for a moment.
bool writeEntries(const std::vector<Entry>& entries) {
    const std::string path = CredentialsFile();
    std::ostringstream text;
    for (const Entry& entry : entries) text << entry.key << '\t' << encode(entry.password) << '\n';
    const std::string bytes = text.str();
    const std::string temporary = path + ".new";
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, OwnerOnly);
    if (fd < 0) return false;
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string CredentialsFile() { return platform::JoinPath(platform::SettingsFolder(), kFileName); }

std::string FindStoredPassword(const std::string& driver, const std::string& alias, const std::string& table) {
    const std::string key = keyOf(driver, alias, table);
    for (const Entry& entry : readEntries()) {
        if (entry.key == key) return entry.password;
    }
    return {};
}

bool StorePassword(const std::string& driver, const std::string& alias, const std::string& table,
                   const std::string& password) {
    std::vector<Entry> entries = readEntries();
    const std::string key = keyOf(driver, alias, table);
    bool replaced = false;
    for (Entry& entry : entries) {
        if (entry.key == key) {
            if (entry.password == password) return true;
            entry.password = password;
            replaced = true;
        }
    }
    if (!replaced) entries.push_back({key, password});
    return writeEntries(entries);
}
