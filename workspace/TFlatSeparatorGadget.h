#pragma once
// The blank space between groups of buttons on a bar.
#include <QWidget>

class TFlatSeparatorGadget : public QWidget {
public:
    // Width of a separator given size 0 (every caller gives 0).
    static constexpr int DefaultSize = 6;
    // Five times the sizing-frame height, the height of a separator given height 0.
    static constexpr int DefaultHeight = 5 * 4;

    explicit TFlatSeparatorGadget(int size = 0, int height = 0, int id = 0, QWidget* parent = nullptr);

    int GetId() const { return Id; }
    QSize sizeHint() const override;

protected:
    // Separators have no border, so nothing is drawn.
    void paintEvent(QPaintEvent*) override {}

private:
    int Id;
    QSize Extent;
};
