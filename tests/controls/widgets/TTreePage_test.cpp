/*
 * Tests a dialog that pairs a tree of categories with a set of pages, both built from one table.
 * Selecting an item moves the current category, the visible page and the title together, whereas a
 * refused close moves these three and leaves the tree's selection alone. Tests of the structure
 * only create the dialog; the others run it through Work and click with the mouse. Each table is
 * declared before its dialog and so outlives it.
 */
#include "controls/widgets/TTreePage.h"

#include "controls/widgets/TNumEdit.h"

#include "platform/TStatic.h"
#include "platform/TTreeWindow.h"
#include "platform/message_service.h"

#include "DialogDriver.h"
#include "TestSupport.h"
#include "WizardTestModule.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testing_support::ScopedDialogDriver;

namespace {

// A tree dialog whose page T11 takes a size from 6 to 72 in control 1601.
class Tree : public TTreePage {
public:
    // The preset is an index into the table and has to be set before Create or Execute, which
    // select the item belonging to it. With the default of -1 the first category comes up.
    Tree(tagCATEGORYDEF* categories, int count, const TModule* module, int preset = -1)
        : TTreePage(nullptr, categories, count, 0, "TREE", module) {
        CurrentCategory = preset;
        Size = new TNumEdit(this, 1601, 0, 6, 72, 0, 2, 0);
        Bind(Size, &SizeValue);
    }
    TNumEdit* Size;
    int32_t SizeValue = 10;
};

// The driver has to exist before Execute starts, since the work runs while the dialog is open. The
// work gets the Tree itself and not the TDialog the driver hands over, so it can reach Size and
// the tree.
int Work(Tree& dialog, std::function<void(Tree&)> work) {
    ScopedDialogDriver driver([&](TDialog&) { work(dialog); });
    return dialog.Execute();
}

// A control that does not exist counts as not shown. One on a hidden page does too, because
// isVisible also needs all its parents to be visible.
bool Shows(const TDialog& dialog, int id) { return dialog.GetControl(id) && dialog.GetControl(id)->isVisible(); }

// The tree as "text(children...)" in order.
std::string Shape(QTreeWidgetItem* item) {
    std::string shape = item->text(0).toStdString();
    // A leaf is its text alone, so brackets appear only around real children.
    if (item->childCount() == 0) return shape;
    shape += "(";
    for (int i = 0; i < item->childCount(); ++i) shape += (i ? "," : "") + Shape(item->child(i));
    return shape + ")";
}

// Top-level items are parted by blanks and children by commas: "General Font" is two roots,
// "General(Font)" a root with one child.
std::string Shape(QTreeWidget* tree) {
    std::string shape;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) shape += (i ? " " : "") + Shape(tree->topLevelItem(i));
    return shape;
}

class TreePageTest : public ::testing::Test {
protected:
    std::unique_ptr<TModule> module_ = wizard_test::MakeModule();
};

TEST_F(TreePageTest, ChildrenHangUnderTheirParentInTableOrder) {
    // The first field is the page id and the last one the page id of the parent, with 0 for none.
    // The fourth and fifth are the options A and B, which can hide a category from the tree.
    tagCATEGORYDEF categories[] = {{10, "T10", 21, 0, 0, 0, 0}, {11, "T11", 22, 0, 0, 0, 10}, {12, "T12", 23, 0, 0, 0, 10}};
    Tree dialog(categories, 3, module_.get());
    Work(dialog, [](Tree& d) {
        EXPECT_EQ(Shape(d.GetTree()), "General(Font,Colour)");
        EXPECT_EQ(d.GetTree()->currentItem(), d.GetTreeItem(0));
        EXPECT_EQ(d.GetTitle()->text(), "General settings");
        EXPECT_TRUE(Shows(d, 1500));
        QTreeWidgetItem* colour = d.GetTree()->topLevelItem(0)->child(1);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport. The
        // rectangle is empty for a child of a collapsed item, so the click also relies on General
        // being expanded.
        QTest::mouseClick(d.GetTree()->viewport(), Qt::LeftButton, {}, d.GetTree()->visualItemRect(colour).center());
        // The category is the index in the table, 2, while the page manager answers with the page
        // id, 12.
        EXPECT_EQ(d.GetCurrentCategory(), 2);
        EXPECT_EQ(d.GetPageManager().GetCurrentPage(), 12);
        EXPECT_TRUE(Shows(d, 1700));
        EXPECT_FALSE(Shows(d, 1500));
        EXPECT_EQ(d.GetTitle()->text(), "Colours");
        testing_support::SaveGrab(d, "controls", "tree-dialog");
    });
}

