#include "vordDocManager.h"

#include "TCommonDocData.h"
#include "TDocTemplate.h"
#include "TDocument.h"
#include "TLabelOpenDialog.h"
#include "TView.h"
#include "TVordFileSaveDialog.h"
#include "TVordOpenSaveData.h"
#include "TVordRecentFiles.h"
#include "application_link.h"
#include "doc_manager_setup.h"
#include "services/TCommandEnabler.h"
#include "controls/message_ids.h"
#include "write_access.h"
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "services/textcompare.h"
#include "label/TLabel.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <sys/stat.h>

namespace {

constexpr int TextCannotOpen = 32504;
constexpr int TextSaveChanges = 32508;
constexpr int TextAlreadyOpen = 32512;
constexpr int TextModifiedToStock = 1162;
constexpr int TextNotAsText = 1168;
constexpr int TextReadOnlyOwnName = 1263;
constexpr int TextNotWritable = 1281;
constexpr int TextNameOffered = 10021;
constexpr char kAppCaption[] = "VordLabel QK";
constexpr char kMessageNotFound[] = "Error: Message not found";
constexpr size_t kMessageLength = 256;
constexpr int PromptingMode = 19;
constexpr int OpenDialogTemplate = 1001;

// Dialog flags the manager never passes on.
bool openFailureShown = false;

constexpr uint32_t OFN_ENABLEHOOK = 0x0020, OFN_ENABLETEMPLATE = 0x0040,
                   OFN_ENABLETEMPLATEHANDLE = 0x0080, OFN_ALLOWMULTISELECT = 0x0200;

// One part of a file name against one part of a pattern: "?" any one character, "*"
// the rest; letters without regard to case.
bool MatchPart(std::string_view name, std::string_view pattern) {
    size_t i = 0;
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == '*') return true;
        if (i >= name.size()) return false;
        if (pattern[i] != '?' && CompareTextNoCase(name.substr(i, 1), pattern.substr(i, 1)) != 0) return false;
    }
    return i == name.size();
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(platform::NativePath(path).c_str(), &info) == 0;
}

// The save dialog's test of a chosen name: a new file is created and removed again, an
// existing one opened for update. False with the system's reason when it cannot be.
bool CanWriteFile(const std::string& path, std::string& reason) {
    const std::string native = platform::NativePath(path);
    const bool exists = FileExists(path);
    FILE* file = std::fopen(native.c_str(), exists ? "r+" : "w+");
    if (!file) {
        reason = std::error_code(errno, std::generic_category()).message();
        return false;
    }
    std::fclose(file);
    if (!exists) std::remove(native.c_str());
    return true;
}

// A document's file operation. A failure it raises is shown by its text (and noted in
// `raised`); the operation counts as failed.
template <class F>
bool Guarded(F operation, bool* raised = nullptr) {
    try {
        return operation();
    } catch (const TXOwl& failure) {
        if (raised) *raised = true;
        ShowMessageById(GetMainWindow(), failure.TextId());
        return false;
    }
}

// The label open dialog on the templates' file types, with the preview box as the data has it.
bool RunOpenDialog(TVordOpenSaveData& data) {
    TOpenSaveDialog::TData record;
    for (const TDocTemplate* tpl : data.Templates) record.Filter += tpl->GetDescription() + "|" + tpl->GetFileFilter() + "|";
    record.FilterIndex = int(data.TemplatePosition(data.FilterIndex)) + 1;
    record.InitialDir = data.InitialDir;
    record.FileName = data.FileName;
    record.Flags = data.Flags;
    TLabelOpenDialog dialog(GetMainWindow(), record, TResId(OpenDialogTemplate), nullptr,
                            const_cast<TLanguageModule*>(GetLanguageModule()), data.Preview ? 1 : 0);
    const int result = dialog.Execute();
    data.Preview = dialog.GetPreview() != 0;
    if (result != platform::IDOK) return false;
    data.FileName = record.FileName;
    data.FilterIndex = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

}  // namespace

vordDocManager::vordDocManager(int mode) : Mode(mode) {}

vordDocManager::~vordDocManager() {
    while (!Documents.empty()) CloseDoc(*Documents.back());
}

void vordDocManager::SetOpenFailureShown() { openFailureShown = true; }

