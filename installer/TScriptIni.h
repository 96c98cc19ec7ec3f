#pragma once
// One installation script (or stub file) read through the profile layer. The files are
// Windows-1252 text; every text comes out as UTF-8, as the engine holds it, and goes
// back as Windows-1252 when written. The file stays in memory while the object lives.
#include "platform/profile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TScriptIni {
public:
    explicit TScriptIni(const std::string& path);

    const std::string& FileName() const { return path_; }
    bool Exists() const;

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // A decimal integer; a missing key, or a value that is not a number, gives `def`.
    int64_t ReadInteger(const std::string& section, const std::string& key, int64_t def) const;
    // "TRUE" is true, any other value false; a missing key gives `def`.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    bool HasKey(const std::string& section, const std::string& key) const;
    // The key names of a section in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);

private:
    std::string path_;
    std::unique_ptr<platform::ProfileSession> session_;
};
