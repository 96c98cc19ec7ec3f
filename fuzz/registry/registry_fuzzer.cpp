// Reads outside bytes as a registry store file (the user's root) and walks it with the
// registry calls: every key, every value enumerated and read at cut and full buffer
// sizes, then a value written, read back and deleted, which writes the store again.
// A damaged store must be read as far as it goes: nothing may read past a buffer,
// recurse without end or crash.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "input_file.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace {

constexpr int MaxDepth = 64;

QTemporaryDir* settings = nullptr;

void ReadValues(HKEY key) {
    for (uint32_t index = 0;; ++index) {
        char name[16];
        uint32_t nameSize = sizeof name;
        uint8_t data[8];
        uint32_t dataSize = sizeof data;
        uint32_t type = 0;
        const int32_t result = RegEnumValue(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
        if (result == ERROR_NO_MORE_ITEMS || (result != ERROR_SUCCESS && result != ERROR_MORE_DATA)) return;
        std::vector<char> fullName(nameSize + 1);
        uint32_t fullNameSize = uint32_t(fullName.size());
        uint32_t needed = 0;
        if (RegEnumValue(key, index, fullName.data(), &fullNameSize, nullptr, &type, nullptr, &needed) != ERROR_SUCCESS)
            continue;
        std::vector<uint8_t> value(needed);
        RegQueryValueEx(key, fullName.data(), nullptr, &type, value.data(), &needed);
    }
}

void Walk(HKEY key, int depth) {
    ReadValues(key);
    if (depth == MaxDepth) return;
    for (uint32_t index = 0;; ++index) {
        char name[260];
        uint32_t nameSize = sizeof name;
        const int32_t result = RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS) return;
        HKEY child = 0;
        if (RegOpenKeyEx(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
        Walk(child, depth + 1);
        RegCloseKey(child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    settings = new QTemporaryDir();
    setenv("BRIMVALE_SETTINGS_DIR", settings->path().toUtf8().constData(), 1);
    new QCoreApplication(*argc, *argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = platform::JoinPath(platform::SettingsFolder(), "HKEY_CURRENT_USER.reg");
    WriteInputFile(path, data, size);
    // The store reads its file again when the file's time or size changed.
    static auto stamp = std::filesystem::file_time_type::clock::now();
    stamp += std::chrono::seconds(1);
    std::filesystem::last_write_time(path, stamp);

    Walk(HKEY_CURRENT_USER, 0);
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Brimvale\\QK\\3.0\\DESKTOP", 0, nullptr, 0, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) == ERROR_SUCCESS) {
        const uint8_t value[] = "written";
        RegSetValueEx(key, "Fuzz", 0, REG_SZ, value, sizeof value);
        uint8_t back[sizeof value];
        uint32_t backSize = sizeof back;
        RegQueryValueEx(key, "Fuzz", nullptr, nullptr, back, &backSize);
        RegDeleteValue(key, "Fuzz");
        RegCloseKey(key);
    }
    return 0;
}
