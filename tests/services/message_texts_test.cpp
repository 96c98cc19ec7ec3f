// Every message id the designer's sources hand to the message service has a text in
// the language module, so no message shows as "Unknown error: N". The ids are read
// from the sources: the id arguments of the service's entry points, and the ids that
// the functions below hand back for their callers to show.
#include "services/TLanguageModule.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testing_support::ReadFile;

// The designer's folders, as the build lists them (a sub-folder of the ladder comes with its parent).
std::set<fs::path> SourceFolders() {
    std::set<fs::path> folders;
    std::istringstream listed(VORD_MESSAGE_FOLDERS);
    for (std::string folder; std::getline(listed, folder, ',');) folders.insert(fs::path(VORD_SOURCE_DIR) / folder);
    return folders;
}

// Functions whose results are shown by id: what they return, or pass to `fail`, is a message.
struct ResultSource {
    const char* file;
    const char* function;
};
const ResultSource kResultSources[] = {
    {"label/TLabel_values.cpp", "TLabel::CheckForDownload"},
    {"label/TLabel_clipboard.cpp", "TLabel::RenamePastedItems"},
};

struct Source {
    std::string path, text;
};

std::vector<Source> ReadSources() {
    std::set<fs::path> files;
    for (const fs::path& folder : SourceFolders())
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.insert(entry.path());
        }
    std::vector<Source> sources;
    sources.reserve(files.size());
    for (const fs::path& file : files)
        sources.push_back({fs::relative(file, VORD_SOURCE_DIR).string(), ReadFile(file.string())});
    return sources;
}

// Name -> (file, value) of every named constant ("constexpr int Name = 1234", enum members).
using Constants = std::multimap<std::string, std::pair<std::string, int>>;

Constants ReadConstants(const std::vector<Source>& sources) {
    static const std::regex declaration(R"(\b(?:constexpr|const)\b[^;{}()]*;|\benum\b[^{;]*\{[^}]*\})");
    static const std::regex definition(R"(\b([A-Za-z_]\w*)\s*=\s*(\d+)\b)");
    Constants constants;
    for (const Source& source : sources)
        for (std::sregex_iterator d(source.text.begin(), source.text.end(), declaration), end; d != end; ++d) {
            const std::string part = d->str();
            for (std::sregex_iterator it(part.begin(), part.end(), definition); it != end; ++it)
                constants.insert({(*it)[1].str(), {source.path, std::stoi((*it)[2].str())}});
        }
    return constants;
}

// A number stands for itself; a name for its definition in the same file, else for
// every definition of that name. A local variable or an expression resolves to nothing.
std::set<int> Resolve(const std::string& argument, const std::string& file, const Constants& constants) {
    static const std::regex number(R"(\d+)"), name(R"((?:\w+::)*(\w+))");
    std::smatch match;
    if (std::regex_match(argument, number)) return {std::stoi(argument)};
    if (!std::regex_match(argument, match, name)) return {};
    std::set<int> own, all;
    const auto [first, last] = constants.equal_range(match[1].str());
    for (auto it = first; it != last; ++it) {
        all.insert(it->second.second);
        if (it->second.first == file) own.insert(it->second.second);
    }
    return own.empty() ? all : own;
}

// The body of `function` in `text`, from its opening brace to the matching one.
std::string FunctionBody(const std::string& text, const std::string& function) {
    const size_t start = text.find(function + "(");
    if (start == std::string::npos) return {};
    const size_t open = text.find('{', start);
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(open, i - open + 1);
    }
    return {};
}

// The service's entry points and which of their arguments is the id.
struct EntryPoint {
    std::string call;
    size_t argument;
};
const EntryPoint kEntryPoints[] = {
    {"ShowMessageById(", 1}, {"ShowFailureById(", 1}, {".Ask(", 1}, {"SetMessageId(", 0}, {"TXOwl(", 0}};

// The arguments of a call whose opening parenthesis ends before `at`, each trimmed; a
// call that does not close gives none.
std::vector<std::string> Arguments(const std::string& text, size_t at) {
    std::vector<std::string> arguments(1);
    int depth = 0;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (depth == 0 && (c == ',' || c == ')')) {
            std::string& last = arguments.back();
            last.erase(0, last.find_first_not_of(" \n"));
            last.erase(last.find_last_not_of(" \n") + 1);
            if (c == ')') return arguments;
            arguments.emplace_back();
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        arguments.back() += c;
    }
    return {};
}

// Message id -> where the sources pass it.
std::map<int, std::string> CollectMessageIds() {
    const std::vector<Source> sources = ReadSources();
    const Constants constants = ReadConstants(sources);
    std::map<int, std::string> ids;
    auto add = [&](const std::string& argument, const std::string& file) {
        // 0 is no id: an exception with it carries its own text.
        for (int id : Resolve(argument, file, constants))
            if (id != 0) ids.emplace(id, file + ": " + argument);
    };
    for (const Source& source : sources)
        for (const EntryPoint& entry : kEntryPoints)
            for (size_t at = source.text.find(entry.call); at != std::string::npos;
                 at = source.text.find(entry.call, at + 1)) {
                const std::vector<std::string> arguments = Arguments(source.text, at + entry.call.size());
                if (arguments.size() > entry.argument) add(arguments[entry.argument], source.path);
            }
    static const std::regex result(R"(\breturn\s+(?:fail\s*\(\s*)?([A-Za-z_][\w:]*|\d+)\s*\)?\s*;)");
    for (const ResultSource& source : kResultSources) {
        const std::string body =
            FunctionBody(ReadFile((fs::path(VORD_SOURCE_DIR) / source.file).string()), source.function);
        EXPECT_FALSE(body.empty()) << source.function << " is no longer in " << source.file;
        for (std::sregex_iterator it(body.begin(), body.end(), result), end; it != end; ++it)
            add((*it)[1].str(), source.file);
    }
    return ids;
}

TEST(MessageTexts, EveryIdTheSourcesShowHasAText) {
    const std::map<int, std::string> ids = CollectMessageIds();
    // The collection itself works: ids passed directly, by a shared name, through the
    // error stack and as a function's result are all found.
    for (int id : {1113, 1118, 1119, 1121, 1122, 1123, 1124, 1197, 1198, 1199, 1250, 1251, 1253, 1254, 1255, 1256,
                   1266, 1290, 1161, 10003})
        EXPECT_TRUE(ids.count(id)) << id << " was not collected from the sources";

    const std::unique_ptr<TLanguageModule> english = TLanguageModule::Load(TLanguageModule::EnglishModule);
    ASSERT_TRUE(english);
    for (const auto& [id, where] : ids) {
        const std::string* text = english->GetString(id);
        EXPECT_TRUE(text && !text->empty()) << "message " << id << " (" << where << ") has no English text";
    }
}

}  // namespace
