#pragma once
// The base of the page-by-page dialogs: one page at a time in the place of a frame
// control (3000), Back (3003), Next (3002), Finish (3005) and Cancel (2) buttons, and
// a header (3010) with the page's title, subtitle and picture. All pages' controls
// exist from set-up to close; subclasses choose the page order and when Finish is
// allowed. The pages visited are kept, so that Back follows the path taken.
#include "TPagedDialog.h"
#include "page_records.h"

#include <vector>

class TButton;
class TWizTopButton;

class TWizzard : public TPagedDialog {
    Q_OBJECT

public:
    static constexpr int NextId = 3002, BackId = 3003, CancelCommandId = 3004, FinishId = 3005,
                         DefaultCommandId = 3009, HeaderId = 3010;
    static constexpr int MaxHistory = 30;

    // The arrays must outlive the dialog; `bitmapIds` holds one picture per page.
    TWizzard(TWindow* parent, tagCATEGORYDEF* pages, tagV3WIZSECTION* sections, int count, int* bitmapIds,
             const TModule* bitmapModule, TResId resId, const TModule* module = nullptr);

    // Help id x 1000 + the current page.
    int GetHelpTopic() override;
    virtual tagWIZTOP_CONTROL GetV3Controls(int page);
    virtual void ChangeProperty();
    virtual int GetNextPage(int page);
    virtual int GetBitmapID(int page);
    virtual bool CanFinish();
    virtual bool HasNextPage();
    virtual bool HasPrevPage();
    virtual void NextClicked();
    virtual void PrevClicked();
    // Ends with IDCANCEL, without close check or transfer.
    virtual void CancelClicked();
    virtual void FinishClicked();
    virtual void DefaultClicked();

    void SetupWindow() override;
    void SelectCatWithFocus() override;

    int GetCurrentPage() const { return CurrentPage; }
    // The pages visited, oldest first.
    std::vector<int> GetHistory() const { return {History, History + HistoryCount}; }
    TWizTopButton* GetHeader() const { return Header; }
    TButton* GetButton(int id) const;

protected:
    tagCATEGORYDEF* Pages;
    tagV3WIZSECTION* Sections;
    int PageCount;
    int CurrentPage = 0;
    int* BitmapIds;
    int History[MaxHistory] = {};
    int HistoryCount = 0;
    TButton* Next;
    TButton* Back;
    TButton* Cancel;
    TButton* Finish;
    TButton* Frame;
    TWizTopButton* Header;

private:
    // At a full history the oldest entry goes, so that Back follows the latest path.
    void PushHistory(int page);
    void ShowCurrentPage();
};
