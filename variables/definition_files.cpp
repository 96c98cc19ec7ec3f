#include "variables/definition_files.h"

#include "services/TDeskTop.h"
#include "services/tracelog.h"
#include "controls/message_ids.h"
#include "platform/TXOwl.h"
#include "platform/paths.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {


// Where the bytes of a definition file stop being text: a control character other than a
// tab, a line end, a form feed or the old end-of-file mark; npos when they are text.
size_t firstNonText(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size(); ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) || c == 0x7F) return at;
    }
    return std::string_view::npos;
}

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
    // Read as the profile reader reads it, so that what it would take as missing or empty
    // is caught here with the system's reason.
    std::string reason;
    errno = 0;
    const std::optional<std::string> bytes = platform::ReadFileBytes(path, &reason);
    if (!bytes) {
        if (errno == ENOENT && !needed) return;
        if (reason.empty()) reason = std::strerror(errno ? errno : EIO);
    } else if (const size_t at = firstNonText(*bytes); at != std::string::npos) {
        char where[64];
        std::snprintf(where, sizeof where, "byte 0x%02X at offset %zu", static_cast<unsigned char>((*bytes)[at]), at);
        reason = std::string("it holds bytes that are no text (") + where + ")";
    } else if (needed && bytes->find_first_not_of(" \t\r\n") == std::string::npos) {
        reason = "it is empty";
    } else {
        return;
    }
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
