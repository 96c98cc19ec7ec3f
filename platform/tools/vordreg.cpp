// Registers or unregisters an automation server module, as the installer's
// REGISTEROCX step and its uninstallation do:  vordreg [-u] <module>
#include "platform/automation.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

// Turns the command line into one call of RegisterServer or UnregisterServer and reports the
// outcome by exit code: 0 for success, 1 when the call fails, 2 for wrong usage.
int main(int argc, char** argv) {
    bool unregister = false;
    int first = 1;
    if (argc > 1 && (std::strcmp(argv[1], "-u") == 0 || std::strcmp(argv[1], "/u") == 0)) {
        unregister = true;
        first = 2;
    }
    // Exactly one argument must follow the optional switch, so a lone "-u" shows the usage.
    if (argc != first + 1) {
        std::fprintf(stderr, "usage: vordreg [-u] <module>\n");
        return 2;
    }
    std::error_code ec;
    const std::filesystem::path module = std::filesystem::absolute(argv[first], ec);
    // If no absolute path can be formed, the argument is passed on as typed.
    const std::string path = ec ? std::string(argv[first]) : module.lexically_normal().string();
    std::string error;
    const HRESULT result = unregister ? platform::UnregisterServer(path, error) : platform::RegisterServer(path, error);
    if (FAILED(result)) {
        std::fprintf(stderr, "%s (0x%08X)\n", error.c_str(), static_cast<unsigned>(result));
        return 1;
    }
    std::printf("%s %s\n", unregister ? "Unregistered" : "Registered", path.c_str());
    return 0;
}
