#include "goodies.h"

#include "platform/codepage.h"
#include "platform/nocase.h"
#include "platform/paths.h"
#include "platform/trace.h"

#include <filesystem>
#include <system_error>

namespace {

// The first ".hlp" in the name, letters matched without regard to case (the
// designer's help file is named in capitals).
size_t findHlp(const std::string& name) {
    for (size_t i = 0; i + 4 <= name.size(); ++i)
        if (platform::EqualNoCase(std::string_view(name).substr(i, 4), ".hlp")) return i;
    return std::string::npos;
}

}  // namespace

const TModule* TGoodiesState::ResourceModuleOf(const TModule* caller) const {
    for (int i = 0; i < modulePairCount; ++i)
        if (modulePairs[i].first == caller) return modulePairs[i].second;
    return nullptr;
}

TGoodiesState& GoodiesState() {
    static TGoodiesState state;
    return state;
}

void InitGoodiesLibrary(const std::string& helpFile, const TModule* caller, const TModule* resources) {
    TGoodiesState& state = GoodiesState();
    state.helpFile = helpFile;
    int pair = 0;
    while (pair < state.modulePairCount && state.modulePairs[pair].first != caller) ++pair;
    if (pair < state.modulePairCount)
        state.modulePairs[pair].second = resources;
    else if (state.modulePairCount < TGoodiesState::MaxModulePairs)
        state.modulePairs[state.modulePairCount++] = {caller, resources};
    else
        platform::TraceLine("Library set-up: no room for an eleventh calling module; its dialogs take the default "
                            "resource module");
    state.defaultModule = resources;

    state.htmlHelpFile = helpFile;
    if (size_t hlp = findHlp(helpFile); hlp != std::string::npos) state.htmlHelpFile.replace(hlp, 4, ".chm");
    std::error_code ec;
    if (!std::filesystem::exists(platform::NativePath(state.htmlHelpFile), ec)) {
        state.htmlHelp.reset();
        return;
    }
    state.htmlHelp = std::make_unique<THtmlHelpDll>();
}
