// Reads outside bytes as an installation script: the main script of a set-up folder,
// which also serves as every script its file lists include. The load must end, with
// or without a tree, and never read outside its data.
#include "installer/install_engine.h"
#include "installer/install_script.h"
#include "installer/install_tree.h"

#include "platform/message_service.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string folder() {
    static std::string path = [] {
        char pattern[] = "/tmp/installscript-fuzz-XXXXXX";
        std::string made = mkdtemp(pattern);
        setenv("BRIMVALE_SETTINGS_DIR", (made + "/settings").c_str(), 1);
        std::ofstream(made + "/STUB.INF") << "[Stub]\nSOURCE=/tmp\nINF=INSTALL.INF\n";
        platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned style) {
            return platform::DefaultAnswer(style);
        });
        return made;
    }();
    return path;
}

void write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string dir = folder();
    write(dir + "/INSTALL.INF", data, size);
    write(dir + "/more.INF", data, size);
    InitInstallEngine();
    if (OpenStubScript(dir + "/Install")) {
        LoadScriptLanguages();
        SetCurrentLanguage("ENG");
        if (ParseInstallScript()) {
            SetInstallType(INSTALLTYPE_FULL);
            RecalcItemSizes(GetInstallTree(), false);
            DetectExistingLocations();
        }
    }
    DoneInstallEngine();
    return 0;
}
