#include "TLanguageModule.h"

#include "tracelog.h"

#include "platform/codepage.h"
#include "platform/paths.h"

#include <QString>

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

constexpr int kMaxId = 65535;  // string and dialog ids are 16-bit resource numbers

bool parseId(std::string_view text, int& id) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size() && id >= 0 && id <= kMaxId;
}

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            default:
                out += '\\';
                out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string TLanguageModule::ModuleName(std::string_view currentModule) {
    return std::string(currentModule.substr(0, 6)) + "3.dll";
}

std::string TLanguageModule::DefaultFolder() {
    return platform::NativePath(platform::JoinPath(platform::ProgramFolder(), "resources/lang"));
}

std::unique_ptr<TLanguageModule> TLanguageModule::Load(std::string_view moduleName, const std::string& folder) {
    std::string base(moduleName);
    if (size_t dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
    if (base.empty() || base.find_first_of("/\\") != std::string::npos) return nullptr;
    const std::string path =
        platform::NativePath(platform::JoinPath(folder.empty() ? DefaultFolder() : folder, base + ".txt"));
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream table;
    table << in.rdbuf();
    return FromText(moduleName, table.str());
}

std::unique_ptr<TLanguageModule> TLanguageModule::FromText(std::string_view moduleName, std::string_view table) {
    std::unique_ptr<TLanguageModule> module(new TLanguageModule(std::string(moduleName)));
    int lineNumber = 0;
    while (!table.empty()) {
        size_t end = table.find('\n');
        std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        const size_t tab = line.find('\t');
        std::string_view key = line.substr(0, tab);
        std::string text;
        if (tab != std::string_view::npos) {
            const std::string utf8 = unescape(line.substr(tab + 1));
            text = platform::UnicodeToAnsi(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
        }
        int id = 0, control = 0;
        bool stored = false;
        if (tab != std::string_view::npos && parseId(key, id)) {
            stored = module->strings_.emplace(id, text).second;
        } else if (tab != std::string_view::npos && key.size() > 1 && key.front() == 'D') {
            const size_t dot = key.find('.');
            if (dot != std::string_view::npos && parseId(key.substr(1, dot - 1), id) &&
                parseId(key.substr(dot + 1), control))
                stored = module->dialogTexts_.emplace(std::make_pair(id, control), text).second;
        }
        if (!stored)
            TraceLog(".....Language module %s: line %d skipped\r\n", module->name_.c_str(), lineNumber);
    }
    return module;
}

const std::string* TLanguageModule::GetString(int id) const {
    auto it = strings_.find(id);
    return it == strings_.end() || it->second.empty() ? nullptr : &it->second;
}

std::optional<std::string> TLanguageModule::GetDialogText(int dialogId, int controlId) const {
    auto it = dialogTexts_.find({dialogId, controlId});
    if (it == dialogTexts_.end()) return std::nullopt;
    return it->second;
}
