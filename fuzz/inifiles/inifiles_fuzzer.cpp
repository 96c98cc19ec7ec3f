// Reads outside bytes as a profile (INI) file through the Windows profile calls: the
// section list, each section's keys, every value at full and at cut buffer sizes and as
// a number, then a new key written and read back and the section deleted. Nothing may
// read past a buffer or crash.
#include <cstdint>
#include <string>
#include <vector>

#include "input_file.h"
#include "platform/profile.h"

namespace {

const std::string& fuzzFile() {
    static const std::string path = InputFolder() + "/input.ini";
    return path;
}

// A zero-separated name list as the enumerating calls fill it.
std::vector<std::string> Names(const char* section) {
    std::vector<char> buffer(4096);
    const uint32_t n = GetPrivateProfileString(section, nullptr, "", buffer.data(), uint32_t(buffer.size()),
                                               fuzzFile().c_str());
    std::vector<std::string> names;
    for (size_t at = 0; at < n && buffer[at];) {
        names.emplace_back(buffer.data() + at);
        at += names.back().size() + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteInputFile(fuzzFile(), data, size);
    const char* file = fuzzFile().c_str();
    std::vector<std::string> sections;
    {
        // The walk shares one copy of the file, as a template's reader does.
        const platform::ProfileSession session(fuzzFile());
        sections = Names(nullptr);
        for (const std::string& section : sections) {
            for (const std::string& key : Names(section.c_str())) {
                for (uint32_t length : {1u, 2u, 7u, 300u}) {
                    std::vector<char> buffer(length);
                    GetPrivateProfileString(section.c_str(), key.c_str(), "default", buffer.data(), length, file);
                }
                GetPrivateProfileInt(section.c_str(), key.c_str(), -1, file);
            }
        }
    }
    // Outside a session each write replaces the file: one key written and read back, then a section deleted.
    const char* section = sections.empty() ? "New" : sections.front().c_str();
    if (WritePrivateProfileString(section, "FuzzKey", "written", file)) {
        char buffer[8];
        GetPrivateProfileString(section, "FuzzKey", "", buffer, sizeof buffer, file);
    }
    WritePrivateProfileString(sections.empty() ? "New" : sections.back().c_str(), nullptr, nullptr, file);
    platform::ProfileSections(fuzzFile());
    return 0;
}
