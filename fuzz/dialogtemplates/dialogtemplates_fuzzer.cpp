// Feeds arbitrary bytes as a module's templates file. Every template read must
// hold only what the form allows: counts that match, names and titles within their
// lengths, predefined class ordinals, creation data of the size given.
#include "platform/dialog_templates.h"
#include "platform/window_styles.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    // Table texts of every length, so that the title check is reached.
    const platform::TemplateTextLookup texts = [](const std::string& key, int id) -> std::optional<std::string> {
        if (id % 3 == 0) return std::nullopt;
        return std::string(static_cast<size_t>(id % 300), key.empty() ? 'x' : key.front());
    };
    const platform::DialogTemplateFile file = platform::ParseDialogTemplates(text, "F.dlg", texts);
    for (const auto& [key, dialog] : file.templates) {
        require(!key.empty() && key.size() <= platform::MaxTemplateName);
        require(dialog.faceName.size() <= platform::MaxFaceName);
        require(((dialog.style & platform::DS_SETFONT) != 0) == !dialog.faceName.empty());
        for (const TDialogItemTemplate& item : dialog.items) {
            require(item.className.size() <= platform::MaxClassName);
            require(item.title.size() <= platform::MaxTitle);
            require(item.classOrdinal == 0 || !platform::PredefinedClassName(item.classOrdinal).empty());
            require((item.classOrdinal == 0) != item.className.empty());
            require(item.creationData.size() <= 65534);
        }
    }
    for (const auto& [key, why] : file.broken) require(why.rfind("F.dlg line ", 0) == 0);
    return 0;
}