TDocTemplate* vordDocManager::RegisterTemplate(std::unique_ptr<TDocTemplate> tpl) {
    Templates.push_back(std::move(tpl));
    return Templates.back().get();
}

std::vector<TDocTemplate*> vordDocManager::GetTemplates() const {
    std::vector<TDocTemplate*> list;
    for (const auto& tpl : Templates) list.push_back(tpl.get());
    return list;
}

TDocTemplate* vordDocManager::FindTemplate(const std::string& id) const {
    for (const auto& tpl : Templates)
        if (tpl->GetId() == id) return tpl.get();
    return nullptr;
}

std::vector<TDocument*> vordDocManager::GetDocuments() const {
    std::vector<TDocument*> list;
    for (const auto& doc : Documents) list.push_back(doc.get());
    return list;
}

TDocument* vordDocManager::GetCurrentDoc() const {
    for (const auto& doc : Documents)
        if (doc.get() == CurrentDoc) return CurrentDoc;
    return Documents.empty() ? nullptr : Documents.back().get();
}

void vordDocManager::SetCurrentDoc(TDocument* doc) { CurrentDoc = doc; }

TDocument* vordDocManager::FindDocument(const std::string& path) const {
    if (path.empty()) return nullptr;
    for (const auto& doc : Documents)
        if (doc->GetDocPath() == path) return doc.get();
    return nullptr;
}

bool vordDocManager::IsOpenElsewhere(const TDocument& doc, const std::string& path) const {
    const TDocument* other = FindDocument(path);
    return other && other != &doc;
}

TDocument* vordDocManager::CreateDoc(TDocTemplate& tpl, const std::string& path, uint32_t flags,
                                     const std::string& name) {
    std::unique_ptr<TDocument> doc = tpl.ConstructDoc();
    doc->Manager = this;
    doc->SetTemplate(&tpl);
    const bool newDoc = (flags & TDocTemplate::dtNewDoc) != 0 || path.empty();
    if (newDoc) doc->UntitledIndex = ++UntitledCount;
    doc->SetDocPath(newDoc ? std::string() : path);
    bool raised = false;
    if (!Guarded([&] { return doc->InitDoc(); }, &raised) ||
        (!newDoc && !Guarded([&] { return doc->Open(doc->GetOpenMode(), path); }, &raised))) {
        // A failure shown by its own message needs no second one.
        if (!raised) PostDocError(*doc, TextCannotOpen);
        return nullptr;
    }
    if (newDoc && !name.empty()) doc->SetDocPath(name);
    TDocument* made = doc.get();
    Documents.push_back(std::move(doc));
    CurrentDoc = made;
    TView* view = tpl.ConstructView(*made, nullptr);
    if (ViewHandler) ViewHandler(*view);
    return made;
}

TDocument* vordDocManager::CreateAnyDoc(const std::string& path, uint32_t flags) {
    ReadOnlyRequest = false;
    const std::vector<TDocTemplate*> templates = OfferedTemplates(nullptr);
    if (templates.empty()) return nullptr;
    TDocTemplate* tpl = nullptr;
    std::string chosen;
    if (flags & TDocTemplate::dtNewDoc) {
        // The designer offers one visible template; with several the first is taken.
        tpl = templates.front();
    } else {
        chosen = path;
        const int result = SelectDocPath(templates, chosen, flags, false);
        if (result & ReadOnlyChosen) ReadOnlyRequest = true;
        const int index = result & 0xFF;
        if (index == 0) return nullptr;
        // The file's own kind decides how it is read, whatever type the dialog showed.
        TDocTemplate* own = MatchTemplate(chosen, true);
        tpl = own ? own : templates[size_t(index - 1)];
    }
    if (!chosen.empty()) {
        if (TDocument* open = FindDocument(chosen)) {
            PostDocError(*open, TextAlreadyOpen, platform::MB_OK);
            ReadOnlyRequest = false;
            return nullptr;
        }
        if (!ReadOnlyRequest) ReadOnlyRequest = IsWriteProtected(chosen);
    }
    TDocument* doc = CreateDoc(*tpl, chosen, flags);
    ReadOnlyRequest = false;
    return doc;
}

