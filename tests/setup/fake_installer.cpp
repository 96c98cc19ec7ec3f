// Stands in for the installer the launcher starts: records its arguments and folder in
// the file $FAKE_INSTALLER_RECORD, writes RESTART=<r> into the stub file beside it and
// exits with EXIT=<n>, both taken from its arguments.
#include "platform/profile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const std::filesystem::path self(argv[0]);
    const std::string stub = (self.parent_path() / "STUB.INF").native();
    int code = 0;
    if (const char* record = std::getenv("FAKE_INSTALLER_RECORD")) {
        std::ofstream out(record, std::ios::app);
        out << "folder=" << self.parent_path().native() << "\n";
        char source[512] = {};
        GetPrivateProfileString("STUB", "SOURCE", "", source, sizeof source, stub.c_str());
        out << "source=" << source << "\n";
        for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
    }
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("RESTART=")) WritePrivateProfileString("Stub", "Restart", argument.substr(8).c_str(), stub.c_str());
        if (argument.starts_with("EXIT=")) code = std::atoi(argument.c_str() + 5);
    }
    return code;
}
