/*
 * Draws and drives a scrolling list of rows with check boxes. Changes to items_ arrive through the
 * handler set in the constructor, which updates the selection, the scroll range and the picture.
 * Mouse presses, double clicks and Space end in Toggle, which asks NextState for the new state;
 * the arrow keys, Home and End move the selection through KeyTarget. The row height from
 * UpdateMetrics is shared by scrolling, hit testing and painting, and the vertical scroll bar
 * counts rows, not pixels.
 */
#include "TMyCheckListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

TMyCheckListBox::TMyCheckListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(121, 97);
    items_.SetChangeHandler([this](TCheckListStrings::TChange change, int) { ItemsChanged(change); });
    UpdateMetrics();
}

void TMyCheckListBox::SetItems(const TCheckListStrings& items) { items_.Assign(items); }

void TMyCheckListBox::ItemsChanged(TCheckListStrings::TChange change) {
    // A change within one row keeps the selection. After any other change the row numbers may mean
    // different rows, so the selection is dropped.
    if (change != TCheckListStrings::chRowChanged) selected_ = -1;
    // The range ends where the last full page begins: 10 rows of 16 pixels in a viewport of 93
    // show 5 full rows, so the maximum is 5. A list that fits gets 0.
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - viewport()->height() / itemHeight_));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / itemHeight_));
    viewport()->update();
}

void TMyCheckListBox::SetIntegralHeight(bool on) {
    integralHeight_ = on;
    UpdateMetrics();
}

void TMyCheckListBox::SetSelected(int row) {
    selected_ = row;
    viewport()->update();
}

void TMyCheckListBox::UpdateMetrics() {
    const QFont& f = font();
    // Points become pixels at the screen's resolution: 9 points at 96 dpi give 12. A font set in
    // pixels reports a negative point size and supplies its pixel size directly.
    const int pixels =
        f.pointSizeF() > 0 ? static_cast<int>(std::lround(f.pointSizeF() * logicalDpiY() / 72.0)) : f.pixelSize();
    // A 12-pixel font gives 14 + 3 = 17. CheckSize is the lower limit, so the box fits into its
    // row.
    itemHeight_ = std::max(CheckSize, pixels * 120 / 100 + 3);
    if (integralHeight_) {
        const int border = 2 * frameWidth();
        // The height is cut to whole rows, but never below one: 97 with a border of 4 and rows of
        // 17 holds 5 rows and becomes 89.
        const int rows = std::max(1, (height() - border) / itemHeight_);
        // Resizing brings resizeEvent back into this method. The second pass finds the height
        // already matching, which ends the recursion.
        if (height() != rows * itemHeight_ + border) resize(width(), rows * itemHeight_ + border);
    }
    // Passing chRowChanged refreshes the scroll range without losing the selection on a resize or
    // font change.
    ItemsChanged(TCheckListStrings::chRowChanged);
}

void TMyCheckListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateMetrics();
}

void TMyCheckListBox::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateMetrics();
    if (event->type() == QEvent::EnabledChange) viewport()->update();
}

// coCheckUncheckGray runs checked, unchecked, grayed, checked; coCheckGrayUncheck runs checked,
// grayed, unchecked, checked. With coCheckUncheck a grayed row becomes unchecked.
TCheckState TMyCheckListBox::NextState(TCheckState state) const {
    switch (CheckOrder) {
        case coCheckUncheck: return state == csUnchecked ? csChecked : csUnchecked;
        case coCheckUncheckGray: return state == csChecked ? csUnchecked : state == csUnchecked ? csGrayed : csChecked;
        case coCheckGrayUncheck: return state == csUnchecked ? csChecked : state == csChecked ? csGrayed : csUnchecked;
    }
    return csUnchecked;
}

void TMyCheckListBox::Toggle(int row) {
    // The test for negative rows matters for Space, which passes -1 when nothing is selected.
    if (row < 0 || row >= items_.Count() || !items_.Enabled(row)) return;
    TCheckState state = NextState(items_.State(row));
    // OnStateChange runs while items_ still holds the old state, OnStateChanged once the new one
    // is stored.
    if (OnStateChange) OnStateChange(*this, row, state);
    items_.SetState(row, state);
    if (OnStateChanged) OnStateChanged(*this, row, state);
}

// With rows of 17 pixels and the list scrolled to row 3, y = 40 gives 2 + 3 = 5. Below the last
// item the result lies past the end, so callers must check it.
int TMyCheckListBox::RowAt(int y) const { return y / itemHeight_ + verticalScrollBar()->value(); }

