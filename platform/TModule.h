#pragma once
// A resource module: the texts by id, the texts of dialog templates, the dialog
// templates by name or number, the raw data resources (RCDATA) by id and the bitmaps
// by id of one library or language.
//
// A module named "LEXRES3.dll" reads its text table LEXRES3.txt (text_table.h, which
// also holds the raw data) and its templates LEXRES3.dlg (dialog_templates.h) from one
// folder, names matched without regard to case; bitmaps are files "<id>.png" (or .bmp,
// .xpm) in its bitmap folder. Every template is read once, when the module is loaded.
#include "TDialogTemplate.h"
#include "TResId.h"
#include "dialog_templates.h"
#include "text_table.h"

#include <QPixmap>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QObject;

class TModule {
public:
    // A module that holds no texts or templates (a program's own module of bitmaps).
    explicit TModule(std::string name) : name_(std::move(name)) {}
    virtual ~TModule() = default;
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;

    // Loads the named module from `folder`; null when the name is no plain file name or
    // the text table cannot be read. The templates file may be absent.
    static std::unique_ptr<TModule> Load(std::string_view moduleName, const std::string& folder);
    // A module from a text table and templates in their text forms, as Load reads them.
    static std::unique_ptr<TModule> FromText(std::string_view moduleName, std::string_view table,
                                             std::string_view templates = {});

    const std::string& Name() const { return name_; }
    // The text with that id; null when the module has none or an empty one.
    const std::string* GetString(int id) const;
    // The text of a template's control (control 0: the caption).
    std::optional<std::string> GetDialogText(const TResId& dialog, int controlId) const;
    // The template; null when the module has none of that id or could not read it,
    // and then `why` says which (naming the line of a malformed template).
    const TDialogTemplate* FindTemplate(const TResId& id, std::string* why = nullptr) const;

    // The bytes of the raw data resource with that id; null when the module has none.
    const std::string* GetRCData(int id) const;

    // A value of the module's version information by name; null when it has none.
    const std::string* GetVersionValue(const std::string& name) const;
    bool HasVersionInfo() const { return !versionInfo_.empty(); }

    void SetBitmapFolder(std::string folder) { bitmapFolder_ = std::move(folder); }
    // A null pixmap when the module has no bitmap of that id.
    QPixmap LoadBitmap(int id) const;

    // Lines of the text table and the templates that were skipped, for a trace.
    const std::vector<std::string>& LoadProblems() const { return problems_; }

    // The module of a window: the one set on it or on the nearest of its parents.
    static void SetWindowModule(QObject* window, const TModule* module);
    static const TModule* GetWindowModule(const QObject* window);

protected:
    // Reads <folder>/<base>.txt and <folder>/<base>.dlg; false when the table cannot be read.
    bool ReadFiles(const std::string& folder);
    void ReadText(std::string_view table, std::string_view templates);

private:
    void Take(platform::TextTable table, std::string_view templates, const std::string& templatesName);
    std::string BaseName() const;

    std::string name_;
    std::map<int, std::string> strings_;
    std::map<std::pair<std::string, int>, std::string> dialogTexts_;
    std::map<std::string, std::string> versionInfo_;
    std::map<int, std::string> rcData_;
    std::map<std::string, TDialogTemplate> templates_;
    std::map<std::string, std::string> brokenTemplates_;
    std::vector<std::string> problems_;
    std::string bitmapFolder_;
};
