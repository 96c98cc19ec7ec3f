#pragma once
// The designer's registration data: the application's registration table, the three
// document templates with their tables, and the icon keys of the program.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A registration table: key and value texts in table order.
class TRegList {
public:
    TRegList(std::initializer_list<std::pair<std::string, std::string>> items) : Items(items) {}

    // The value of `key`; null when the table has no such key.
    const std::string* Lookup(std::string_view key) const;
    void Set(std::string_view key, std::string value);
    const std::vector<std::pair<std::string, std::string>>& GetItems() const { return Items; }

private:
    std::vector<std::pair<std::string, std::string>> Items;
};

// Document-template flags ("docflags").
inline constexpr uint32_t dtAutoDelete = 0x40000000;   // the document goes with its last view
inline constexpr uint32_t dtAutoOpen = 0x08000000;     // opened when created
inline constexpr uint32_t dtUpdateDir = 0x04000000;    // the directory follows the file dialog
inline constexpr uint32_t dtHidden = 0x02000000;       // not offered in the choice of document type
inline constexpr uint32_t dtRegisterExt = 0x00200000;  // the extension is registered for the program
inline constexpr uint32_t dtOverwritePrompt = 0x00000002;

// A document template's registration and its default directory; the document manager
// builds its templates on them.
struct TDocTemplateInfo {
    TRegList Reg;
    uint32_t DocFlags = 0;
    std::string Directory;

    bool IsHidden() const { return DocFlags & dtHidden; }
    // "progid", "description", "extension", "docfilter"...; empty when missing.
    std::string Value(std::string_view key) const;
    void SetDirectory(const std::string& folder) { Directory = folder; }
};

// "progid" VordLabelQK.Application, "clsid", "appname" (also the application's
// name), "description", "cmdline" /Automation and "usage".
TRegList& AppReg();

// The templates of *.lbl, *.stk and *.lbt files, in the order of the template chain.
TDocTemplateInfo& GetLabelTemplate();
TDocTemplateInfo& GetStockTemplate();
TDocTemplateInfo& GetTextLabelTemplate();
std::vector<TDocTemplateInfo*> DocTemplates();
void SetStockDirectory(const char* folder);

// The program's icon among the module's bitmaps: the frame's, and the desktop's for the program.
inline constexpr int kProgramIcon = 1001;

// The icon keys under HKEY_CLASSES_ROOT: "vord.Application\DefaultIcon" holds the
// program path, "vord.Document.1\DefaultIcon" the path followed by ",1". Failures are
// ignored; UnRegisterInfo returns the result of its last key deletion.
void RegisterInfo();
int UnRegisterInfo();