void TMyCheckListBox::mousePressEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint().y());
    pressedRow_ = row;
    if (row >= items_.Count()) return;
    // SelectDisabled lets a disabled row be selected, but Toggle still refuses to change it.
    if (!items_.Enabled(row) && !SelectDisabled) return;
    SetSelected(row);
    // The clickable zone is as wide as a row is high, which is exactly where DrawRow starts the
    // caption.
    if (event->position().x() <= itemHeight_ && (CheckMode == cmBoth || CheckMode == cmCheckboxClick)) Toggle(row);
}

void TMyCheckListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    emit DoubleClicked();
    const int row = RowAt(event->position().toPoint().y());
    // Qt sends the second press of a double click here instead of to mousePressEvent, so the first
    // press has normally selected the row already. With cmBoth a double click on the box therefore
    // toggles twice, one on the caption once.
    if (row == selected_ && (CheckMode == cmBoth || CheckMode == cmDoubleClick)) Toggle(row);
}

// Returns the row a navigation key leads to, or the current selection when there is nowhere to go.
// The list must not be empty, since count - 1 is used as a row; keyPressEvent sees to that.
int TMyCheckListBox::KeyTarget(int key) const {
    const int count = items_.Count(), sel = selected_;
    auto enabled = [this](int row) { return items_.Enabled(row); };
    // The first enabled row going up from `from` to `to`, or going down; -1 when none.
    auto down = [&](int from, int to) {
        for (int row = from; row <= to; ++row)
            if (enabled(row)) return row;
        return -1;
    };
    auto up = [&](int from, int to) {
        for (int row = from; row >= to; --row)
            if (enabled(row)) return row;
        return -1;
    };
    auto orStay = [sel](int row) { return row < 0 ? sel : row; };
    // Disabled rows are ordinary stops in this mode, so plain arithmetic within the list's limits
    // is enough.
    if (SelectDisabled) {
        switch (key) {
            case Qt::Key_End: return count - 1;
            case Qt::Key_Home: return 0;
            case Qt::Key_Up: return sel > 0 ? sel - 1 : sel;
            case Qt::Key_Down: return sel < 0 ? 0 : std::min(sel + 1, count - 1);
        }
        return sel;
    }
    // Without a selection, Down acts like Home, and Up stays at -1. The searches leave out their
    // fallback row, so a list of one row searches nothing and still yields row 0.
    if (sel < 0) {
        switch (key) {
            case Qt::Key_End: {
                const int row = up(count - 1, 1);
                return row < 0 ? 0 : row;
            }
            case Qt::Key_Home:
            case Qt::Key_Down: {
                const int row = down(0, count - 2);
                return row < 0 ? count - 1 : row;
            }
        }
        return sel;
    }
    // End and Home search only beyond the selection and so never move it the wrong way. With rows
    // 0 to 4, row 4 disabled and row 1 selected, End tries 4 and settles on 3.
    switch (key) {
        case Qt::Key_End: return orStay(up(count - 1, sel + 1));
        case Qt::Key_Home: return orStay(down(0, sel - 1));
        case Qt::Key_Up: return orStay(up(sel - 1, 0));
        case Qt::Key_Down: return orStay(down(sel + 1, count - 1));
    }
    return sel;
}

void TMyCheckListBox::keyPressEvent(QKeyEvent* event) {
    if (items_.Count() == 0) return;
    const int key = event->key();
    if (key == Qt::Key_Space) {
        Toggle(selected_);
        return;
    }
    // Other keys go to the base class. The four navigation keys must not, as its scrolling would
    // move the view without the selection.
    if (key != Qt::Key_End && key != Qt::Key_Home && key != Qt::Key_Up && key != Qt::Key_Down) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int target = KeyTarget(key);
    if (target == selected_ || target < 0) return;
    SetSelected(target);
    const int top = verticalScrollBar()->value(), visible = std::max(1, viewport()->height() / itemHeight_);
    // The list scrolls only as far as needed to show the target: with top 0 and 5 visible rows,
    // target 7 sets the bar to 3, making row 7 the last full row.
    if (target < top) verticalScrollBar()->setValue(target);
    if (target >= top + visible) verticalScrollBar()->setValue(target - visible + 1);
}

void TMyCheckListBox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const int top = verticalScrollBar()->value();
    for (int row = top; row < RowCount(); ++row) {
        const QRect cell(0, (row - top) * itemHeight_, viewport()->width(), itemHeight_);
        // Stops only at rows that start below the viewport, so a partly visible last row is still
        // painted.
        if (cell.top() > viewport()->height()) break;
        DrawRow(painter, row, cell);
    }
}

