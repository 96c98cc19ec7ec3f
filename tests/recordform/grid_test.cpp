// The record grid and the language table, on the real widgets: title clicks and drags,
// Ctrl+A, the wheel, and the forms' languages.
#include "recordform/TDBGridDrag.h"
#include "recordform/comma_text.h"
#include "recordform/langdef.h"

#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Shows a real grid over a small text model and records the sort requests it sends. Mouse events
// go to the header's viewport, because that widget receives clicks on the titles.
class Grid : public ::testing::Test {
protected:
    explicit Grid(int rows = 5) : model_(rows, 3) {
        model_.setHorizontalHeaderLabels({"NAME", "CODE", "QTY"});
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 3; ++column)
                model_.setItem(row, column, new QStandardItem(QString("r%1c%2").arg(row).arg(column)));
        grid_.setModel(&model_);
        grid_.resize(420, 300);
        grid_.show();
        // Collects the field text of each sort request in order, so a test can also prove that no
        // request was made.
        grid_.OnSortClick = [this](TDBGridDrag&, const QString& fields) { sorts_.push_back(fields); };
    }

    QWidget* titles() { return grid_.horizontalHeader()->viewport(); }
    // Gives the point in header viewport coordinates, which follow scrolling and moved columns, so
    // it has to be asked for again after a column has changed place.
    QPoint titleCentre(int column) {
        const QHeaderView* header = grid_.horizontalHeader();
        return {header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2};
    }
    // `buttons` is the state after the event: the left button is held during press and move, and
    // nothing is held on release. A header that sees no held button during a move would not take
    // it for a drag.
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), titles()->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(titles(), &event);
    }
    // Press on a title, move by `distance` pixels across and release there.
    void pressMoveRelease(int column, int distance) {
        const QPoint from = titleCentre(column);
        const QPoint to = from + QPoint(distance, 0);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    QStandardItemModel model_;
    TDBGridDrag grid_;
    std::vector<QString> sorts_;
};

TEST_F(Grid, TitleClicksTurnTheArrowAndAnotherTitleStartsAgainAtOne) {
    QTest::mouseClick(titles(), Qt::LeftButton, {}, titleCentre(0));
    EXPECT_EQ(grid_.GetSortMark(0), 1);
    QTest::mouseClick(titles(), Qt::LeftButton, {}, titleCentre(0));
    EXPECT_EQ(grid_.GetSortMark(0), -1);
    testing_support::SaveGrab(grid_, "recordform", "grid_descending_mark");
    QTest::mouseClick(titles(), Qt::LeftButton, {}, titleCentre(1));
    EXPECT_EQ(grid_.GetSortMark(0), 0);
    EXPECT_EQ(grid_.GetSortMark(1), 1);
    EXPECT_EQ(sorts_, (std::vector<QString>{"NAME ASC", "NAME DESC", "CODE ASC"}));
    // The grid marks; the order of the records is the owner's business.
    EXPECT_EQ(model_.item(0, 0)->text(), "r0c0");
}

// CODE already carries 1, and a lone mark of 1 turns to -1 on the next click, as the test above
// shows. With QTY marked as well, the toggle starts CODE again at ascending and drops the mark on
// QTY.
TEST_F(Grid, AClickAfterSeveralMarksLeavesOnlyItsOwn) {
    grid_.SetSortMark("QTY", -2);
    grid_.SetSortMark("CODE", 1);
    grid_.ToggleSortColumn(1);
    EXPECT_EQ(sorts_.back(), "CODE ASC");
    EXPECT_EQ(grid_.GetSortMark(2), 0);
}

TEST_F(Grid, APressBecomesADragAtTheDragOffsetAndOnlyAClickSorts) {
    pressMoveRelease(1, 9);
    EXPECT_EQ(grid_.GetSortMark(1), 1) << "9 pixels is still a click";
    // The first half left a mark and a sort request behind; both are cleared so that the second
    // half shows what the 10 pixel move does by itself.
    grid_.ClearSortMarks();
    sorts_.clear();
    pressMoveRelease(1, 10);
    EXPECT_EQ(grid_.GetSortMark(1), 0);
    EXPECT_TRUE(sorts_.empty());
}

TEST_F(Grid, AFarDragMovesTheColumn) {
    const QPoint from = titleCentre(0);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Moves in steps of 10 pixels from the press point to 20 pixels past the middle of the last
    // title, so the header sees a run of moves as in a drag by hand.
    for (int x = from.x(); x <= titleCentre(2).x() + 20; x += 10) send(QEvent::MouseMove, {x, from.y()}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {titleCentre(2).x() + 20, from.y()}, Qt::NoButton);
    // Logical index 0 stays with NAME wherever it is shown; the visual index is what a move
    // changes.
    EXPECT_NE(grid_.horizontalHeader()->visualIndex(0), 0);
    EXPECT_TRUE(sorts_.empty());
}

