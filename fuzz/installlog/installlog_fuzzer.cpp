// Reads outside bytes as an INSTALL.LOG. Whatever the reader keeps must write out and read
// back to the same text: the log is the only record of what an installation put where.
#include "installer/install_log.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string folder() {
    static std::string path = [] {
        char pattern[] = "/tmp/installlog-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    return path;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string log = folder() + "/INSTALL.LOG", first = folder() + "/first.LOG", second = folder() + "/second.LOG";
    {
        std::ofstream out(log, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (!ParseInstallLog(log)) __builtin_trap();
    WriteInstallLog(first);
    if (!ParseInstallLog(first)) __builtin_trap();
    WriteInstallLog(second);
    if (slurp(first) != slurp(second)) __builtin_trap();
    ResetInstallLog();
    return 0;
}