void TMyCheckListBox::DrawRow(QPainter& painter, int row, const QRect& cell) {
    const QPalette& p = palette();
    const bool selected = row == selected_;
    painter.fillRect(cell, selected ? p.color(QPalette::Highlight) : p.color(QPalette::Base));
    const QColor textColour = selected ? p.color(QPalette::HighlightedText) : p.color(QPalette::Text);
    // A row past the last item gets just its background and, where due, the focus frame.
    if (row < items_.Count()) {
        const TCheckState state = items_.State(row);
        const bool rowEnabled = items_.Enabled(row);
        const int offset = (itemHeight_ - CheckSize) / 2;
        const QRect box(cell.left() + offset, cell.top() + offset, CheckSize, CheckSize);
        const bool newStyle = CheckStyle != csWin31;
        if (CheckCtl3D) {
            // Outer and inner bevels: shadow and dark above and left, face and highlight below and right.
            painter.setPen(p.color(QPalette::Dark));
            painter.drawLine(box.topLeft(), box.topRight());
            painter.drawLine(box.topLeft(), box.bottomLeft());
            painter.setPen(p.color(QPalette::WindowText));
            painter.drawLine(box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1));
            painter.drawLine(box.topLeft() + QPoint(1, 1), box.bottomLeft() + QPoint(1, -1));
            painter.setPen(p.color(QPalette::Button));
            painter.drawLine(box.bottomLeft() + QPoint(1, -1), box.bottomRight() + QPoint(-1, -1));
            painter.drawLine(box.topRight() + QPoint(-1, 1), box.bottomRight() + QPoint(-1, -1));
            // The light lines come last and so own the corners they share with the dark ones at
            // the bottom left and top right.
            painter.setPen(p.color(QPalette::Light));
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomRight());
        } else {
            painter.setPen(newStyle ? p.color(QPalette::Dark) : QColor(Qt::black));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box.adjusted(1, 1, -2, -2));
        }
        const bool face = state == csGrayed && (newStyle || CheckCtl3D);
        // The fill covers pixels 2 to CheckSize - 3, just inside the border of either style. A
        // flat csWin31 box stays in the base colour when grayed, because DrawMark shows that state
        // with dots.
        painter.fillRect(box.adjusted(2, 2, -2, -2), p.color(face ? QPalette::Button : QPalette::Base));
        if (state != csUnchecked) DrawMark(painter, box, state);

        const QColor shown = !isEnabled() || !rowEnabled ? p.color(QPalette::Dark) : textColour;
        painter.setPen(shown);
        const QFontMetrics metrics(font());
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The description column ends one and a half scroll bar widths before the cell's edge and
        // is DescLen letters X wide. With a right edge of 200, a bar of 16 and 5 letters of 8
        // pixels it spans 136 to 176, and the caption gets the space up to 136.
        const int descRight = cell.right() - scrollBar * 3 / 2;
        const int descWidth = DescLen * metrics.horizontalAdvance(QLatin1Char('X'));
        const QRect desc(descRight - descWidth, cell.top(), descWidth, cell.height());
        painter.drawText(desc, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, items_.Description(row));
        const QRect caption(cell.left() + itemHeight_, cell.top(), desc.left() - cell.left() - itemHeight_,
                            cell.height());
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, items_.Get(row));
    }
    // With nothing selected, row 0 carries the focus frame, so the keyboard focus remains visible.
    const bool focusRow = selected || (selected_ < 0 && row == 0);
    if (hasFocus() && focusRow && ShowFocusRect) {
        QPen dotted(textColour, 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // drawRect paints one pixel beyond the given width and height, hence the reduction that
        // keeps the frame inside the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

// Draws the mark for a checked or grayed box; DrawRow does not call it for an unchecked one. The
// style picks a tick, a thick cross on a bevelled box, or a thin cross or dots on a flat one.
void TMyCheckListBox::DrawMark(QPainter& painter, const QRect& box, TCheckState state) {
    const QPalette& p = palette();
    const QColor colour = state == csGrayed && GrayCheckMark ? p.color(QPalette::Dark) : p.color(QPalette::WindowText);
    const QRect inner = box.adjusted(3, 3, -3, -3);
    painter.setPen(colour);
    if (CheckStyle != csWin31) {
        // A tick of three parallel strokes.
        for (int dy = 0; dy < 3; ++dy) {
            const QPoint start(inner.left(), inner.top() + 2 + dy);
            const QPoint bend(inner.left() + 2, inner.top() + 4 + dy);
            const QPoint end(inner.right(), inner.top() - 2 + dy);
            painter.drawLine(start, bend);
            painter.drawLine(bend, end);
        }
        return;
    }
    if (CheckCtl3D) {
        painter.setPen(QPen(colour, 2));
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.bottomLeft(), inner.topRight());
        return;
    }
    if (state == csGrayed) {
        // Odd pixel rows start one pixel further right, which turns every second pixel into a
        // checkerboard. The dots are black whatever GrayCheckMark says.
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left() + (y & 1); x <= inner.right(); x += 2) painter.fillRect(x, y, 1, 1, Qt::black);
        return;
    }
    painter.drawLine(inner.topLeft(), inner.bottomRight());
    painter.drawLine(inner.bottomLeft(), inner.topRight());
}
