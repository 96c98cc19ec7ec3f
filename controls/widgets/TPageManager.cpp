/*
 * Keeps a list of pages built from dialog templates and shows one at a time inside the host
 * dialog. AddPage finds the template, CreateControls makes hidden widgets from it, and ShowPage
 * hides the old page before it shows the new one. Init must succeed before pages can be made,
 * since the host and frame id come from it. Each page's controls stand in the order of its
 * template items, and hiding and showing rely on that shared index. A current page of -1 means
 * that none is shown.
 */
#include "TPageManager.h"

#include "page_records.h"

#include "platform/TControl.h"
#include "platform/TDialog.h"
#include "platform/TModule.h"
#include "platform/TXOwl.h"
#include "platform/control_windows.h"
#include "platform/dialog_units.h"
#include "platform/window_ids.h"
#include "platform/window_styles.h"

#include <QWidget>

namespace {

constexpr int kSetupFailed = 10001;

// The ordinals of the predefined Edit and Listbox classes, which get a sunken edge on a page.
constexpr uint16_t kEditOrdinal = 0x81, kListboxOrdinal = 0x83;

bool isStatic(const TDialogItemTemplate& item) { return platform::ControlClassName(item) == "Static"; }

// A passive control's text is only a caption: it is emptied while its page is hidden.
bool isPassive(const QWidget* control, const TDialogItemTemplate& item) {
    if (platform::GetDlgCode(control) & platform::DLGC_WANTCHARS) return false;
    // A static with SS_NOPREFIX shows an ampersand as plain text, so it holds no mnemonic and can
    // keep its text while hidden. Controls other than statics that do not want characters, such as
    // push buttons, count as passive.
    return !isStatic(item) || !(item.style & platform::SS_NOPREFIX);
}

}  // namespace

bool TPageManager::Init(int notifyId, TDialog* host, int frameId) {
    // Checked before anything is released: a failed Init leaves the former host and its pages as
    // they were.
    if (!host || !host->GetControl(frameId)) return false;
    ReleaseAll();
    notifyId_ = notifyId;
    host_ = host;
    frameId_ = frameId;
    return true;
}

int TPageManager::AddPage(const TModule* module, const char* templateName, int pageId, unsigned flags) {
    lastError_.clear();
    if (!templateName || !*templateName) {
        lastError_ = "a page without a template name";
        return 0;
    }
    if (!module) {
        lastError_ = std::string("no module holds page template ") + templateName;
        return 0;
    }
    const TDialogTemplate* dialogTemplate = module->FindTemplate(TResId(templateName), &lastError_);
    if (!dialogTemplate) return 0;
    // The template pointer is stored, not a copy of the template, so the module's template must
    // stay alive as long as the page.
    pages_.push_back({pageId, flags, module, templateName, dialogTemplate, false, {}});
    // On failure the half-made controls go first and then the entry, so the page count is the same
    // as before the call.
    if ((flags & CreateAtOnce) && !CreateControls(pages_.back())) {
        DestroyControls(pages_.back());
        pages_.pop_back();
        return 0;
    }
    return GetPageCount();
}

// The pointer leads into pages_ and holds only until a page is added or the list is cleared. If
// two pages share an id, the one added first is found.
TPageManager::Page* TPageManager::FindPage(int pageId) {
    for (Page& page : pages_)
        if (page.id == pageId) return &page;
    return nullptr;
}

// On failure the controls made so far stay in page.controls with created still false; the caller
// has to run DestroyControls.
bool TPageManager::CreateControls(Page& page) {
    QWidget* frame = host_ ? host_->GetControl(frameId_) : nullptr;
    if (!frame) {
        lastError_ = "the dialog has no frame control " + std::to_string(frameId_);
        return false;
    }
    // Template coordinates count from the page's corner, so each rectangle is moved by the frame's
    // top left: a control mapped to (10, 5) with the frame at (100, 40) lands at (110, 45).
    const QPoint origin = frame->geometry().topLeft();
    const QSize base = host_->BaseUnits();
    std::vector<QWidget*> made;
    // The tab chain starts at the frame, which puts the page's controls right after it.
    QWidget* previous = frame;
    page.controls.reserve(page.dialogTemplate->items.size());
    for (const TDialogItemTemplate& item : page.dialogTemplate->items) {
        const QRect rect = platform::MapDialogRect(QRect(item.x, item.y, item.cx, item.cy), base).translated(origin);
        uint32_t exStyle = item.exStyle;
        if (item.classOrdinal == kEditOrdinal || item.classOrdinal == kListboxOrdinal)
            exStyle |= platform::WS_EX_CLIENTEDGE;
        // WS_VISIBLE is taken out so that a page made ahead of its showing stays unseen until
        // ShowControls.
        QWidget* control = host_->MakeControl(item, rect, item.style & ~platform::WS_VISIBLE, exStyle);
        if (!control) {
            lastError_ = "control " + std::to_string(item.id) + " of page " + page.dialogTemplate->key +
                         ": no window of class " + std::string(platform::ControlClassName(item));
            return false;
        }
        // Above the frame, and next after the previous control in the tab order.
        control->raise();
        QWidget::setTabOrder(previous, control);
        previous = control;
        page.controls.emplace_back(control);
        made.push_back(control);
    }
    platform::LinkControls(made);
    page.created = true;
    ++created_;
    return true;
}

