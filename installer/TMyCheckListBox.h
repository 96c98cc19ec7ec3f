#pragma once
// A one-column check list that paints its own rows: a 13-pixel three-state check box,
// the caption, and a right-aligned description column; rows may be disabled and carry a
// tag. Rows are the lines of a TCheckListStrings.
#include "TCheckListStrings.h"

#include <QAbstractScrollArea>

#include <functional>

enum TCheckMode { cmCheckboxClick, cmDoubleClick, cmBoth };
enum TCheckOrder { coCheckUncheck, coCheckUncheckGray, coCheckGrayUncheck };
enum TCheckStyle { csAutoDetect, csNew, csWin31 };

class TMyCheckListBox : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int CheckSize = 13;

    explicit TMyCheckListBox(QWidget* parent = nullptr);

    TCheckListStrings& Items() { return items_; }
    void SetItems(const TCheckListStrings& items);

    bool CheckCtl3D = true;
    TCheckMode CheckMode = cmBoth;
    TCheckOrder CheckOrder = coCheckUncheck;
    TCheckStyle CheckStyle = csAutoDetect;
    int DescLen = 9;
    bool GrayCheckMark = false;
    bool SelectDisabled = true;
    bool ShowFocusRect = true;

    bool IntegralHeight() const { return integralHeight_; }
    void SetIntegralHeight(bool on);
    int ItemHeight() const { return itemHeight_; }
    int Selected() const { return selected_; }
    void SetSelected(int row);
    // Rows shown: at least 1, an empty one when there are no items.
    int RowCount() const { return std::max(1, items_.Count()); }
    // The state the row would take next, by CheckOrder.
    TCheckState NextState(TCheckState state) const;
    // Toggles the row unless it is missing or disabled.
    void Toggle(int row);

    // Before a row's state changes (may change the new state), and after.
    std::function<void(TMyCheckListBox&, int row, TCheckState& state)> OnStateChange;
    std::function<void(TMyCheckListBox&, int row, TCheckState state)> OnStateChanged;

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DrawRow(QPainter& painter, int row, const QRect& cell);
    void DrawMark(QPainter& painter, const QRect& box, TCheckState state);
    int RowAt(int y) const;
    // The row a key moves to, or the selection itself.
    int KeyTarget(int key) const;
    void UpdateMetrics();
    void ItemsChanged(TCheckListStrings::TChange change);

    TCheckListStrings items_;
    int selected_ = -1;
    int itemHeight_ = CheckSize;
    bool integralHeight_ = true;
    int pressedRow_ = -1;
};