TDocument* vordDocManager::OpenFile(const std::string& path, bool readOnly) {
    TDocTemplate* tpl = MatchTemplate(path, true);
    if (!tpl) {
        // The end of a file's name says what it holds; a name that says nothing opens nothing, said.
        ErrorStack().PushPath(path, "a file is opened by the end of its name: " + DocFileTypesText());
        ShowMessageById(GetMainWindow(), TextCannotOpen);
        return nullptr;
    }
    if (TDocument* open = FindDocument(path)) {
        PostDocError(*open, TextAlreadyOpen, platform::MB_OK);
        return nullptr;
    }
    ReadOnlyRequest = readOnly || IsWriteProtected(path);
    TDocument* doc = CreateDoc(*tpl, path, 0);
    ReadOnlyRequest = false;
    return doc;
}

std::unique_ptr<TDocument> vordDocManager::TakeDocument(TDocument& doc) {
    const auto found = std::find_if(Documents.begin(), Documents.end(), [&doc](const auto& d) { return d.get() == &doc; });
    if (found == Documents.end()) return nullptr;
    std::unique_ptr<TDocument> taken = std::move(*found);
    Documents.erase(found);
    if (CurrentDoc == &doc) CurrentDoc = nullptr;
    return taken;
}

void vordDocManager::CloseDoc(TDocument& doc) {
    std::unique_ptr<TDocument> taken = TakeDocument(doc);
    if (!taken) return;
    // The views' windows go first; taken out of the list, the document stays until then.
    const std::vector<TView*> views = taken->GetViews();
    for (TView* view : views) delete view->GetWindow();
    taken->Close();
}

void vordDocManager::DocumentWithoutViews(TDocument& doc) {
    if (doc.GetTemplate() && !doc.GetTemplate()->IsFlagSet(TDocTemplate::dtAutoDelete)) return;
    if (std::unique_ptr<TDocument> taken = TakeDocument(doc)) taken->Close();
}

bool vordDocManager::MatchesFileFilter(const std::string& path, std::string_view filter) {
    const std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return false;
    const std::string_view stem = std::string_view(name).substr(0, dot);
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    for (size_t start = 0; start <= filter.size();) {
        const size_t end = std::min(filter.find(';', start), filter.size());
        const std::string_view pattern = filter.substr(start, end - start);
        const size_t patternDot = pattern.rfind('.');
        if (patternDot != std::string_view::npos && MatchPart(stem, pattern.substr(0, patternDot)) &&
            MatchPart(extension, pattern.substr(patternDot + 1)))
            return true;
        start = end + 1;
    }
    return false;
}

TDocTemplate* vordDocManager::MatchTemplate(const std::string& path, bool includeHidden) const {
    for (const auto& tpl : Templates) {
        if ((!tpl->IsVisible() && !includeHidden) || tpl->GetFileFilter().empty()) continue;
        if (MatchesFileFilter(path, tpl->GetFileFilter())) return tpl.get();
    }
    return nullptr;
}

bool vordDocManager::FlushDoc(TDocument& doc) {
    const bool hadPath = !doc.GetDocPath().empty();
    bool result = true;
    // The label asked about is the one on screen while it is asked about.
    if (doc.IsDirty() && !doc.IsEmbedded())
        if (TView* view = doc.GetFirstView()) view->BringToFront();
    while (doc.IsDirty()) {
        // With nobody at the screen the question takes "No": nothing is saved unasked.
        const int answer =
            doc.IsEmbedded()
                ? platform::IDYES
                : PostDocError(doc, TextSaveChanges,
                               platform::MB_YESNOCANCEL | (platform::IsUnattended() ? platform::MB_DEFBUTTON2 : 0));
        if (answer == platform::IDCANCEL) {
            result = false;
            break;
        }
        if (answer == platform::IDNO) {
            result = doc.Revert(false);
            break;
        }
        const std::string oldPath = doc.GetDocPath();
        TDocTemplate* const oldTemplate = doc.GetTemplate();
        const bool named = (doc.GetDocPath().empty() && !doc.IsEmbedded()) || !doc.IsWritable();
        if (named) {
            std::vector<TDocTemplate*> own;
            for (const auto& tpl : Templates)
                if (tpl->IsMyKindOfDoc(doc)) own.push_back(tpl.get());
            TDocTemplate* chosen = nullptr;
            std::string path;
            if (!SelectSave(doc, own, chosen, path)) {
                result = false;
                break;
            }
            // A read-only document is saved only under another name; the question comes again.
            if (doc.IsReadOnlyName() && platform::SameFile(path, doc.GetDocPath())) {
                ShowMessageById(GetMainWindow(), TextReadOnlyOwnName);
                continue;
            }
            if (chosen != doc.GetTemplate()) {
                doc.SetTemplate(chosen);
                doc.SetTextForm(chosen == FindTemplate(TextLabelTemplateId));
            }
            doc.SetDocPath(path);
        }
        if (Guarded([&] { return doc.Commit(false); })) {
            result = true;
            break;
        }
        // Nothing was written under the chosen name: the document keeps its old one.
        if (named) {
            doc.SetTemplate(oldTemplate);
            doc.SetTextForm(oldTemplate == FindTemplate(TextLabelTemplateId));
            doc.SetDocPath(oldPath);
        }
    }
    if (result && !hadPath && !doc.GetDocPath().empty()) MoveToTop(doc.GetDocPath());
    return result;
}

