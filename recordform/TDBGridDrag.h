#pragma once
// The record grid: a table view whose title clicks set sort marks (a field name with a
// signed position: above 0 ascending, below 0 descending), whose titles are dragged only
// after the mouse has travelled DragOffset, with a sort menu from the corner cell, range
// selection with Shift, Ctrl+A for every record, and one record per wheel step. Its
// indicator column marks the current record, which is the first one whenever records
// are loaded.
#include <QString>
#include <QTableView>

#include <functional>
#include <map>
#include <string>

class QMenu;
class TSortTitles;

class TDBGridDrag : public QTableView {
public:
    explicit TDBGridDrag(QWidget* parent = nullptr);
    ~TDBGridDrag() override;

    void setModel(QAbstractItemModel* model) override;

    bool DragEnabled = true;
    // Pixels, horizontal plus vertical distance, before a title press becomes a drag.
    int DragOffset = 10;
    bool SortEnabled = true;
    bool SortMarks = true;
    QMenu* SortMenu() const { return sortMenu_; }
    void SetSortMenu(QMenu* menu);

    // Raised after a title click with the marks as text ("NAME ASC, CODE DESC").
    std::function<void(TDBGridDrag&, const QString& fields)> OnSortClick;
    std::function<void(TDBGridDrag&, int index)> OnSortMenuClick;
    // Raised with empty text when a title is drawn while no mark is set.
    std::function<void(TDBGridDrag&, const QString& index)> OnGetIndexMarks;
    // Raised for a press outside the titles, before the grid handles it, with DragEnabled.
    std::function<void(TDBGridDrag&, QMouseEvent& event)> OnMouseDown;

    void ClearSortMarks();
    void SetSortMark(const QString& fieldName, int value);
    // The mark of the column's field, or 0.
    int GetSortMark(int column) const;
    bool HasSortMarks() const { return !marks_.empty(); }
    // The title click: negates the column's mark, or makes it the only mark, ascending.
    void ToggleSortColumn(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TSortTitles;
    QString fieldOf(int column) const;
    void openSortMenu();
    void selectAllRecords();
    void makeFirstRecordCurrent();

    std::map<QString, int> marks_;
    QMenu* sortMenu_ = nullptr;
    TSortTitles* titles_;
};
