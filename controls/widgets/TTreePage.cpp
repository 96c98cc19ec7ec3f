/*
 * Drives a dialog from a table of categories, with CurrentCategory as the index shared by the
 * tree, the pages and the title. SetupWindow creates the pages, loads the titles and shows the
 * starting page, then has PosButtons build the tree. PosButtons ends in SelectPage, whose change
 * of the current item comes back through the tree's signal to TreeSelChange. A user's choice takes
 * that same last step, which shows the page and its title.
 */
#include "TTreePage.h"

#include "platform/TButton.h"
#include "platform/TModule.h"
#include "platform/TStatic.h"
#include "platform/TTreeWindow.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"

namespace {

constexpr int kSetupFailed = 10001;
constexpr size_t kMaxItemText = 49, kMaxTitle = 255;

// A missing module or text gives an empty string, so Titles still gets an entry per category and
// its indexes match the table's.
std::string moduleText(const TModule* module, int id, size_t length) {
    const std::string* text = module ? module->GetString(id) : nullptr;
    return text ? text->substr(0, length) : std::string();
}

}  // namespace

TTreePage::TTreePage(TWindow* parent, tagCATEGORYDEF* categories, int count, int, TResId resId,
                     const TModule* module)
    : TPagedDialog(parent, std::move(resId), module), Categories(categories), CategoryCount(count),
      TreeItems(static_cast<size_t>(count), nullptr) {
    Frame = new TButton(this, FrameId);
    Frame->DisableTransfer();
    Tree = new TTreeWindow(this, TreeId);
    Tree->DisableTransfer();
    Title = new TStatic(this, TitleId);
    Title->DisableTransfer();
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { TreeSelChange(item); });
}

void TTreePage::SetupWindow() {
    PageManager.SetupPages(this, FrameId, Categories, CategoryCount);
    THelpDialog::SetupWindow();
    Titles.clear();
    for (int i = 0; i < CategoryCount; ++i)
        Titles.push_back(moduleText(GetModule(), Categories[i].captionId + TitleTextOffset, kMaxTitle));
    if (CurrentCategory == -1) CurrentCategory = 0;
    // An empty table ends here too: category 0 is not below a count of 0.
    if (CurrentCategory < 0 || CurrentCategory >= CategoryCount ||
        !PageManager.ShowPage(Categories[CurrentCategory].pageId))
        throw TXOwl(kSetupFailed, "no category " + std::to_string(CurrentCategory) + " to start with");
    if (!NoInitialFocus)
        if (QWidget* first = PageManager.FirstTabStop()) FocusControl(first);
    PosButtons();
    ChangeProperty();
}

void TTreePage::PosButtons() {
    // While this is set TreeSelChange ignores the tree, so the rebuild cannot alter
    // CurrentCategory.
    TreeFilling = true;
    Tree->clear();
    // The clearing deleted the items these pointers referred to.
    std::fill(TreeItems.begin(), TreeItems.end(), nullptr);
    for (int i = 0; i < CategoryCount; ++i) {
        const tagCATEGORYDEF& category = Categories[i];
        // A category left out keeps a null entry in TreeItems, so the other indexes do not shift.
        if (category.optionA != 0 || category.optionB != 0) continue;
        auto* item = new QTreeWidgetItem(
            QStringList(platform::AnsiToUnicode(moduleText(GetModule(), category.captionId, kMaxItemText))));
        // The item carries its table index, because its place in the tree says nothing about it
        // once items are nested or left out.
        item->setData(0, Qt::UserRole, i);
        QTreeWidgetItem* parent = nullptr;
        // A child names its parent's page id; the parent must stand before it and have an item.
        for (int j = 0; j < i && category.optionD != 0 && !parent; ++j)
            if (TreeItems[j] && Categories[j].pageId == category.optionD) parent = TreeItems[j];
        if (parent)
            parent->addChild(item);
        else
            Tree->addTopLevelItem(item);
        TreeItems[i] = item;
    }
    Tree->expandAll();
    // This must come before SelectPage, or TreeSelChange would drop the selection made there.
    TreeFilling = false;
    SelectPage();
}

void TTreePage::SelectPage() {
    QTreeWidgetItem* item = CurrentCategory >= 0 && CurrentCategory < CategoryCount ? TreeItems[CurrentCategory] : nullptr;
    // When the current category has no item, selecting category 0's makes TreeSelChange move
    // CurrentCategory to 0 as well.
    if (!item && CategoryCount > 0) item = TreeItems[0];
    if (item) Tree->setCurrentItem(item);
}

void TTreePage::TreeSelChange(QTreeWidgetItem* newItem) {
    if (TreeFilling || !newItem) return;
    bool isNumber = false;
    const int category = newItem->data(0, Qt::UserRole).toInt(&isNumber);
    if (!isNumber || category < 0 || category >= CategoryCount) return;
    CurrentCategory = category;
    PageManager.ShowPage(Categories[category].pageId);
    ChangeProperty();
}

void TTreePage::ChangeProperty() {
    if (CurrentCategory >= 0 && CurrentCategory < static_cast<int>(Titles.size())) Title->SetText(Titles[CurrentCategory]);
}

void TTreePage::SelectCatWithFocus() {
    QWidget* focus = GetFocusControl();
    const int category = FindCategoryOf(focus, Categories, CategoryCount, true);
    if (category < 0) return;
    CurrentCategory = category;
    PageManager.ShowPage(Categories[category].pageId);
    ChangeProperty();
    // The control found at the start gets the focus again once its page is shown.
    FocusControl(focus);
}