TEST_F(Grid, TheWheelMovesOneRecordPerStep) {
    grid_.setCurrentIndex(model_.index(2, 0));
    // A delta of 120 is one notch of a usual wheel, and a negative one turns towards the user. Row
    // 2 goes to 3, then two notches away bring it to 1.
    QWheelEvent towards(QPointF(20, 40), grid_.viewport()->mapToGlobal(QPointF(20, 40)), {}, QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid_.viewport(), &towards);
    EXPECT_EQ(grid_.currentIndex().row(), 3);
    QWheelEvent away(QPointF(20, 40), grid_.viewport()->mapToGlobal(QPointF(20, 40)), {}, QPoint(0, 120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid_.viewport(), &away);
    QApplication::sendEvent(grid_.viewport(), &away);
    EXPECT_EQ(grid_.currentIndex().row(), 1);
}

TEST_F(Grid, TheCornerCellOpensTheSortMenuAndItsChoiceClearsTheMarks) {
    QMenu menu;
    menu.addAction("By name");
    menu.addAction("By code");
    grid_.SetSortMenu(&menu);
    std::vector<int> chosen;
    grid_.OnSortMenuClick = [&chosen](TDBGridDrag&, int index) { chosen.push_back(index); };
    grid_.SetSortMark("NAME", 1);
    // Queued before the click because the open menu runs its own event loop and holds up the test
    // until it closes. The timer fires inside that loop and drives the menu by keys.
    QTimer::singleShot(0, [] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Down);
        // The first Down highlights "By name" and the second "By code", so Return picks index 1.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    auto* corner = grid_.findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::RightButton);
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(grid_.GetSortMark(0), 0);
}

// GoogleTest builds fixtures without arguments, so the larger row count needs a class of its own.
class ThousandRecords : public Grid {
protected:
    ThousandRecords() : Grid(1000) {}
};

TEST_F(ThousandRecords, CtrlASelectsEveryRecordAndKeepsTheCurrentOne) {
    grid_.setCurrentIndex(model_.index(417, 1));
    QTest::keyClick(&grid_, Qt::Key_A, Qt::ControlModifier);
    // Counts rows selected across all their columns; the current index has to stay at row 417
    // rather than jump to an end of the selection.
    EXPECT_EQ(grid_.selectionModel()->selectedRows().size(), 1000);
    EXPECT_EQ(grid_.currentIndex().row(), 417);
}

TEST(LanguageTable, NumbersSelectTheirDictionaryLanguageAndOthersEnglish) {
    struct Case {
        int32_t number;
        int index;
        const char* cancel;
    };
    // The number a client passes is not the index into the dictionary: 6 gives index 7 and 4 gives
    // index 3. Numbers such as 0, 27 and -3 fall back to index 0, the English texts.
    const Case cases[] = {{6, 7, "Annuler"}, {10, 0, "Cancel"}, {4, 3, "Abbrechen"}, {1, 0, "Cancel"},
                          {0, 0, "Cancel"},  {27, 0, "Cancel"}, {-3, 0, "Cancel"},  {23, 15, "取消"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DictionaryIndexOf(c.number), c.index) << c.number;
        EXPECT_EQ(Translate("Cancel", DictionaryIndexOf(c.number)), QString::fromUtf8(c.cancel)) << c.number;
    }
    EXPECT_EQ(std::string(LanguageRow(6).Code), "SPA");
    // A language without an entry for a text shows the English one.
    EXPECT_EQ(Translate("SAP R/3 Variable Name", 5), "SAP R/3 Variable Name");
}

TEST(CommaText, ItemsSplitAtCommasAndBlanksUnlessQuoted) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // Blanks around a comma vanish, but a blank between words separates items just as a comma
    // does. Quotes keep a blank inside an item, and a doubled quote within them stands for one
    // quote. Two commas in a row, or one at the end, produce an empty item.
    const Case cases[] = {{"100,50", {"100", "50"}},
                          {"  100 , 50 ", {"100", "50"}},
                          {"First Name,CODE", {"First", "Name", "CODE"}},
                          {"\"First Name\",\"a\"\"b\"", {"First Name", "a\"b"}},
                          {"a,,b", {"a", "", "b"}},
                          {"a,", {"a", ""}},
                          {"", {}}};
    for (const Case& c : cases) EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
    EXPECT_EQ(CommaItemToInt("-1"), -1);
    // The whole item must be a number; leading digits followed by other text are refused rather
    // than cut short.
    EXPECT_THROW(CommaItemToInt("1x"), std::runtime_error);
    EXPECT_THROW(CommaItemToInt(""), std::runtime_error);
}

}  // namespace
