#pragma once
// What the wizard, the tabbed and the tree property dialogs share: a page manager
// that makes every page's controls inside the dialog at the place of the frame
// control (3000), a close check that brings forward the page of a control that
// refused, the category notifications, and a close that releases the pages.
#include "THelpDialog.h"
#include "TPageManager.h"
#include "page_records.h"

class TPagedDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int FrameId = 3000;
    static constexpr int PageNotifyId = TPageManager::NotifyId, NotifyA = 0x2221, NotifyB = 0x2222;

    TPagedDialog(TWindow* parent, TResId resId, const TModule* module);

    // The window's close query over all its controls; on refusal SelectCatWithFocus.
    bool CanClose() override;
    // Makes the page that holds the focused control current.
    virtual void SelectCatWithFocus() = 0;
    // The page manager's notification: 0x2221 and 0x2222 call the two hooks.
    virtual void CategoryNotify(unsigned code);
    virtual void OnCategoryNotifyB();
    virtual void OnCategoryNotifyA();

    // The framework's, then false: the dialog sets the focus itself.
    bool EvInitDialog() override;
    // A modal dialog closes only when its close check agrees, then sets the closing
    // flag, takes the fields from the controls and releases the pages; a modeless
    // one releases its pages and closes as a framework dialog does.
    void CloseWindow(int result) override;

    const TPageManager& GetPageManager() const { return PageManager; }

protected:
    // The index in `table` of the page whose controls hold `window`, in the page
    // manager's order; -1 when none (`stopAtMissing`: see TPageManager::FindPageOf).
    int FindCategoryOf(const QWidget* window, const tagCATEGORYDEF* table, int count, bool stopAtMissing = false) const;

    TPageManager PageManager;
};
