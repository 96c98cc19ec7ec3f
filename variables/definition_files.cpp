#include "variables/definition_files.h"

#include "services/TDeskTop.h"
#include "services/tracelog.h"
#include "platform/TXOwl.h"
#include "platform/paths.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int TextNotInstalled = 1063;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string DefinitionFolder(const TDeskTop& desk) {
    const std::string& folder =
        desk.SystemDir.empty() ? TDeskTop::DefaultSystemFolder(platform::ProgramFolder()) : desk.SystemDir;
    return platform::NativePath(folder);
}

std::string DefinitionFilePath(const std::string& name) {
    return platform::NativePath(platform::JoinPath(DefinitionFolder(DeskTop()), name));
}

void CheckDefinitionFile(const std::string& path, bool needed) {
    std::string reason = platform::NotAFileReason(path);
    struct stat status {};
    if (reason.empty() && needed && ::stat(path.c_str(), &status) != 0) reason = std::strerror(errno);
    if (reason.empty()) return;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    throw TXOwl(TextNotInstalled, name + " cannot be read: " + path + ": " + reason);
}

void ReportDefinitionProblem(std::vector<std::string>* problems, const std::string& text) {
    TraceLog(".....%s\r\n", text.c_str());
    if (problems) problems->push_back(text);
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseDecimalNumber(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
