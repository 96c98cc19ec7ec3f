#pragma once
// A property dialog that lists its categories in a tree (3007) instead of tabs: a
// category whose option D names an earlier category's page id is that category's
// child; selecting an item shows its page in the place of the frame (3000) and its
// title (text caption id + 28000) in the static 3008. All pages' controls exist from
// set-up to close.
#include "TPagedDialog.h"
#include "page_records.h"

#include <string>
#include <vector>

class QTreeWidgetItem;
class TButton;
class TStatic;
class TTreeWindow;

class TTreePage : public TPagedDialog {
    Q_OBJECT

public:
    static constexpr int TreeId = 3007, TitleId = 3008;
    static constexpr int TitleTextOffset = 28000;

    // `mode` is not used; `categories` must outlive the dialog.
    TTreePage(TWindow* parent, tagCATEGORYDEF* categories, int count, int mode, TResId resId,
              const TModule* module = nullptr);

    // The tree's selection changed to `newItem` (TVN_SELCHANGED).
    virtual void TreeSelChange(QTreeWidgetItem* newItem);
    // Builds the tree anew from the table.
    virtual void PosButtons();
    // Selects the current category's item, else category 0's.
    virtual void SelectPage();
    virtual void ChangeProperty();

    void SetupWindow() override;
    void SelectCatWithFocus() override;

    int GetCurrentCategory() const { return CurrentCategory; }
    TTreeWindow* GetTree() const { return Tree; }
    TStatic* GetTitle() const { return Title; }
    QTreeWidgetItem* GetTreeItem(int category) const { return TreeItems[category]; }

protected:
    tagCATEGORYDEF* Categories;
    int CategoryCount;
    int CurrentCategory = -1;
    bool Skip = false;
    bool NoInitialFocus = false;
    bool TreeFilling = false;
    TButton* Frame;
    TTreeWindow* Tree;
    std::vector<QTreeWidgetItem*> TreeItems;
    TStatic* Title;
    std::vector<std::string> Titles;
};
