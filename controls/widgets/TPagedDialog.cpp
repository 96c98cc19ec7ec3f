/*
 * Connects page notifications to two hooks and orders the closing of a paged dialog. The same two
 * hooks are reached by a code under the page notification id or by a command of their own. Closing
 * depends on PageManager, whose controls must live until their data has been taken.
 */
#include "TPagedDialog.h"

TPagedDialog::TPagedDialog(TWindow* parent, TResId resId, const TModule* module) : THelpDialog(parent, std::move(resId), module) {
    OnAnyCode(PageNotifyId, [this](unsigned code) { CategoryNotify(code); });
    OnCommand(NotifyA, [this] { OnCategoryNotifyA(); });
    OnCommand(NotifyB, [this] { OnCategoryNotifyB(); });
}

bool TPagedDialog::CanClose() {
    if (TDialog::CanClose()) return true;
    SelectCatWithFocus();
    return false;
}

int TPagedDialog::FindCategoryOf(const QWidget* window, const tagCATEGORYDEF* table, int count,
                                 bool stopAtMissing) const {
    const int pageId = PageManager.FindPageOf(window, stopAtMissing);
    // A page id of -1 skips the search, so a table entry with that id cannot match.
    for (int i = 0; i < count && pageId >= 0; ++i)
        if (table[i].pageId == pageId) return i;
    return -1;
}

void TPagedDialog::CategoryNotify(unsigned code) {
    if (code == NotifyA) OnCategoryNotifyA();
    if (code == NotifyB) OnCategoryNotifyB();
}

void TPagedDialog::OnCategoryNotifyB() {}

void TPagedDialog::OnCategoryNotifyA() {}

bool TPagedDialog::EvInitDialog() {
    TDialog::EvInitDialog();
    return false;
}

void TPagedDialog::CloseWindow(int result) {
    if (!IsModal()) {
        PageManager.ReleaseAll();
        TDialog::CloseWindow(result);
        return;
    }
    if (!CanClose()) return;
    Closing = true;
    // The transfer reads the controls, so it has to come before ReleaseAll, which deletes or hides
    // them.
    TransferData(tdGetData);
    PageManager.ReleaseAll();
    Destroy(result);
}
