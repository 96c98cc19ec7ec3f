// Runs arbitrary job files against the fake command client, in a folder of its own
// that is emptied before every input. The first byte chooses the source (job run or
// test run) and "NoDDEWarning"; the rest is the file. DELETEFILE and CREATEFILE lines
// name a file directly in the fuzzing folder, so that they touch nothing else.
#include "FakeCommandClient.h"

#include "services/TDeskTop.h"
#include "app/commandparser.h"
#include "app/jobfiles.h"

#include "platform/message_service.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct FuzzFolder {
    std::string path;
    FuzzFolder() {
        char pattern[] = "/tmp/jobfile-fuzz-XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
        if (path.empty()) std::abort();
        DeskTop().LabelsDir = path;
        DeskTop().ImportDir = path;
        DeskTop().ImportFilterCount = 1;
        platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
        std::FILE* label = std::fopen((path + "/demo.lbl").c_str(), "wb");
        if (label) std::fclose(label);
    }
    ~FuzzFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    // Removes what the last input made, keeping the one label the jobs may open.
    void Empty() const {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(path, error))
            if (entry.path().filename() != "demo.lbl") fs::remove_all(entry.path(), error);
    }
};

const FuzzFolder& folder() {
    static const FuzzFolder instance;
    return instance;
}

// A file command keeps its keyword and gets its name with every folder and drive
// separator replaced, inside the fuzzing folder.
std::string confined(const std::string& line, const std::string& folder) {
    const TJobCommand command = ParseCommand(line.c_str(), false);
    if (command.Code != kCmdDeleteFile && command.Code != kCmdCreateFile) return line;
    std::string name = command.Text.Text1;
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '"') c = '_';
    if (name.empty() || name == "." || name == "..") name = "_";
    return std::string(command.Code == kCmdDeleteFile ? "DELETEFILE \"" : "CREATEFILE \"") + folder + "/" + name + "\"";
}

std::string confinedJob(const std::string& text, const std::string& folder) {
    std::string job;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string line = text.substr(pos, end - pos);
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        job += confined(line, folder) + (cr ? "\r" : "") + (last ? "" : "\n");
        pos = end + 1;
    }
    return job;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const FuzzFolder& fuzz = folder();
    fuzz.Empty();
    DeskTop().NoDDEWarning = (data[0] & 2) != 0;
    const int source = (data[0] & 1) ? kTestRun : kJobRun;

    const std::string job = confinedJob(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), fuzz.path);
    const std::string path = fuzz.path + "/fuzz.job";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(job.data(), 1, job.size(), file);
    std::fclose(file);

    FakeCommandClient app;
    RunJobFile(app, path.c_str(), source);
    return 0;
}
