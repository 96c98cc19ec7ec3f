#include "language_texts.h"

#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

struct OwnText {
    int id;
    const char* text;
};

// The English texts of the engine's own module, in id order. 1120 to 1127 are left to
// the language modules.
constexpr OwnText OwnTexts[] = {
    {1000, "Ean-13"},
    {1001, "Ean-8"},
    {1002, "Upc-A"},
    {1003, "Upc-E"},
    {1004, "Code-39"},
    {1005, "Code128-A"},
    {1006, "Code128-B"},
    {1007, "Code128-C"},
    {1008, "Codabar"},
    {1009, "Code128"},
    {1010, "EAN/UCC-128"},
    {1011, "Postnet-32"},
    {1012, "Postnet-37"},
    {1013, "Postnet-52"},
    {1014, "Postnet-62"},
    {1015, "Bookland"},
    {1016, "Interleaved 2of5"},
    {1017, "PDF-417"},
    {1018, "DataMatrix"},
    {1019, "MaxiCode"},
    {1020, "UCC/EAN 128"},
    {1021, "Code-93"},
    {1022, "Aztec"},
    {1023, "QR"},
    {1024, "SSCC"},
    {1025, "MSI"},
    {1026, "Codablock F"},
    {1027, "Pharmacode"},
    {1028, "Code-39 full ASCII"},
    {1029, "Ean-14"},
    {1030, "Kix"},
    {1031, "ITF 14"},
    {1032, "2D-Pharmacode"},
    {1033, "Code-32"},
    {1100, "1:3"},
    {1101, "1:2"},
    {1102, "2:5"},
    {1103, "General"},
    {1104, "Security"},
    {1105, "Auto translation"},
    {1106, "Standalone"},
    {1107, "Details"},
    {1108, "Code-39"},
    {1109, "mils"},
    {1110, "mm"},
    {1111, "cm"},
    {1112, "dots"},
    {1113, "inch"},
    {1114, "Code-128A"},
    {1115, "Code-128B"},
    {1116, "Code-128C"},
    {1117, "Code-128"},
    {1118, "Aspect ratio"},
    {1119, "Security"},
};

// The module names of the language numbers 1 to 26 end in these codes.
constexpr std::string_view ModulePrefix = "LXM3_";
constexpr std::string_view ModuleSuffix = ".DLL";

}  // namespace

const char* EngineOwnText(int id) {
    auto it = std::lower_bound(std::begin(OwnTexts), std::end(OwnTexts), id,
                               [](const OwnText& t, int key) { return t.id < key; });
    return (it != std::end(OwnTexts) && it->id == id) ? it->text : nullptr;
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
