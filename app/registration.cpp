/*
 * Keeps the tables that describe the program and its document types, and writes or removes the
 * program's icon keys in the registry. The tables are function-local statics, built on first use
 * and handed out by reference, so a change made by one caller, such as the stock folder, is seen
 * by later ones. RegisterInfo and UnRegisterInfo do not read these tables: their key paths are
 * fixed here, and the value written comes from ProgramPath.
 */
#include "registration.h"

#include "services/startflags.h"

#include "platform/registry.h"

#include <algorithm>

namespace {

constexpr char kApplicationIconKey[] = "vord.Application\\DefaultIcon";
constexpr char kDocumentIconKey[] = "vord.Document.1\\DefaultIcon";

// The formats the label documents offer: format; aspect; medium; direction (1 get, 3 get and set).
const std::vector<std::pair<std::string, std::string>> kLabelFormats = {
    {"format0", "VORDLabel,1,1,3"},   {"format1", "Embed Source,1,8,1"}, {"format2", "3,1,1056,3"},
    {"format3", "2,1,1040,3"},        {"format4", "8,1,1025,3"},         {"format5", "Link Source,1,4,1"},
    {"format6", "14,1,1088,3"}};

// Leading zeros are kept, so the text has ten characters; with its terminator it fits the 16
// bytes.
std::string hexFlags(uint32_t flags) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", flags);
    return text;
}

// The flags are stored twice, as the number that IsHidden tests and as text under "docflags";
// changing DocFlags later leaves the text as it was. The directory starts empty.
TDocTemplateInfo makeTemplate(const char* progid, const char* description, const char* extension, uint32_t flags,
                              const char* menu, bool formats) {
    TDocTemplateInfo info{TRegList{{"progid", progid},
                                   {"description", description},
                                   {"extension", extension},
                                   {"docfilter", std::string("*.") + extension},
                                   {"docflags", hexFlags(flags)},
                                   {"menuname", menu}},
                          flags,
                          {}};
    if (formats)
        for (const auto& [key, value] : kLabelFormats) info.Reg.Set(key, value);
    return info;
}

// The sizes are compared first, which keeps std::equal from reading past the end of b. The casts
// are needed because tolower is undefined for negative char values.
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void writeDefaultValue(const char* keyPath, const std::string& value) {
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The null name selects the key's default value. The size counts the terminating zero: a path
    // of 12 bytes is written as 13.
    RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                  static_cast<uint32_t>(value.size() + 1));
    RegCloseKey(key);
}

// The deletion at the end is tried even when the key could not be opened, and only its result is
// returned; that of the icon key is dropped.
int32_t deleteWithIcon(const char* keyPath) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteTree(key, "DefaultIcon");
        RegCloseKey(key);
    }
    return RegDeleteTree(HKEY_CLASSES_ROOT, keyPath);
}

}  // namespace

// The pointer leads into the table: a later Set may replace the text or, by adding an entry, move
// the items.
const std::string* TRegList::Lookup(std::string_view key) const {
    for (const auto& item : Items)
        if (sameText(item.first, key)) return &item.second;
    return nullptr;
}

void TRegList::Set(std::string_view key, std::string value) {
    for (auto& item : Items)
        if (sameText(item.first, key)) {
            // The entry keeps its place and its spelling: Set("USAGE", "1") changes the value of
            // "usage" and adds nothing.
            item.second = std::move(value);
            return;
        }
    Items.emplace_back(std::string(key), std::move(value));
}

// A missing key and an empty value look the same here; Reg.Lookup tells them apart.
std::string TDocTemplateInfo::Value(std::string_view key) const {
    const std::string* value = Reg.Lookup(key);
    return value ? *value : std::string();
}

TRegList& AppReg() {
    static TRegList reg{{"progid", "VordLabelQK.Application"},
                        {"clsid", "{57F09338-1E9C-47EB-BE8E-1336342206DE}"},
                        {"appname", "VordLabel QK"},
                        {"description", "VordLabel QK"},
                        {"cmdline", "/Automation"},
                        {"usage", "2"}};
    return reg;
}

// These flags combine to 0x4C200002, which is also the "docflags" text.
TDocTemplateInfo& GetLabelTemplate() {
    static TDocTemplateInfo label = makeTemplate("vord.Document.1", "VordLabel Label", "lbl",
                                                 dtAutoDelete | dtAutoOpen | dtUpdateDir | dtRegisterExt |
                                                     dtOverwritePrompt,
                                                 "vordView", true);
    return label;
}

// Hidden and without a registered extension, so the flags give 0x4E000002; the label formats are
// left out as well.
TDocTemplateInfo& GetStockTemplate() {
    static TDocTemplateInfo stock = makeTemplate(
        "vord.Stock.1", "VordLabel Stock", "stk", dtAutoDelete | dtAutoOpen | dtUpdateDir | dtHidden | dtOverwritePrompt,
        "stockView", false);
    return stock;
}

TDocTemplateInfo& GetTextLabelTemplate() {
    static TDocTemplateInfo text = makeTemplate("vord.Document.2", "VordLabel Label (text)", "lbt",
                                                dtAutoDelete | dtAutoOpen | dtUpdateDir | dtHidden | dtRegisterExt |
                                                    dtOverwritePrompt,
                                                "vordView", true);
    return text;
}

std::vector<TDocTemplateInfo*> DocTemplates() {
    return {&GetLabelTemplate(), &GetStockTemplate(), &GetTextLabelTemplate()};
}

void SetStockDirectory(const char* folder) { GetStockTemplate().SetDirectory(folder ? folder : ""); }

// ProgramPath must be set before this call, as OwlMain does. With "/opt/bin/quorra3" the
// document's icon value becomes "/opt/bin/quorra3,1".
void RegisterInfo() {
    writeDefaultValue(kApplicationIconKey, ProgramPath);
    writeDefaultValue(kDocumentIconKey, ProgramPath + ",1");
}

// Removes both keys whole, not just their icon subkeys; a failure on the first is not reported.
int UnRegisterInfo() {
    deleteWithIcon("vord.Application");
    return deleteWithIcon("vord.Document.1");
}
