/*
 * Lays the library's controls out on one window, fills them with sample content and saves a grab
 * of the whole. The automatic checks are few: the grab must be saved and the wide list must need
 * scrolling. The data that controls receive by pointer (module, picture, check list items) is
 * declared before them and so outlives them, and the page is declared before its controls, so each
 * leaves it before it is destroyed.
 */
#include "controls/widgets/TActColorButton.h"
#include "controls/widgets/TBitmapButton.h"
#include "controls/widgets/TBitmapStatic.h"
#include "controls/widgets/TColorButton.h"
#include "controls/widgets/TExactComboBox.h"
#include "controls/widgets/THSListBox.h"
#include "controls/widgets/TIDListBox.h"
#include "controls/widgets/TTrComboBox.h"
#include "controls/widgets/TVordCheckList.h"

#include "platform/TModule.h"
#include "platform/window_styles.h"

#include "DialogDriver.h"
#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every control of the library on one page, for a person to look at.
TEST(ControlsPageTest, EveryControlOnOnePage) {
    testing_support::TempDir dir;
    QImage bitmap(16, 16, QImage::Format_RGB32);
    bitmap.fill(QColor(192, 192, 192));
    // Draws a dark blue cross and leaves a border two pixels wide in the face colour: i = 2 sets
    // (2, 2) and (13, 2), i = 13 sets (13, 13) and (2, 13).
    for (int i = 2; i < 14; ++i) {
        bitmap.setPixelColor(i, i, Qt::darkBlue);
        bitmap.setPixelColor(15 - i, i, Qt::darkBlue);
    }
    ASSERT_TRUE(bitmap.save(QString::fromStdString(dir.file("7.png"))));
    TModule module("BITMAPS.dll");
    module.SetBitmapFolder(dir.path());

    QWidget page;
    page.resize(460, 300);
    TColorButton colour(&page, 1, "", 10, 10, 40, 20);
    colour.Color = TColor(200, 0, 0);
    TBitmapButton plain(&page, 2, 7, false, false, 60, 10, 40, 20, nullptr, &module);
    TBitmapButton fitted(&page, 3, 7, true, true, 110, 10, 40, 30, nullptr, &module);
    TActColorButton active(&page, 4, "", 160, 10, 60, 30, false, nullptr);
    active.Color = TColor(0, 128, 0);
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    TBitmapStatic shown(&page, 5, &picture);
    // The 100 x 50 picture fills the width of this square and leaves 25 pixels free above and
    // below.
    shown.setGeometry(230, 10, 100, 100);
    TBitmapStatic empty(&page, 6, nullptr);
    empty.setGeometry(340, 10, 100, 100);

    TIDListBox ids(&page, 7, 10, 120, 100, 80, platform::LBS_NOTIFY);
    for (const char* text : {"Insert", "Delete"}) ids.AddString(text);
    THSListBox wide(&page, 8, 120, 120, 100, 80, platform::LBS_NOTIFY | platform::LBS_SORT);
    for (const char* text : {"narrow", "a text far wider than the list box", "b"}) wide.AddString(text);
    std::vector<TCheckListItem> items{TCheckListItem("Name\tValue", TCheckListItem::Checked),
                                      TCheckListItem("Unchecked"),
                                      TCheckListItem("Grey", TCheckListItem::Indeterminate, true)};
    // The list gets a bare pointer and a count, so the vector must not grow or move while the list
    // is in use.
    TVordCheckList checks(&page, 9, 230, 120, 210, 80, items.data(), int(items.size()), nullptr);
    checks.SetupWindow();
    checks.SetSelIndex(1);

    TTrComboBox tr(&page, 10);
    tr.setGeometry(10, 220, 140, 24);
    // "typed" is not among the items, and only an editable combo box can show a text from outside
    // its list.
    tr.setEditable(true);
    tr.AddString("A");
    tr.SetText("typed");
    TExactComboBox exact(&page, 11);
    exact.setGeometry(160, 220, 140, 24);
    exact.AddString("AB");
    exact.SetSelIndex(0);
    // Direct children only: inner parts, such as a combo box's edit line or popup, stay shown or
    // hidden as their own control decides.
    for (QWidget* control : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) control->show();

    testing_support::Activate(page);
    EXPECT_FALSE(testing_support::SaveGrab(page, "controls", "controls_page").empty());
    // The long second text must reach beyond the visible width of the list, or there would be
    // nothing to scroll.
    EXPECT_GT(wide.GetHorizontalExtent(), wide.viewport()->width());
}

}  // namespace
