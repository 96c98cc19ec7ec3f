/*
 * Paints each row's header cell blank and adds an arrow on the grid's current row. It keeps no
 * state of its own: the row is asked from the grid at every paint, so the grid has to repaint this
 * header when the current row changes.
 */
#include "TRecordIndicator.h"

#include <QPainter>
#include <QPolygon>
#include <QTableView>

TRecordIndicator::TRecordIndicator(QTableView& grid) : QHeaderView(Qt::Vertical, &grid), grid_(grid) {
    setFixedWidth(Width);
    setSectionResizeMode(QHeaderView::Fixed);
    setHighlightSections(false);
}

void TRecordIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    // The cell as a title cell, with no text.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const QModelIndex current = grid_.currentIndex();
    if (current.isValid() && current.row() == logicalIndex) {
        // A solid triangle pointing at the row.
        const int half = std::min(rect.width(), rect.height()) / 4;
        // At 12 wide and 24 high, half is 3: the arrow runs from 2 left of the centre to 3 right
        // of it, and 3 up and down.
        const QPoint centre = rect.center();
        const QPolygon arrow({QPoint(centre.x() - half + 1, centre.y() - half), QPoint(centre.x() + half, centre.y()),
                              QPoint(centre.x() - half + 1, centre.y() + half)});
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(palette().color(QPalette::WindowText));
        painter->setBrush(palette().color(QPalette::WindowText));
        painter->drawPolygon(arrow);
    }
    painter->restore();
}
