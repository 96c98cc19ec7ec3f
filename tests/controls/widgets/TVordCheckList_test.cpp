#include "controls/widgets/TVordCheckList.h"

#include "platform/TColor.h"

#include "DialogDriver.h"
#include "TestSupport.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using testing_support::SaveGrab;

namespace {

// The list's client area is 200 pixels wide, so every entry runs from x 0 to 200.
class CheckListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_ = new TVordCheckList(&page_, 400, 10, 10, 0, 0, items_.data(), int(items_.size()), nullptr);
        const int frame = list_->frameWidth();
        list_->resize(200 + 2 * frame, 120 + 2 * frame);
        list_->SetupWindow();
        page_.resize(240, 160);
        testing_support::Activate(page_);
        list_->setFocus();
    }

    QImage Client() { return list_->viewport()->grab().toImage(); }
    QRect Entry(int index) { return list_->visualItemRect(list_->item(index)); }
    // Columns of `row`'s band (x from..to) with a dark pixel.
    static std::vector<int> InkColumns(const QImage& image, const QRect& band, int from, int to) {
        std::vector<int> columns;
        for (int x = from; x < to; ++x)
            for (int y = band.top() + 1; y < band.bottom(); ++y)
                if (qGray(image.pixel(x, y)) < 100) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
    void Click(int index, int x) {
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, QPoint(x, Entry(index).center().y()));
    }

    std::vector<TCheckListItem> items_{TCheckListItem("Name\tValue"), TCheckListItem("Second", TCheckListItem::Checked),
                                       TCheckListItem("Third", TCheckListItem::Indeterminate, true)};
    QWidget page_;
    TVordCheckList* list_ = nullptr;
};

TEST_F(CheckListTest, TheTwoColumnsStartAt17And91) {
    ASSERT_EQ(Entry(0).left(), 0);
    ASSERT_EQ(Entry(0).width(), 200);
    list_->clearFocus();
    const QImage image = Client();
    SaveGrab(*list_, "controls", "check_list");
    const std::vector<int> ink = InkColumns(image, Entry(0), 16, 200);
    ASSERT_FALSE(ink.empty());
    // "Name" from 17 (its first stroke within a pixel of it), "Value" from 91.
    EXPECT_GE(ink.front(), 17);
    EXPECT_LE(ink.front(), 18);
    const auto value = std::find_if(ink.begin(), ink.end(), [](int x) { return x >= 60; });
    ASSERT_NE(value, ink.end());
    EXPECT_GE(*value, 91);
    EXPECT_LE(*value, 92);
}

TEST_F(CheckListTest, TheBoxShowsTheState) {
    list_->clearFocus();
    const QImage image = Client();
    const QRgb white = qRgb(255, 255, 255), face = TColor::SysBtnFace.Rgb();
    const QRgb faceRgb = qRgb(int(face & 0xFF), int(face >> 8 & 0xFF), int(face >> 16 & 0xFF));
    for (int index = 0; index < 3; ++index) {
        const QRect box(1, Entry(index).top() + 1, 14, Entry(index).height() - 2);
        EXPECT_EQ(image.pixel(box.left(), box.top() + 3), qRgb(0, 0, 0)) << index;  // the frame
        // Inside the box, off the cross: the window colour, or grey when indeterminate.
        EXPECT_EQ(image.pixel(box.left() + 1, box.center().y()), index == 2 ? faceRgb : white) << index;
        // The cross's first point.
        EXPECT_EQ(image.pixel(box.left() + 2, box.top() + 2), index == 0 ? white : qRgb(0, 0, 0)) << index;
    }
}

TEST_F(CheckListTest, AClickOnTheBoxTogglesAClickBesideItOnlySelects) {
    Click(0, 15);
    EXPECT_EQ(list_->GetSelIndex(), 0);
    EXPECT_EQ(items_[0].GetState(), TCheckListItem::Unchecked);
    Click(0, 14);
    EXPECT_EQ(items_[0].GetState(), TCheckListItem::Checked);
    Click(2, 3);  // three states: indeterminate becomes unchecked
    EXPECT_EQ(list_->GetSelIndex(), 2);
    EXPECT_EQ(items_[2].GetState(), TCheckListItem::Unchecked);
    Click(1, 14);  // two states: checked becomes unchecked
    EXPECT_EQ(items_[1].GetState(), TCheckListItem::Unchecked);
    // Below the last entry, at the box's x: no entry is under the pointer, none toggles.
    Click(0, 14);
    ASSERT_EQ(items_[0].GetState(), TCheckListItem::Unchecked);
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, QPoint(3, Entry(2).bottom() + 20));
    EXPECT_EQ(items_[0].GetState(), TCheckListItem::Unchecked);
    EXPECT_EQ(items_[1].GetState(), TCheckListItem::Unchecked);
    EXPECT_EQ(items_[2].GetState(), TCheckListItem::Unchecked);
}

TEST_F(CheckListTest, SpaceTogglesTheCaretEntryEvenUnselectedOtherKeysDoNot) {
    list_->SetSelIndex(0);
    list_->selectionModel()->setCurrentIndex(list_->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    ASSERT_EQ(list_->GetCaretIndex(), 1);
    QTest::keyClick(list_, Qt::Key_Space);
    EXPECT_EQ(items_[1].GetState(), TCheckListItem::Unchecked);
    EXPECT_EQ(items_[0].GetState(), TCheckListItem::Unchecked);
    QTest::keyClick(list_, Qt::Key_X);
    QTest::keyClick(list_, Qt::Key_Return);
    EXPECT_EQ(items_[0].GetState(), TCheckListItem::Unchecked);
    EXPECT_EQ(items_[1].GetState(), TCheckListItem::Unchecked);
    EXPECT_EQ(items_[2].GetState(), TCheckListItem::Indeterminate);
}

TEST_F(CheckListTest, AFocusedSelectedEntryGetsTheFocusRectangleThenTheInversion) {
    list_->SetSelIndex(1);
    const QImage image = Client();
    SaveGrab(*list_, "controls", "check_list_selected");
    const QRect entry = Entry(1);
    // The text area is inverted: its background is black...
    EXPECT_EQ(image.pixel(150, entry.center().y()), qRgb(0, 0, 0));
    // ...and along its top edge the dotted focus rectangle, inverted too, shows every other pixel white.
    EXPECT_NE(image.pixel(30, entry.top()), image.pixel(31, entry.top()));
    // The box stays on the window colour.
    EXPECT_EQ(image.pixel(2, entry.center().y()), qRgb(255, 255, 255));
}

TEST_F(CheckListTest, SetItemsWithNoneEmptiesTheList) {
    list_->SetItems(items_.data(), 0);
    EXPECT_EQ(list_->GetCount(), 0);
    EXPECT_EQ(list_->GetItemAtIndex(0), nullptr);
    list_->SetItems(items_.data() + 1, 2);
    EXPECT_EQ(list_->GetCount(), 2);
    EXPECT_EQ(list_->GetItemAtIndex(0), &items_[1]);
    EXPECT_EQ(list_->GetItemAtIndex(-1), nullptr);
    EXPECT_EQ(list_->GetItemAtIndex(2), nullptr);
}

}  // namespace
