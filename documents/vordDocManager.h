#pragma once
// The designer's document manager: it keeps the document templates and the open
// documents, and creates, opens, saves, saves under another name and closes them. It
// handles read-only files, offers the label open dialog and a save dialog whose
// default extension follows the chosen file type, turns a label into a text-form label
// or a stock (and back) by handing the label over to a new document, captions its
// messages, keeps the recent files, and shows the help of its commands in help mode.
#include "services/TCommandTarget.h"
#include "document_link.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class TDocTemplate;
class TDocument;
class TView;
class TVordRecentFiles;
struct TVordOpenSaveData;

class vordDocManager : public TDocumentManagerLink, public TCommandTarget {
public:
    // Manager modes.
    static constexpr int dmSDI = 0x0001, dmMDI = 0x0002, dmMenu = 0x0004, dmSaveEnable = 0x0010, dmNoRevert = 0x0020;
    // Commands.
    static constexpr int CmFileNewId = 24331, CmFileNewStockId = 129, CmFileOpenId = 24332, CmFileSaveId = 24333,
                         CmFileSaveAsId = 24334, CmFileCloseId = 24339;
    // SelectDocPath adds this to its result when the open dialog's read-only box was ticked.
    static constexpr int ReadOnlyChosen = 0xFF00;
    // The ids of the three templates the application registers.
    static constexpr char LabelTemplateId[] = "vord.Document.1", StockTemplateId[] = "vord.Stock.1",
                          TextLabelTemplateId[] = "vord.Document.2";

    // Runs an open or save dialog on `data`; true on OK. The default shows the label open
    // dialog or TVordFileSaveDialog, and cancels with nobody at the screen.
    using TFileDialogRunner = std::function<bool(TVordOpenSaveData& data, bool save)>;
    // Receives every view the manager makes (the application frames it in an MDI child).
    using TViewHandler = std::function<void(TView& view)>;

    explicit vordDocManager(int mode = dmMDI | dmSaveEnable);
    ~vordDocManager() override;
    vordDocManager(const vordDocManager&) = delete;
    vordDocManager& operator=(const vordDocManager&) = delete;

    int GetMode() const { return Mode; }
    bool IsMDI() const { return (Mode & dmMDI) != 0; }

    // Templates, in registration order.
    TDocTemplate* RegisterTemplate(std::unique_ptr<TDocTemplate> tpl);
    std::vector<TDocTemplate*> GetTemplates() const;
    TDocTemplate* FindTemplate(const std::string& id) const;

    // Documents.
    std::vector<TDocument*> GetDocuments() const;
    // The document of the active view; null when none is open.
    TDocument* GetCurrentDoc() const;
    // The view that has the focus tells the manager, so that its document is current.
    void SetCurrentDoc(TDocument* doc);
    // The open document whose path equals `path` exactly, or null.
    TDocument* FindDocument(const std::string& path) const;

    // Creates a document of the template with the path (none: a new document) and its
    // view. A new document takes `name`, when given, before its view is made: a label
    // made again to be saved under that name is no new label. Failures are reported
    // (PostDocError 32504) and give null.
    TDocument* CreateDoc(TDocTemplate& tpl, const std::string& path, uint32_t flags = 0,
                         const std::string& name = std::string());
    // Lets the user choose a file (or, with dtNewDoc in `flags`, a type) and creates it.
    TDocument* CreateAnyDoc(const std::string& path, uint32_t flags);
    // Opens a file named by a command or the command line with the template that
    // matches it, visible or not (*.lbt through the text-form template). A file already
    // open is reported (32512) and not opened again. With `readOnly` the file opens
    // read-only whatever its access rights.
    TDocument* OpenFile(const std::string& path, bool readOnly = false);
    // Closes the document with its views, without asking.
    void CloseDoc(TDocument& doc);

