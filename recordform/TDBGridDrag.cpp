/*
 * Keeps the current record, the selection and the sort marks of the record grid, and turns mouse,
 * wheel and keyboard input into changes of them. Sorting itself is left to the owner: a title
 * click or a menu choice changes the marks, calls the owner's handler and then repaints the
 * titles. The current record moves independently of the selection, so it can change while no
 * record is picked.
 */
#include "TDBGridDrag.h"

#include "TRecordIndicator.h"
#include "TSortTitles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

// Qt offers no accessor for the corner cell, so it is looked up as the view's button child; the
// filter installed on it leads its presses to eventFilter.
TDBGridDrag::TDBGridDrag(QWidget* parent) : QTableView(parent), titles_(new TSortTitles(*this)) {
    setHorizontalHeader(titles_);
    setVerticalHeader(new TRecordIndicator(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The corner cell opens the sort menu with the right button.
    if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(this);
}

TDBGridDrag::~TDBGridDrag() = default;

void TDBGridDrag::setModel(QAbstractItemModel* records) {
    // Without this, a model that was replaced would still move the current record when it resets.
    if (model()) disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(records);
    if (!records) return;
    // Connected after the base class has set the model, so that the view's own handling of a
    // reset, which loses the current index, runs before the first record is made current.
    connect(records, &QAbstractItemModel::modelReset, this, &TDBGridDrag::makeFirstRecordCurrent);
    // The base class makes a new selection model for each model, so this connection has to be made
    // anew here. It repaints the indicator column, which draws its arrow from the current index.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, verticalHeader()->viewport(),
            qOverload<>(&QWidget::update));
    // A model that was filled before it was set sends no reset, so the first record is made
    // current directly.
    makeFirstRecordCurrent();
}

void TDBGridDrag::makeFirstRecordCurrent() {
    if (model()->rowCount() == 0) return;
    // NoUpdate leaves the selection alone: the record becomes current without counting as picked.
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

void TDBGridDrag::SetSortMenu(QMenu* menu) {
    // Otherwise the end of the earlier menu would clear the pointer to the new one. The grid does
    // not own either menu.
    if (sortMenu_) disconnect(sortMenu_, nullptr, this, nullptr);
    sortMenu_ = menu;
    // The menu may go before the grid: the grid then has none.
    if (menu) connect(menu, &QObject::destroyed, this, [this] { sortMenu_ = nullptr; });
}

QString TDBGridDrag::fieldOf(int column) const {
    if (!model() || column < 0 || column >= model()->columnCount()) return {};
    return model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void TDBGridDrag::ClearSortMarks() { marks_.clear(); }

void TDBGridDrag::SetSortMark(const QString& fieldName, int value) { marks_[fieldName] = value; }

// Marks are found by field name, not by position, so they stay with their field when the columns
// change.
int TDBGridDrag::GetSortMark(int column) const {
    const auto found = marks_.find(fieldOf(column));
    return found == marks_.end() ? 0 : found->second;
}

// With several marks set, a click starts afresh: from NAME 1 and CODE -2, a click on NAME leaves
// NAME 1 and reports "NAME ASC". The next click makes it -1, "NAME DESC", and a click on CODE then
// leaves only CODE 1. Negating keeps the size of a mark, so a lone 2 becomes -2.
void TDBGridDrag::ToggleSortColumn(int column) {
    if (marks_.size() > 1) marks_.clear();
    const QString field = fieldOf(column);
    if (!field.isEmpty()) {
        const auto found = marks_.find(field);
        if (found != marks_.end()) {
            found->second = -found->second;
        } else {
            marks_.clear();
            marks_[field] = 1;
        }
    }
    if (OnSortClick) {
        QString fields;
        for (const auto& [name, mark] : marks_) {
            if (!fields.isEmpty()) fields += QStringLiteral(", ");
            fields += name + (mark > 0 ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        }
        OnSortClick(*this, fields);
    }
    titles_->viewport()->update();
}

void TDBGridDrag::openSortMenu() {
    if (!sortMenu_ || sortMenu_->actions().isEmpty() || !model() || model()->columnCount() == 0) return;
    const QRect title(titles_->sectionViewportPosition(0), 0, titles_->sectionSize(0), titles_->height());
    // The menu opens below the first column's title and holds control here until it closes; a null
    // result means it was dismissed, and the marks stay.
    QAction* chosen = sortMenu_->exec(titles_->viewport()->mapToGlobal(title.bottomLeft()));
    if (!chosen) return;
    const int index = static_cast<int>(sortMenu_->actions().indexOf(chosen));
    if (!OnSortMenuClick) return;
    // Cleared before the handler runs, so that marks the handler sets for the chosen order remain
    // and are painted afterwards.
    marks_.clear();
    OnSortMenuClick(*this, index);
    titles_->viewport()->update();
}

bool TDBGridDrag::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested first because the cast to a mouse event is valid only for such
    // events. Returning true keeps the press from the corner button.
    if (event->type() == QEvent::MouseButtonPress && SortEnabled &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        openSortMenu();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void TDBGridDrag::mousePressEvent(QMouseEvent* event) {
    // The handler runs before the base class, so it still sees the selection as it was before the
    // press.
    if (DragEnabled && OnMouseDown && indexAt(event->position().toPoint()).isValid()) OnMouseDown(*this, *event);
    QTableView::mousePressEvent(event);
}

void TDBGridDrag::selectAllRecords() {
    const QModelIndex current = currentIndex();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    selectAll();
    // Sets the earlier current record again without changing the new selection, so the arrow stays
    // on its row.
    if (current.isValid()) selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    QGuiApplication::restoreOverrideCursor();
}

void TDBGridDrag::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier &&
        selectionMode() != QAbstractItemView::SingleSelection) {
        selectAllRecords();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGridDrag::wheelEvent(QWheelEvent* event) {
    if (!model() || model()->rowCount() == 0 || event->angleDelta().y() == 0) return;
    // Towards the user moves to the next record, away from the user to the previous one.
    const int step = event->angleDelta().y() < 0 ? 1 : -1;
    const QModelIndex current = currentIndex();
    // Clamped to the table: with 5 records, a step forward from row 4 gives 5 and is held at 4.
    // Without a current record the wheel goes to row 0. The size of the turn does not count, only
    // its direction.
    const int row = std::clamp(current.isValid() ? current.row() + step : 0, 0, model()->rowCount() - 1);
    selectionModel()->setCurrentIndex(model()->index(row, std::max(current.column(), 0)),
                                      QItemSelectionModel::NoUpdate);
    event->accept();
}
