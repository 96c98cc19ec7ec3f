#include "language_texts.h"

#include "platform/TModule.h"
#include "platform/paths.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// The module names of the language numbers 1 to 26 end in these codes.
constexpr std::string_view ModulePrefix = "LXM3_";
constexpr std::string_view ModuleSuffix = ".DLL";

}  // namespace

const TModule& EngineOwnModule() {
    static const std::unique_ptr<TModule> own = TModule::FromText("LINUM.DLL", EngineOwnTable, EngineOwnTemplates);
    return *own;
}

const char* EngineOwnText(int id) {
    const std::string* text = EngineOwnModule().GetString(id);
    return text ? text->c_str() : nullptr;
}

std::string LanguageModulePath(const std::string& folder, const std::string& moduleName) {
    std::string_view name(moduleName);
    if (name.size() <= ModulePrefix.size() + ModuleSuffix.size() || name.substr(0, ModulePrefix.size()) != ModulePrefix ||
        name.substr(name.size() - ModuleSuffix.size()) != ModuleSuffix)
        return {};
    const std::string base(name.substr(0, name.size() - ModuleSuffix.size()));
    return platform::NativePath(platform::JoinPath(platform::JoinPath(folder, "resources/lang"), base + ".txt"));
}

std::string UnknownStringText(int id) {
    char text[40];
    std::snprintf(text, sizeof text, "Unknown string %d.", id);
    return text;
}
