#include "plugin_registry.h"

#include "program_paths.h"

#include "platform/numbers.h"
#include "platform/registry.h"

#include <cctype>
#include <map>

namespace {

constexpr const char* kVerixKey = "SOFTWARE\\Brimvale\\VordLabel\\3.0\\Verixs\\";
constexpr const char* kCountValue = "NumVerixModules";
constexpr const char* kFilePrefix = "VerixFile";

// A string value of at most `size` - 1 bytes; empty when missing, of another type, or longer.
std::string readString(HKEY key, const char* name, uint32_t size) {
    std::string buffer(size, '\0');
    uint32_t type = 0;
    uint32_t got = size;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(buffer.data()), &got) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    buffer.resize(got);
    return buffer.substr(0, buffer.find('\0'));
}

// n of a value named "VerixFile<n>" as "%d" writes it; 0 for any other name.
int64_t fileNumber(const std::string& name) {
    const size_t prefix = std::char_traits<char>::length(kFilePrefix);
    if (name.size() <= prefix || name.size() > prefix + 10) return 0;
    for (size_t i = 0; i < prefix; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(kFilePrefix[i])))
            return 0;
    const std::string digits = name.substr(prefix);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') return 0;
    return platform::ParseInteger(digits);
}

}  // namespace

std::vector<std::string> RegisteredPluginFiles() {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kVerixKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    const int32_t count = platform::ParseInt32(readString(key, kCountValue, 100));

    // Only the values present are visited, so a huge count costs nothing.
    std::map<int64_t, std::string> files;
    char name[256];
    for (uint32_t i = 0;; ++i) {
        uint32_t nameSize = sizeof name;
        const int32_t rc = RegEnumValue(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) continue;  // no name of ours is that long
        if (rc != ERROR_SUCCESS) break;
        const int64_t n = fileNumber(name);
        if (n < 1 || n > count) continue;
        const std::string file = readString(key, name, 256);
        if (!file.empty()) files[n] = ProgramRelativePath(file);
    }
    RegCloseKey(key);

    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (auto& [n, path] : files) paths.push_back(std::move(path));
    return paths;
}
