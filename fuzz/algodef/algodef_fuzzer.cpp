// Feeds arbitrary bytes as algo.def to the reader, computes with every algorithm it
// loaded, writes the file back and reads that again.
#include "checkdigit/TAlgo.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string g_folder;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/algodef-fuzz-XXXXXX";
    g_folder = mkdtemp(pattern);
    setenv("BRIMVALE_SETTINGS_DIR", g_folder.c_str(), 1);
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static TAlgo algo;
    {
        std::ofstream out(g_folder + "/algo.def", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    }
    algo.Setup(g_folder.c_str(), nullptr);
    const char* samples[] = {"123456789012345", "1M8GDM9AXKP042788", "3056930902590", "ABC123456", "\xe9 -*"};
    for (int id = 0; id < algo.GetCount(); ++id) {
        for (const char* sample : samples) {
            char data[32];
            std::strcpy(data, sample);
            unsigned char digits[10];
            algo.Calc(id, data, digits, sizeof digits);
        }
    }
    algo.WriteDefFile();
    algo.ReadDefFile();
    return 0;
}
