#pragma once
// The base of dialogs that show their pages behind rows of category buttons, like
// tabs: the buttons (ids 3001 to 3019) sit on the group shade (id 3000) that frames
// the page area, the current row on the frame and the others stacked above it. All
// pages' controls exist from set-up to close.
#include "TPagedDialog.h"
#include "page_records.h"

#include <vector>

class TGroupShade;
class TPaperButton;

class TMultiPage : public TPagedDialog {
    Q_OBJECT

public:
    static constexpr int FirstButtonId = 3001, LastButtonId = 3019;

    // `categories` must outlive the dialog; `rows` is the number of button rows.
    TMultiPage(TWindow* parent, tagCATEGORYDEF* categories, int count, int rows, TResId resId,
               const TModule* module = nullptr);

    virtual void CalcButtonWidths(int row, int available, int* widths);
    virtual void PosButtons();
    virtual void ChangeProperty();

    void SetupWindow() override;
    void SelectCatWithFocus() override;

    int GetCurrentCategory() const { return CurrentCategory; }
    int GetCurrentRow() const { return CurrentRow; }
    TPaperButton* GetButton(int category) const { return Buttons[category]; }
    TGroupShade* GetShade() const { return Shade; }

protected:
    tagCATEGORYDEF* Categories;
    int CategoryCount;
    int CurrentCategory = -1;
    int Rows;
    int CurrentRow = 0;
    // The next ChangeProperty of the base does nothing but clear it.
    bool Skip = false;
    bool NoInitialFocus = false;
    std::vector<TPaperButton*> Buttons;
    std::vector<int> TextWidths;
    TGroupShade* Shade;

private:
    // Lays out one row's buttons: `k` 0 for the current row, else its place above it.
    void PlaceRow(int row, int k);
    void OpenShadeUnder(int category);
};
