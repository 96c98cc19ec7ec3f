#pragma once
// The pages of a dialog: each page is a dialog template of a module whose controls
// are made directly inside the hosting dialog, at the place of a frame control, so
// that the dialog's control objects, close check and transfer cover every page.
// A page's controls are made when it is first shown and hidden while another page
// is shown; hidden, their captions are emptied so that no mnemonic of a hidden page
// stays active.
#include "platform/TResId.h"

#include <QPointer>

#include <string>
#include <vector>

class QWidget;
class TDialog;
class TModule;
struct TDialogTemplate;
struct tagCATEGORYDEF;

class TPageManager {
public:
    // AddPage flag: make the page's controls at once instead of on first showing.
    static constexpr unsigned CreateAtOnce = 2;
    // The notification id of every host.
    static constexpr int NotifyId = 0x1234;

    // False when there is no host or it has no control of the frame id; else empties the manager.
    bool Init(int notifyId, TDialog* host, int frameId);
    // The new page count; 0 when the name is empty, the module has no readable
    // template of that name, or its controls cannot be made (flag CreateAtOnce).
    int AddPage(const TModule* module, const char* templateName, int pageId, unsigned flags);
    // Hides the current page's controls, makes the page's controls if they do not
    // exist and shows them. False when no page has that id or its controls cannot be made.
    bool ShowPage(int pageId);
    // The current page's first control with WS_TABSTOP and not WS_DISABLED; null when none.
    QWidget* FirstTabStop() const;
    // Destroys every page's controls and forgets the pages.
    void ReleaseAll();
    // The set-up of a host's pages: Init, then every page of the table added from the
    // host's module and shown in turn, so that all their controls exist. Raises
    // TXOwl(10001) naming what failed.
    void SetupPages(TDialog* host, int frameId, const tagCATEGORYDEF* pages, int count);

    int GetNotifyId() const { return notifyId_; }
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    int GetCreatedCount() const { return created_; }
    int GetCurrentPage() const { return current_; }
    // The id of the first page (in the order they were added) whose controls include
    // `window`; `stopAtMissing` ends the search at a page whose controls do not exist.
    // -1 when none.
    int FindPageOf(const QWidget* window, bool stopAtMissing = false) const;
    // Why the last AddPage or ShowPage failed, naming the template and line or control.
    const std::string& GetLastError() const { return lastError_; }

private:
    struct Page {
        int id;
        unsigned flags;
        const TModule* module;
        std::string templateName;
        const TDialogTemplate* dialogTemplate;
        bool created = false;
        std::vector<QPointer<QWidget>> controls;
    };

    Page* FindPage(int pageId);
    bool CreateControls(Page& page);
    void HideControls(Page& page);
    void ShowControls(Page& page);
    void DestroyControls(Page& page);

    int notifyId_ = 0;
    TDialog* host_ = nullptr;
    int frameId_ = 0;
    int created_ = 0;
    int current_ = -1;
    std::vector<Page> pages_;
    std::string lastError_;
};
