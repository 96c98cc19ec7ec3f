#pragma once
// The title row of the record grid: a press on a title is held until the mouse travels
// the grid's DragOffset (then the title is dragged as the header drags it) or is
// released (a click, which toggles the column's sort mark). Each title with a mark
// draws an arrow, and its position digit when the grid shows SortMarks.
#include <QHeaderView>
#include <QPoint>

class TDBGridDrag;

class TSortTitles : public QHeaderView {
public:
    explicit TSortTitles(TDBGridDrag& grid);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    // Whether the point lies on the border where a title is resized.
    bool onResizeBorder(const QPoint& point) const;
    void drawSortMark(QPainter& painter, QRect square, int mark) const;

    TDBGridDrag& grid_;
    bool held_ = false;
    QPoint pressPoint_;
};
