#pragma once
// The record grid's indicator column: a narrow row header without numbers that marks the
// current record with a small arrow, as the operator finds the record that prints when
// none is picked.
#include <QHeaderView>

class QTableView;

class TRecordIndicator : public QHeaderView {
public:
    static constexpr int Width = 12;

    explicit TRecordIndicator(QTableView& grid);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QTableView& grid_;
};