TEST_F(TreePageTest, ACategoryWithoutAnEarlierVisibleParentIsTopLevel) {
    struct Case {
        std::vector<tagCATEGORYDEF> categories;
        std::string shape;
    };
    // In the last case only the hidden General drops out: Font moves up to the top level, and
    // Colour still finds Font as its parent.
    const Case cases[] = {
        // No category has page id 99.
        {{{10, "T10", 21, 0, 0, 0, 0}, {11, "T11", 22, 0, 0, 0, 99}}, "General Font"},
        // The parent stands later in the table.
        {{{11, "T11", 22, 0, 0, 0, 12}, {12, "T12", 23, 0, 0, 0, 0}}, "Font Colour"},
        // The parent is hidden by option A, or by option B.
        {{{10, "T10", 21, 1, 0, 0, 0}, {11, "T11", 22, 0, 0, 0, 10}}, "Font"},
        {{{10, "T10", 21, 0, 1, 0, 0}, {11, "T11", 22, 0, 0, 0, 10}, {12, "T12", 23, 0, 0, 0, 11}}, "Font(Colour)"},
    };
    for (const Case& c : cases) {
        // The constructor takes a pointer to entries it may change, so it gets a copy of the
        // constant case.
        std::vector<tagCATEGORYDEF> categories = c.categories;
        Tree dialog(categories.data(), static_cast<int>(categories.size()), module_.get());
        dialog.Create();
        EXPECT_EQ(Shape(dialog.GetTree()), c.shape);
        // A category without an item still has its page.
        EXPECT_EQ(dialog.GetPageManager().GetPageCount(), static_cast<int>(categories.size()));
    }
}

TEST_F(TreePageTest, APresetCategoryWithoutAnItemSelectsTheFirstCategorysItem) {
    // Option A hides the third category, so the preset 2 has a page but no item in the tree.
    tagCATEGORYDEF categories[] = {{10, "T10", 21, 0, 0, 0, 0}, {11, "T11", 22, 0, 0, 0, 0}, {13, "T13", 24, 1, 0, 0, 0}};
    Tree dialog(categories, 3, module_.get(), 2);
    dialog.Create();
    EXPECT_EQ(dialog.GetTree()->currentItem(), dialog.GetTreeItem(0));
    EXPECT_EQ(dialog.GetCurrentCategory(), 0);
    EXPECT_EQ(dialog.GetPageManager().GetCurrentPage(), 10);
    EXPECT_EQ(dialog.GetTitle()->text(), "General settings");
}

TEST_F(TreePageTest, SelectingTheCurrentItemShowsNothingNew) {
    tagCATEGORYDEF categories[] = {{10, "T10", 21, 0, 0, 0, 0}, {11, "T11", 22, 0, 0, 0, 0}};
    Tree dialog(categories, 2, module_.get(), 1);
    Work(dialog, [](Tree& d) {
        EXPECT_EQ(d.GetCurrentCategory(), 1);
        // The title and the number are changed by hand as markers: showing the page again would
        // put the category's own title back.
        d.GetTitle()->SetText("changed meanwhile");
        d.Size->setText("9");
        QTreeWidgetItem* font = d.GetTreeItem(1);
        QTest::mouseClick(d.GetTree()->viewport(), Qt::LeftButton, {}, d.GetTree()->visualItemRect(font).center());
        EXPECT_EQ(d.GetPageManager().GetCurrentPage(), 11);
        EXPECT_EQ(d.Size->text(), "9");
        EXPECT_EQ(d.GetTitle()->text(), "changed meanwhile");
        d.TreeSelChange(nullptr);  // an item without data changes nothing either
        EXPECT_EQ(d.GetCurrentCategory(), 1);
    });
}

TEST_F(TreePageTest, ARefusedCloseShowsThePageAndTitleWhileTheTreeKeepsItsSelection) {
    tagCATEGORYDEF categories[] = {{10, "T10", 21, 0, 0, 0, 0}, {11, "T11", 22, 0, 0, 0, 10}};
    Tree dialog(categories, 2, module_.get());
    const int result = Work(dialog, [](Tree& d) {
        // 99 is above the limit of 72, and the edit sits on page 11, which is hidden while
        // category 0 is current.
        d.Size->setText("99");
        EXPECT_EQ(d.GetCurrentCategory(), 0);
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.GetCurrentCategory(), 1);
        EXPECT_TRUE(Shows(d, 1601));
        EXPECT_EQ(d.GetTitle()->text(), "The font of the text");
        // The tree still marks General although the Font page is showing, so the selection and the
        // current category differ from here on.
        EXPECT_EQ(d.GetTree()->currentItem(), d.GetTreeItem(0));
        EXPECT_EQ(QApplication::focusWidget(), d.Size);
        // The refusal replaces 99 by the nearest bound, so the second click on OK passes the check
        // and 72 is transferred to SizeValue.
        EXPECT_EQ(d.Size->text(), "72");
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(dialog.SizeValue, 72);
    EXPECT_TRUE(dialog.IsClosing());
}

}  // namespace