int vordDocManager::PostDocError(TDocument& doc, int textId, unsigned choice) {
    if (textId == TextCannotOpen && openFailureShown) {
        openFailureShown = false;
        return 0;
    }
    std::string text;
    if (LoadResString(nullptr, textId, text) == 0) text = kMessageNotFound;
    if (text.size() > kMessageLength) text.resize(kMessageLength);
    // A text that names the document names it by its title.
    const std::string title = platform::Utf8ToAnsi(doc.GetTitle());
    text = FormatText(text, {title});
    // The caption names the file as it is on the disk, also where the labels' code page
    // cannot hold its name.
    const QString caption = QString::fromLatin1(kAppCaption) + " - " + QString::fromStdString(doc.GetTitle());
    const unsigned style = choice ? choice | platform::MB_ICONQUESTION : platform::MB_OK;
    return platform::UnicodeMessageBox(platform::AnsiToUnicode(text), caption, style, GetMainWindow());
}

int vordDocManager::SelectDocPath(const std::vector<TDocTemplate*>& templates, std::string& path, uint32_t flags,
                                  bool save, TDocument* doc) {
    if (templates.empty()) return 0;
    size_t position = 0;
    if (!save) {
        const auto selected = std::find_if(templates.begin(), templates.end(),
                                           [](TDocTemplate* t) { return t->IsFlagSet(TDocTemplate::dtSelected); });
        if (selected != templates.end()) position = size_t(selected - templates.begin());
    } else if (doc) {
        const auto own = std::find(templates.begin(), templates.end(), doc->GetTemplate());
        if (own != templates.end()) position = size_t(own - templates.begin());
        if (!doc->GetDocPath().empty() && templates[position]->IsFlagSet(TDocTemplate::dtUpdateDir))
            templates[position]->SetDirectory(FolderOf(doc->GetDocPath()));
    }
    TDocTemplate* initial = templates[position];

    TVordOpenSaveData data;
    data.Templates = templates;
    data.Flags = (flags | initial->GetFlags()) &
                 ~(OFN_ALLOWMULTISELECT | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE | OFN_HIDEREADONLY);
    if (save) data.Flags |= OFN_HIDEREADONLY;
    const bool docHasPath = save && doc && !doc->GetDocPath().empty();
    data.InitialDir = docHasPath ? FolderOf(doc->GetDocPath()) : initial->GetDirectory();
    data.DefaultExt = initial->GetDefaultExt();
    data.FilterIndex = position == 0 ? 0 : int(position) + 1;
    data.FileName = save && doc ? FileNameOf(doc->GetDocPath()) : path;
    data.Preview = DeskTop().PreviewLoad;
    for (;;) {
        if (!RunFileDialog(data, save)) return 0;
        if (!save) break;
        // A name under which the file would not open again as what it holds is said, and
        // the dialog comes again with one under which it would.
        if (const std::string offered = OfferedName(templates, data); !offered.empty()) {
            data.FileName = offered;
            ShowMessageById(GetMainWindow(), TextNameOffered);
            continue;
        }
        const bool ownReadOnlyName =
            doc && doc->IsReadOnlyName() && platform::SameFile(data.FileName, doc->GetDocPath());
        std::string reason;
        if (ownReadOnlyName || CanWriteFile(data.FileName, reason)) break;
        // The message says why, and the dialog comes again for another name or folder.
        ErrorStack().PushPath(data.FileName, reason);
        ShowMessageById(GetMainWindow(), TextNotWritable);
    }
    size_t chosen = data.TemplatePosition(data.FilterIndex);
    // A file is read by its extension: a name is written in the form it names, whatever
    // type the dialog shows.
    if (save) chosen = size_t(std::find(templates.begin(), templates.end(), MatchTemplate(data.FileName, true)) -
                              templates.begin());
    for (size_t i = 0; i < templates.size(); ++i) {
        if (i == chosen)
            templates[i]->SetFlag(TDocTemplate::dtSelected);
        else
            templates[i]->ClearFlag(TDocTemplate::dtSelected);
    }
    if (templates[chosen]->IsFlagSet(TDocTemplate::dtUpdateDir)) templates[chosen]->SetDirectory(FolderOf(data.FileName));
    path = data.FileName;
    if (!save && data.Preview != DeskTop().PreviewLoad) {
        DeskTop().PreviewLoad = data.Preview;
        DeskTop().Save(false);
    }
    return int(chosen) + 1 + (!save && data.ReadOnly ? ReadOnlyChosen : 0);
}

