/*
 * Decides for each left press on a grid title whether it becomes a sort click or a column drag,
 * and paints the sort marks over the standard header. A press is held back from QHeaderView in
 * held_ and pressPoint_; the move handler replays it once the mouse has gone far enough, and the
 * release handler turns it into a sort toggle otherwise. The marks themselves live in the grid,
 * which painting asks for each section.
 */
#include "TSortTitles.h"

#include "TDBGridDrag.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>

#include <cstdlib>

TSortTitles::TSortTitles(TDBGridDrag& grid) : QHeaderView(Qt::Horizontal, &grid), grid_(grid) {
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
}

// Tests both edges of the section under the point. For a section from 100 to 180 and a margin of
// 4, x from 100 to 103 and from 176 up count as border. A point beyond the sections is no border.
bool TSortTitles::onResizeBorder(const QPoint& point) const {
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int section = logicalIndexAt(point);
    if (section < 0) return false;
    const int left = sectionViewportPosition(section);
    const int right = left + sectionSize(section);
    return point.x() - left < margin || right - point.x() <= margin;
}

void TSortTitles::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    held_ = false;
    // Border presses go on to the base class so that resizing still works, as do other buttons and
    // every press while the grid has sorting off.
    if (event->button() == Qt::LeftButton && grid_.SortEnabled && logicalIndexAt(point) >= 0 && !onResizeBorder(point)) {
        held_ = true;
        pressPoint_ = point;
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void TSortTitles::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // The distance is the sum of both axes: 3 across and 2 down count as 5.
    if (held_ && std::abs(point.x() - pressPoint_.x()) + std::abs(point.y() - pressPoint_.y()) >= grid_.DragOffset) {
        held_ = false;
        // The header takes the held press as if it had just happened, and drags from there.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(pressPoint_), mapToGlobal(QPointF(pressPoint_)),
                          Qt::LeftButton, Qt::LeftButton, event->modifiers());
        // The base class has not seen the press yet and could not start a drag without it. As
        // held_ is already false, the current move then reaches it as well.
        QHeaderView::mousePressEvent(&press);
    }
    if (held_) return;
    QHeaderView::mouseMoveEvent(event);
}

void TSortTitles::mouseReleaseEvent(QMouseEvent* event) {
    if (held_) {
        held_ = false;
        const int column = logicalIndexAt(event->position().toPoint());
        // The column is the one under the release point, and a release beyond the last title
        // toggles nothing.
        if (column >= 0) grid_.ToggleSortColumn(column);
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void TSortTitles::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The handler runs before the mark is read, so marks it sets show in this same paint.
    if (!grid_.HasSortMarks() && grid_.OnGetIndexMarks) grid_.OnGetIndexMarks(grid_, QString());
    const int mark = grid_.GetSortMark(logicalIndex);
    const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (mark == 0 || rect.width() <= arrow) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The caption keeps the cell less a square at its right end, where the mark goes.
    painter->save();
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, -arrow, 0), logicalIndex);
    painter->restore();
    QStyleOptionHeader option;
    initStyleOption(&option);
    // QRect::right() is the last pixel inside, hence the + 1. With a width of 100 from 0 and an
    // arrow of 16, the square covers 84 to 99 and the caption 0 to 83.
    option.rect = QRect(rect.right() - arrow + 1, rect.top(), arrow, rect.height());
    option.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    drawSortMark(*painter, QRect(rect.right() - arrow + 1, rect.top() + (rect.height() - arrow) / 2, arrow, arrow),
                 mark);
}

// The sign of mark gives the direction and its absolute value the position: -2 draws a triangle
// pointing down with the digit 2, 1 one pointing up.
void TSortTitles::drawSortMark(QPainter& painter, QRect square, int mark) const {
    painter.save();
    square.adjust(3, 3, -3, -3);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QPoint topLeft = square.topLeft(), topRight = square.topRight();
    const QPoint bottomLeft = square.bottomLeft(), bottomRight = square.bottomRight();
    const QPoint topCentre(square.center().x(), square.top()), bottomCentre(square.center().x(), square.bottom());
    if (mark < 0) {
        painter.setPen(light);
        painter.drawLine(topRight, bottomCentre);
        painter.setPen(shadow);
        painter.drawLine(bottomCentre, topLeft);
        painter.drawLine(topLeft, topRight);
    } else {
        painter.setPen(shadow);
        painter.drawLine(bottomLeft, topCentre);
        painter.setPen(light);
        painter.drawLine(topCentre, bottomRight);
        painter.drawLine(bottomRight, bottomLeft);
    }
    const int position = std::abs(mark);
    // Only one digit fits in the triangle, so from position 10 on the arrow stands alone.
    if (grid_.SortMarks && position <= 9) {
        QFont font(QStringLiteral("Small Fonts"));
        font.setPixelSize(std::max(square.height() / 2, 4));
        painter.setFont(font);
        painter.setPen(Qt::black);
        QRect box = square.adjusted(1, 1, -1, -1);
        box.translate(mark < 0 ? QPoint(1, -1) : QPoint(0, 3));
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, QString::number(position));
    }
    painter.restore();
}
