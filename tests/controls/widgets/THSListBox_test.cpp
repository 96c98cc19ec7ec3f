#include "controls/widgets/THSListBox.h"

#include "platform/window_styles.h"

#include "TestSupport.h"

#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

class HSListBoxTest : public ::testing::Test {
protected:
    // A text at least `pixels` wide in the list's font.
    static std::string WideText(const THSListBox& list, int pixels) {
        std::string text = "wide";
        while (list.TextWidth(text) < pixels) text += 'W';
        return text;
    }

    QWidget page_;
};

TEST_F(HSListBoxTest, TheExtentFollowsTheWidestText) {
    THSListBox list(&page_, 200, 0, 0, 120, 80, LBS_NOTIFY | WS_HSCROLL);
    list.AddString("a");
    const int narrow = list.TextWidth("a");
    EXPECT_EQ(list.GetHorizontalExtent(), narrow);
    const std::string wide = WideText(list, 300);
    list.AddString(wide.c_str());
    EXPECT_EQ(list.GetHorizontalExtent(), list.TextWidth(wide));
    EXPECT_GE(list.GetHorizontalExtent(), 300);
    list.InsertString("b", 0);
    EXPECT_EQ(list.GetHorizontalExtent(), list.TextWidth(wide));  // a narrow text leaves it
    // The view scrolls over exactly the extent.
    page_.show();
    EXPECT_EQ(list.horizontalScrollBar()->maximum() + list.viewport()->width(), list.GetHorizontalExtent());
    testing_support::SaveGrab(list, "controls", "hs_list_box");
    EXPECT_EQ(list.DeleteString(2), 2);
    EXPECT_EQ(list.GetHorizontalExtent(), std::max(narrow, list.TextWidth("b")));
    EXPECT_EQ(list.DeleteString(5), LB_ERR);
    list.ClearList();
    EXPECT_EQ(list.GetHorizontalExtent(), 0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(HSListBoxTest, MoveItemToTakesItsDataAndSelection) {
    THSListBox list(&page_, 200, 0, 0, 120, 80, LBS_NOTIFY);
    for (const char* text : {"one", "two", "three"}) list.AddString(text);
    for (int i = 0; i < 3; ++i) list.SetItemData(i, 10u + uint32_t(i));
    EXPECT_EQ(list.MoveItemTo(0, 3), -1);
    EXPECT_EQ(list.MoveItemTo(-1, 0), -1);
    EXPECT_EQ(list.GetString(0), "one");
    EXPECT_EQ(list.MoveItemTo(0, 2), 2);
    EXPECT_EQ(list.GetString(2), "one");
    EXPECT_EQ(list.GetItemData(2), 10u);
    EXPECT_EQ(list.GetString(0), "two");
    EXPECT_EQ(list.GetSelIndex(), 2);
}

TEST_F(HSListBoxTest, SettingDataPlacesTheSelectionWhereSortingPutsIt) {
    struct Case {
        const char* what;
        uint32_t style;
        std::vector<std::string> strings;
        std::vector<int> selected;  // of the record
        std::vector<std::string> listed;
        std::vector<int> expected;  // selected entries of the list
    };
    const Case cases[] = {
        {"sorted single: b ends at 1", LBS_SORT, {"b", "a"}, {0}, {"a", "b"}, {1}},
        {"sorted without regard to case", LBS_SORT, {"b", "C", "a"}, {1}, {"a", "b", "C"}, {2}},
        {"no selected index", LBS_SORT, {"b", "a"}, {}, {"a", "b"}, {}},
        {"unsorted", 0, {"b", "a"}, {1}, {"b", "a"}, {1}},
        {"multiple, sorted", LBS_SORT | LBS_MULTIPLESEL, {"d", "b", "c", "a"}, {0, 2}, {"a", "b", "c", "d"}, {2, 3}},
        {"extended, unsorted", LBS_EXTENDEDSEL, {"d", "b", "c"}, {1}, {"d", "b", "c"}, {1}},
    };
    for (const Case& c : cases) {
        THSListBox list(&page_, 200, 0, 0, 120, 80, c.style);
        TListBoxData data;
        int widest = 0;
        for (size_t i = 0; i < c.strings.size(); ++i) {
            data.AddStringItem(c.strings[i], uint32_t(100 + i));
            widest = std::max(widest, list.TextWidth(c.strings[i]));
        }
        for (int i : c.selected) data.Select(i);
        EXPECT_EQ(list.Transfer(&data, tdSetData), sizeof(TListBoxData));
        std::vector<std::string> listed;
        for (int i = 0; i < list.GetCount(); ++i) listed.push_back(list.GetString(i));
        EXPECT_EQ(listed, c.listed) << c.what;
        EXPECT_EQ(list.GetSelIndexes(), c.expected) << c.what;
        EXPECT_EQ(list.GetHorizontalExtent(), widest) << c.what;
        // Each entry keeps the datum of its string, and the record comes back as the list stands.
        TListBoxData out;
        list.Transfer(&out, tdGetData);
        for (int i = 0; i < out.GetCount(); ++i) {
            const auto at = std::find(c.strings.begin(), c.strings.end(), out.GetStrings()[size_t(i)]);
            EXPECT_EQ(out.GetItemDatas()[size_t(i)], uint32_t(100 + (at - c.strings.begin()))) << c.what;
        }
        EXPECT_EQ(out.GetSelIndices(), c.expected) << c.what;
    }
}

}  // namespace