std::string vordDocManager::OfferedName(const std::vector<TDocTemplate*>& templates,
                                        const TVordOpenSaveData& data) const {
    const TDocTemplate* named = MatchTemplate(data.FileName, true);
    if (std::find(templates.begin(), templates.end(), named) != templates.end()) return {};
    // The form the dialog shows, under the name as typed: another form's extension gives
    // way to its own, any other end of the name stays and the form's extension follows it.
    const TDocTemplate* shown = templates[data.TemplatePosition(data.FilterIndex)];
    std::string offered = data.FileName;
    std::string why;
    if (named) {
        offered.erase(offered.rfind('.'));
        why = named->GetFileFilter() + " is the name of a " + named->GetDescription() + ", which a " +
              shown->GetDescription() + " is not saved as";
    } else {
        why = "a file is opened by the end of its name: " + DocFileTypesText();
    }
    offered += "." + shown->GetDefaultExt();
    // The stack shows its last entry first.
    ErrorStack().PushPath(offered, "the name offered");
    ErrorStack().PushPath(data.FileName, why);
    return offered;
}

bool vordDocManager::RunFileDialog(TVordOpenSaveData& data, bool save) {
    if (FileDialogRunner) return FileDialogRunner(data, save);
    if (!save) return RunOpenDialog(data);
    return TVordFileSaveDialog(GetMainWindow(), data).Execute() == 1;
}

std::vector<TDocTemplate*> vordDocManager::OfferedTemplates(const TDocument* doc) const {
    std::vector<TDocTemplate*> list;
    if (!doc) {
        // A label in its text form opens as a label does.
        const TDocTemplate* text = FindTemplate(TextLabelTemplateId);
        for (const auto& tpl : Templates)
            if (tpl->IsVisible() || tpl.get() == text) list.push_back(tpl.get());
        return list;
    }
    // A stock is saved only as a stock; a label in any of the three forms.
    const TDocTemplate* stock = FindTemplate(StockTemplateId);
    const bool isStock = stock && stock->IsMyKindOfDoc(*doc);
    for (const auto& tpl : Templates)
        if (!isStock || tpl->IsMyKindOfDoc(*doc)) list.push_back(tpl.get());
    return list;
}

bool vordDocManager::SelectSave(TDocument& doc, const std::vector<TDocTemplate*>& templates, TDocTemplate*& chosen,
                                std::string& path) {
    path = doc.GetDocPath();
    const int index = SelectDocPath(templates, path, 0, true, &doc);
    if (index == 0) return false;
    chosen = templates[size_t(index - 1)];
    return true;
}

void vordDocManager::MoveToTop(const std::string& path) {
    if (RecentFiles) RecentFiles->MoveToTop(path);
}

bool vordDocManager::IsPrompting(const TDocument* doc) {
    return doc && doc->GetFirstView() && doc->GetFirstView()->GetMouseMode() == PromptingMode;
}

void vordDocManager::CreateNewDoc(TDocTemplate* tpl) {
    if (!tpl) return;
    try {
        CreateDoc(*tpl, std::string(), TDocTemplate::dtNewDoc);
    } catch (const TXOwl& failure) {
        CmFileClose();
        ShowMessageById(GetMainWindow(), failure.TextId());
    }
}

