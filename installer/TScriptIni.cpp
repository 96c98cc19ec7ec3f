/*
 * Reads and writes the keys of one profile file, converting between the engine's UTF-8 and the
 * file's ANSI text at this boundary. The typed readers rest on readRaw, whose sentinel default
 * lets them tell a missing key from an empty one. The profile session is opened with the object
 * and lives as long as it does, and WriteString flushes it after a write.
 */
#include "TScriptIni.h"

#include "script_values.h"

#include "platform/codepage.h"

#include <filesystem>

namespace {

// Longest value read; action lines and file lines stay far below it.
constexpr uint32_t kValueBuffer = 65536;

std::string toAnsi(const std::string& utf8) { return platform::UnicodeToAnsi(QString::fromStdString(utf8)); }
std::string fromAnsi(const std::string& ansi) { return platform::AnsiToUnicode(ansi).toStdString(); }

// A default that no file can hold tells a missing key apart from an empty one.
constexpr const char* kMissing = "\x01";

// Returns the bytes as the file has them, not yet UTF-8; the caller converts them where it
// matters. Section and key are converted on the way in, while the path is passed as it stands.
std::string readRaw(const std::string& path, const std::string& section, const std::string& key, const char* def) {
    std::string buffer(kValueBuffer, '\0');
    uint32_t n = GetPrivateProfileString(toAnsi(section).c_str(), toAnsi(key).c_str(), def, buffer.data(),
                                         kValueBuffer, path.c_str());
    // Cuts the zero fill away, so that comparing the result with kMissing works on the real
    // length.
    buffer.resize(n);
    return buffer;
}

}  // namespace

TScriptIni::TScriptIni(const std::string& path)
    : path_(path), session_(std::make_unique<platform::ProfileSession>(path)) {}

bool TScriptIni::Exists() const {
    std::error_code ec;
    // The error code form keeps a missing or unreadable path from throwing; a folder gives false.
    return std::filesystem::is_regular_file(platform::ProfilePath(path_), ec);
}

std::string TScriptIni::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    std::string value = readRaw(path_, section, key, kMissing);
    // A key present with no value gives an empty text here, not the default.
    return value == kMissing ? def : fromAnsi(value);
}

int64_t TScriptIni::ReadInteger(const std::string& section, const std::string& key, int64_t def) const {
    return StrToIntDef(ReadString(section, key, {}), def);
}

bool TScriptIni::ReadBool(const std::string& section, const std::string& key, bool def) const {
    std::string value = readRaw(path_, section, key, kMissing);
    return value == kMissing ? def : StrToBool(value);
}

bool TScriptIni::HasKey(const std::string& section, const std::string& key) const {
    return readRaw(path_, section, key, kMissing) != kMissing;
}

std::vector<std::string> TScriptIni::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    for (const std::string& key : platform::ProfileKeys(path_, toAnsi(section))) keys.push_back(fromAnsi(key));
    return keys;
}

bool TScriptIni::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    // The flush is reached only after a successful write, and a failure of either gives false.
    return WritePrivateProfileString(toAnsi(section).c_str(), toAnsi(key).c_str(), toAnsi(value).c_str(),
                                     path_.c_str()) &&
           session_->Flush();
}