void TPageManager::HideControls(Page& page) {
    for (size_t i = 0; i < page.controls.size(); ++i) {
        QWidget* control = page.controls[i];
        // The entry is null once its widget has been destroyed elsewhere; it keeps its place so
        // that later indexes still match the template items.
        if (!control) continue;
        control->hide();
        if (isPassive(control, page.dialogTemplate->items[i])) platform::SetControlText(control, QString());
    }
}

void TPageManager::ShowControls(Page& page) {
    for (size_t i = 0; i < page.controls.size(); ++i) {
        QWidget* control = page.controls[i];
        if (!control) continue;
        const TDialogItemTemplate& item = page.dialogTemplate->items[i];
        // The caption comes back from the template, so text given to a passive control at run time
        // is lost after a hide and show.
        if (isPassive(control, item)) platform::SetControlText(control, platform::TemplateTitle(item));
        control->show();
    }
}

bool TPageManager::ShowPage(int pageId) {
    // Showing the current page again is a success that touches no control.
    if (pageId == current_) return true;
    Page* page = FindPage(pageId);
    if (!page) {
        lastError_ = "no page " + std::to_string(pageId);
        return false;
    }
    // An unknown id has already returned by now, leaving the old page up; a failure to make
    // controls comes after this hiding, so then no page is shown.
    if (Page* shown = FindPage(current_)) HideControls(*shown);
    current_ = pageId;
    if (!page->created && !CreateControls(*page)) {
        DestroyControls(*page);
        current_ = -1;
        return false;
    }
    ShowControls(*page);
    if (QWidget* frame = host_->GetControl(frameId_); frame && host_->isVisible()) host_->update(frame->geometry());
    return true;
}

QWidget* TPageManager::FirstTabStop() const {
    for (const Page& page : pages_) {
        if (page.id != current_) continue;
        // Masking both bits and comparing with WS_TABSTOP demands that the tab stop bit is set and
        // the disabled bit is clear.
        for (const QPointer<QWidget>& control : page.controls)
            if (control && (platform::GetWindowStyle(control) & (platform::WS_TABSTOP | platform::WS_DISABLED)) ==
                               platform::WS_TABSTOP)
                return control;
    }
    return nullptr;
}

int TPageManager::FindPageOf(const QWidget* window, bool stopAtMissing) const {
    if (!window) return -1;
    for (const Page& page : pages_) {
        if (!page.created) {
            if (stopAtMissing) return -1;
            continue;
        }
        // A window nested inside a control counts as well, such as the line edit within an
        // editable combo box.
        for (const QPointer<QWidget>& control : page.controls)
            if (control && (control == window || control->isAncestorOf(window))) return page.id;
    }
    return -1;
}

void TPageManager::DestroyControls(Page& page) {
    for (QPointer<QWidget>& control : page.controls) {
        if (!control) continue;
        // A control object belongs to its dialog: it only loses its window's place.
        if (dynamic_cast<TControl*>(control.data()))
            control->hide();
        else
            delete control.data();
    }
    page.controls.clear();
    // Only a completely made page was counted, so clearing up after a failed CreateControls must
    // not lower the count.
    if (page.created) --created_;
    page.created = false;
}

void TPageManager::ReleaseAll() {
    for (Page& page : pages_) DestroyControls(page);
    pages_.clear();
    current_ = -1;
}

void TPageManager::SetupPages(TDialog* host, int frameId, const tagCATEGORYDEF* pages, int count) {
    if (!Init(NotifyId, host, frameId))
        throw TXOwl(kSetupFailed, "template " + (host ? host->GetResId().Key() : std::string("?")) +
                                      " has no frame control " + std::to_string(frameId));
    // Flag 1 does not contain the CreateAtOnce bit, so ShowPage makes the controls. The last page
    // of the table is left current: ids 10, 11, 12 end on 12.
    for (int i = 0; i < count; ++i)
        if (!AddPage(host->GetModule(), pages[i].templateName, pages[i].pageId, 1) || !ShowPage(pages[i].pageId))
            throw TXOwl(kSetupFailed, lastError_);
}