void vordDocManager::CmFileNew() {
    if (ShowCommandHelp(CmFileNewId)) return;
    CreateNewDoc(FindTemplate(LabelTemplateId));
}

void vordDocManager::CmFileNewStock() {
    if (ShowCommandHelp(CmFileNewStockId)) return;
    CreateNewDoc(FindTemplate(StockTemplateId));
}

void vordDocManager::CmFileOpen() {
    if (ShowCommandHelp(CmFileOpenId)) return;
    CreateAnyDoc(std::string(), 0);
}

void vordDocManager::CmFileSave() {
    if (ShowCommandHelp(CmFileSaveId)) return;
    TDocument* doc = GetCurrentDoc();
    if (!doc) return;
    if (!doc->IsWritable() || doc->GetDocPath().empty()) {
        CmFileSaveAs();
        return;
    }
    // A label saved heads the recent files, as one opened does.
    if (Guarded([&] { return doc->Commit(true); })) MoveToTop(doc->GetDocPath());
}

TDocument* vordDocManager::RemakeDocument(TDocument& doc, TDocTemplate& tpl, bool stock, const std::string& path) {
    TCommonDocData* data = doc.GetDocData();
    TLabel* label = data ? data->GetLabel() : nullptr;
    if (!label) return nullptr;
    data->DetachLabel();
    label->SetWindow(nullptr);
    doc.SetDirty(false);
    CloseDoc(doc);
    TCommonDocData::HandOver(label, stock);
    TDocument* made = CreateDoc(tpl, std::string(), TDocTemplate::dtNewDoc, path);
    if (!made) {
        // Left waiting, the label would be taken by the next new document of its kind.
        TCommonDocData::HandOver(nullptr, stock);
        return nullptr;
    }
    if (!made->GetDocData() || made->GetDocData()->GetLabel() != label)
        throw std::runtime_error("Can not downcast vordDoc");
    return made;
}

void vordDocManager::CmFileSaveAs() {
    if (ShowCommandHelp(CmFileSaveAsId)) return;
    TDocument* doc = GetCurrentDoc();
    if (!doc) return;
    const std::string oldPath = doc->GetDocPath();
    TDocTemplate* const oldTemplate = doc->GetTemplate();
    const bool wasReadOnly = !doc->IsWritable();
    TDocTemplate* chosen = nullptr;
    std::string newPath;
    if (!SelectSave(*doc, OfferedTemplates(doc), chosen, newPath)) return;
    doc->SetDocPath(newPath);

    if (IsOpenElsewhere(*doc, newPath)) {
        ShowMessageById(GetMainWindow(), TextAlreadyOpen);
        doc->SetDocPath(oldPath);
        return;
    }
    TDocTemplate* const stockTpl = FindTemplate(StockTemplateId);
    TDocTemplate* const textTpl = FindTemplate(TextLabelTemplateId);
    TDocTemplate* const labelTpl = FindTemplate(LabelTemplateId);
    TCommonDocData* data = doc->GetDocData();
    TLabel* label = data ? data->GetLabel() : nullptr;
    const bool isStock = stockTpl && stockTpl->IsMyKindOfDoc(*doc);

    if (chosen != doc->GetTemplate()) {
        if (chosen == stockTpl && !isStock) {
            if (doc->IsDirty()) {
                ShowMessageById(GetMainWindow(), TextModifiedToStock);
                doc->SetDocPath(oldPath);
                return;
            }
            if (label) label->MakeStock();
            doc = RemakeDocument(*doc, *stockTpl, true, newPath);
            if (!doc) throw std::runtime_error("Can not SaveAsStock");
        } else if (chosen == textTpl) {
            if (label && !label->CanSaveAsText()) {
                ShowMessageById(GetMainWindow(), TextNotAsText);
                doc->SetDocPath(oldPath);
                return;
            }
            doc->SetTextForm(true);
            doc->SetTemplate(textTpl);
        } else if (chosen == labelTpl) {
            if (label) label->SetTextFormat(false);
            doc = RemakeDocument(*doc, *labelTpl, false, newPath);
            if (!doc) throw std::runtime_error("Can not SaveAsStock");
        }
    } else if (!doc->IsWritable() && !doc->GetDocPath().empty()) {
        if (platform::SameFile(newPath, oldPath)) {
            ShowMessageById(GetMainWindow(), TextReadOnlyOwnName);
            doc->SetDocPath(oldPath);
            return;
        }
        // Made again, so that the read-only file is released.
        if (label) {
            if (isStock) {
                label->MakeStock();
            } else {
                label->SetTextFormat(false);
                label->DeselectAll();
            }
        }
        doc = RemakeDocument(*doc, *chosen, isStock, newPath);
        if (!doc) throw std::runtime_error("Can not SaveAsStock");
    }
    // The document writes its new file beside the final name and renames it over any
    // file there only when complete: a failed save loses neither.
    if (Guarded([&] { return doc->Commit(true); })) {
        MoveToTop(newPath);
        return;
    }
    // Nothing was written: the document goes back to its old name, in the form and with
    // the rights that name had. A stock made of a label stays untitled, as its old name
    // is a label's.
    if (doc->GetTemplate() == stockTpl && !isStock) {
        doc->SetDocPath(std::string());
        return;
    }
    doc->SetTemplate(oldTemplate);
    doc->SetTextForm(oldTemplate == textTpl);
    doc->SetDocPath(oldPath);
    if (wasReadOnly) doc->SetOpenMode(doc->GetOpenMode() & ~TDocument::ofWrite);
}

