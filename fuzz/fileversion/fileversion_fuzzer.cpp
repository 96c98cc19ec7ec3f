// Reads outside bytes as a binary whose version record is looked for: every offset and
// size of the ELF headers must be checked against the image, in memory and on disk.
#include "installer/file_version.h"

#include "platform/version_record.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that any read past it is caught.
    std::string image(reinterpret_cast<const char*>(data), size);
    if (auto section = FindElfSection(image, VERSION_RECORD_SECTION)) {
        if (section->data() < image.data() || section->data() + section->size() > image.data() + image.size())
            __builtin_trap();
    }

    static std::string folder = [] {
        char pattern[] = "/tmp/fileversion-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    {
        std::ofstream out(folder + "/image.so.1.2", std::ios::binary | std::ios::trunc);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    TFileVersionInfo info;
    if (!ReadFileVersion(folder, "image.so.1.2", true, size % 2 == 0, info)) __builtin_trap();
    return 0;
}
