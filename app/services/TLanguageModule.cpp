#include "TLanguageModule.h"

#include "tracelog.h"

#include "platform/paths.h"
#include "platform/text_table.h"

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
    std::optional<platform::TextTable> table = platform::ReadTextTable(path);
    if (!table) return nullptr;
    return FromTable(moduleName, std::move(*table));
}

std::unique_ptr<TLanguageModule> TLanguageModule::FromText(std::string_view moduleName, std::string_view table) {
    return FromTable(moduleName, platform::ParseTextTable(table));
}

std::unique_ptr<TLanguageModule> TLanguageModule::FromTable(std::string_view moduleName, platform::TextTable table) {
    std::unique_ptr<TLanguageModule> module(new TLanguageModule(std::string(moduleName)));
    for (int line : table.badLines)
        TraceLog(".....Language module %s: line %d skipped\r\n", module->name_.c_str(), line);
    module->strings_ = std::move(table.strings);
    module->dialogTexts_ = std::move(table.dialogTexts);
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