void vordDocManager::CmFileClose() {
    if (ShowCommandHelp(CmFileCloseId)) return;
    TDocument* doc = GetCurrentDoc();
    if (!doc) return;
    if (IsPrompting(doc)) {
        ShowMessageById(GetMainWindow(), TextClosePrompting);
        return;
    }
    if (doc->GetFirstView() && !doc->GetFirstView()->CanClose()) return;
    if (doc->CanClose()) CloseDoc(*doc);
}

bool vordDocManager::CeFileNew() const { return PrintsRunning() == 0 && !Templates.empty(); }

bool vordDocManager::CeFileSaveAs() const {
    const TDocument* doc = GetCurrentDoc();
    return PrintsRunning() == 0 && doc && !IsPrompting(doc);
}

bool vordDocManager::CeFileSave() const {
    return CeFileSaveAs() && (GetCurrentDoc()->IsDirty() || (Mode & dmSaveEnable) != 0);
}

bool vordDocManager::DispatchCommand(int id) {
    try {
        switch (id) {
            case CmFileNewId: CmFileNew(); return true;
            case CmFileNewStockId: CmFileNewStock(); return true;
            case CmFileOpenId: CmFileOpen(); return true;
            case CmFileSaveId: CmFileSave(); return true;
            case CmFileSaveAsId: CmFileSaveAs(); return true;
            case CmFileCloseId: CmFileClose(); return true;
            default: return false;
        }
    } catch (const TXOwl& failure) {
        ShowMessageById(GetMainWindow(), failure.TextId());
    } catch (const std::exception& failure) {
        platform::UnicodeMessageBox(QString::fromStdString(failure.what()), kAppCaption,
                                    platform::MB_OK | platform::MB_ICONHAND, GetMainWindow());
    }
    return true;
}

bool vordDocManager::DispatchEnabler(TCommandEnabler& enabler) {
    switch (enabler.GetId()) {
        case CmFileNewId:
        case CmFileNewStockId: enabler.Enable(CeFileNew()); return true;
        case CmFileOpenId: enabler.Enable(!Templates.empty()); return true;
        case CmFileSaveId: enabler.Enable(CeFileSave()); return true;
        case CmFileSaveAsId: enabler.Enable(CeFileSaveAs()); return true;
        case CmFileCloseId: enabler.Enable(GetCurrentDoc() != nullptr); return true;
        default: return false;
    }
}

TViewLink* vordDocManager::FindDocumentView(const std::string& path) {
    TDocument* doc = FindDocument(path);
    return doc ? dynamic_cast<TViewLink*>(doc->GetFirstView()) : nullptr;
}

bool vordDocManager::OpenDocument(const std::string& path, bool readOnly) {
    return OpenFile(path, readOnly) != nullptr;
}

bool vordDocManager::CanClose() {
    for (TDocument* doc : GetDocuments()) {
        TView* view = doc->GetFirstView();
        if ((view && !view->CanClose()) || !doc->CanClose()) return false;
    }
    return true;
}
