// Feeds arbitrary definition files to the fast INI reader: the first line names a
// section and keys to look up, the rest is the file. Reads use small and odd buffer
// sizes so that cutting is exercised; ParseNumberList gets every value found.
#include "services/TVordProfile.h"
#include "services/numberlist.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The file the reader reads, removed when the run ends.
struct FuzzFile {
    std::string path = "/tmp/vordprofile-fuzz-" + std::to_string(::getpid()) + ".def";
    ~FuzzFile() { std::remove(path.c_str()); }
};

const std::string& fuzzFile() {
    static const FuzzFile file;
    return file.path;
}

std::vector<std::string> splitNames(const std::string& line) {
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos <= line.size() && names.size() < 8) {
        size_t end = line.find('|', pos);
        if (end == std::string::npos) end = line.size();
        names.push_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string header = newline == std::string::npos ? input : input.substr(0, newline);
    const std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    if (FILE* file = std::fopen(fuzzFile().c_str(), "wb")) {
        std::fwrite(body.data(), 1, body.size(), file);
        std::fclose(file);
    }
    ReleaseProfileCache();

    std::vector<std::string> names = splitNames(header);
    const std::string section = names.empty() ? std::string() : names.front();
    for (const std::string& name : {std::string("FORMAT0"), std::string("GENERAL"), section}) {
        const TVordProfile profile(name, fuzzFile());
        for (const std::string& key : names) {
            for (size_t length : {size_t{1}, size_t{2}, size_t{7}, size_t{100}}) {
                std::vector<char> buffer(length);
                profile.GetString(key.c_str(), buffer.data(), buffer.size(), "default");
            }
            profile.GetInt(key.c_str(), -1);
            const std::string value = profile.GetString(key.c_str());
            int numbers[16];
            ParseNumberList(value.c_str(), numbers, 16);
        }
    }
    int numbers[4];
    ParseNumberList(body.c_str(), numbers, 4);
    return 0;
}
