// Reads outside bytes as a language module's text table and puts every text it holds
// through the message formatter with text and number arguments, as messages are shown.
// A table comes with the program but may be edited by hand: nothing may read past a
// text, take a text as a format it cannot fill, or crash.
#include <cstdint>
#include <string>
#include <string_view>

#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "platform/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view table(reinterpret_cast<const char*>(data), size);
    const platform::TextTable parsed = platform::ParseTextTable(table);
    auto module = TLanguageModule::FromText("LEXRES3.dll", table);
    if (!module) return 0;
    SetLanguageModule(module.get());
    for (const auto& [id, text] : parsed.strings) {
        std::string loaded;
        LoadResString(nullptr, id, loaded);
        FormatText(loaded, {"text", 42, std::string(300, 'x'), -7});
        FormatText(loaded, {});
    }
    for (const auto& [key, text] : parsed.dialogTexts) module->GetDialogText(key.first, key.second);
    SetLanguageModule(nullptr);
    return 0;
}
