// Stands in for the installer the launcher starts: records its arguments, its folder and
// the stub file it found in the file $FAKE_INSTALLER_RECORD, writes RESTART=<r> into the
// stub file's first section (its [Stub]) as the installer's Restart key, and exits with
// EXIT=<n>, both taken from its arguments. It loads no library of the build, as it runs
// from a copy.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    const std::filesystem::path stub = std::filesystem::path(argv[0]).parent_path() / "STUB.INF";
    std::string stubText;
    {
        std::ifstream in(stub, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        stubText = text.str();
    }
    int code = 0;
    if (const char* record = std::getenv("FAKE_INSTALLER_RECORD")) {
        std::ofstream out(record, std::ios::app);
        out << "folder=" << stub.parent_path().native() << "\n" << "stub=" << stubText << "\n";
        for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
    }
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The key goes below the file's first line, its [Stub] section.
        if (argument.starts_with("RESTART=")) {
            const size_t line = stubText.find('\n') + 1;
            std::ofstream(stub, std::ios::binary) << stubText.substr(0, line) << "Restart=" << argument.substr(8)
                                                  << "\r\n" << stubText.substr(line);
        }
        if (argument.starts_with("EXIT=")) code = std::atoi(argument.c_str() + 5);
    }
    return code;
}