    // The first visible template whose filter matches the path's name and extension
    // (without case, "?" one character, "*" the rest); with `includeHidden` the hidden
    // templates are tried too.
    TDocTemplate* MatchTemplate(const std::string& path, bool includeHidden = false) const;
    // Whether the path's name (with a name part and an extension) matches a pattern of the
    // filter ("*.lbl;*.lbt"): the rule of MatchTemplate.
    static bool MatchesFileFilter(const std::string& path, std::string_view filter);
    // Asks whether a modified document is to be saved; false when it must stay open.
    bool FlushDoc(TDocument& doc);
    // The message `textId` with the caption "VordLabel QK - <title>", the title also in
    // the text where it has a place for it; `choice` the buttons (0: OK alone, with the
    // error icon). Returns the answer.
    int PostDocError(TDocument& doc, int textId, unsigned choice = 0);
    // Runs the open or save dialog for `templates`; `path` in and out, whole. 0 when
    // cancelled, else the 1-based index of the chosen file type, for opening with
    // ReadOnlyChosen added when the read-only box was ticked.
    int SelectDocPath(const std::vector<TDocTemplate*>& templates, std::string& path, uint32_t flags, bool save,
                      TDocument* doc = nullptr);

    // Commands and their enablers.
    void CmFileNew();
    void CmFileNewStock();
    void CmFileOpen();
    void CmFileSave();
    void CmFileSaveAs();
    void CmFileClose();
    bool CeFileNew() const;
    bool CeFileSave() const;
    bool CeFileSaveAs() const;
    // Runs one of the six commands; false for other ids.
    bool DispatchCommand(int id) override;
    // Answers the enablers of the six commands (Open always, Close with a document).
    bool DispatchEnabler(TCommandEnabler& enabler) override;

    // What the application shell asks of the manager.
    TViewLink* FindDocumentView(const std::string& path) override;
    bool OpenDocument(const std::string& path, bool readOnly) override;
    // Every document may close: each view, then each document, is asked.
    bool CanClose() override;

    // Whether the document being created is to open read-only (the label and stock
    // documents read it while they choose their open mode).
    bool IsReadOnlyRequested() const { return ReadOnlyRequest; }

    // The label reader has reported a file it cannot read: the next 32504 is not shown.
    static void SetOpenFailureShown();

    void SetRecentFiles(TVordRecentFiles* files) { RecentFiles = files; }
    void SetFileDialogRunner(TFileDialogRunner runner) { FileDialogRunner = std::move(runner); }
    void SetViewHandler(TViewHandler handler) { ViewHandler = std::move(handler); }

    // The last view of a document went: the document closes.
    void DocumentWithoutViews(TDocument& doc);

private:
    void CreateNewDoc(TDocTemplate* tpl);
    // The templates offered to the user: to open, the visible ones and the text-form
    // label's; for a document's save, all, a stock's only those of its own class.
    std::vector<TDocTemplate*> OfferedTemplates(const TDocument* doc) const;
    // Save selection: the user names the document anew; false when cancelled. A chosen
    // template of another class is returned in `chosen` without being applied.
    bool SelectSave(TDocument& doc, const std::vector<TDocTemplate*>& templates, TDocTemplate*& chosen,
                    std::string& path);
    // Another document than `doc` has `path`.
    bool IsOpenElsewhere(const TDocument& doc, const std::string& path) const;
    // Save As into another class: `doc` goes, its label waits in the slot of `stock`, and
    // a new document of `tpl` adopts it under `path`. Null when none could be made.
    TDocument* RemakeDocument(TDocument& doc, TDocTemplate& tpl, bool stock, const std::string& path);
    bool RunFileDialog(TVordOpenSaveData& data, bool save);
    // The name a save dialog's chosen name is to take instead, so that it opens again as a
    // document of one of `templates` (pushed with why on the error stack); empty when it
    // names one of them already.
    std::string OfferedName(const std::vector<TDocTemplate*>& templates, const TVordOpenSaveData& data) const;
    void MoveToTop(const std::string& path);
    std::unique_ptr<TDocument> TakeDocument(TDocument& doc);
    // A label document whose first view asks for values on the label (mouse mode 19).
    static bool IsPrompting(const TDocument* doc);

    int Mode;
    bool ReadOnlyRequest = false;
    int UntitledCount = 0;
    std::vector<std::unique_ptr<TDocTemplate>> Templates;
    std::vector<std::unique_ptr<TDocument>> Documents;
    TDocument* CurrentDoc = nullptr;
    TVordRecentFiles* RecentFiles = nullptr;
    TFileDialogRunner FileDialogRunner;
    TViewHandler ViewHandler;
};
